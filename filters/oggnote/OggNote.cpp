// oggnote: describes Ogg Vorbis files from their stream information and comments.
#include <cstdint>
#include <string>

#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterEntry.h"
#include "filters/common/FilterFile.h"
#include "filters/oggnote/OggDescribe.h"
#include "platform/CodePage.h"

namespace {

using namespace qv::filter;

constexpr int kIdNoDetails = 1000;

uint32_t g_noDetails = 0;
const FilterSetting kSettings[] = {{"nodetails", &g_noDetails, 0}};

int32_t Init();
int32_t Configure(QvWindow window);
int32_t Process(FilterRequest* request, FilterResult* result);

FilterPlugInfo g_info =
    FilterInfo({0x8CF6CA80, 0x8CC5, 0x449F, {0x9E, 0xAA, 0xFA, 0x21, 0x30, 0x2F, 0xC7, 0x82}},
               "*.ogg", Init, Configure, Process);

int32_t Init() { return InitWithSettings(&g_info, kSettings); }

int32_t Configure(QvWindow window) {
  // The dialog's caption is not the table's configuration caption (entry 2).
  qv::ui::DialogTemplate dialog = ConfigurationDialog(264, 56, "Storno");
  dialog.caption = "OGG Info Filtr - Konfigurace";
  return CheckBoxConfiguration(
      window, dialog,
      {{kIdNoDetails, qv::Utf8ToAnsi("Nevytvářet detailní informace (šetří místo v databázi)"), 7,
        10, 250, 10, &g_noDetails}},
      g_info.settingsKey, kSettings);
}

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  FilePtr file = OpenForReading(RequestPath(request));
  if (!file) return 0;
  qv::ogg::OggFacts facts;
  // Once the stream is open, releasing it closes the file; otherwise FilePtr does.
  if (!qv::ogg::ReadOggStream(file.get(), OV_CALLBACKS_DEFAULT, &facts)) return 0;
  (void)file.release();
  std::string text = qv::ogg::DescribeOgg(facts, g_noDetails != 0);
  return AttachText(result, text.data(), text.size()) ? 1 : 0;
}

}  // namespace

QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }
