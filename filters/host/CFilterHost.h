// CFilterHost: one loaded filter plug-in, driven in the order the contract fixes:
// QVFilterPlug_Get, settings key, Init once, then operations, Done once before the
// library is unloaded.
//
// States: empty -> loaded (descriptor checked) -> initialised (Init returned 1)
// -> (destructor) Done if initialised, then unload.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "filters/common/FilterPlugin.h"
#include "platform/DynLib.h"

namespace qv {

// The key below HKCU under which hosts keep filter settings (Init appends the GUID).
inline constexpr char kFilterSettingsKey[] = "Software\\Halvernix\\Quorvane 3\\Filters";

class CFilterHost {
 public:
  CFilterHost() = default;
  ~CFilterHost() { Unload(); }
  CFilterHost(const CFilterHost&) = delete;
  CFilterHost& operator=(const CFilterHost&) = delete;

  // Loads the library and checks its descriptor (size, version, operations).
  bool Load(const std::string& path);
  // Writes the settings key (cut to 511 bytes) and calls Init.
  bool Init(const std::string& settingsKey);
  void Unload();

  const FilterPlugInfo* Info() const { return m_info; }
  FilterPlugInfo* MutableInfo() { return m_info; }
  const std::string& Error() const { return m_error; }
  // Entry 1 of the plug-in's string table (UTF-8), read from its file; "" when absent.
  const std::string& DisplayName() const { return m_name; }

 private:
  CDynLib m_lib;
  FilterPlugInfo* m_info = nullptr;
  bool m_initialised = false;
  std::string m_error;
  std::string m_name;
};

// "*.mp3/*.mp2" against a file name: case-insensitive wildcards ('*', '?'); a mask
// that starts with "!" excludes what it matches.
bool MasksClaim(const std::string& masks, const std::string& fileName);
bool MatchWildcard(const char* name, const char* mask);

// The plug-in files (*.qfp) of `dir`, by the bytes of their names; nullopt when the
// folder cannot be read.
std::optional<std::vector<std::string>> ListPlugins(const std::string& dir);

}  // namespace qv
