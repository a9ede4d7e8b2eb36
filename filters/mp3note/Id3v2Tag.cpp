/*
 * Parses an ID3v2.2, 2.3 or 2.4 tag at the start of a file into a fixed array of string slots.
 * ReadId3v2 checks the 10-byte header and skips any extended header. ReadFrames then walks the
 * frame headers up to the end of the tag, reading only frames that are listed in kFrames and no
 * larger than kMaxId3v2TextFrame. ApplyId3v2Frame decodes a payload according to its row's Reader
 * kind and stores the result in the slot, so a later frame for the same slot replaces an earlier
 * one. Whatever happens, the file is left where the audio search begins.
 */
#include "filters/mp3note/Id3v2Tag.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "filters/mp3note/Id3Genres.h"
#include "filters/mp3note/Id3Text.h"

namespace qv::mp3 {
namespace {

// Chooses how ApplyId3v2Frame splits and decodes a payload.
enum class Reader { Text, Genre, Comment, UserText, UserUrl, Url };

struct FrameRow {
  const char* v22;  // version 2.2 identifier, "" when none
  const char* v23;  // version 2.3/2.4 identifier
  Reader reader;
  Id3v2Slot slot;
};

// Frames that fill a slot. Every other frame (pictures, counters, the remaining text
// frames...) is skipped by its size.
constexpr FrameRow kFrames[] = {
    {"TT2", "TIT2", Reader::Text, kSlotTitle},
    {"TP1", "TPE1", Reader::Text, kSlotArtist},
    {"TAL", "TALB", Reader::Text, kSlotAlbum},
    {"TYE", "TYER", Reader::Text, kSlotYear},
    {"", "TDRC", Reader::Text, kSlotYear},
    {"COM", "COMM", Reader::Comment, kSlotComment},
    {"TCO", "TCON", Reader::Genre, kSlotGenre},
    {"TRK", "TRCK", Reader::Text, kSlotTrack},
    {"TCR", "TCOP", Reader::Text, kSlotCopyright},
    {"TEN", "TENC", Reader::Text, kSlotEncodedBy},
    {"TCM", "TCOM", Reader::Text, kSlotComposer},
    {"TOA", "TOPE", Reader::Text, kSlotOriginalArtist},
    {"TPB", "TPUB", Reader::Text, kSlotPublisher},
    {"WCM", "WCOM", Reader::Url, kSlotCommercialUrl},
    {"WCP", "WCOP", Reader::Url, kSlotCopyrightUrl},
    {"WAF", "WOAF", Reader::Url, kSlotAudioFileUrl},
    {"WAR", "WOAR", Reader::Url, kSlotArtistUrl},
    {"WAS", "WOAS", Reader::Url, kSlotAudioSourceUrl},
    {"WRA", "WORS", Reader::Url, kSlotRadioUrl},
    {"WPY", "WPAY", Reader::Url, kSlotPaymentUrl},
    {"WPB", "WPUB", Reader::Url, kSlotPublisherUrl},
    {"WXX", "WXXX", Reader::UserUrl, kSlotUserUrl},
    {"TXX", "TXXX", Reader::UserText, kSlotUserText},
};

// Joins four 7-bit groups and ignores each top bit; for example, bytes 00 00 02 01 give 2 × 128 +
// 1 = 257.
uint32_t Synchsafe(const uint8_t* p) {
  return uint32_t(p[0] & 0x7F) << 21 | uint32_t(p[1] & 0x7F) << 14 | uint32_t(p[2] & 0x7F) << 7 |
         uint32_t(p[3] & 0x7F);
}

// Big-endian value of n bytes: 3 for version 2.2 frame sizes, 4 otherwise.
uint32_t LoadBe(const uint8_t* p, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

bool ValidIdentifier(const char* id, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char c = id[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

const FrameRow* FindRow(const char* id) {
  size_t n = std::strlen(id);
  for (const FrameRow& row : kFrames) {
    // The length of the identifier picks the column, so a 3-character id is matched only against
    // version 2.2 names, and TDRC's empty v22 entry never matches.
    const char* rowId = n == 3 ? row.v22 : row.v23;
    if (std::strcmp(rowId, id) == 0) return &row;
  }
  return nullptr;
}

// Encoding byte, optional 3-byte language, then description and text split at the
// first terminator. The description is decoded with the frame's encoding, the text
// with `textEncoding` (< 0: the frame's encoding as well).
bool ReadTwoParts(std::span<const uint8_t> payload, size_t skip, int textEncoding,
                  std::string* out) {
  // Needs the encoding byte and any skipped language bytes. What follows may be empty, though
  // encoding 1 then fails for want of a mark.
  if (payload.size() < 1 + skip) return false;
  uint8_t enc = payload[0];
  std::span<const uint8_t> rest = payload.subspan(1 + skip);
  size_t next = 0;
  size_t first = FindId3Terminator(enc, rest, &next);
  auto description = DecodeId3Text(enc, rest.first(first));
  // WXXX passes 0 here, so its URL part is always decoded as encoding 0, whatever the frame's
  // encoding.
  auto text = DecodeId3Text(textEncoding < 0 ? enc : uint8_t(textEncoding), rest.subspan(next));
  if (!description || !text) return false;
  *out = description->empty() ? *text : *description + " - " + *text;
  return true;
}

// Skips the extended header; false when its flag makes the tag unreadable.
bool SkipExtendedHeader(FILE* f, const uint8_t* header) {
  if ((header[5] & 0x40) == 0) return true;
  uint8_t major = header[3];
  // A version 2.2 header with this flag is refused: its frames are not read, though ReadId3v2
  // still seeks past the tag.
  if (major != 3 && major != 4) return false;
  uint8_t sizeBytes[4];
  if (std::fread(sizeBytes, 1, 4, f) != 4) return false;
  uint32_t skip = major == 3 ? LoadBe(sizeBytes, 4) : Synchsafe(sizeBytes);
  // The version 4 size includes the 4 size bytes that have just been read, so 4 is taken off; the
  // version 3 size already excludes them.
  if (major == 4) skip = skip > 4 ? skip - 4 : 0;
  return std::fseek(f, long(skip), SEEK_CUR) == 0;
}

// Reads and applies the frame whose header ended at `pos`; false ends the frame loop.
bool ReadFramePayload(FILE* f, uint64_t fileSize, uint64_t pos, uint32_t size, const char* id,
                      Id3v2Tag* tag) {
  // pos <= fileSize is checked first, so fileSize - pos cannot wrap.
  if (pos > fileSize || size > fileSize - pos) return false;  // truncated: the loop ends
  // Large or unlisted frames return true without being read; the caller's fseek then steps over
  // them.
  if (size > kMaxId3v2TextFrame || FindRow(id) == nullptr) return true;
  std::vector<uint8_t> payload(size);
  if (std::fread(payload.data(), 1, size, f) != size) return false;
  ApplyId3v2Frame(id, payload, tag);
  return true;
}

void ReadFrames(FILE* f, uint64_t fileSize, Id3v2Tag* tag) {
  const bool v22 = tag->major == 2;
  const size_t headerSize = v22 ? 6 : 10;
  const size_t idSize = v22 ? 3 : 4;
  // The tag ends 10 + size bytes into the file; headers are read only while the position is before
  // that point.
  const uint64_t end = kId3v2HeaderSize + uint64_t(tag->size);
  for (;;) {
    long here = std::ftell(f);
    if (here < 0 || uint64_t(here) >= end) break;
    uint8_t header[10];
    if (std::fread(header, 1, headerSize, f) != headerSize) break;
    char id[5] = {};
    std::memcpy(id, header, idSize);
    // After an invalid header the loop moves on by the header size alone, so zero padding is used
    // up in steps of 6 or 10 bytes.
    if (!ValidIdentifier(id, idSize)) continue;
    uint32_t size = v22 ? LoadBe(header + 3, 3)
                        : (tag->major == 3 ? LoadBe(header + 4, 4) : Synchsafe(header + 4));
    // A zero-size frame has no payload, so the next header is read right behind it.
    if (size == 0) continue;
    uint64_t pos = uint64_t(here) + headerSize;
    if (!ReadFramePayload(f, fileSize, pos, size, id, tag)) break;
    // Seeks from the start of the payload because frames that were skipped were never read.
    if (std::fseek(f, long(pos + size), SEEK_SET) != 0) break;
  }
}

}  // namespace

std::string ResolveId3v2Genre(const std::string& text) {
  if (text.empty() || text[0] != '(') return text;
  size_t close = text.find(')');
  // For "(17)Text" the text after the parenthesis is kept; a parenthesis as the last character
  // falls through to the number.
  if (close != std::string::npos && close + 1 < text.size()) return text.substr(close + 1);
  unsigned long index = std::strtoul(text.c_str() + 1, nullptr, 10);
  // "(17" with no closing parenthesis still gives index 17, and "(abc)" gives 0. Indexes above 148
  // become 148, which Id3GenreName maps to "".
  return Id3GenreName(index > kId3GenreCount ? unsigned(kId3GenreCount) : unsigned(index));
}

void ApplyId3v2Frame(const char* id, std::span<const uint8_t> payload, Id3v2Tag* tag) {
  const FrameRow* row = FindRow(id);
  if (row == nullptr || payload.empty()) return;
  std::string value;
  switch (row->reader) {
    case Reader::Text:
    case Reader::Genre: {
      // A payload holding only the encoding byte has no text and leaves the slot as it was.
      if (payload.size() == 1) return;
      auto text = DecodeId3Text(payload[0], payload.subspan(1));
      if (!text) return;
      value = row->reader == Reader::Genre ? ResolveId3v2Genre(*text) : *text;
      break;
    }
    case Reader::Comment:
      if (!ReadTwoParts(payload, 3, -1, &value)) return;
      break;
    case Reader::UserText:
      if (!ReadTwoParts(payload, 0, -1, &value)) return;
      break;
    case Reader::UserUrl:
      if (!ReadTwoParts(payload, 0, 0, &value)) return;
      break;
    case Reader::Url:
      // URL frames have no encoding byte and are decoded as encoding 0, which never returns
      // nullopt.
      value = *DecodeId3Text(0, payload);
      break;
  }
  // Replaces any earlier value, so whichever of TYER and TDRC comes later fills the year.
  tag->slots[row->slot] = std::move(value);
}

bool ReadId3v2(FILE* f, uint64_t fileSize, Id3v2Tag* tag) {
  *tag = Id3v2Tag{};
  uint8_t header[kId3v2HeaderSize];
  if (std::fread(header, 1, sizeof header, f) != sizeof header ||
      std::memcmp(header, "ID3", 3) != 0) {
    std::fseek(f, 0, SEEK_SET);
    return false;
  }
  uint32_t size = Synchsafe(header + 6);
  uint8_t major = header[3];
  bool read = false;
  // For versions outside 2 to 4, major and size stay 0 and no frames are read, but the seek below
  // still uses the header's size.
  if (major >= 2 && major <= 4 && SkipExtendedHeader(f, header)) {
    tag->major = major;
    tag->size = size;
    ReadFrames(f, fileSize, tag);
    read = true;
  }
  // The audio search starts behind the tag, whether its frames could be read or not.
  std::fseek(f, long(kId3v2HeaderSize + uint64_t(size)), SEEK_SET);
  return read;
}

}  // namespace qv::mp3
