// Installing and uninstalling without a display or a user (--unattended): the licence
// is accepted, the per-user folders are used, every option is on; questions get the
// answer that goes on safely (no endless Retry), and every message and step is
// printed. Returns the exit status: 0 done, 1 failed or refused.
#pragma once

namespace qv {

int RunUnattended(bool uninstall);

}  // namespace qv
