#include "platform/DesktopTypes.h"

#include <gio/gio.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/CodePage.h"

namespace qv {
namespace {

constexpr char kUiLanguage[] = "cs";

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

// The <comment> elements of a MIME type's XML file: the one in the UI's language and
// the default one (no xml:lang).
struct Comments {
  std::string ui;
  std::string fallback;
  bool inComment = false;
  bool isUi = false;
  bool isDefault = false;
  int depth = 0;  // comments of the <mime-type> element only, not of nested ones
};

void StartElement(GMarkupParseContext*, const gchar* element, const gchar** names,
                  const gchar** values, gpointer data, GError**) {
  auto* c = static_cast<Comments*>(data);
  ++c->depth;
  if (c->depth != 2 || g_strcmp0(element, "comment") != 0) return;
  c->inComment = true;
  c->isDefault = true;
  c->isUi = false;
  for (int i = 0; names[i] != nullptr; ++i) {
    if (g_strcmp0(names[i], "xml:lang") != 0) continue;
    c->isDefault = false;
    c->isUi = g_strcmp0(values[i], kUiLanguage) == 0;
  }
}

void EndElement(GMarkupParseContext*, const gchar*, gpointer data, GError**) {
  auto* c = static_cast<Comments*>(data);
  --c->depth;
  c->inComment = false;
}

void Text(GMarkupParseContext*, const gchar* text, gsize length, gpointer data, GError**) {
  auto* c = static_cast<Comments*>(data);
  if (!c->inComment) return;
  if (c->isUi) c->ui.append(text, length);
  if (c->isDefault) c->fallback.append(text, length);
}

// The comment of `mimeType` from the first data folder that describes it (UTF-8).
std::string Comment(const std::string& mimeType) {
  if (mimeType.empty() || mimeType.find("..") != std::string::npos) return {};
  std::vector<const char*> dirs = {g_get_user_data_dir()};
  for (const gchar* const* d = g_get_system_data_dirs(); *d != nullptr; ++d) dirs.push_back(*d);
  for (const char* dir : dirs) {
    GCharPtr path(g_build_filename(dir, "mime", (mimeType + ".xml").c_str(), nullptr));
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.get(), &contents, &length, nullptr)) continue;
    GCharPtr owned(contents);
    Comments comments;
    const GMarkupParser parser = {StartElement, EndElement, Text, nullptr, nullptr};
    GMarkupParseContext* context =
        g_markup_parse_context_new(&parser, GMarkupParseFlags(0), &comments, nullptr);
    const bool parsed = g_markup_parse_context_parse(context, contents, gssize(length), nullptr) &&
                        g_markup_parse_context_end_parse(context, nullptr);
    g_markup_parse_context_free(context);
    if (!parsed) continue;
    return comments.ui.empty() ? comments.fallback : comments.ui;
  }
  return {};
}

DesktopType TypeOf(const std::string& mimeType) {
  return {mimeType, Utf8ToAnsi(Comment(mimeType))};
}

DesktopType Lookup(const std::string& extension) {
  if (extension.empty() || extension == ".") return {};
  const std::string name = "noname" + AnsiToUtf8(extension);
  GCharPtr type(g_content_type_guess(name.c_str(), nullptr, 0, nullptr));
  if (!type || g_content_type_is_unknown(type.get())) return {};
  GCharPtr mime(g_content_type_get_mime_type(type.get()));
  return mime ? TypeOf(mime.get()) : DesktopType();
}

}  // namespace

DesktopType ExtensionType(const std::string& extension) {
  static std::mutex lock;
  static std::map<std::string, DesktopType> cache;
  {
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(extension);
    if (it != cache.end()) return it->second;
  }
  DesktopType type = Lookup(extension);
  std::lock_guard<std::mutex> guard(lock);
  return cache.emplace(extension, std::move(type)).first->second;
}

DesktopType FolderType() {
  static const DesktopType folder = TypeOf("inode/directory");
  return folder;
}

}  // namespace qv
