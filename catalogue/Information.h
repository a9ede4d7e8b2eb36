// The information dialog's contents as data: rows of a label and three value cells,
// some with an icon. The viewer shows them in its four-column list; qvcat prints them.
//
// Flags: bit 0 adds the catalogue rows and the totals; bit 1 adds the rows of each
// volume (an empty row before every volume but the first). Texts are ANSI.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "catalogue/CVolumeRecord.h"

class CQuorvaneDoc;
struct VolumeTable;

constexpr uint32_t kInfoCatalogue = 0x01;
constexpr uint32_t kInfoVolumes = 0x02;

// The icon of a row: 0 none, kInfoIconCatalogue the catalogue's, otherwise the
// volume type's icon number (141-157).
constexpr uint32_t kInfoIconCatalogue = 1;

struct InformationRow {
  std::string label;
  std::string cells[3];
  uint32_t icon = 0;
};

struct Information {
  std::string caption;
  std::vector<InformationRow> rows;
};

// The rows of one volume record (without its statistics block). `internal` is the
// application's internal information switch (adds the creator rows).
void AddVolumeRows(const CVolumeRecord& record, bool internal, std::vector<InformationRow>* rows);
// The statistics block of a volume record or of the totals record.
void AddStatisticsRows(const CVolumeRecord& record, std::vector<InformationRow>* rows);
// Adds a volume's numbers to the totals record (which starts as a zeroed record).
void AddToTotals(const CVolumeRecord& volume, CVolumeRecord* totals);
// A record with every number zero: the start of the totals.
CVolumeRecord ZeroTotals();

// Builds the dialog's caption and rows for the volumes `slots` (a range, or the
// volumes selected in the list when `selection` is set). A volume that cannot be
// read ends the rows there and makes the result false (the rows so far are kept).
bool BuildInformation(CQuorvaneDoc& doc, const VolumeTable& table, std::span<const uint32_t> slots,
                      uint32_t flags, bool internal, bool selection, Information* out);

// "%02u:%02u:%02u" of a number of seconds.
std::string FormatDuration(uint32_t seconds);
