// vqfnote: describes TwinVQ audio files by the text chunks of their header.
#include <cstdint>
#include <string>

#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterEntry.h"
#include "filters/common/FilterFile.h"
#include "filters/vqfnote/VqfDescribe.h"
#include "platform/CodePage.h"

namespace {

using namespace qv::filter;

constexpr int kIdNoDetails = 1000;

// Nonzero means only the summary line is written; kSettings binds it to the "nodetails" setting
// with default 0.
uint32_t g_noDetails = 0;
const FilterSetting kSettings[] = {{"nodetails", &g_noDetails, 0}};

int32_t Init();
int32_t Configure(QvWindow window);
int32_t Process(FilterRequest* request, FilterResult* result);

FilterPlugInfo g_info =
    FilterInfo({0x4070C6A8, 0x9A6B, 0x4080, {0x9C, 0x05, 0x61, 0x05, 0x50, 0x55, 0xC5, 0x99}},
               "*.vqf", Init, Configure, Process);

int32_t Init() { return InitWithSettings(&g_info, kSettings); }

int32_t Configure(QvWindow window) {
  // The single check box, id kIdNoDetails, is bound to g_noDetails, so the choice reaches Process
  // through that global.
  return CheckBoxConfiguration(
      window, ConfigurationDialog(264, 56, "Storno"),
      {{kIdNoDetails, qv::Utf8ToAnsi("Nevytvářet detailní informace (šetří místo v databázi)"), 7,
        10, 250, 10, &g_noDetails}},
      g_info.settingsKey, kSettings);
}

int32_t Process(FilterRequest* request, FilterResult* result) {
  // Returns 1 only when the description was attached; every failure path returns 0.
  if (!ValidRecords(request, result)) return 0;
  FilePtr file = OpenForReading(RequestPath(request));
  if (!file) return 0;
  qv::vqf::VqfTexts texts;
  // A file without "TWIN" or without a known chunk ends here with nothing attached.
  if (!qv::vqf::ReadVqfChunks(file.get(), &texts)) return 0;
  // The file is closed before the text is built, since only the gathered texts are needed from
  // here on.
  file.reset();
  std::string text = qv::vqf::DescribeVqf(texts, g_noDetails != 0);
  return AttachText(result, text.data(), text.size()) ? 1 : 0;
}

}  // namespace

QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }
