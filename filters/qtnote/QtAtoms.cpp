/*
 * Walks QuickTime atoms without leaving their bounds and gathers the movie facts that qtnote
 * reports. ReadQtMovie scans the file's top-level atoms and loads only the first "moov" payload
 * into memory, and ReadQtMovieBytes finds it in a buffer. Both hand it to ReadMoov, which follows
 * a compressed movie through Inflate and recurses into it; otherwise it reads the movie header,
 * each track through ReadTrack and the user-data items through ReadUserData. FindAtom and
 * ForEachAtom cut every child at its parent's end, so no read passes the buffer. ChooseTrack then
 * picks the track that the preview is decoded from.
 */
#include "filters/qtnote/QtAtoms.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "filters/common/FilterFile.h"
#include "filters/common/WideText.h"
#include "platform/CodePage.h"

namespace qv::qt {

// A hex escape takes every hex digit that follows it, so a code whose text after the escape starts
// with a hex digit is split into two adjacent literals to end the escape after two digits.
// ReadUserData appends the items in the order of this table.
const char* const kUserDataCodes[34] = {"\xA9nam",
                                        "\xA9"
                                        "alb",
                                        "\xA9"
                                        "ART",
                                        "\xA9"
                                        "aut",
                                        "\xA9"
                                        "com",
                                        "\xA9prf",
                                        "\xA9prd",
                                        "\xA9PRD",
                                        "\xA9"
                                        "chp",
                                        "\xA9gen",
                                        "\xA9"
                                        "cpy",
                                        "\xA9"
                                        "day",
                                        "\xA9"
                                        "des",
                                        "\xA9"
                                        "dir",
                                        "\xA9"
                                        "dis",
                                        "\xA9inf",
                                        "\xA9"
                                        "cmt",
                                        "\xA9"
                                        "enc",
                                        "ctyp",
                                        "name",
                                        "\xA9hst",
                                        "\xA9key",
                                        "\xA9mak",
                                        "\xA9mod",
                                        "\xA9ope",
                                        "\xA9"
                                        "fmt",
                                        "\xA9src",
                                        "\xA9swr",
                                        "\xA9req",
                                        "\xA9trk",
                                        "\xA9wrn",
                                        "\xA9wrt",
                                        "\xA9url",
                                        "\xA9"
                                        "ed1"};

namespace {

using qv::filter::LoadBe32;
using qv::filter::LoadBe64;

// Cap on each user-data text: on the bytes read for Mac Roman and plain items, and on the
// converted string for UTF-16 and UTF-8 items.
constexpr size_t kMaxUserDataText = 255;
// UserDataText reads language codes from here up as Unicode text and those below as Mac Roman.
constexpr uint16_t kFirstUnicodeLanguage = 0x400;

// A view into a buffer owned elsewhere, either the moov vector, the inflated vector or the
// caller's bytes, so it must not outlive that buffer.
struct Bytes {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// Compares four type bytes, so `code` needs at least four bytes; every type literal used here has
// them.
bool SameType(const uint8_t* type, const char* code) { return std::memcmp(type, code, 4) == 0; }

// Calls `visit` with the type and payload of each atom in `parent`, in order; an atom
// whose size reaches past the parent is cut at the parent's end.
void ForEachAtom(Bytes parent, const std::function<void(const uint8_t*, Bytes)>& visit) {
  size_t pos = 0;
  // The loop needs room for a basic header. pos never passes parent.size, because each step adds
  // at most the bytes still available.
  while (parent.size - pos >= 8) {
    const uint8_t* header = parent.data + pos;
    uint64_t size = LoadBe32(header);
    size_t headerSize = 8;
    // With a 64-bit size the header is 16 bytes, and the walk ends if fewer than 16 bytes remain.
    if (size == 1) {
      if (parent.size - pos < 16) return;
      size = LoadBe64(header + 8);
      headerSize = 16;
    } else if (size == 0) {
      // The atom takes the rest of the parent.
      size = parent.size - pos;
    }
    // A size smaller than its own header could not advance the walk, so the walk stops there and
    // keeps the atoms already visited.
    if (size < headerSize) return;
    size_t available = parent.size - pos;
    // For example, 100 bytes left and a declared size of 400 give an atom of 100 bytes, which is
    // the last one visited.
    size_t atom = size > available ? available : size_t(size);
    visit(header + 4, Bytes{header + headerSize, atom - headerSize});
    pos += atom;
  }
}

// Returns the payload of the first child of this type. Later children are still walked but
// ignored, and the result is empty when none matches.
std::optional<Bytes> FindAtom(Bytes parent, const char* type) {
  std::optional<Bytes> found;
  ForEachAtom(parent, [&](const uint8_t* t, Bytes payload) {
    if (!found && SameType(t, type)) found = payload;
  });
  return found;
}

// Fills only the fields whose atoms are present and long enough; the rest keep their defaults.
void ReadTrack(Bytes trak, QtTrack* track) {
  if (auto tkhd = FindAtom(trak, "tkhd")) {
    bool v1 = tkhd->size > 0 && tkhd->data[0] == 1;
    // The offsets follow the version byte. Version 1 widens the two times before the track ID to 8
    // bytes each, which moves the ID from 12 to 20 and the width from 76 to 88.
    size_t id = v1 ? 20 : 12, width = v1 ? 88 : 76;
    if (tkhd->size >= id + 4) track->id = LoadBe32(tkhd->data + id);
    if (tkhd->size >= width + 8) {
      // Shifting the 16.16 value right by 16 keeps its integer part, so 0x01400000 gives 320.
      track->width = LoadBe32(tkhd->data + width) >> 16;
      track->height = LoadBe32(tkhd->data + width + 4) >> 16;
    }
  }
  auto mdia = FindAtom(trak, "mdia");
  if (!mdia) return;
  if (auto mdhd = FindAtom(*mdia, "mdhd")) {
    bool v1 = mdhd->size > 0 && mdhd->data[0] == 1;
    // Version 1 holds a 32-bit time scale at 20 followed by a 64-bit duration at 24; version 0
    // holds both as 32 bits at 12 and 16.
    if (v1 && mdhd->size >= 32) {
      track->mediaTimeScale = LoadBe32(mdhd->data + 20);
      track->mediaDuration = LoadBe64(mdhd->data + 24);
    } else if (!v1 && mdhd->size >= 20) {
      track->mediaTimeScale = LoadBe32(mdhd->data + 12);
      track->mediaDuration = LoadBe32(mdhd->data + 16);
    }
  }
  auto minf = FindAtom(*mdia, "minf");
  auto stbl = minf ? FindAtom(*minf, "stbl") : std::nullopt;
  auto stsz = stbl ? FindAtom(*stbl, "stsz") : std::nullopt;
  if (!stsz || stsz->size < 12) return;
  // After version and flags, the common sample size sits at 4 and the count at 8. A common size of
  // zero means a table of u32 sizes follows at 12.
  uint32_t sampleSize = LoadBe32(stsz->data + 4);
  uint64_t count = LoadBe32(stsz->data + 8);
  // With a table, the count cannot pass the entries the atom holds.
  if (sampleSize == 0) count = std::min<uint64_t>(count, (stsz->size - 12) / 4);
  // For example, a 52-byte payload holds (52 - 12) / 4 = 10 entries, so a declared count of 100
  // becomes 10. With a common size, the count is kept as read.
  track->samples = uint32_t(count);
}

// Keeps at most 255 bytes, ending at the first NUL, with no conversion.
std::string PlainText(Bytes b) {
  size_t n = std::min(b.size, kMaxUserDataText);
  const char* text = reinterpret_cast<const char*>(b.data);
  return std::string(text, strnlen(text, n));
}

std::string ItemText(const uint8_t* code, Bytes item) {
  // Only codes whose first byte is 0xA9 carry the length and language header; the other codes are
  // taken as plain text.
  if (code[0] != 0xA9) return PlainText(item);
  // The first text entry: u16 length, u16 language, text.
  if (item.size < 4) return PlainText(item);
  size_t length = size_t(item.data[0]) << 8 | item.data[1];
  uint16_t language = uint16_t(item.data[2] << 8 | item.data[3]);
  // A length that overruns the payload falls back to plain text of the whole payload, header bytes
  // included. For example, a 20-byte payload allows a length of up to 16.
  if (length > item.size - 4) return PlainText(item);
  return UserDataText(item.data + 4, length, language);
}

void ReadUserData(Bytes udta, std::string* text) {
  // Each code is looked up once, so only the first item of a type is kept. Each item found adds CR
  // LF before its text, so a nonempty result starts with CR LF.
  for (const char* code : kUserDataCodes) {
    if (auto item = FindAtom(udta, code)) {
      *text += "\r\n";
      *text += ItemText(reinterpret_cast<const uint8_t*>(code), *item);
    }
  }
}

bool Inflate(Bytes cmvd, std::vector<uint8_t>* out) {
  // The first four bytes give the inflated size, and the zlib stream follows them.
  if (cmvd.size < 4) return false;
  uint64_t size = LoadBe32(cmvd.data);
  // A size of zero or above kMaxMovieBytes is refused before the buffer is sized from this
  // untrusted value.
  if (size == 0 || size > kMaxMovieBytes) return false;
  out->resize(size_t(size));
  uLongf outSize = uLongf(size);
  int r = uncompress(out->data(), &outSize, cmvd.data + 4, uLong(cmvd.size - 4));
  // Z_BUF_ERROR is accepted as well as Z_OK, and the vector is then cut to the length that
  // uncompress reports.
  if (r != Z_OK && r != Z_BUF_ERROR) return false;
  out->resize(outSize);
  return true;
}

bool ReadMoov(Bytes moov, QtMovie* movie, int depth) {
  // Each compressed level adds one to depth, so nested compressed movies stop after kMaxDepth
  // levels.
  if (depth > kMaxDepth) return false;
  // A compressed movie needs both dcom, naming zlib in its first four bytes, and cmvd. It is read
  // only from its inflated inner moov; the atoms beside cmov are not used.
  if (auto cmov = FindAtom(moov, "cmov")) {
    auto dcom = FindAtom(*cmov, "dcom");
    auto cmvd = FindAtom(*cmov, "cmvd");
    std::vector<uint8_t> inflated;
    if (!dcom || dcom->size < 4 || !SameType(dcom->data, "zlib") || !cmvd ||
        !Inflate(*cmvd, &inflated))
      return false;
    // The inflated bytes are searched at top level for the inner moov, and `inflated` outlives the
    // recursive call that reads it.
    auto inner = FindAtom(Bytes{inflated.data(), inflated.size()}, "moov");
    return inner && ReadMoov(*inner, movie, depth + 1);
  }
  if (auto mvhd = FindAtom(moov, "mvhd")) {
    bool v1 = mvhd->size > 0 && mvhd->data[0] == 1;
    if (v1 && mvhd->size >= 32) {
      movie->timeScale = LoadBe32(mvhd->data + 20);
      movie->duration = LoadBe64(mvhd->data + 24);
    } else if (!v1 && mvhd->size >= 20) {
      movie->timeScale = LoadBe32(mvhd->data + 12);
      movie->duration = LoadBe32(mvhd->data + 16);
    }
  }
  ForEachAtom(moov, [&](const uint8_t* type, Bytes payload) {
    // Tracks are kept in file order, up to 1024 of them; any later trak atoms are skipped.
    if (SameType(type, "trak") && movie->tracks.size() < 1024) {
      QtTrack track;
      ReadTrack(payload, &track);
      movie->tracks.push_back(track);
    }
  });
  // User data is read only from a udta that is a direct child of moov.
  if (auto udta = FindAtom(moov, "udta")) ReadUserData(*udta, &movie->userData);
  return true;
}

}  // namespace

std::string UserDataText(const uint8_t* text, size_t size, uint16_t language) {
  std::string ansi;
  if (language < kFirstUnicodeLanguage) {
    return qv::filter::MacRomanToAnsi(
        std::span<const uint8_t>(text, std::min(size, kMaxUserDataText)), '?');
  }
  // A byte-order mark selects the UTF-16 byte order; text without one is read as UTF-8.
  bool bigEndian = size >= 2 && text[0] == 0xFE && text[1] == 0xFF;
  bool littleEndian = size >= 2 && text[0] == 0xFF && text[1] == 0xFE;
  if (bigEndian || littleEndian) {
    // Starts after the mark and reads whole pairs, so an odd trailing byte is dropped. Output
    // stops once it holds 255 bytes.
    for (size_t i = 2; i + 1 < size && ansi.size() < kMaxUserDataText; i += 2) {
      char16_t unit =
          bigEndian ? char16_t(text[i] << 8 | text[i + 1]) : char16_t(text[i + 1] << 8 | text[i]);
      // A zero unit ends the text. For example, FE FF 00 41 00 00 converts the single unit 0x0041
      // and then stops.
      if (unit == 0) break;
      ansi += qv::WideToAnsi(unit);
    }
    return ansi;
  }
  const char* utf8 = reinterpret_cast<const char*>(text);
  // The UTF-8 text ends at the first NUL within size, and the converted result is then cut to 255
  // bytes.
  ansi = qv::Utf8ToAnsi(std::string_view(utf8, strnlen(utf8, size)));
  if (ansi.size() > kMaxUserDataText) ansi.resize(kMaxUserDataText);
  return ansi;
}

// Resets the movie first, so no facts from an earlier call remain; only the first top-level moov
// is read.
bool ReadQtMovieBytes(const uint8_t* data, size_t size, QtMovie* movie) {
  *movie = QtMovie{};
  auto moov = FindAtom(Bytes{data, size}, "moov");
  return moov && ReadMoov(*moov, movie, 0);
}

bool ReadQtMovie(FILE* f, QtMovie* movie) {
  *movie = QtMovie{};
  // The file size bounds every top-level atom, as the parent does in ForEachAtom.
  std::optional<uint64_t> fileSize = qv::filter::FileSize(f);
  if (!fileSize) return false;
  // The top-level atoms are walked in the file; only "moov" is read into memory.
  uint64_t pos = 0;
  // pos stays at most the file size because each size is clipped to what remains.
  while (*fileSize - pos >= 8) {
    uint8_t header[16];
    if (fseeko(f, off_t(pos), SEEK_SET) != 0 || !qv::filter::ReadExact(f, header, 8)) return false;
    uint64_t size = LoadBe32(header);
    uint64_t headerSize = 8;
    if (size == 1) {
      // The 64-bit size is read from where the 8-byte header read ended.
      if (*fileSize - pos < 16 || !qv::filter::ReadExact(f, header + 8, 8)) return false;
      size = LoadBe64(header + 8);
      headerSize = 16;
    } else if (size == 0) {
      size = *fileSize - pos;
    }
    if (size < headerSize) return false;
    // For example, 80 bytes left and a moov claiming 200 give a 72-byte payload, read from just
    // after its 8-byte header.
    size = std::min(size, *fileSize - pos);
    if (SameType(header + 4, "moov")) {
      // The payload is read from the current position, right after the header, and capped at
      // kMaxMovieBytes before it is allocated.
      if (size - headerSize > kMaxMovieBytes) return false;
      std::vector<uint8_t> moov(size_t(size - headerSize));
      if (!qv::filter::ReadExact(f, moov.data(), moov.size())) return false;
      return ReadMoov(Bytes{moov.data(), moov.size()}, movie, 0);
    }
    pos += size;
  }
  // The file ended without a moov.
  return false;
}

// Makes two passes: first over tracks with both a width and a height, then over the rest. Strict
// greater-than keeps the earliest of equal counts, so samples of 5000 without a size, 300 at
// 320x240 and 300 at 640x480 give index 1.
int ChooseTrack(const QtMovie& movie) {
  int best = -1;
  for (bool sized : {true, false}) {
    for (size_t i = 0; i < movie.tracks.size(); ++i) {
      const QtTrack& t = movie.tracks[i];
      if ((t.width != 0 && t.height != 0) != sized) continue;
      if (best < 0 || t.samples > movie.tracks[size_t(best)].samples) best = int(i);
    }
    if (best >= 0) return best;
  }
  return best;
}

}  // namespace qv::qt
