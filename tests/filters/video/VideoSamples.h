// The video samples of tests/data/video (made by make.sh there) and what every video
// filter test needs: a plug-in with settings of its own, the VideoInfo and block of a
// result, the mean colour of one preview frame, and the damage test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PluginFixture.h"
#include "TestDataPath.h"
#include "filters/common/FilterSettings.h"
#include "filters/common/VideoDialog.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "platform/ui/DialogBox.h"

namespace qvtest {

inline std::string VideoFixture(const std::string& name) {
  return TestDataPath("video/" + name);
}

inline std::vector<uint8_t> ReadVideoBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Loaded with a settings key of its own, whose values are written before Init.
inline std::unique_ptr<qv::CFilterHost> LoadVideoPlugin(
    const std::string& name, const std::map<std::string, uint32_t>& values = {}) {
  static int loaded = 0;
  std::string key = HostKey(name) + "\\v" + std::to_string(++loaded);
  auto host = std::make_unique<qv::CFilterHost>();
  if (!host->Load(PluginPath(name))) {
    ADD_FAILURE() << host->Error();
    return nullptr;
  }
  qv::Registry registry(RegistryDir());
  std::string full = key + "\\" + qv::filter::GuidString(host->Info()->guid);
  for (const auto& [value, v] : values)
    EXPECT_TRUE(registry.SetDword(qv::Hive::CurrentUser, full, value, v));
  if (!host->Init(key)) {
    ADD_FAILURE() << "Init failed";
    return nullptr;
  }
  return host;
}

struct VideoResult {
  int32_t ok = 0;
  uint32_t kind = 0;
  VideoInfo info{};
  bool hasInfo = false;
  std::vector<uint8_t> block;

  std::string VideoFormat() const {
    return std::string(info.videoFormat, strnlen(info.videoFormat, 11));
  }
  std::string AudioFormat() const {
    return std::string(info.audioFormat, strnlen(info.audioFormat, 21));
  }
  uint32_t FrameWidth(uint32_t frames) const { return frames ? info.stripWidth / frames : 0; }
  // Mean of every channel of preview frame i (frames of width w).
  double FrameMean(uint32_t i, uint32_t w) const {
    double sum = 0;
    size_t stride = size_t(3) * info.stripWidth;
    for (uint32_t y = 0; y < info.stripHeight; ++y)
      for (size_t x = size_t(3) * i * w; x < size_t(3) * (i + 1) * w; ++x)
        sum += block[y * stride + x];
    return sum / (double(info.stripHeight) * 3 * w);
  }
  // The pixel (B, G, R) at x, y of the strip.
  const uint8_t* Pixel(uint32_t x, uint32_t y) const {
    return block.data() + (size_t(y) * info.stripWidth + x) * 3;
  }
};

inline VideoResult DescribeVideo(qv::CFilterHost& host, const std::string& path) {
  VideoResult v;
  FilterRequest request{};
  request.size = sizeof request;
  std::snprintf(request.path, sizeof request.path, "%s", path.c_str());
  FilterResult result{};
  result.size = sizeof result;
  v.ok = host.Info()->Process(&request, &result);
  v.kind = result.kind;
  if (result.info && result.kind == kFilterKindVideo) {
    v.hasInfo = true;
    std::memcpy(&v.info, result.info, sizeof v.info);
  }
  if (result.data) {
    const auto* data = static_cast<const uint8_t*>(result.data);
    v.block.assign(data, data + result.length);
  }
  EXPECT_EQ(host.Info()->FreeResult(&result), 1);
  EXPECT_EQ(result.data, nullptr);
  EXPECT_EQ(result.info, nullptr);
  return v;
}

// What dialog 102 of a filter shows above its settings: static 1003 (UTF-8, empty when
// it is not there) and the size of picture 1009 (0 x 0 when it is not there).
struct VideoDialogTop {
  std::string status;
  qv::ui::PixelSize picture;
};

inline VideoDialogTop OpenVideoDialog(qv::CFilterHost& host) {
  VideoDialogTop top;
  qv::ui::SetDialogScript([&](int id, qv::ui::IDialogControls& c) {
    EXPECT_EQ(id, 102);
    top.status = qv::AnsiToUtf8(c.Text(qv::filter::kIdVideoStatus));
    top.picture = c.PictureSize(qv::filter::kIdVideoPicture);
    c.Press(qv::ui::kIdCancel);
  });
  EXPECT_EQ(host.Info()->Configure(nullptr), 0);
  qv::ui::SetDialogScript({});
  return top;
}

// Every sample a little damaged: truncated at several points and with bytes overwritten
// across the file (sizes and counts turned to 0xFF). Process may succeed or fail, but
// must return, and a result it reports complete must hold a consistent strip.
inline void DamageEverySample(qv::CFilterHost& host, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::vector<uint8_t> original = ReadVideoBytes(VideoFixture(name));
    ASSERT_FALSE(original.empty()) << name;
    std::string ext = name.substr(name.rfind('.'));
    auto check = [&](const std::vector<uint8_t>& bytes, const std::string& what) {
      std::string path = WriteFile("damaged" + ext, std::string(bytes.begin(), bytes.end()));
      VideoResult r = DescribeVideo(host, path);
      if (r.ok == 1 && r.info.stripWidth != 0) {
        EXPECT_GE(r.block.size(), size_t(3) * r.info.stripWidth * r.info.stripHeight)
            << name << " " << what;
      }
    };
    for (size_t cut : {size_t(0), size_t(12), size_t(100), size_t(700), original.size() / 3,
                       original.size() - 1}) {
      if (cut > original.size()) continue;
      check(std::vector<uint8_t>(original.begin(), original.begin() + std::ptrdiff_t(cut)),
            "cut at " + std::to_string(cut));
    }
    for (size_t at : {size_t(4), size_t(16), size_t(40), size_t(64), size_t(100), size_t(180),
                      size_t(300), original.size() / 2}) {
      if (at + 4 > original.size()) continue;
      std::vector<uint8_t> bytes = original;
      std::memset(bytes.data() + at, 0xFF, 4);
      check(bytes, "0xFF at " + std::to_string(at));
    }
  }
}

}  // namespace qvtest
