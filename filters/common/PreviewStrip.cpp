/*
 * Holds the single calloc'd strip that a video filter fills with preview frames and hands to its
 * result. Plan sets the frame size and count from the settings, and Allocate then makes the zeroed
 * block. DrawFrame fills each frame's columns, FillInfo and AttachVideo pass the sizes and the
 * block to the result, and Release gives up ownership so the destructor no longer frees the block.
 */
#include "filters/common/PreviewStrip.h"

#include <cstdlib>

#include "filters/common/FilterResults.h"

namespace qv::filter {

CPreviewStrip::~CPreviewStrip() { std::free(m_data); }

bool CPreviewStrip::Plan(const VideoSettings& s, uint32_t videoWidth, uint32_t videoHeight) {
  // Any earlier block and plan are discarded first, so a refused preview leaves the strip empty.
  Drop();
  if (s.onlyInfo == 1 || (videoWidth < s.minWidth && videoHeight < s.minHeight)) return false;
  PreviewSize size = ScalePreview(videoWidth, videoHeight, s.width, s.height);
  if (size.width == 0 || size.height == 0 || s.frames == 0) return false;
  m_frame = size;
  m_frames = s.frames;
  return true;
}

bool CPreviewStrip::Allocate(size_t extraBytes) {
  std::free(m_data);
  m_blockBytes = StripBytes() + extraBytes;
  // At least one byte is requested, so a zero-byte size still asks calloc for a block.
  m_data = static_cast<uint8_t*>(std::calloc(m_blockBytes ? m_blockBytes : 1, 1));
  if (!m_data) m_blockBytes = 0;
  return m_data != nullptr;
}

bool CPreviewStrip::DrawFrame(uint32_t i, const uint8_t* bgr, uint32_t width, uint32_t height,
                              size_t stride) {
  if (!m_data || i >= m_frames) return false;
  // Frame i starts 3 × i × frame width bytes into each row. For example, four 160-wide frames make
  // a 640-pixel row of 1920 bytes, and frame 2 starts at byte 960.
  uint8_t* column = m_data + size_t(3) * i * m_frame.width;
  return ReduceAreaAverage(bgr, width, height, stride, column, m_frame.width, m_frame.height,
                           size_t(3) * StripWidth());
}

void CPreviewStrip::FillInfo(VideoInfo* info) const {
  if (!m_frames) return;
  info->length = uint32_t(m_blockBytes);
  info->stripWidth = StripWidth();
  info->stripHeight = m_frame.height;
  info->bits = 24;
}

uint8_t* CPreviewStrip::Release() {
  uint8_t* data = m_data;
  m_data = nullptr;
  return data;
}

void CPreviewStrip::Drop() {
  std::free(m_data);
  m_data = nullptr;
  m_blockBytes = 0;
  m_frames = 0;
  m_frame = {};
}

bool AttachVideo(FilterResult* result, const VideoInfo& info, CPreviewStrip* strip) {
  result->kind = kFilterKindVideo;
  size_t bytes = strip->BlockBytes();
  // When the strip holds no block, the result's data is left untouched.
  if (uint8_t* data = strip->Release()) {
    result->data = data;
    result->length = uint32_t(bytes);
  }
  auto* record = AllocInfo<VideoInfo>();
  if (!record) return false;
  *record = info;
  result->info = record;
  return true;
}

}  // namespace qv::filter
