/*
 * Parses the description block's header and the picture or video information record from
 * little-endian bytes into MediaInfo, following the layout in DescriptionBlock.h. ReadMediaInfo
 * reads the record's bytes at the current position and hands them to ParseMediaInfo, which callers
 * holding the bytes in memory can use directly. CPositionKeeper records the file position when
 * built and seeks back to it when destroyed, so readers can move freely within a scope.
 */
#include "catalogue/DescriptionBlock.h"

#include <cstring>

#include "catalogue/CCatalogueFile.h"
#include "platform/LeBytes.h"

namespace {

using qv::LoadLe32;
using qv::LoadLe64;

// A zero-terminated text inside a fixed field; a field without terminator is whole.
std::string FieldText(const uint8_t* p, size_t width) {
  const void* nul = memchr(p, 0, width);
  // A field with no zero byte is taken whole, for example an 11-byte video name that uses all 11
  // bytes.
  size_t length = nul ? size_t(static_cast<const uint8_t*>(nul) - p) : width;
  return std::string(reinterpret_cast<const char*>(p), length);
}

}  // namespace

bool ReadDescriptionHeader(CCatalogueFile& file, DescriptionHeader* header) {
  return file.ReadU32(&header->infoSize) && file.ReadU32(&header->kind);
}

bool ParseMediaInfo(const uint8_t* raw, size_t size, uint32_t kind, MediaInfo* info) {
  if (kind != kDescPicture && kind != kDescVideo) return false;
  *info = MediaInfo();
  info->kind = kind;
  if (size < info->InfoSize()) return false;
  info->payload = LoadLe32(raw + 0);
  info->thumbWidth = LoadLe32(raw + 4);
  info->thumbHeight = LoadLe32(raw + 8);
  info->thumbBits = LoadLe32(raw + 12);
  if (kind == kDescPicture) {
    info->formatName = FieldText(raw + 16, 32);
    info->pictureWidth = LoadLe32(raw + 48);
    info->pictureHeight = LoadLe32(raw + 52);
    info->pictureBits = LoadLe32(raw + 56);
    info->colours = LoadLe32(raw + 64);
    info->flags = LoadLe32(raw + 68);
    return true;
  }
  info->videoFormat = FieldText(raw + 16, 11);
  info->audioFormat = FieldText(raw + 27, 21);
  info->videoWidth = LoadLe32(raw + 48);
  info->videoHeight = LoadLe32(raw + 52);
  uint64_t fpsBits = LoadLe64(raw + 56);
  // The eight bytes are copied as a bit pattern into the double, not converted from an integer
  // value.
  memcpy(&info->fps, &fpsBits, sizeof info->fps);
  info->frames = LoadLe32(raw + 64);
  // Loaded unsigned, then reinterpreted as signed, so a negative duration stays negative for
  // MediaInfoLine.
  info->duration = static_cast<int64_t>(LoadLe64(raw + 72));
  info->channels = LoadLe32(raw + 80);
  info->sampleRate = LoadLe32(raw + 84);
  info->audioBits = LoadLe32(raw + 88);
  info->samples = LoadLe32(raw + 92);
  info->flags = LoadLe32(raw + 96);
  return true;
}

bool ReadMediaInfo(CCatalogueFile& file, uint32_t kind, MediaInfo* info) {
  // Sized for the larger video record so that either kind fits.
  uint8_t raw[kVideoInfoSize];
  uint32_t size = kind == kDescVideo ? kVideoInfoSize : kPictureInfoSize;
  if (kind != kDescPicture && kind != kDescVideo) return false;
  return file.Read(raw, size, 1) && ParseMediaInfo(raw, size, kind, info);
}

CPositionKeeper::CPositionKeeper(CCatalogueFile& file) : m_file(file), m_position(file.Tell()) {}

CPositionKeeper::~CPositionKeeper() {
  // A negative Tell result means the position was unknown, and then no seek back is tried.
  if (m_position >= 0) m_file.Seek(m_position, 1);
}
