// office: describes compound documents by their summary information.
#include <gsf/gsf-utils.h>

#include <cstring>
#include <string>
#include <vector>

#include "filters/common/FilterBoxes.h"
#include "filters/common/FilterEntry.h"
#include "filters/common/FilterFile.h"
#include "filters/common/FilterText.h"
#include "filters/common/PreviewScale.h"
#include "filters/office/DibPicture.h"
#include "filters/office/MetafilePicture.h"
#include "filters/office/OfficeDescribe.h"
#include "filters/office/SummaryStream.h"
#include "platform/CodePage.h"

namespace {

using namespace qv::filter;
namespace ui = qv::ui;

// Control identifiers of the settings dialog. kStrWrongSize is the text entry ReadPreviewSize is
// given for a rejected size.
constexpr int kIdNoDetails = 1000, kIdWidth = 1001, kIdHeight = 1002;
constexpr uint32_t kStrWrongSize = 7;

// The preview limits and the no-details switch, loaded and saved through kSettings, whose defaults
// match these starting values.
uint32_t g_width = 100, g_height = 150, g_noDetails = 0;
const FilterSetting kSettings[] = {
    {"width", &g_width, 100}, {"height", &g_height, 150}, {"nodetails", &g_noDetails, 0}};
// Guards gsf_init and gsf_shutdown, so repeated Init or Done calls start and stop the library only
// once each.
bool g_gsfStarted = false;

int32_t Init();
int32_t Configure(QvWindow window);
int32_t Process(FilterRequest* request, FilterResult* result);
int32_t Done();

FilterPlugInfo g_info =
    FilterInfo({0xDC7823C1, 0xC065, 0x482E, {0x82, 0xFB, 0x3B, 0xDC, 0x36, 0xB7, 0x8E, 0x14}},
               "*.doc/*.dot/*.xl?/*.ppt/*.pps/*.pot/*.obd/*.wpd/*.sda/*.fpx/*.mix/*.wmf/*.emf",
               Init, Configure, Process, Done, AboutFilterEntry4);

int32_t Init() {
  if (!g_gsfStarted) gsf_init();
  g_gsfStarted = true;
  return InitWithSettings(&g_info, kSettings);
}

int32_t Done() {
  if (g_gsfStarted) gsf_shutdown();
  g_gsfStarted = false;
  return 1;
}

ui::DialogTemplate Dialog() {
  ui::DialogTemplate d = ConfigurationDialog(250, 80);
  ui::ControlTemplate width = ui::Control(ui::ControlKind::Edit, kIdWidth, "", 7, 22, 40, 13);
  width.digitsOnly = true;
  width.limit = 4;
  // The height box copies the width box's digits-only and four-character limits, changing only its
  // id and left edge.
  ui::ControlTemplate height = width;
  height.id = kIdHeight;
  height.x = 62;
  // The settings controls go ahead of the common dialog controls: a label, the two edit boxes with
  // an "x" between them, a second label, then the check box.
  d.controls.insert(
      d.controls.begin(),
      {ui::Control(ui::ControlKind::Static, ui::kIdStatic,
                   qv::Utf8ToAnsi("Maximální velikost náhledu (obsahuje-li soubor také obrázek):"),
                   7, 8, 236, 10),
       width, ui::Control(ui::ControlKind::Static, ui::kIdStatic, "x", 51, 24, 8, 10), height,
       ui::Control(ui::ControlKind::Static, ui::kIdStatic, qv::Utf8ToAnsi("pixelů"), 106, 24, 40,
                   10),
       ui::Control(
           ui::ControlKind::CheckBox, kIdNoDetails,
           qv::Utf8ToAnsi("Nevytvářet detailní informace a náhled (šetří místo v databázi)"), 7, 42,
           236, 10)});
  return d;
}

int32_t Configure(QvWindow window) {
  ui::DialogCallbacks callbacks;
  callbacks.onInit = [](ui::IDialogControls& c) {
    c.SetText(kIdWidth, std::to_string(g_width));
    c.SetText(kIdHeight, std::to_string(g_height));
    c.SetChecked(kIdNoDetails, g_noDetails != 0);
  };
  callbacks.onOk = [window](ui::IDialogControls& c) {
    // On a rejected size, the handler returns false before the check box is read or anything is
    // saved.
    if (!ReadPreviewSize(window, c, kIdWidth, kIdHeight, kStrWrongSize, &g_width, &g_height)) {
      return false;
    }
    g_noDetails = c.Checked(kIdNoDetails) ? 1 : 0;
    SaveFilterSettings(g_info.settingsKey, kSettings);
    return true;
  };
  ui::DialogBox(window, Dialog(), callbacks);
  return 0;
}

// Only the last four characters are compared, folded to lower case, so "PIC.WMF" matches and a
// path shorter than four characters never does.
bool IsMetafileName(const char* path) {
  size_t n = std::strlen(path);
  if (n < 4) return false;
  std::string extension = qv::FoldAsciiString(path + n - 4);
  return extension == ".wmf" || extension == ".emf";
}

// The thumbnail as a kind-2 result with the text: 1 or 0 as Process returns, or -1 when
// the block holds no picture this filter draws. The clipboard block: tag u32, format u32
// (low byte 3: a metafile picture, its Windows-metafile bits at 16; 8: a DIB at 8).
int32_t AttachThumbnail(const std::vector<uint8_t>& block, const std::string& text,
                        FilterResult* result) {
  // block[4] is the format's low byte because the u32 fields are little-endian. Blocks too short
  // to hold both fields carry no picture.
  if (block.size() < 8) return -1;
  std::vector<uint8_t> pixels;
  PictureSource source;
  PreviewSize size;
  if (block[4] == 3) {
    qv::office::MetaDrawing drawing;
    if (block.size() < 16 ||
        !qv::office::DrawWmfThumbnail(std::span(block).subspan(16), g_width, g_height, &drawing)) {
      return -1;
    }
    pixels = std::move(drawing.pixels);
    size = {drawing.width, drawing.height};
    source = {drawing.sourceWidth, drawing.sourceHeight, 24, 0};
  } else if (block[4] == 8) {
    qv::office::DibImage dib;
    if (!qv::office::DecodeDib(std::span(block).subspan(8), &dib)) return -1;
    // A DIB is reduced straight from its decoded rows. A zero preview width means an empty image,
    // and the -1 lets Process fall back to text alone.
    size = ScalePreview(dib.width, dib.height, g_width, g_height);
    pixels.resize(size_t(size.width) * size.height * 3);
    if (size.width == 0 ||
        !ReduceAreaAverage(dib.pixels.data(), dib.width, dib.height, size_t(dib.width) * 3,
                           pixels.data(), size.width, size.height, size_t(size.width) * 3)) {
      return -1;
    }
    source = {dib.width, dib.height, dib.bits, 0};
  } else {
    return -1;
  }
  // The text ends with CR LF and zero bytes: 9 bytes after it in all.
  std::string trailer = text + "\r\n" + std::string(6, '\0');
  // When AttachPicture fails the result is 0, which Process returns as it is rather than falling
  // back to text.
  return AttachPicture(result, pixels.data(), size.width, size.height, source, trailer.data(),
                       trailer.size())
             ? 1
             : 0;
}

// A .wmf or .emf file, or any file without summary information, drawn as a metafile: the
// picture alone, or 0 when the file is no metafile.
int32_t ProcessMetafile(const char* path, FilterResult* result) {
  // A look at the head first: a large file of another kind is not read whole.
  uint8_t head[qv::office::kMetafileHeadSize];
  FilePtr file = OpenForReading(path);
  // Fewer than 44 bytes may be read, and LooksLikeMetafile checks the length before each field.
  // The file is closed before ReadFileBytes reads it again.
  const size_t got = file ? std::fread(head, 1, sizeof head, file.get()) : 0;
  file.reset();
  std::vector<uint8_t> bytes;
  qv::office::MetaDrawing drawing;
  // Sniffing, the size limit and drawing all fail to 0, so a file named .wmf that is not a
  // metafile gives no result.
  if (!qv::office::LooksLikeMetafile(std::span(head, got)) ||
      !ReadFileBytes(path, qv::office::kMaxMetafileBytes, &bytes) ||
      !qv::office::DrawMetafile(bytes, g_width, g_height, &drawing)) {
    return 0;
  }
  return AttachPicture(result, drawing.pixels.data(), drawing.width, drawing.height,
                       {drawing.sourceWidth, drawing.sourceHeight, 24, 1}, nullptr, 0)
             ? 1
             : 0;
}

int32_t Process(FilterRequest* request, FilterResult* result) {
  if (!ValidRecords(request, result)) return 0;
  const char* path = RequestPath(request);
  if (!path) return 0;
  // Names ending in .wmf or .emf skip the summary stream. Other files are read as compound
  // documents first, and their bytes are tried as a metafile only when no summary parses.
  if (IsMetafileName(path)) return ProcessMetafile(path, result);
  std::vector<uint8_t> stream;
  qv::office::SummaryInfo info;
  if (!qv::office::ReadSummaryStream(path, &stream) ||
      !qv::office::CPropertySet::ParseSummary(stream, &info)) {
    return ProcessMetafile(path, result);
  }
  std::string text = qv::office::DescribeSummary(info, g_noDetails != 0);
  // With details on, a thumbnail that can be drawn replaces the plain text result; -1 from
  // AttachThumbnail falls through to the text.
  if (g_noDetails == 0) {
    if (int32_t done = AttachThumbnail(info.thumbnail, text, result); done >= 0) return done;
  }
  return AttachText(result, text.data(), text.size()) ? 1 : 0;
}

}  // namespace

// Exports the info record that Init registers its settings against and that names the entry points
// and file patterns.
QV_FILTER_EXPORT FilterPlugInfo* QVFilterPlug_Get() { return &g_info; }
