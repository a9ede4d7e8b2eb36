// A minimal host for the audio filter tests: loads one plug-in from $QV_PLUGIN_DIR,
// gives it a fresh registry folder and a settings key, runs Init, and describes files
// through Process / FreeResult as a cataloguer would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "filters/common/FilterPlugin.h"
#include "platform/DynLib.h"
#include "platform/TempDir.h"
#include "platform/ui/DialogBox.h"

namespace qv::test {

constexpr const char* kHostSettingsKey = "Software\\Halvernix\\Test Cataloguer\\Filters";

struct DescribeOutcome {
  int32_t rc = -1;
  uint32_t kind = 0;
  uint32_t length = 0;
  std::string text;          // the data block up to its NUL
  bool hasInfo = false;
  TextInfo info{};
};

inline std::string AudioFixture(const char* name) {
  const char* dir = std::getenv("QV_TEST_DATA");
  return std::string(dir ? dir : "tests/data") + "/audio/" + name;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class CAudioPluginHost {
 public:
  // Loads NAME.qfp; Init runs unless `init` is false (descriptor tests).
  explicit CAudioPluginHost(const char* name, bool init = true) {
    ::setenv("QV_REGISTRY_DIR", m_registry.Path().c_str(), 1);
    ::setenv("TMPDIR", m_registry.Path().c_str(), 1);
    const char* dir = std::getenv("QV_PLUGIN_DIR");
#ifdef QV_TEST_PLUGIN_DIR
    if (dir == nullptr || *dir == '\0') dir = QV_TEST_PLUGIN_DIR;
#endif
    std::string path = std::string(dir ? dir : "plugins") + "/" + name + ".qfp";
    // A plug-in stays loaded until the process ends, as in a cataloguer: unloading
    // libraries that use Qt is not safe, and leak reports keep their symbols. Each test
    // program loads one plug-in only.
    static CDynLib* lib = new CDynLib;
    if (!lib->IsOpen() && !lib->Open(path)) {
      ADD_FAILURE() << "cannot load " << path << ": " << lib->Error();
      return;
    }
    auto get = reinterpret_cast<QVFilterPlugGetFn>(lib->Symbol("QVFilterPlug_Get"));
    if (!get) {
      ADD_FAILURE() << "no QVFilterPlug_Get in " << path;
      return;
    }
    m_info = get();
    if (init) {
      // A key of its own for every host, so that the settings of one test never reach
      // the next one run in the same process (the plug-in stays loaded).
      static int instance = 0;
      std::string key = std::string(kHostSettingsKey) + "\\" + std::to_string(++instance);
      std::strcpy(m_info->settingsKey, key.c_str());
      m_inited = m_info->Init() == 1;
    }
  }
  ~CAudioPluginHost() {
    if (m_info && m_inited) m_info->Done();
  }

  FilterPlugInfo* Info() const { return m_info; }
  bool Ready() const { return m_info != nullptr && m_inited; }
  const std::string& Folder() const { return m_registry.Path(); }

  DescribeOutcome Describe(const std::string& path) const {
    DescribeOutcome out;
    if (!m_info) return out;
    FilterRequest request{};
    request.size = sizeof request;
    std::strncpy(request.path, path.c_str(), sizeof request.path - 1);
    FilterResult result{};
    result.size = sizeof result;
    out.rc = m_info->Process(&request, &result);
    out.kind = result.kind;
    out.length = result.length;
    if (result.data) out.text = static_cast<const char*>(result.data);
    if (result.info) {
      out.hasInfo = true;
      std::memcpy(&out.info, result.info, sizeof out.info);
    }
    EXPECT_EQ(m_info->FreeResult(&result), 1);
    EXPECT_EQ(result.data, nullptr);
    EXPECT_EQ(result.info, nullptr);
    return out;
  }

  // Writes `bytes` into a file of the test's folder and describes it.
  DescribeOutcome DescribeBytes(const std::vector<uint8_t>& bytes,
                                const char* name = "sample.bin") const {
    std::string path = m_registry.Path() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return Describe(path);
  }

  // Runs Configure with a script that sets the given check boxes and presses `button`.
  int32_t Configure(const std::vector<std::pair<int, bool>>& checks, int button,
                    std::function<void(ui::IDialogControls&)> inspect = {}) const {
    ui::SetDialogScript([&](int dialogId, ui::IDialogControls& c) {
      EXPECT_EQ(dialogId, 102);
      if (inspect) inspect(c);
      for (auto [id, on] : checks) c.SetChecked(id, on);
      c.Press(button);
    });
    int32_t rc = m_info->Configure(nullptr);
    ui::SetDialogScript({});
    return rc;
  }

 private:
  CTempDir m_registry;
  FilterPlugInfo* m_info = nullptr;
  bool m_inited = false;
};

// Every sample, a little damaged in many ways: truncated at several points and with
// bytes overwritten across the file. Process may succeed or fail, but must return and
// leave a result that FreeResult empties.
inline void DamageEverySample(const CAudioPluginHost& host, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::vector<uint8_t> original = ReadBytes(AudioFixture(name.c_str()));
    ASSERT_FALSE(original.empty()) << name;
    for (size_t cut : {size_t(0), size_t(1), size_t(4), size_t(11), size_t(47), original.size() / 2,
                       original.size() - 1}) {
      std::vector<uint8_t> part(original.begin(), original.begin() + std::ptrdiff_t(cut));
      DescribeOutcome r = host.DescribeBytes(part);
      EXPECT_TRUE(r.rc == 0 || r.rc == 1) << name << " cut at " << cut;
    }
    uint32_t seed = 12345;
    for (int round = 0; round < 24; ++round) {
      std::vector<uint8_t> bytes = original;
      for (int k = 0; k < 8; ++k) {
        seed = seed * 1103515245u + 12345u;
        size_t at = (seed >> 8) % std::min<size_t>(bytes.size(), round < 12 ? 256 : bytes.size());
        bytes[at] = uint8_t(seed >> 3);
      }
      DescribeOutcome r = host.DescribeBytes(bytes);
      EXPECT_TRUE(r.rc == 0 || r.rc == 1) << name << " round " << round;
    }
  }
}

}  // namespace qv::test
