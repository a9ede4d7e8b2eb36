/*
 * Looks up the type name of a file extension in a shared-mime-info folder. On first use, TypeName
 * loads globs2 into a map from a folded ".ext" to a MIME type. It then reads that type's XML file
 * for a comment and converts it from UTF-8 to ANSI. Results are cached per extension, empty ones
 * included, and FolderTypeName caches the name of inode/directory on its own.
 */
#include "tools/qvcat/MimeTypeNames.h"

#include <fstream>
#include <sstream>

#include "platform/CodePage.h"

namespace qvcat {

CMimeTypeNames::CMimeTypeNames(std::string root) : m_root(std::move(root)) {}

// globs2 lines: "weight:type:glob[:flags]", highest weight first; simple "*.ext" globs
// only, the first type for an extension wins.
void CMimeTypeNames::LoadGlobs() {
  // Set before opening, so an unreadable globs2 is tried only once and leaves the map empty.
  m_loaded = true;
  std::ifstream in(m_root + "/globs2");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // The first two colons separate the weight, the type and the glob; lines with fewer are
    // skipped.
    size_t a = line.find(':'), b = line.find(':', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    // The glob ends at a third colon or, when there is none, find returns npos and substr takes
    // the rest of the line.
    std::string glob = line.substr(b + 1, line.find(':', b + 1) - b - 1);
    if (glob.size() < 3 || glob.compare(0, 2, "*.") != 0) continue;
    // Only a literal suffix is kept: "*.tar.gz" stays, while "*.[ch]" or "*.*~" is skipped.
    if (glob.find_first_of("*?[", 2) != std::string::npos) continue;
    // emplace never replaces, so the first line seen for an extension decides its type; the key
    // keeps the leading dot.
    m_typeOfExtension.emplace(qv::FoldAsciiString(glob.substr(1)), line.substr(a + 1, b - a - 1));
  }
}

std::string CMimeTypeNames::Comment(const std::string& mimeType) const {
  // A type containing ".." gives no name and opens no file.
  if (mimeType.find("..") != std::string::npos) return {};
  std::ifstream in(m_root + "/" + mimeType + ".xml");
  std::stringstream text;
  text << in.rdbuf();
  std::string xml = text.str();
  // Returns the raw text between the given opening tag and the next "</comment>", with no entity
  // decoding; a missing tag or closing tag gives "".
  auto comment = [&](const std::string& open) -> std::string {
    size_t at = xml.find(open);
    if (at == std::string::npos) return {};
    at += open.size();
    size_t end = xml.find("</comment>", at);
    return end == std::string::npos ? std::string() : xml.substr(at, end - at);
  };
  // The Czech comment is preferred, and the untagged one is used only when it is absent or empty.
  std::string name = comment("<comment xml:lang=\"cs\">");
  return name.empty() ? comment("<comment>") : name;
}

std::string CMimeTypeNames::TypeName(const std::string& extension) {
  auto cached = m_cache.find(extension);
  // The cache is keyed by the extension as passed in (ANSI), while the glob map is searched with
  // its UTF-8 folded form.
  if (cached != m_cache.end()) return cached->second;
  if (!m_loaded) LoadGlobs();
  std::string name;
  auto type = m_typeOfExtension.find(qv::FoldAsciiString(qv::AnsiToUtf8(extension)));
  if (type != m_typeOfExtension.end()) name = qv::Utf8ToAnsi(Comment(type->second));
  m_cache[extension] = name;
  return name;
}

std::string CMimeTypeNames::FolderTypeName() {
  if (!m_folderName) m_folderName = qv::Utf8ToAnsi(Comment("inode/directory"));
  return *m_folderName;
}

}  // namespace qvcat
