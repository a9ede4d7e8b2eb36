/*
 * Builds the seven label/value rows that describe a catalogue from the document's title, header
 * fields and file size. Numbers, dates and sizes are formatted, and the labels come from the
 * viewer string table.
 */
#include "catalogue/CatalogueInfo.h"

#include "catalogue/CQuorvaneDoc.h"
#include "platform/Format.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {
namespace {

constexpr uint32_t kStrSize = 135;
constexpr uint32_t kStrYes = 183;
constexpr uint32_t kStrNo = 184;
constexpr uint32_t kStrCreated = 226;
constexpr uint32_t kStrVolumeSlots = 227;
constexpr uint32_t kStrVolumeCount = 228;
constexpr uint32_t kStrPasswordSet = 229;
constexpr uint32_t kStrReadOnly = 230;
constexpr uint32_t kStrCatalogueName = 231;

const std::string& YesNo(bool yes) { return Str(yes ? kStrYes : kStrNo); }

}  // namespace

std::vector<InfoRow> CatalogueInfoRows(CQuorvaneDoc& doc) {
  const uint64_t created = doc.CreationTime();
  // Date and time are both taken from the same creation value and joined by a comma and a space.
  std::string createdText = FormatDate(created) + ", " + FormatTime(created);
  // A document with no open file, or a size that is not positive, shows a size of 0.
  const int64_t size = doc.File() ? doc.File()->Size() : 0;
  return {
      {Str(kStrCatalogueName), doc.Title(), {}, {}},
      {Str(kStrCreated), createdText, {}, {}},
      {Str(kStrSize), FormatSize(size > 0 ? uint64_t(size) : 0), {}, {}},
      {Str(kStrVolumeCount), FormatNumber(doc.VolumeCount()), {}, {}},
      {Str(kStrVolumeSlots), FormatNumber(doc.VolumeSlots()), {}, {}},
      {Str(kStrPasswordSet), YesNo(doc.HasPassword()), {}, {}},
      {Str(kStrReadOnly), YesNo(doc.Header().readOnly != 0), {}, {}},
  };
}

}  // namespace qv
