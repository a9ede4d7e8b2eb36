// Replacing a file without loss: the new bytes go to a temporary file in the target's
// folder, are flushed to the disk with fsync, and the temporary file is renamed over
// the target (then the folder is flushed too). Until the rename the old file is
// untouched; after it the new one is complete. A failure on the way (full disk, an
// I/O error) removes the temporary file and leaves the target as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// Writes `bytes` to `path` as above. New files get mode 0644 less the umask; an
// existing file keeps its mode. False with `error` set (the system's reason).
bool ReplaceFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           std::string* error);

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove a temporary file that
// ReplaceFileAtomically is writing before the process ends with the signal.
void RemoveTemporaryFileOnSignals();

}  // namespace qv
