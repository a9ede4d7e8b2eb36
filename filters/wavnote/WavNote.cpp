// wavnote: describes RIFF WAVE audio files (length, bits, frequency, mode, coding).
#include <cstdint>
#include <string>

#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterEntry.h"
#include "filters/common/FilterFile.h"
#include "filters/wavnote/WavDescribe.h"

namespace {

using namespace qv::filter;

constexpr int kIdNoDetails = 1000;

// Nonzero means DescribeWave stops after the summary; kSettings binds it to the "nodetails"
// setting with default 0.
uint32_t g_noDetails = 0;
const FilterSetting kSettings[] = {{"nodetails", &g_noDetails, 0}};

int32_t Init();
int32_t Configure(QvWindow window);
int32_t Process(FilterRequest* request, FilterResult* result);

FilterPlugInfo g_info =
    FilterInfo({0x3B8DDC4D, 0x86DA, 0x4304, {0xBE, 0x1E, 0x76, 0x7D, 0xBC, 0xEE, 0x1F, 0xEA}},
               "*.wav/*.wave", Init, Configure, Process);

int32_t Init() { return InitWithSettings(&g_info, kSettings); }

int32_t Configure(QvWindow window) {
  // The single check box, id kIdNoDetails, writes g_noDetails.
  return CheckBoxConfiguration(
      window, ConfigurationDialog(264, 56, "Cancel"),
      {{kIdNoDetails, "&Do not create detailed information (saves space in database)", 7, 10, 250,
        10, &g_noDetails}},
      g_info.settingsKey, kSettings);
}

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  // The text block is attached first; a file that fails leaves it empty for FreeResult.
  if (!AttachText(result, "", 0)) return 0;
  FilePtr file = OpenForReading(RequestPath(request));
  if (!file) return 0;
  qv::wav::WaveFacts facts;
  // A file that is not RIFF WAVE, or that lacks a usable "fmt " chunk or a "data" chunk, returns 0
  // with the empty block attached.
  if (!qv::wav::ReadWave(file.get(), &facts)) return 0;
  // The file is closed before formatting, since only the facts are needed from here on.
  file.reset();
  std::string text = qv::wav::DescribeWave(facts, g_noDetails != 0);
  // Returns 1 only when the description is attached.
  return AttachText(result, text.data(), text.size()) ? 1 : 0;
}

}  // namespace

QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }
