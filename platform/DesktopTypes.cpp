/*
 * Answers an extension's MIME type and display name from GIO, loaded with dlopen on first use.
 * Lookup guesses the content type from the name "noname" plus the extension. Comment then reads
 * that type's XML file from the user's and the system data folders with GMarkup, collecting the
 * Czech <comment> and the one without a language. Results are cached per extension behind a mutex,
 * and the name is converted to ANSI.
 */
#include "platform/DesktopTypes.h"

#include <gio/gio.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/CodePage.h"
#include "platform/DynLib.h"

namespace qv {
namespace {

constexpr char kUiLanguage[] = "cs";

// GIO is loaded on the first question, not at start: a run that asks for no type (most
// qvcat commands) does not pay for loading it with GLib and their dependencies.
struct Gio {
  decltype(&g_free) free = nullptr;
  decltype(&g_get_user_data_dir) userDataDir = nullptr;
  decltype(&g_get_system_data_dirs) systemDataDirs = nullptr;
  decltype(&g_build_filename) buildFilename = nullptr;
  decltype(&g_file_get_contents) fileGetContents = nullptr;
  decltype(&g_markup_parse_context_new) markupNew = nullptr;
  decltype(&g_markup_parse_context_parse) markupParse = nullptr;
  decltype(&g_markup_parse_context_end_parse) markupEndParse = nullptr;
  decltype(&g_markup_parse_context_free) markupFree = nullptr;
  decltype(&g_content_type_guess) typeGuess = nullptr;
  decltype(&g_content_type_is_unknown) typeIsUnknown = nullptr;
  decltype(&g_content_type_get_mime_type) typeMimeType = nullptr;
  bool loaded = false;
};

// nullptr when the library or one of its functions is missing (no types then).
const Gio* LoadGio() {
  // Initialised once per process. loaded stays false unless the library opened and all twelve
  // symbols were found, so callers get every function or none.
  static const Gio gio = [] {
    static CDynLib library;  // kept for the process
    Gio g;
    if (!library.Open("libgio-2.0.so.0")) return g;
    bool all = true;
    auto bind = [&all](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
          library.Symbol(name));
      all = all && function != nullptr;
    };
    bind(g.free, "g_free");
    bind(g.userDataDir, "g_get_user_data_dir");
    bind(g.systemDataDirs, "g_get_system_data_dirs");
    bind(g.buildFilename, "g_build_filename");
    bind(g.fileGetContents, "g_file_get_contents");
    bind(g.markupNew, "g_markup_parse_context_new");
    bind(g.markupParse, "g_markup_parse_context_parse");
    bind(g.markupEndParse, "g_markup_parse_context_end_parse");
    bind(g.markupFree, "g_markup_parse_context_free");
    bind(g.typeGuess, "g_content_type_guess");
    bind(g.typeIsUnknown, "g_content_type_is_unknown");
    bind(g.typeMimeType, "g_content_type_get_mime_type");
    g.loaded = all;
    return g;
  }();
  return gio.loaded ? &gio : nullptr;
}

// Frees what GLib allocated.
struct GFreeDeleter {
  // Only pointers that GLib returned reach here, and those exist only when LoadGio succeeded, so
  // the result is not null.
  void operator()(void* p) const { LoadGio()->free(p); }
};
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

bool Same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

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
  // Depth 1 is the root element, so only its direct <comment> children count. Each starts as the
  // default comment and is reclassified when it has an xml:lang attribute.
  if (c->depth != 2 || !Same(element, "comment")) return;
  c->inComment = true;
  c->isDefault = true;
  c->isUi = false;
  for (int i = 0; names[i] != nullptr; ++i) {
    if (!Same(names[i], "xml:lang")) continue;
    c->isDefault = false;
    c->isUi = Same(values[i], kUiLanguage);
  }
}

void EndElement(GMarkupParseContext*, const gchar*, gpointer data, GError**) {
  auto* c = static_cast<Comments*>(data);
  --c->depth;
  // Closing any element ends text collection, including that of a comment.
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
  const Gio* gio = LoadGio();
  // A type containing ".." is not looked up, so the file path stays below each data folder's mime
  // folder.
  if (gio == nullptr || mimeType.empty() || mimeType.find("..") != std::string::npos) return {};
  // The user's data folder comes first, so its definitions win over the system's.
  std::vector<const char*> dirs = {gio->userDataDir()};
  for (const gchar* const* d = gio->systemDataDirs(); *d != nullptr; ++d) dirs.push_back(*d);
  for (const char* dir : dirs) {
    // For "text/plain" this is <dir>/mime/text/plain.xml.
    GCharPtr path(gio->buildFilename(dir, "mime", (mimeType + ".xml").c_str(), nullptr));
    gchar* contents = nullptr;
    gsize length = 0;
    if (!gio->fileGetContents(path.get(), &contents, &length, nullptr)) continue;
    GCharPtr owned(contents);
    Comments comments;
    const GMarkupParser parser = {StartElement, EndElement, Text, nullptr, nullptr};
    GMarkupParseContext* context =
        gio->markupNew(&parser, GMarkupParseFlags(0), &comments, nullptr);
    const bool parsed = gio->markupParse(context, contents, gssize(length), nullptr) &&
                        gio->markupEndParse(context, nullptr);
    gio->markupFree(context);
    // A file that fails to parse is skipped, like a missing one.
    if (!parsed) continue;
    // The Czech comment is preferred; the default one is used when the file has no Czech comment.
    return comments.ui.empty() ? comments.fallback : comments.ui;
  }
  return {};
}

DesktopType TypeOf(const std::string& mimeType) {
  return {mimeType, Utf8ToAnsi(Comment(mimeType))};
}

DesktopType Lookup(const std::string& extension) {
  const Gio* gio = LoadGio();
  if (gio == nullptr || extension.empty() || extension == ".") return {};
  const std::string name = "noname" + AnsiToUtf8(extension);
  // With no data (nullptr, 0) the guess rests on the file name alone.
  GCharPtr type(gio->typeGuess(name.c_str(), nullptr, 0, nullptr));
  if (!type || gio->typeIsUnknown(type.get())) return {};
  GCharPtr mime(gio->typeMimeType(type.get()));
  return mime ? TypeOf(mime.get()) : DesktopType();
}

}  // namespace

DesktopType ExtensionType(const std::string& extension) {
  static std::mutex lock;
  static std::map<std::string, DesktopType> cache;
  {
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(extension);
    // The mutex is released during Lookup so a slow lookup does not block cached answers. Two
    // threads may look up the same extension; emplace keeps the first result and returns it to
    // both.
    if (it != cache.end()) return it->second;
  }
  DesktopType type = Lookup(extension);
  std::lock_guard<std::mutex> guard(lock);
  return cache.emplace(extension, std::move(type)).first->second;
}

DesktopType FolderType() {
  // Computed once; later calls copy the cached value.
  static const DesktopType folder = TypeOf("inode/directory");
  return folder;
}

}  // namespace qv
