// The strip of preview frames that the video filters return (kind 4): the preview
// decision, the frame size, a zeroed BGR strip (rows of 3 * strip width bytes, top row
// first) and frame i drawn into its columns by area averaging.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/common/FilterPlugin.h"
#include "filters/common/PreviewScale.h"
#include "filters/common/VideoSettings.h"

namespace qv::filter {

class CPreviewStrip {
 public:
  CPreviewStrip() = default;
  ~CPreviewStrip();
  CPreviewStrip(const CPreviewStrip&) = delete;
  CPreviewStrip& operator=(const CPreviewStrip&) = delete;

  // The preview decision: none when "onlyinfo" is 1, when the video is smaller than the
  // minimum in both dimensions, or when a size is 0. Otherwise the frame size by
  // ScalePreview; true when there is a preview.
  bool Plan(const VideoSettings& settings, uint32_t videoWidth, uint32_t videoHeight);
  // Allocates the zeroed block (calloc, for FreeResult): the strip plus `extraBytes`
  // after it. False when the block cannot be had.
  bool Allocate(size_t extraBytes = 0);
  // Reduces a BGR picture (any size up to ReduceAreaAverage's limit) into the columns
  // of frame i. False when i is outside the strip or the picture cannot be reduced.
  bool DrawFrame(uint32_t i, const uint8_t* bgr, uint32_t width, uint32_t height, size_t stride);

  bool Planned() const { return m_frames != 0; }
  uint8_t* Data() const { return m_data; }
  uint32_t Frames() const { return m_frames; }
  PreviewSize FrameSize() const { return m_frame; }
  uint32_t StripWidth() const { return m_frames * m_frame.width; }
  size_t StripBytes() const { return size_t(3) * StripWidth() * m_frame.height; }
  size_t BlockBytes() const { return m_blockBytes; }

  // Writes length, strip width, strip height and bits (24) of a strip.
  void FillInfo(VideoInfo* info) const;
  // Hands the block over (to a FilterResult); the strip keeps its sizes.
  uint8_t* Release();
  // Drops the preview: block freed, no frames.
  void Drop();

 private:
  uint32_t m_frames = 0;
  PreviewSize m_frame;
  uint8_t* m_data = nullptr;
  size_t m_blockBytes = 0;
};

// Kind 4: attaches a copy of `info` (calloc) and, when the strip holds a block, the block
// with its length. False when the info record cannot be allocated.
bool AttachVideo(FilterResult* result, const VideoInfo& info, CPreviewStrip* strip);

}  // namespace qv::filter
