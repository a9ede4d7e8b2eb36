// wmanote: describes Windows Media audio files by the attributes of their ASF header.
#include <string>

#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterEntry.h"
#include "filters/common/FilterFile.h"
#include "filters/common/FilterText.h"
#include "filters/wmanote/WmaDescribe.h"
#include "platform/CodePage.h"

namespace {

using namespace qv::filter;

// Control id of the check box that sets g_noDetails.
constexpr int kIdNoDetails = 5;
constexpr int kIdStatus = 1001;
constexpr uint32_t kStrReaderWorks = 7;

// Zero means full details are written. Init loads it under "nodetails", the check box in Configure
// writes it, and Process reads it.
uint32_t g_noDetails = 0;
const FilterSetting kSettings[] = {{"nodetails", &g_noDetails, 0}};

int32_t Init();
int32_t Configure(QvWindow window);
int32_t Process(FilterRequest* request, FilterResult* result);

// Registers the filter's GUID, its "*.wma" mask and the callbacks the host calls.
FilterPlugInfo g_info =
    FilterInfo({0xAC6EDA8E, 0x29DB, 0x45A7, {0xA2, 0x5F, 0x06, 0xAF, 0x01, 0x9E, 0xB9, 0xA4}},
               "*.wma", Init, Configure, Process, DoneWithoutState, AboutFilterEntry4);

int32_t Init() { return InitWithSettings(&g_info, kSettings); }

// The header reader is part of the filter, so the status line always says it works.
int32_t Configure(QvWindow window) {
  // The dialog is 264 by 80, and the controls below use coordinates inside it.
  qv::ui::DialogTemplate dialog = ConfigurationDialog(264, 80);
  dialog.caption = qv::Utf8ToAnsi("WMA Info Filtr - Konfigurace");
  dialog.controls.push_back(qv::ui::Control(qv::ui::ControlKind::Static, kIdStatus,
                                            LoadText(kStrReaderWorks, 0), 7, 26, 250, 20));
  return CheckBoxConfiguration(
      window, dialog,
      {{kIdNoDetails, qv::Utf8ToAnsi("Nevytvářet detailní informace (šetří místo v databázi)"), 7,
        10, 250, 10, &g_noDetails}},
      g_info.settingsKey, kSettings);
}

// Returns 0 on any failure (bad records, unreadable file or a header that does not read) and 1
// only when the text was attached.
int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  FilePtr file = OpenForReading(RequestPath(request));
  if (!file) return 0;
  qv::wma::CAsfHeader header;
  if (!header.Read(file.get())) return 0;
  // The file is closed before the description is built, because the text needs only the parsed
  // header.
  file.reset();
  std::string text = qv::wma::DescribeWma(header, g_noDetails != 0);
  return AttachText(result, text.data(), text.size()) ? 1 : 0;
}

}  // namespace

// The host's single entry point; it returns the filter's static description record.
QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }
