/*
 * Walks an archive's headers with libarchive and turns each member path into a tree of ArchiveNode
 * entries, adding the folders that the paths imply. A member whose name looks like an archive is
 * opened by a second reader, which pulls its bytes straight from the parent's current member data,
 * and Walk recurses into it. One CArchiveWalk per outer archive carries the shared state: the
 * result's member count and warnings, and a byte budget that each nested archive draws from in
 * turn. ReadArchive is the entry point.
 */
#include "scanner/ArchiveReader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "catalogue/CFolderNode.h"
#include "scanner/CScanner.h"

namespace qv {
namespace {

// LooksLikeArchive matches these against the end of a lowercased name; the array size in the type
// must equal the number of entries.
constexpr std::array<std::string_view, 22> kArchiveExtensions = {
    ".zip",     ".7z",  ".rar",    ".tar",  ".tgz",     ".tar.gz",   ".tbz",  ".tbz2",
    ".tar.bz2", ".txz", ".tar.xz", ".tzst", ".tar.zst", ".tar.zstd", ".cpio", ".iso",
    ".cab",     ".lzh", ".lha",    ".jar",  ".tlz",     ".tar.lzma"};

struct ArchiveDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveDeleter>;

// The outer archive and every nested one get the same formats; all filters are enabled, so any
// compression libarchive knows can wrap a tar or cpio.
ArchivePtr NewReader() {
  ArchivePtr a(archive_read_new());
  archive_read_support_filter_all(a.get());
  archive_read_support_format_zip(a.get());
  archive_read_support_format_7zip(a.get());
  archive_read_support_format_rar(a.get());
  archive_read_support_format_rar5(a.get());
  archive_read_support_format_tar(a.get());
  archive_read_support_format_cpio(a.get());
  archive_read_support_format_iso9660(a.get());
  archive_read_support_format_cab(a.get());
  archive_read_support_format_lha(a.get());
  return a;
}

// Reading a nested archive from the member data of its parent.
struct NestedSource {
  // The reader positioned on the member being looked into; ReadNested consumes its data.
  archive* parent;
  uint64_t budget;  // bytes that may still be read
  bool overBudget = false;
  // The bytes handed to libarchive; they stay valid until the next callback refills them.
  std::array<char, 65536> buffer;
};

// Read callback of the nested reader. It fills the buffer from the parent's member data, never
// asking for more than the remaining budget, and returns the byte count (0 at the member's end).
// With the budget spent it sets overBudget and returns -1, so the nested read fails. Example: a
// budget of 100000 gives a read of 65536, then one of 34464, then -1.
la_ssize_t ReadNested(archive*, void* data, const void** out) {
  auto* source = static_cast<NestedSource*>(data);
  if (source->budget == 0) {
    source->overBudget = true;
    return -1;
  }
  const size_t want = size_t(std::min<uint64_t>(source->buffer.size(), source->budget));
  const la_ssize_t n = archive_read_data(source->parent, source->buffer.data(), want);
  if (n > 0) source->budget -= uint64_t(n);
  *out = source->buffer.data();
  return n;
}

class CArchiveWalk {
 public:
  CArchiveWalk(const ArchiveLimits& limits, ArchiveResult* result)
      : m_limits(limits), m_result(result), m_nestedBudget(limits.maxNestedBytes) {}

  // Reads every header of `a` into `root`; false with the reason when the archive is
  // damaged, encrypted or not an archive.
  bool Walk(archive* a, int depth, ArchiveNode* root, std::string* reason) {
    archive_entry* entry = nullptr;
    uint64_t count = 0;
    for (;;) {
      const int status = archive_read_next_header(a, &entry);
      if (status == ARCHIVE_EOF) break;
      // Statuses below ARCHIVE_WARN are failures; with a warning the header is still usable and
      // the walk goes on.
      if (status < ARCHIVE_WARN) {
        const char* text = archive_error_string(a);
        *reason = text != nullptr ? text : "damaged";
        return false;
      }
      if (archive_entry_is_encrypted(entry)) {
        *reason = "encrypted";
        return false;
      }
      // members lives in the shared result, so the members of nested archives count toward the
      // same cap; the member that crosses the cap is not added.
      if (++m_result->members > m_limits.maxMembers) {
        m_result->warnings.push_back("more than " + std::to_string(m_limits.maxMembers) +
                                     " members; the rest are left out");
        break;
      }
      ++count;
      AddMember(a, entry, depth, root);
    }
    // An archive with no members still counts when libarchive recognised its format; otherwise the
    // comma expression sets the reason and yields false.
    return count != 0 || archive_format(a) != 0 || (*reason = "not an archive", false);
  }

 private:
  void AddMember(archive* a, archive_entry* entry, int depth, ArchiveNode* root) {
    const char* utf8 = archive_entry_pathname_utf8(entry);
    // Without a UTF-8 form the raw pathname is used; an entry with neither is dropped.
    const char* raw = utf8 != nullptr ? utf8 : archive_entry_pathname(entry);
    if (raw == nullptr) return;
    // Components only: no empty, "." or ".." parts, whatever the archive says.
    std::vector<std::string> parts;
    std::string_view path(raw);
    while (!path.empty()) {
      const size_t slash = std::min(path.find('/'), path.size());
      const std::string_view part = path.substr(0, slash);
      if (!part.empty() && part != "." && part != "..") parts.emplace_back(part);
      // Example: "a//./b/" gives the parts "a" and "b"; a path made only of separators and dots
      // gives none, and the member is dropped.
      path.remove_prefix(std::min(slash + 1, path.size()));
    }
    if (parts.empty()) return;
    ArchiveNode* node = root;
    // The map's operator[] creates each folder part on first use, so a member listed before its
    // folder's own header still finds that folder.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      node = &node->children[parts[i]];
      node->folder = true;
      node->attributes = kAttrDirectory;
    }
    ArchiveNode& member = node->children[parts.back()];
    const bool folder = archive_entry_filetype(entry) == AE_IFDIR;
    // Once set, folder stays true: a path first implied as a folder keeps its children even if a
    // later header lists it as a file.
    member.folder = member.folder || folder;
    member.attributes = folder ? kAttrDirectory : kAttrArchiveBit;
    const auto perm = archive_entry_perm(entry);
    // A permission of 0 means none was recorded, so it sets no read-only flag.
    if (perm != 0 && (perm & 0222) == 0) member.attributes |= kAttrReadOnly;
    if (parts.back()[0] == '.') member.attributes |= kAttrHidden;
    member.size =
        folder || !archive_entry_size_is_set(entry) ? 0 : uint64_t(archive_entry_size(entry));
    member.time = archive_entry_mtime_is_set(entry)
                      ? FileTimeOf(archive_entry_mtime(entry), archive_entry_mtime_nsec(entry))
                      : 0;
    if (!folder && archive_entry_filetype(entry) == AE_IFREG && LooksLikeArchive(parts.back()))
      OpenNested(a, depth, parts.back(), &member);
  }

  void OpenNested(archive* parent, int depth, const std::string& name, ArchiveNode* member) {
    // The outer archive is depth 1, so with a depth limit of 4 the archives at depths 1 to 4 are
    // read, and one at depth 5 is only warned about.
    if (depth >= m_limits.depth) {
      m_result->warnings.push_back(name + ": nested deeper than " + std::to_string(m_limits.depth) +
                                   " archives; not looked into");
      return;
    }
    // Once the shared budget is spent, later nested archives stay plain files and get no warning
    // of their own.
    if (m_nestedBudget == 0) return;
    // Declared before `nested`, so it is destroyed after the reader that reads through it.
    auto source = std::make_unique<NestedSource>();
    source->parent = parent;
    source->budget = m_nestedBudget;
    ArchivePtr nested = NewReader();
    ArchiveNode contents;
    std::string reason;
    bool ok =
        archive_read_open(nested.get(), source.get(), nullptr, ReadNested, nullptr) == ARCHIVE_OK;
    ok = ok && Walk(nested.get(), depth + 1, &contents, &reason);
    // What is left after this archive is the budget for the next one, so all nested archives
    // together read at most maxNestedBytes.
    m_nestedBudget = source->budget;
    if (source->overBudget) reason = "more than the bytes allowed for looking into archives";
    // A failed nested archive keeps no partial children: the member stays a plain file with its
    // own size and time.
    if (!ok) {
      m_result->warnings.push_back(name + ": " + (reason.empty() ? "not readable" : reason) +
                                   "; catalogued as a plain file");
      return;
    }
    member->archive = true;
    member->children = std::move(contents.children);
  }

  const ArchiveLimits& m_limits;
  ArchiveResult* m_result;
  uint64_t m_nestedBudget;
};

}  // namespace

// Only ASCII letters are lowercased. The name must be longer than the extension, so a file named
// just ".zip" is not taken for an archive.
bool LooksLikeArchive(const std::string& name) {
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  for (std::string_view ext : kArchiveExtensions)
    if (lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0)
      return true;
  return false;
}

ArchiveResult ReadArchive(int fd, const ArchiveLimits& limits, ArchiveNode* root) {
  ArchiveResult result;
  ArchivePtr a = NewReader();
  // 65536 is the size of each block read from fd.
  if (archive_read_open_fd(a.get(), fd, 65536) != ARCHIVE_OK) {
    const char* text = archive_error_string(a.get());
    result.reason = text != nullptr ? text : "not an archive";
    return result;
  }
  CArchiveWalk walk(limits, &result);
  result.ok = walk.Walk(a.get(), 1, root, &result.reason);
  return result;
}

}  // namespace qv
