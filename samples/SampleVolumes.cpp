/*
 * Builds sample catalogue volumes from keyword lines and hands them to a CCatalogueWriter. Apply
 * splits each line into a name and "key=value" fields and routes it by keyword. volume starts a
 * CVolumeWriter, folder, archive and end open and close folders, and file adds entries with
 * optional contents and descriptions. category, catfile, catfolder and catvolume build a category
 * tree. Along the way Impl records each volume's slot and each folder's and file's offset under a
 * backslash key, and AddTo later resolves the category references against these. Apply lines must
 * follow each volume's nesting, and AddTo comes last.
 */
#include "samples/SampleVolumes.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "catwriter/CategoryWriter.h"
#include "catwriter/ChunkWriter.h"
#include "catwriter/DescriptionWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/CodePage.h"
#include "platform/Format.h"

namespace qv {
namespace {

using Fields = std::map<std::string, std::string>;

// "NAME; key=value; flag" -> name and fields (values converted to ANSI, "\n" -> CR LF).
std::string SplitFields(const std::string& rest, Fields* fields) {
  // Splits on ';' and trims spaces at both ends. The first part is the name; each later part is a
  // key, optionally followed by '=' and a value. For "Disk1; type=3; comment=a\nb; hidden" the
  // name is "Disk1" and the fields are type "3", comment "a" CR LF "b", and hidden "" (a part
  // without '=' becomes a key with an empty value).
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(rest);
  while (std::getline(in, part, ';')) {
    const size_t a = part.find_first_not_of(' '), b = part.find_last_not_of(' ');
    parts.push_back(a == std::string::npos ? "" : part.substr(a, b - a + 1));
  }
  for (size_t i = 1; i < parts.size(); ++i) {
    const size_t eq = parts[i].find('=');
    std::string value = eq == std::string::npos ? "" : parts[i].substr(eq + 1);
    for (size_t at; (at = value.find("\\n")) != std::string::npos;) value.replace(at, 2, "\r\n");
    (*fields)[parts[i].substr(0, eq)] = Utf8ToAnsi(value);
  }
  return parts.empty() ? "" : Utf8ToAnsi(parts[0]);
}

bool Number(const Fields& f, const char* key, uint64_t* out) {
  auto it = f.find(key);
  // A missing key leaves *out at the caller's default and counts as success.
  if (it == f.end()) return true;
  char* end = nullptr;
  errno = 0;
  *out = std::strtoull(it->second.c_str(), &end, 0);
  return errno == 0 && *end == '\0' && !it->second.empty();
}

bool Time(const Fields& f, const char* key, uint64_t* out) {
  auto it = f.find(key);
  if (it == f.end()) return true;
  std::tm tm{};
  char z = 0;
  // The value must be YYYY-MM-DDThh:mm:ss followed by Z. The seven conversions include that final
  // character, and timegm reads the fields as UTC before they become file time.
  if (std::sscanf(it->second.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon,
                  &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &z) != 7 ||
      z != 'Z')
    return false;
  // tm counts years from 1900 and months from 0.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  *out = UnixToFileTime(timegm(&tm));
  return true;
}

std::string Text(const Fields& f, const char* key) {
  auto it = f.find(key);
  return it == f.end() ? "" : it->second;
}

// "a,b,c" -> its items (blanks kept: format names may hold them).
std::vector<std::string> Items(const std::string& text) {
  std::vector<std::string> items;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) items.push_back(item);
  return items;
}

bool Unsigned(const std::string& text, uint32_t* out) {
  char* end = nullptr;
  errno = 0;
  // Decimal only; values above 32 bits are rejected rather than truncated.
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || text.empty() || v > 0xFFFFFFFFull) return false;
  *out = uint32_t(v);
  return true;
}

// picture=FORMAT,W,H,BITS,COLOURS  or  video=FORMAT,W,H,FPS,FRAMES plus
// audio=FORMAT,CHANNELS,RATE,BITS,SAMPLES (no audio key: no audio information).
bool ReadMediaFields(const Fields& f, MediaInfo* info) {
  // A picture key takes precedence over video. The format name is stored only after all four
  // numbers parse.
  if (f.count("picture")) {
    const auto v = Items(Text(f, "picture"));
    info->kind = kDescPicture;
    return v.size() == 5 && Unsigned(v[1], &info->pictureWidth) &&
           Unsigned(v[2], &info->pictureHeight) && Unsigned(v[3], &info->pictureBits) &&
           Unsigned(v[4], &info->colours) && (info->formatName = v[0], true);
  }
  const auto v = Items(Text(f, "video"));
  uint32_t fps = 0;
  info->kind = kDescVideo;
  // The video format is stored even when the numbers below fail.
  info->videoFormat = v.empty() ? "" : v[0];
  if (v.size() != 5 || !Unsigned(v[1], &info->videoWidth) || !Unsigned(v[2], &info->videoHeight) ||
      !Unsigned(v[3], &fps) || fps == 0 || !Unsigned(v[4], &info->frames))
    return false;
  info->fps = fps;
  // For example, 250 frames at 25 fps give 250 * 10000000 / 25 = 100000000 units, which is 10
  // seconds. fps is checked nonzero above, so this division is defined.
  info->duration = int64_t(info->frames) * 10000000 / fps;  // 100-nanosecond units
  // Audio counts as absent unless an audio key follows and fills samples.
  info->samples = kNoAudioInfo;
  if (!f.count("audio")) return true;
  const auto a = Items(Text(f, "audio"));
  info->audioFormat = a.empty() ? "" : a[0];
  return a.size() == 5 && Unsigned(a[1], &info->channels) && Unsigned(a[2], &info->sampleRate) &&
         Unsigned(a[3], &info->audioBits) && Unsigned(a[4], &info->samples);
}

struct CategoryNode {
  std::string name;
  // In order: a subfolder (child set) or a reference (kind, path).
  struct Entry {
    std::unique_ptr<CategoryNode> child;
    std::string kind, path;
  };
  std::vector<Entry> entries;
  // Returns the existing subfolder of that name or appends a new one. Repeated paths reuse nodes,
  // and entries keep the order of their first mention.
  CategoryNode* Child(const std::string& childName) {
    for (Entry& e : entries)
      if (e.child && e.child->name == childName) return e.child.get();
    entries.push_back({std::make_unique<CategoryNode>(), "", ""});
    entries.back().child->name = childName;
    return entries.back().child.get();
  }
};

}  // namespace

// Parse state shared by the Apply calls: the volume writers and their names in order, the stack of
// open folders, and the maps from names and keys to slots and offsets that AddTo uses to resolve
// references.
struct CSampleVolumes::Impl {
  std::string folder;  // where thumbnail files are looked up
  std::vector<std::unique_ptr<CVolumeWriter>> volumes;
  std::vector<std::string> names;
  std::vector<std::string> path;  // the open folders of the current volume
  std::map<std::string, uint32_t> fileOffsets, folderOffsets, slots;
  CategoryNode categories;

  // For example, volume "Disk1" with open folders A and B gives "Disk1\A\B"; category references
  // must name paths in this same form.
  std::string Key() const {
    std::string key = names.back();
    for (const std::string& p : path) key += "\\" + p;
    return key;
  }
  // Splits on '/' and skips empty parts, so "a//b/" reaches the same node as "a/b" and an empty
  // path is the root. Missing nodes are created on the way.
  CategoryNode* Category(const std::string& ansiPath) {
    CategoryNode* node = &categories;
    std::istringstream in(ansiPath);
    for (std::string part; std::getline(in, part, '/');)
      if (!part.empty()) node = node->Child(part);
    return node;
  }
  bool Volume(const std::string& name, const Fields& f);
  bool Folder(const std::string& name, const Fields& f, bool archive);
  bool File(const std::string& name, const Fields& f);
  bool Media(const Fields& f, std::string* block) const;
  bool CompressedContents(const std::string& archive, std::string* block) const;
  bool Reference(const std::string& kind, const std::string& rest);
  std::vector<CategorySpec> Specs(const CategoryNode& node, std::string* error) const;
};

bool CSampleVolumes::Impl::Volume(const std::string& name, const Fields& f) {
  VolumeSpec volumeSpec;
  CVolumeRecord& r = volumeSpec.record;
  uint64_t type = kVolumeHardDisk, serial = 0;
  // type and serial keep their defaults when absent; a bad value or time rejects the line before
  // anything is added.
  if (!Number(f, "type", &type) || !Number(f, "serial", &serial) ||
      !Time(f, "added", &r.m_addedTime))
    return false;
  r.m_name = name;
  r.m_type = uint32_t(type);
  r.m_serialNumber = uint32_t(serial);
  r.m_sourceLabel = Text(f, "label");
  r.m_sourcePath = Text(f, "path");
  r.m_createdBy = Text(f, "user");
  r.m_createdOn = Text(f, "computer");
  r.m_fileSystem = Text(f, "fs");
  r.m_commentSize = 200;
  volumeSpec.comments = {Text(f, "comment")};
  // The slot is the volume's index in the writer list, which matches the order AddTo adds them. A
  // repeated name points at the later volume.
  slots[name] = uint32_t(volumes.size());
  volumes.push_back(std::make_unique<CVolumeWriter>(volumeSpec));
  names.push_back(name);
  path.clear();
  return true;
}

bool CSampleVolumes::Impl::Folder(const std::string& name, const Fields& f, bool archive) {
  if (volumes.empty()) return false;
  FolderSpec folder;
  folder.name = name;
  uint64_t rating = 0;
  if (archive) folder.attributes = 0x8020;
  if (!Number(f, "rating", &rating) || rating > 7 || !Number(f, "size", &folder.size) ||
      !Time(f, "time", &folder.time))
    return false;
  folder.rating = uint8_t(rating);
  if (!Text(f, "comment").empty())
    folder.commentSlot = volumes.back()->AddComment(Text(f, "comment"));
  // The folder is pushed before Key, so its offset is recorded under its own full path.
  path.push_back(name);
  folderOffsets[Key()] = volumes.back()->BeginFolder(folder);
  return true;
}

bool CSampleVolumes::Impl::File(const std::string& name, const Fields& f) {
  if (volumes.empty()) return false;
  FileSpec file;
  file.name = name;
  uint64_t rating = 0, attr = 0x20;
  if (Text(f, "size") == "unknown")
    file.size = 0xFFFFFFFFFFFFFFFFull;
  else if (!Number(f, "size", &file.size))
    return false;
  if (!Number(f, "rating", &rating) || !Number(f, "attr", &attr) || !Time(f, "time", &file.time))
    return false;
  file.rating = uint16_t(rating);
  file.attributes = uint16_t(attr);
  if (f.count("contents")) {
    const std::string text = Text(f, "contents");
    const auto bytes = ChunkWriter().Stored({text.begin(), text.end()}).Take();
    file.contents.assign(bytes.begin(), bytes.end());
  }
  // A packed archive replaces any contents given as text.
  if (f.count("packed") && !CompressedContents(Text(f, "packed"), &file.contents)) return false;
  // An explicit description takes precedence over picture or video fields.
  if (f.count("description")) {
    const auto bytes = TextDescription(Text(f, "description"));
    file.description.assign(bytes.begin(), bytes.end());
  } else if ((f.count("picture") || f.count("video")) && !Media(f, &file.description)) {
    return false;
  }
  // The offset is recorded under volume\folders\name so catfile references can find it.
  fileOffsets[Key() + "\\" + name] = volumes.back()->AddFile(file);
  return !volumes.back()->Failed();  // files come before the folder's subfolders
}

// A picture or video description: the information, the thumbnail (thumbnail=FILE,W,H:
// a 24-bit JPEG beside the description file) and a note after the information line.
bool CSampleVolumes::Impl::Media(const Fields& f, std::string* block) const {
  MediaInfo info;
  if (!ReadMediaFields(f, &info)) return false;
  std::vector<uint8_t> jpeg;
  if (f.count("thumbnail")) {
    const auto v = Items(Text(f, "thumbnail"));
    if (v.size() != 3 || !Unsigned(v[1], &info.thumbWidth) || !Unsigned(v[2], &info.thumbHeight))
      return false;
    // The thumbnail file is read relative to the sample folder; a missing or empty file fails the
    // line.
    std::ifstream in(folder + "/" + v[0], std::ios::binary);
    jpeg.assign(std::istreambuf_iterator<char>(in), {});
    if (jpeg.empty()) return false;
    info.thumbBits = 24;
  }
  std::string note;
  if (f.count("note")) {
    // The note keeps a terminating NUL and sets the text-after flag.
    note = Text(f, "note") + '\0';
    info.flags |= kFlagTextAfter;
  }
  // Only picture descriptions get the top-down flag.
  if (info.kind == kDescPicture) info.flags |= kFlagTopDown;
  const auto bytes = MediaDescription(info, jpeg, note);
  block->assign(bytes.begin(), bytes.end());
  return true;
}

// Stored contents as one compressed chunk: the lh5 stream of the only member of a
// level-2 .lzh archive (bytes 0-1 header length, 2-6 "-lh5-", 7-10 packed length,
// 11-14 original length, 20 the level).
bool CSampleVolumes::Impl::CompressedContents(const std::string& archive,
                                              std::string* block) const {
  std::ifstream in(folder + "/" + archive, std::ios::binary);
  const std::string lzh{std::istreambuf_iterator<char>(in), {}};
  const auto u32 = [&lzh](size_t at) {
    return uint32_t(uint8_t(lzh[at])) | uint32_t(uint8_t(lzh[at + 1])) << 8 |
           uint32_t(uint8_t(lzh[at + 2])) << 16 | uint32_t(uint8_t(lzh[at + 3])) << 24;
  };
  // These checks run before any u32 read, so offsets 7 to 14 lie inside the data.
  if (lzh.size() < 21 || lzh.compare(2, 5, "-lh5-") != 0 || lzh[20] != 2) return false;
  // The stream starts right after the header, whose length is in bytes 0-1; for example, bytes
  // 0x1F and 0x00 give 31.
  const size_t start = uint8_t(lzh[0]) | size_t(uint8_t(lzh[1])) << 8;
  const uint32_t packed = u32(7);
  // start is checked first so that size - start cannot wrap; a packed length that runs past the
  // end of the file fails.
  if (start > lzh.size() || packed > lzh.size() - start) return false;
  const auto bytes =
      ChunkWriter().Compressed({lzh.begin() + start, lzh.begin() + start + packed}, u32(11)).Take();
  block->assign(bytes.begin(), bytes.end());
  return true;
}

bool CSampleVolumes::Impl::Reference(const std::string& kind, const std::string& rest) {
  // The line has the form "CATEGORY ITEM". The category path ends at the first blank, and the item
  // path, which may contain blanks, is the rest; both are converted to ANSI.
  const size_t blank = rest.find(' ');
  if (blank == std::string::npos) return false;
  Category(Utf8ToAnsi(rest.substr(0, blank)))
      ->entries.push_back({nullptr, kind, Utf8ToAnsi(rest.substr(blank + 1))});
  return true;
}

// Walks the tree recursively in entry order. Subfolders become category folder specs, and
// references are resolved against the recorded slots and offsets.
std::vector<CategorySpec> CSampleVolumes::Impl::Specs(const CategoryNode& node,
                                                      std::string* error) const {
  std::vector<CategorySpec> specs;
  for (const CategoryNode::Entry& e : node.entries) {
    if (e.child) {
      specs.push_back(CategoryFolderSpec(e.child->name, Specs(*e.child, error), true));
      continue;
    }
    const std::string volume = e.path.substr(0, e.path.find('\\'));
    const size_t cut = e.path.rfind('\\');
    // The container is the path between the volume and the last backslash, or "\" for an item at
    // the volume's root. For example, "Disk1\A\B\f.txt" gives "\A\B" and "Disk1\f.txt" gives "\".
    const std::string container = cut == std::string::npos || e.path.find('\\') == cut
                                      ? "\\"
                                      : e.path.substr(volume.size(), cut - volume.size());
    auto slot = slots.find(volume);
    // catfile looks in the file offsets and catfolder in the folder offsets; catvolume needs only
    // the slot.
    const auto& offsets = e.kind == "catfile" ? fileOffsets : folderOffsets;
    auto offset = offsets.find(e.path);
    if (slot == slots.end() || (e.kind != "catvolume" && offset == offsets.end())) {
      *error = "nothing is described at " + AnsiToUtf8(e.path);
      continue;
    }
    if (e.kind == "catvolume")
      specs.push_back(VolumeRefSpec(slot->second));
    else if (e.kind == "catfile")
      specs.push_back(FileRefSpec(slot->second, offset->second, container));
    else
      specs.push_back(FolderRefSpec(slot->second, offset->second, container));
  }
  return specs;
}

CSampleVolumes::CSampleVolumes(const std::string& folder) : m_impl(new Impl) {
  m_impl->folder = folder;
}
CSampleVolumes::~CSampleVolumes() { delete m_impl; }

// An unknown keyword returns false without setting *error; a known one that fails sets "not well
// formed".
bool CSampleVolumes::Apply(const std::string& keyword, const std::string& rest,
                           std::string* error) {
  Fields fields;
  const std::string name = SplitFields(rest, &fields);
  bool ok = false;
  if (keyword == "volume")
    ok = m_impl->Volume(name, fields);
  else if (keyword == "folder")
    ok = m_impl->Folder(name, fields, false);
  else if (keyword == "archive")
    ok = m_impl->Folder(name, fields, true);
  else if (keyword == "file")
    ok = m_impl->File(name, fields);
  else if (keyword == "end") {
    // end closes the innermost open folder of the current volume; it fails when no folder is open.
    ok = !m_impl->volumes.empty() && !m_impl->path.empty();
    if (ok) m_impl->volumes.back()->EndFolder(), m_impl->path.pop_back();
  } else if (keyword == "category") {
    // Category never returns null. The line only creates the folder chain, so the folder appears
    // even when no references name it.
    ok = m_impl->Category(Utf8ToAnsi(rest)) != nullptr;
  } else if (keyword == "catfile" || keyword == "catfolder" || keyword == "catvolume") {
    ok = m_impl->Reference(keyword, rest);
  } else {
    return false;
  }
  if (!ok) *error = "not well formed";
  return ok;
}

bool CSampleVolumes::AddTo(CCatalogueWriter& writer, std::string* error) {
  // Volumes are added in declaration order, which matches their slots. The lambdas hold raw writer
  // pointers, so this object must outlive the writer's use of them.
  for (auto& volume : m_impl->volumes) {
    CVolumeWriter* w = volume.get();
    writer.AddVolume([w](uint32_t start) { return w->Build(start); });
  }
  // Without category lines, no category block is set.
  if (m_impl->categories.entries.empty()) return true;
  std::vector<CategorySpec> specs = m_impl->Specs(m_impl->categories, error);
  // This relies on *error being empty on entry; any unresolved reference fails the whole call.
  if (!error->empty()) return false;
  writer.SetCategoryBlock([specs](uint32_t) { return BuildCategoryBlock(specs); });
  return true;
}

}  // namespace qv
