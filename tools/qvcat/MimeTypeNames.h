// Type names of extensions from the shared-mime-info database: the glob "*.ext" in
// globs2 gives the MIME type, whose XML file gives its Czech comment (or the default
// one). Each extension is looked up once.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "catalogue/Statistics.h"

namespace qvcat {

class CMimeTypeNames : public IExtensionTypeNames {
 public:
  // `root`: the mime folder (default /usr/share/mime).
  explicit CMimeTypeNames(std::string root = "/usr/share/mime");
  // ANSI name, or "" when the database has none.
  std::string TypeName(const std::string& extension) override;
  // The type name of a folder (inode/directory), ANSI; "" when the database has none.
  std::string FolderTypeName();

 private:
  void LoadGlobs();
  std::string Comment(const std::string& mimeType) const;

  std::string m_root;
  bool m_loaded = false;
  std::map<std::string, std::string> m_typeOfExtension;  // ".txt" -> "text/plain"
  std::map<std::string, std::string> m_cache;
  std::optional<std::string> m_folderName;
};

}  // namespace qvcat
