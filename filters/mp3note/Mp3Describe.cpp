/*
 * Gathers the facts of an MP3 file and writes its description text. ScanMp3 must run first: it
 * reads the ID3v2 tag at the start, finds and decodes the first MPEG frame header, computes the
 * stream facts and then reads the ID3v1 tag at the end. BuildMp3Text chooses which tag to show and
 * writes a one-line summary. Unless details are turned off, it then adds the MPEG lines and the
 * chosen tag's lines, taking every label from string-table entries.
 */
#include "filters/mp3note/Mp3Describe.h"

#include <string>

#include "filters/common/FilterFile.h"
#include "filters/common/FilterText.h"

namespace qv::mp3 {
namespace {

using qv::filter::DurationText;
using qv::filter::FormatText;
using qv::filter::LoadText;
using qv::filter::TextBuilder;

// String-table entries of the description.
enum : uint32_t {
  // Numbers of string-table entries; the gaps (21, 22, 24) are entries this code does not load.
  kStrVersion = 4,
  kStrBitrate = 5,
  kStrFrequency = 6,
  kStrMode = 7,
  kStrCopyright = 8,
  kStrOriginal = 9,
  kStrYes = 10,
  kStrNo = 11,
  kStrAuthor = 12,
  kStrTitle = 13,
  kStrGenre = 14,
  kStrComments = 15,
  kStrYear = 16,
  kStrAlbum = 17,
  kStrEmphasis = 18,
  kStrTagVersion = 19,
  kStrMpegInfo = 20,
  kStrDetails = 23,
  kStrFrames = 25,
  kStrLength = 26,
  kStrVariable = 27,
  kStrTrack = 28,
  kStrEmphasisNone = 29,  // 29..32: emphasis 0..3 is 29, 30, 32, 31
  kStrEmphasis5015 = 30,
  kStrEmphasisJ17 = 31,
  kStrUnknown = 32,
  kStrStereo = 33,  // 33..36: channel modes 0..3
  kStrComposer = 37,
  kStrOrigArtist = 38,
  kStrEncodedBy = 39,
  kStrFirstUrl = 40,  // 40..47: URL slots 12..19
  kStrPublisher = 48,
};

constexpr const char* kCrLf = "\r\n";

enum class TagKind { None, V1, V2 };

// The tag the description shows, after the choice between version 1 and version 2.
struct ChosenTag {
  TagKind kind = TagKind::None;
  std::array<std::string, kId3v2SlotCount> slots;  // title..genre filled for V1 too
};

// When both tags exist and preferId3v2 is set, v2 is shown and its empty title-to-genre slots are
// taken from v1. Otherwise v1 is shown whenever it is present, and v2 only when it is the sole
// tag.
ChosenTag ChooseTag(const Mp3Facts& facts, const Mp3Settings& settings) {
  ChosenTag tag;
  const Id3v1Tag& v1 = facts.v1;
  // Listed in the order kSlotTitle to kSlotGenre (0 to 5), so index i names the same field in both
  // arrays.
  const std::string v1Slots[] = {v1.title, v1.artist, v1.album, v1.year, v1.comment, v1.genre};
  if (facts.hasV2 && settings.preferId3v2) {
    tag.kind = TagKind::V2;
    tag.slots = facts.v2.slots;
    for (int i = kSlotTitle; i <= kSlotGenre && facts.hasV1; ++i) {
      if (tag.slots[i].empty()) tag.slots[i] = v1Slots[i];
    }
  } else if (facts.hasV1) {
    tag.kind = TagKind::V1;
    for (int i = kSlotTitle; i <= kSlotGenre; ++i) tag.slots[i] = v1Slots[i];
  } else if (facts.hasV2) {
    tag.kind = TagKind::V2;
    tag.slots = facts.v2.slots;
  }
  return tag;
}

uint32_t EmphasisEntry(uint32_t emphasis) {
  constexpr uint32_t kEntries[4] = {kStrEmphasisNone, kStrEmphasis5015, kStrUnknown,
                                    kStrEmphasisJ17};
  // The table maps 2 to kStrUnknown and 3 to kStrEmphasisJ17; & 3 keeps any value within the four
  // entries.
  return kEntries[emphasis & 3];
}

// Appends one label formatted with `value` and a line end, when the value is not empty.
bool Line(TextBuilder* out, uint32_t label, const std::string& value) {
  // An empty value adds nothing and still counts as success.
  if (value.empty()) return true;
  return out->Append(FormatText(LoadText(label, 0), value.c_str())) && out->Append(kCrLf);
}

bool Summary(const ChosenTag& tag, const MpegFrameInfo& frame, const std::string& length,
             TextBuilder* out) {
  const auto& s = tag.slots;
  // Example: artist A, title T, album B, year 1999 and length L give "A - T (L) - B - [1999],
  // 128kbps/44100Hz".
  bool ok = out->Append(s[kSlotArtist]);
  if (!s[kSlotTitle].empty())
    ok = ok && out->Append(FormatText(" - %s (%s)", s[kSlotTitle].c_str(), length.c_str()));
  if (!s[kSlotAlbum].empty()) ok = ok && out->Append(FormatText(" - %s", s[kSlotAlbum].c_str()));
  if (!s[kSlotYear].empty()) ok = ok && out->Append(FormatText(" - [%s]", s[kSlotYear].c_str()));
  // When the tag wrote anything, the length appears only inside the title part, so an artist
  // without a title shows no length; when nothing was written, the summary starts with the length.
  ok = ok && out->Append(out->Length() > 0 ? ", " : FormatText("%s, ", length.c_str()));
  // A Xing header marks the bitrate with "~" as approximate.
  return ok && out->Append(FormatText("%s%lukbps/%luHz", frame.xing ? "~" : "",
                                      static_cast<unsigned long>(frame.bitrate),
                                      static_cast<unsigned long>(frame.frequency)));
}

bool FrameLines(const MpegFrameInfo& f, const std::string& length, TextBuilder* out) {
  auto yesNo = [](uint32_t bit) { return LoadText(bit ? kStrYes : kStrNo, 1); };
  bool ok = out->Append(LoadText(kStrMpegInfo, 0)) && out->Append(kCrLf);
  ok = ok &&
       out->Append(
           FormatText(LoadText(kStrVersion, 0), VersionText(f.version), LayerText(f.layer))) &&
       out->Append(kCrLf);
  ok = ok &&
       out->Append(FormatText(LoadText(kStrBitrate, 0), f.xing ? LoadText(kStrVariable, 1) : "",
                              static_cast<unsigned long>(f.bitrate))) &&
       out->Append(kCrLf);
  ok = ok &&
       out->Append(
           FormatText(LoadText(kStrFrequency, 0), static_cast<unsigned long>(f.frequency))) &&
       out->Append(kCrLf);
  ok = ok &&
       out->Append(FormatText(LoadText(kStrFrames, 0), static_cast<unsigned long>(f.frames))) &&
       out->Append(kCrLf);
  ok = ok && Line(out, kStrLength, length);
  ok = ok && out->Append(FormatText(LoadText(kStrMode, 0), LoadText(kStrStereo + f.mode, 1))) &&
       out->Append(kCrLf);
  ok = ok &&
       out->Append(FormatText(LoadText(kStrEmphasis, 0), LoadText(EmphasisEntry(f.emphasis), 1))) &&
       out->Append(kCrLf);
  ok = ok && out->Append(FormatText(LoadText(kStrCopyright, 0), yesNo(f.copyright))) &&
       out->Append(kCrLf);
  return ok && out->Append(FormatText(LoadText(kStrOriginal, 0), yesNo(f.original))) &&
         out->Append(kCrLf);
}

bool V1Lines(const Id3v1Tag& v1, const ChosenTag& tag, TextBuilder* out) {
  const auto& s = tag.slots;
  bool ok = out->Append(FormatText(LoadText(kStrTagVersion, 0), v1.v11 ? "1.1" : "1.0")) &&
            out->Append(kCrLf);
  ok = ok && Line(out, kStrTitle, s[kSlotTitle]) && Line(out, kStrAuthor, s[kSlotArtist]);
  ok = ok && Line(out, kStrAlbum, s[kSlotAlbum]) && Line(out, kStrYear, s[kSlotYear]);
  ok = ok && Line(out, kStrGenre, s[kSlotGenre]);
  // The track line appears only for version 1.1 tags.
  if (v1.v11) ok = ok && Line(out, kStrTrack, std::to_string(unsigned(v1.track)));
  return ok && Line(out, kStrComments, s[kSlotComment]);
}

bool UnchangedLine(TextBuilder* out, const std::string& value) {
  return value.empty() || (out->Append(value) && out->Append(kCrLf));
}

bool V2Lines(uint8_t major, const ChosenTag& tag, TextBuilder* out) {
  const auto& s = tag.slots;
  // Any major version other than 2 or 3 is shown as 2.4.
  const char* version = major == 2 ? "2.2" : (major == 3 ? "2.3" : "2.4");
  bool ok = out->Append(FormatText(LoadText(kStrTagVersion, 0), version)) && out->Append(kCrLf);
  // The labelled slots in display order; the user text and the URL slots follow below.
  constexpr std::pair<int, uint32_t> kLabelled[] = {
      {kSlotTitle, kStrTitle},
      {kSlotArtist, kStrAuthor},
      {kSlotAlbum, kStrAlbum},
      {kSlotYear, kStrYear},
      {kSlotGenre, kStrGenre},
      {kSlotTrack, kStrTrack},
      {kSlotComment, kStrComments},
      {kSlotComposer, kStrComposer},
      {kSlotOriginalArtist, kStrOrigArtist},
      {kSlotPublisher, kStrPublisher},
      {kSlotCopyright, kStrCopyright},
      {kSlotEncodedBy, kStrEncodedBy},
  };
  for (auto [slot, label] : kLabelled) ok = ok && Line(out, label, s[slot]);
  // TXXX text is written without a label because the frame reader has already joined it with its
  // own description.
  ok = ok && UnchangedLine(out, s[kSlotUserText]);
  for (int slot = kSlotCommercialUrl; slot <= kSlotPublisherUrl; ++slot)
    ok = ok && Line(out, kStrFirstUrl + uint32_t(slot - kSlotCommercialUrl), s[slot]);
  return ok && UnchangedLine(out, s[kSlotUserUrl]);
}

}  // namespace

bool ScanMp3(FILE* f, Mp3Facts* facts) {
  *facts = Mp3Facts{};
  // A file whose size cannot be had, or that cannot be rewound, fails before anything is read.
  auto size = qv::filter::FileSize(f);
  if (!size || std::fseek(f, 0, SEEK_SET) != 0) return false;
  // A missing v2 tag is no failure; ReadId3v2 leaves the file either after the tag or at 0 for
  // FindFirstFrame.
  facts->hasV2 = ReadId3v2(f, *size, &facts->v2);
  uint32_t header = 0;
  // Only a file with no MPEG frame header found fails the scan from here on.
  if (!FindFirstFrame(f, &header, &facts->frame.firstFrameOffset)) return false;
  DecodeMpegHeader(header, &facts->frame);
  ComputeStreamFacts(f, *size, &facts->frame);
  // Read last because it seeks to the end of the file.
  facts->hasV1 = ReadId3v1(f, *size, &facts->v1);
  return true;
}

bool BuildMp3Text(const Mp3Facts& facts, const Mp3Settings& settings, TextBuilder* out) {
  // Milliseconds are truncated to whole seconds.
  const std::string length = DurationText(facts.frame.durationMs / 1000);
  const ChosenTag tag = ChooseTag(facts, settings);
  if (!Summary(tag, facts.frame, length, out)) return false;
  if (settings.noDetails) return true;
  bool ok = out->Append("\r\n\r\n") && out->Append(LoadText(kStrDetails, 0)) &&
            out->Append("\r\n\r\n") && FrameLines(facts.frame, length, out);
  // Without a tag, the details end after the MPEG lines.
  if (tag.kind == TagKind::None) return ok;
  ok = ok && out->Append(kCrLf);
  if (tag.kind == TagKind::V1) return ok && V1Lines(facts.v1, tag, out);
  return ok && V2Lines(facts.v2.major, tag, out);
}

}  // namespace qv::mp3
