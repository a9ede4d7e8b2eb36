// CQtTypeNames: the desktop's type names of extensions (for the statistics table)
// from Qt's MIME database: the type of a file named "noname" plus the extension, by
// its extension alone, and that type's description in the user's language. Each
// instance caches its answers; QMimeDatabase itself may be used from any thread.
#pragma once

#include <map>
#include <string>

#include "catalogue/Statistics.h"

namespace qv {

class CQtTypeNames : public IExtensionTypeNames {
 public:
  // `extension` with its dot, ANSI; the answer is ANSI, "" when the database knows
  // no type for it.
  std::string TypeName(const std::string& extension) override;

 private:
  std::map<std::string, std::string> m_cache;
};

}  // namespace qv
