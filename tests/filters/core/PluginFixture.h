// Loading the plug-ins under test and describing files with them, as a host does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filters/common/FilterPlugin.h"
#include "tools/qvfilter/CFilterHost.h"

namespace qvtest {

// The registry folder of this test program (created before any plug-in is loaded).
const std::string& RegistryDir();
// A fresh scratch folder for files.
std::string ScratchDir();
std::string WriteFile(const std::string& name, const std::string& bytes);

std::string PluginPath(const std::string& name);
// Loaded and initialised with the settings key "Software\QvTest\<name>".
std::unique_ptr<qv::CFilterHost> LoadPlugin(const std::string& name);
std::string HostKey(const std::string& name);

struct Described {
  int32_t ok = 0;
  uint32_t kind = 0;
  uint32_t length = 0;
  bool hasData = false;
  bool hasInfo = false;
  std::string text;        // up to the first NUL
  std::string bytes;       // all `length` bytes of the block
  TextInfo info{};
};

// Process + FreeResult (FreeResult must return 1).
Described Describe(qv::CFilterHost& host, const std::string& path);

}  // namespace qvtest
