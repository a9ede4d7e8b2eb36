// The desktop's file types: GIO's content types over the shared MIME database. An
// extension gives its MIME type and the type's name in the UI's language: the Czech
// comment of the database where it has one, else its default comment. qvcat, the
// viewer and the statistics all ask here, so their type names agree.
#pragma once

#include <string>

namespace qv {

struct DesktopType {
  std::string mimeType;  // "" when the database has no type
  std::string name;      // ANSI; "" when the database has none
};

// `extension`: ANSI with its dot (".txt"); "" and "." have no type. Answers are kept
// for the process (any thread may ask).
DesktopType ExtensionType(const std::string& extension);
// The type of a folder (inode/directory).
DesktopType FolderType();

// Answers the desktop's type name of a file named "noname" + extension; "" when it
// has none.
class IExtensionTypeNames {
 public:
  virtual ~IExtensionTypeNames() = default;
  virtual std::string TypeName(const std::string& extension) = 0;
};

// The names of ExtensionType.
class CDesktopTypeNames : public IExtensionTypeNames {
 public:
  std::string TypeName(const std::string& extension) override {
    return ExtensionType(extension).name;
  }
};

}  // namespace qv
