// mp3note: describes MPEG audio files (layers I, II, III) with their ID3 tags.
#include <cstdint>

#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterEntry.h"
#include "filters/common/FilterFile.h"
#include "filters/common/TextBuilder.h"
#include "filters/mp3note/Mp3Describe.h"

namespace {

using namespace qv::filter;

// Connects the MPEG audio describer to the filter host. Init registers the two settings that are
// bound to g_settings, and Configure shows them as check boxes. For each request, Process opens
// the file, scans its tags and first frame into Mp3Facts, and builds the description in the shared
// g_text before attaching it. Process returns 1 only when the text was attached; any failed step
// returns 0 with nothing attached.
constexpr int kIdNoDetails = 1000;
constexpr int kIdPreferId3v2 = 1001;

qv::mp3::Mp3Settings g_settings;
TextBuilder g_text;

const FilterSetting kSettings[] = {
    {"nodetails", &g_settings.noDetails, 0},
    {"id3v2", &g_settings.preferId3v2, 1},
};

int32_t Init();
int32_t Configure(QvWindow window);
int32_t Process(FilterRequest* request, FilterResult* result);

FilterPlugInfo g_info =
    FilterInfo({0xA53354AF, 0xB338, 0x4671, {0x94, 0x63, 0x21, 0x88, 0xCE, 0x09, 0x99, 0xA9}},
               "*.mp3/*.mp2", Init, Configure, Process);

int32_t Init() { return InitWithSettings(&g_info, kSettings); }

int32_t Configure(QvWindow window) {
  return CheckBoxConfiguration(
      window, ConfigurationDialog(264, 72, "Cancel"),
      {{kIdNoDetails, "&Do not create detailed information (saves space in database)", 7, 10, 250,
        10, &g_settings.noDetails},
       {kIdPreferId3v2, "&Read ID3V2 tag if present rather than ID3V1 tag", 7, 26, 250, 10,
        &g_settings.preferId3v2}},
      g_info.settingsKey, kSettings);
}

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  FilePtr file = OpenForReading(RequestPath(request));
  if (!file) return 0;
  qv::mp3::Mp3Facts facts;
  if (!qv::mp3::ScanMp3(file.get(), &facts)) return 0;
  // The scan has already gathered every fact the text needs, so the file is closed before any text
  // is built.
  file.reset();
  // g_text is one builder reused across requests, so Create runs before every build. A failed
  // Create or a builder that cannot grow ends the request with 0.
  if (!g_text.Create() || !qv::mp3::BuildMp3Text(facts, g_settings, &g_text)) return 0;
  g_text.Finish();
  return AttachText(result, g_text.Data(), g_text.Length()) ? 1 : 0;
}

}  // namespace

QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }
