/*
 * Loads a filter plug-in library, checks its descriptor, and drives its Init and Done calls. It
 * also holds the mask matching and folder listing used to choose plug-ins. Load must come before
 * Init; Unload calls Done only after a successful Init, then closes the library, which stays
 * mapped.
 */
#include "filters/host/CFilterHost.h"

#include <dirent.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "filters/common/FilterText.h"
#include "filters/host/ElfSection.h"
#include "platform/CodePage.h"

namespace qv {

bool CFilterHost::Load(const std::string& path) {
  // A host holds one plug-in, so a previous one is finished and closed first.
  Unload();
  if (!m_lib.Open(path)) {
    m_error = m_lib.Error();
    return false;
  }
  // Keep the library mapped after it is closed: plug-ins keep module-wide state behind
  // static pointers (string tables, code-page tables) and may have handed objects to
  // the shared UI library; unmapping them at Unload would leave dangling references.
  dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  auto get = reinterpret_cast<QVFilterPlugGetFn>(m_lib.Symbol("QVFilterPlug_Get"));
  if (!get) {
    m_error = "no QVFilterPlug_Get export";
    return false;
  }
  FilterPlugInfo* info = get();
  // Size and version must equal this host's, so the fields read below follow the expected layout.
  if (!info || info->size != sizeof(FilterPlugInfo) || info->version != kFilterVersion) {
    m_error = "unknown descriptor size or version";
    return false;
  }
  if (!info->Init || !info->Configure || !info->About || !info->Done || !info->Process ||
      !info->FreeResult || !info->masks) {
    m_error = "descriptor without all its operations";
    return false;
  }
  m_info = info;
  std::string name = ReadElfSection(path, QV_FILTER_NAME_SECTION).value_or("");
  // Cut at the first NUL inside the section: "Name\0\0" gives "Name"; a missing section gives "".
  m_name = name.substr(0, strnlen(name.c_str(), name.size()));
  return true;
}

bool CFilterHost::Init(const std::string& settingsKey) {
  if (!m_info) return false;
  // Truncated so the NUL always fits in the fixed key buffer.
  size_t n = std::min(settingsKey.size(), kSettingsKeySize - 1);
  std::memcpy(m_info->settingsKey, settingsKey.data(), n);
  m_info->settingsKey[n] = '\0';
  if (m_info->Init() != 1) {
    m_error = "Init failed";
    return false;
  }
  // Set only when Init returned 1, so Unload calls Done only for an initialised plug-in.
  m_initialised = true;
  return true;
}

void CFilterHost::Unload() {
  if (m_info && m_initialised) m_info->Done();
  m_initialised = false;
  m_info = nullptr;
  m_lib.Close();
}

// After a mismatch past a '*', the star is retried one name character later. "ab.mp3" against
// "*.mp3": '.' fails against 'a' and 'b', then matches after "ab". Letters are compared through
// FoldCodePage.
bool MatchWildcard(const char* name, const char* mask) {
  // Iterative matcher with one backtrack point for the last '*'.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*mask == '*') {
      star = ++mask;
      resume = name;
    } else if (*mask == '?' ||
               (*mask && FoldCodePage(uint8_t(*mask)) == FoldCodePage(uint8_t(*name)))) {
      ++mask;
      ++name;
    } else if (star) {
      mask = star;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  return *mask == '\0';
}

bool MasksClaim(const std::string& masks, const std::string& fileName) {
  bool claimed = false;
  size_t start = 0;
  // The <= reads the piece after the last '/'; empty pieces are skipped. A matching exclusion
  // returns false at once, even after an earlier claim: "*.htm/!index.htm" rejects "index.htm".
  while (start <= masks.size()) {
    size_t end = masks.find('/', start);
    if (end == std::string::npos) end = masks.size();
    std::string mask = masks.substr(start, end - start);
    start = end + 1;
    if (mask.empty()) continue;
    bool exclude = mask[0] == '!';
    if (exclude) mask.erase(0, 1);
    if (!MatchWildcard(fileName.c_str(), mask.c_str())) continue;
    if (exclude) return false;
    claimed = true;
  }
  return claimed;
}

std::optional<std::vector<std::string>> ListPlugins(const std::string& dir) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d) return std::nullopt;
  std::vector<std::string> plugins;
  while (dirent* e = readdir(d.get())) {
    std::string name = e->d_name;
    // Must be longer than the suffix, so a file named just ".qfp" is skipped.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".qfp") == 0) plugins.push_back(name);
  }
  std::sort(plugins.begin(), plugins.end());
  return plugins;
}

}  // namespace qv
