/*
 * Reads the 128-byte ID3v1 tag from the end of a file and parses its fixed-width fields into an
 * Id3v1Tag. ReadId3v1 seeks to fileSize - 128 and passes the bytes to ParseId3v1, which fails
 * unless they begin with TAG.
 */
#include "filters/mp3note/Id3v1Tag.h"

#include <cstring>

#include "filters/mp3note/Id3Genres.h"

namespace qv::mp3 {
namespace {

constexpr size_t kTitleAt = 3, kArtistAt = 33, kAlbumAt = 63, kYearAt = 93, kCommentAt = 97;
constexpr size_t kTextWidth = 30, kYearWidth = 4;
constexpr size_t kTrackMarkAt = 125, kTrackAt = 126, kGenreAt = 127;

// Stops at the first NUL or at `width`, then drops trailing spaces; for example, "Rock  " followed
// by a NUL in a 30-byte field becomes "Rock".
std::string Field(const uint8_t* p, size_t width) {
  size_t n = 0;
  while (n < width && p[n] != 0) ++n;
  while (n > 0 && p[n - 1] == ' ') --n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace

bool ParseId3v1(std::span<const uint8_t, kId3v1Size> bytes, Id3v1Tag* tag) {
  const uint8_t* p = bytes.data();
  if (std::memcmp(p, "TAG", 3) != 0) return false;
  *tag = Id3v1Tag{};
  tag->title = Field(p + kTitleAt, kTextWidth);
  tag->artist = Field(p + kArtistAt, kTextWidth);
  tag->album = Field(p + kAlbumAt, kTextWidth);
  tag->year = Field(p + kYearAt, kYearWidth);
  size_t commentWidth = kTextWidth;
  // A track byte of 0 cannot be told from a NUL inside the comment, so such a tag is read as 1.0
  // with a 30-byte comment.
  if (p[kTrackMarkAt] == 0 && p[kTrackAt] != 0) {
    tag->v11 = true;
    tag->track = p[kTrackAt];
    // 125 - 97 = 28 bytes are left for the comment.
    commentWidth = kTrackMarkAt - kCommentAt;
  }
  tag->comment = Field(p + kCommentAt, commentWidth);
  tag->genre = Id3GenreName(p[kGenreAt]);
  return true;
}

bool ReadId3v1(FILE* f, uint64_t fileSize, Id3v1Tag* tag) {
  if (fileSize < kId3v1Size) return false;
  // A file of exactly 128 bytes is read from offset 0.
  if (std::fseek(f, long(fileSize - kId3v1Size), SEEK_SET) != 0) return false;
  uint8_t bytes[kId3v1Size];
  if (std::fread(bytes, 1, sizeof bytes, f) != sizeof bytes) return false;
  return ParseId3v1(std::span<const uint8_t, kId3v1Size>(bytes), tag);
}

}  // namespace qv::mp3
