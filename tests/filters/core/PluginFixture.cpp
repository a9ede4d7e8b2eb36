/*
 * Provides the helpers shared by the plug-in tests. A global Environment object is built before
 * main: it makes a temporary registry folder and a scratch folder, and sets QV_REGISTRY_DIR, TZ,
 * QT_QPA_PLATFORM and QV_CODEPAGE. Every plug-in loaded later therefore sees the same registry,
 * UTC time, offscreen Qt and code page 1250, and the destructor deletes both folders at exit.
 * LoadPlugin loads and initialises a plug-in under HostKey. Describe runs Process and FreeResult
 * as a host does, copying what the result held into a Described before it is freed.
 */
#include "PluginFixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace qvtest {
namespace {

std::string MakeTemp(const char* stem) {
  std::string pattern = std::string("/tmp/") + stem + "_XXXXXX";
  // mkdtemp writes the unique name into pattern's own buffer; if it fails, /tmp itself is
  // returned.
  char* made = mkdtemp(pattern.data());
  return made ? made : "/tmp";
}

// Set before main: the plug-ins read these when they first need them.
struct Environment {
  Environment() {
    dir = MakeTemp("qv_filter_core_reg");
    setenv("QV_REGISTRY_DIR", dir.c_str(), 1);
    setenv("TZ", "UTC", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QV_CODEPAGE", "1250", 1);
    scratch = MakeTemp("qv_filter_core_files");
  }
  ~Environment() {
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(scratch);
  }
  std::string dir;
  std::string scratch;
} g_environment;

}  // namespace

const std::string& RegistryDir() { return g_environment.dir; }

std::string ScratchDir() { return g_environment.scratch; }

std::string WriteFile(const std::string& name, const std::string& bytes) {
  std::string path = ScratchDir() + "/" + name;
  // Binary mode writes the bytes unchanged. If the open fails, the path is still returned, and the
  // plug-in then meets a missing file.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

std::string PluginPath(const std::string& name) {
  const char* dir = std::getenv("QV_PLUGIN_DIR");
  // A non-empty QV_PLUGIN_DIR overrides the build-time QV_TEST_PLUGIN_DIR, and each plug-in file
  // is <name>.qfp.
  return std::string(dir && *dir ? dir : QV_TEST_PLUGIN_DIR) + "/" + name + ".qfp";
}

std::string HostKey(const std::string& name) { return "Software\\QvTest\\" + name; }

std::unique_ptr<qv::CFilterHost> LoadPlugin(const std::string& name) {
  auto host = std::make_unique<qv::CFilterHost>();
  // EXPECT rather than ASSERT records a failed Load or Init but still returns the host.
  EXPECT_TRUE(host->Load(PluginPath(name))) << host->Error();
  EXPECT_TRUE(host->Init(HostKey(name))) << host->Error();
  return host;
}

Described Describe(qv::CFilterHost& host, const std::string& path) {
  FilterRequest request{};
  request.size = sizeof request;
  // snprintf cuts a path too long for request.path and always terminates it.
  std::snprintf(request.path, sizeof request.path, "%s", path.c_str());
  FilterResult result{};
  result.size = sizeof result;
  Described d;
  d.ok = host.Info()->Process(&request, &result);
  d.kind = result.kind;
  d.length = result.length;
  d.hasData = result.data != nullptr;
  d.hasInfo = result.info != nullptr;
  // Text results are copied before FreeResult runs. bytes keeps all length bytes, embedded NULs
  // included, while text stops at the first NUL within that length.
  if (result.data && result.kind == kFilterKindText) {
    const char* text = static_cast<const char*>(result.data);
    d.bytes.assign(text, result.length);
    d.text = std::string(text, strnlen(text, result.length));
  }
  if (result.info && result.kind == kFilterKindText) {
    std::memcpy(&d.info, result.info, sizeof d.info);
  }
  // FreeResult must return 1 and clear both pointers for every result, failed ones included.
  EXPECT_EQ(host.Info()->FreeResult(&result), 1);
  EXPECT_EQ(result.data, nullptr);
  EXPECT_EQ(result.info, nullptr);
  return d;
}

}  // namespace qvtest

// Qt's font setup (offscreen dialogs) keeps fontconfig allocations to the end of the
// process; they are not this code's leaks.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer reads this hook at startup, and each line suppresses leaks reported inside the
  // named library.
  return "leak:libfontconfig.so\nleak:libQt6Gui.so\n";
}
