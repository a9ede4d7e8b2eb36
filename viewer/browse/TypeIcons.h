// Type names and icons per extension from the MIME database and the icon theme,
// cached for the whole program by (extension, folder flag).
#pragma once

#include <QIcon>
#include <string>

namespace qv {

struct TypeInfo {
  QIcon icon;          // null: use the list's own icon
  std::string name;    // ANSI type name ("" when the system gives none)
};

// `name` is the stored (ANSI) file name.
const TypeInfo& SystemTypeInfo(const std::string& name, bool folder);
size_t TypeCacheSize();

}  // namespace qv
