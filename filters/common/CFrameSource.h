// Decoded video frames of a media file through FFmpeg (libavformat, libavcodec,
// libswscale), with the safety rules every video filter needs:
//   - the file is opened by us (read-only stdio) and handed to libavformat as its own
//     I/O context, so no URL or protocol is parsed; every nested open (playlists,
//     references, segments) is refused;
//   - only the demuxers named by the filter are allowed;
//   - one decoder thread, frames of at most 2^26 pixels;
//   - every wait is bounded: opening, and each frame, stop after 15 s or 30,000 packets.
// Frames come out as BGR24, top row first (palettes and bottom-up pictures converted).
// libavformat logs nothing (level quiet; no callback, which would dangle once a plug-in
// is unloaded).
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "filters/common/FilterFile.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVIOContext;
struct SwsContext;

namespace qv::filter {

class CFrameSource {
 public:
  static constexpr uint64_t kMaxPixels = uint64_t(1) << 26;
  static constexpr uint32_t kMaxPackets = 30000;
  static constexpr int kMaxSeconds = 15;

  // Ok: the frame shown at the target. PastEnd: the target lies after the last frame,
  // which is what Bgr() holds. End: no frame came. TimedOut: the wait's bound was hit.
  enum class FrameStatus { Ok, PastEnd, End, Failed, TimedOut, Late };

  CFrameSource();
  ~CFrameSource();
  CFrameSource(const CFrameSource&) = delete;
  CFrameSource& operator=(const CFrameSource&) = delete;

  // Sets FFmpeg's log level to quiet (process-wide; no callback).
  static void QuietLogging();
  // True when libavformat has every demuxer of `demuxers` (comma-separated) and
  // libswscale converts to BGR24: what Init reports in the configuration dialog.
  static bool Available(const char* demuxers);

  // Opens `path` through our own I/O. `demuxers` (comma-separated) are the allowed ones;
  // the content picks among them. `analyse` reads ahead for stream facts (durations, frame
  // rates) that the headers leave out. False when the file is not one of them.
  bool Open(const char* path, const char* demuxers, bool analyse);
  // As Open, from a stdio stream that the caller keeps open (fuzzing from memory).
  bool OpenStream(FILE* f, const char* demuxers, bool analyse);
  AVFormatContext* Format() const { return m_format; }

  // The stream of the best video stream (-1: none).
  int BestVideoStream() const;
  // Opens a decoder for stream `index`; false when there is none or its frame is too big.
  // With the size the frames are reduced to, codecs that can decode at half the size
  // (MPEG-1/2/4, H.263, MJPEG) do so while that keeps four times the size: Width() and
  // Height() are then the decoded, smaller size.
  bool OpenDecoder(int index, uint32_t needWidth = 0, uint32_t needHeight = 0);
  int DecoderStream() const { return m_stream; }

  // Decodes the frame shown at `target` (in the stream's time base): seeks back to the
  // key frame at or before it and decodes on to the last frame that starts at or before
  // `target` (the first decoded frame when no key frame lies before it). A demuxer that
  // cannot seek goes back to the start and gives the first frame.
  FrameStatus DecodeAt(int64_t target);
  // A time in 100 ns units from the decoded stream's start, in the stream's time base.
  int64_t StreamTime(int64_t units) const;

  // Goes back to the start of the file. False when the demuxer cannot.
  bool Rewind();

  // The last decoded frame, BGR24, top row first (3 * width bytes a row).
  const uint8_t* Bgr() const { return m_bgr.data(); }
  uint32_t Width() const { return m_width; }
  uint32_t Height() const { return m_height; }
  // Bits per pixel of the decoded frame's own format (0 when unknown).
  uint32_t DecodedBits() const { return m_decodedBits; }

 private:
  bool OpenContext(const char* demuxers, bool analyse);
  // Decodes after a seek; Late when the first frame shown lies after the target.
  FrameStatus DecodeFromSeek(int64_t target, uint32_t* packets, int64_t* keyDts);
  bool Convert(const AVFrame* frame);
  // Whether a packet's frame is shown more than a few frames before `target`.
  static bool ShownWellBefore(const AVPacket* packet, int64_t target);
  void StartClock();
  static int Interrupt(void* self);

  FilePtr m_ownFile;
  FILE* m_file = nullptr;
  AVIOContext* m_io = nullptr;
  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_codec = nullptr;
  AVFrame* m_frame = nullptr;
  AVFrame* m_kept = nullptr;
  AVPacket* m_packet = nullptr;
  SwsContext* m_sws = nullptr;
  int m_stream = -1;
  int64_t m_deadline = 0;  // av_gettime_relative() microseconds
  std::vector<uint8_t> m_bgr;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_decodedBits = 0;
};

}  // namespace qv::filter
