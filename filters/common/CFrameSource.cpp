#include "filters/common/CFrameSource.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libavutil/time.h>
#include <libswscale/swscale.h>
}

#include "platform/DebugOutput.h"

namespace qv::filter {
namespace {

constexpr int kIoBufferSize = 32768;
constexpr int64_t kMicroseconds = 1000000;

int ReadFile(void* opaque, uint8_t* buffer, int size) {
  size_t n = std::fread(buffer, 1, size_t(size), static_cast<FILE*>(opaque));
  return n == 0 ? AVERROR_EOF : int(n);
}

int64_t SeekFile(void* opaque, int64_t offset, int whence) {
  FILE* f = static_cast<FILE*>(opaque);
  if (whence & AVSEEK_SIZE) {
    std::optional<uint64_t> size = FileSize(f);
    return size ? int64_t(*size) : AVERROR(EIO);
  }
  whence &= ~AVSEEK_FORCE;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return AVERROR(EINVAL);
  if (fseeko(f, off_t(offset), whence) != 0) return AVERROR(EIO);
  return int64_t(ftello(f));
}

// Playlists, reference movies and segmented formats ask for further files or URLs:
// a description reads the one file it was given.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

void Failed(const char* call, int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  DebugOutputFormat("FAILED: %s (%s)\n", call, text);
}

}  // namespace

CFrameSource::CFrameSource() {
  m_frame = av_frame_alloc();
  m_kept = av_frame_alloc();
  m_packet = av_packet_alloc();
}

CFrameSource::~CFrameSource() {
  sws_freeContext(m_sws);
  av_packet_free(&m_packet);
  av_frame_free(&m_kept);
  av_frame_free(&m_frame);
  avcodec_free_context(&m_codec);
  avformat_close_input(&m_format);
  if (m_io) {
    av_freep(&m_io->buffer);
    avio_context_free(&m_io);
  }
}

void CFrameSource::QuietLogging() { av_log_set_level(AV_LOG_QUIET); }

bool CFrameSource::Available(const char* demuxers) {
  std::string list = demuxers ? demuxers : "";
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string name = list.substr(start, comma == std::string::npos ? comma : comma - start);
    if (name.empty() || !av_find_input_format(name.c_str())) return false;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return sws_isSupportedOutput(AV_PIX_FMT_BGR24) > 0;
}

void CFrameSource::StartClock() {
  m_deadline = av_gettime_relative() + kMaxSeconds * kMicroseconds;
}

int CFrameSource::Interrupt(void* self) {
  return av_gettime_relative() > static_cast<CFrameSource*>(self)->m_deadline ? 1 : 0;
}

bool CFrameSource::Open(const char* path, const char* demuxers, bool analyse) {
  m_ownFile = OpenForReading(path);
  if (!m_ownFile) return false;
  m_file = m_ownFile.get();
  return OpenContext(demuxers, analyse);
}

bool CFrameSource::OpenStream(FILE* f, const char* demuxers, bool analyse) {
  if (!f) return false;
  m_file = f;
  return OpenContext(demuxers, analyse);
}

bool CFrameSource::OpenContext(const char* demuxers, bool analyse) {
  if (m_format || !m_frame || !m_kept || !m_packet) return false;
  if (std::fseek(m_file, 0, SEEK_SET) != 0) return false;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
  if (!buffer) return false;
  m_io = avio_alloc_context(buffer, kIoBufferSize, 0, m_file, ReadFile, nullptr, SeekFile);
  if (!m_io) {
    av_free(buffer);
    return false;
  }
  AVFormatContext* format = avformat_alloc_context();
  if (!format) return false;
  format->pb = m_io;
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->io_open = RefuseOpen;
  format->format_whitelist = av_strdup(demuxers);
  format->interrupt_callback.callback = Interrupt;
  format->interrupt_callback.opaque = this;
  StartClock();
  // On failure avformat_open_input frees the context (not our I/O context).
  if (int r = avformat_open_input(&format, "", nullptr, nullptr); r < 0) {
    Failed("avformat_open_input", r);
    return false;
  }
  m_format = format;
  if (int r = analyse ? avformat_find_stream_info(m_format, nullptr) : 0; r < 0) {
    Failed("avformat_find_stream_info", r);
    return false;
  }
  return true;
}

int CFrameSource::BestVideoStream() const {
  if (!m_format) return -1;
  int index = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  return index < 0 ? -1 : index;
}

bool CFrameSource::OpenDecoder(int index, uint32_t needWidth, uint32_t needHeight) {
  if (!m_format || index < 0 || unsigned(index) >= m_format->nb_streams) return false;
  const AVStream* stream = m_format->streams[index];
  const AVCodecParameters* par = stream->codecpar;
  if (par->codec_type != AVMEDIA_TYPE_VIDEO) return false;
  if (uint64_t(std::max(par->width, 0)) * uint64_t(std::max(par->height, 0)) > kMaxPixels)
    return false;
  const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
  if (!decoder) return false;
  avcodec_free_context(&m_codec);
  m_codec = avcodec_alloc_context3(decoder);
  if (!m_codec || avcodec_parameters_to_context(m_codec, par) < 0) return false;
  m_codec->thread_count = 1;
  m_codec->max_pixels = int64_t(kMaxPixels);
  // Decoders that can give half the picture do so while that still holds four times the
  // size wanted. Smaller sizes are not used: their prediction drifts from frame to frame
  // until the next key frame, visibly even in the reduced picture.
  if (needWidth > 0 && needHeight > 0 && decoder->max_lowres > 0 &&
      (par->width >> 1) >= 4 * int64_t(needWidth) &&
      (par->height >> 1) >= 4 * int64_t(needHeight)) {
    m_codec->lowres = 1;
  }
  m_codec->pkt_timebase = stream->time_base;
  if (int r = avcodec_open2(m_codec, decoder, nullptr); r < 0) {
    Failed("avcodec_open2", r);
    return false;
  }
  m_stream = index;
  // Only the decoded stream is read; the demuxer drops the others' packets early.
  for (unsigned i = 0; i < m_format->nb_streams; ++i) {
    m_format->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  }
  return true;
}

int64_t CFrameSource::StreamTime(int64_t units) const {
  if (!m_format || m_stream < 0) return 0;
  const AVStream* st = m_format->streams[m_stream];
  int64_t origin = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  return origin + av_rescale_q(units, AVRational{1, 10000000}, st->time_base);
}

bool CFrameSource::Rewind() {
  if (!m_format || !m_codec) return false;
  bool ok = av_seek_frame(m_format, m_stream, INT64_MIN, AVSEEK_FLAG_BACKWARD) >= 0 ||
            avformat_seek_file(m_format, -1, INT64_MIN, 0, 0, 0) >= 0 ||
            av_seek_frame(m_format, -1, 0, AVSEEK_FLAG_BYTE) >= 0;
  avcodec_flush_buffers(m_codec);
  return ok;
}

CFrameSource::FrameStatus CFrameSource::DecodeAt(int64_t target) {
  if (!m_codec) return FrameStatus::Failed;
  StartClock();
  uint32_t packets = 0;
  int64_t seekTo = target;
  // A key frame numbered before the target may be shown after it (B-frames): then the
  // seek goes back before that key frame, a few times at most (the same when the seek
  // gave no frame at all).
  for (int attempt = 0;; ++attempt) {
    if (av_seek_frame(m_format, m_stream, seekTo, AVSEEK_FLAG_BACKWARD) >= 0) {
      avcodec_flush_buffers(m_codec);
    } else {
      // A demuxer that cannot seek: the first frame of the file.
      if (!Rewind()) return FrameStatus::Failed;
      target = INT64_MIN;
    }
    int64_t keyDts = AV_NOPTS_VALUE;
    FrameStatus status = DecodeFromSeek(target, &packets, &keyDts);
    if (status == FrameStatus::End && target != INT64_MIN && attempt < 2) {
      // Demuxers that seek by reading times (MPEG program streams) may land after the
      // last key frame before the target: no frame comes. Back off 10 s, then 20 s.
      const AVStream* st = m_format->streams[m_stream];
      int64_t back = av_rescale_q(10 * (attempt + 1), AVRational{1, 1}, st->time_base);
      if (seekTo > INT64_MIN + back) {
        seekTo -= back;
        continue;
      }
    }
    if (status != FrameStatus::Late) return status;
    if (attempt == 2 || keyDts == AV_NOPTS_VALUE || keyDts > seekTo || keyDts <= INT64_MIN + 1)
      return Convert(m_frame) ? FrameStatus::Ok : FrameStatus::Failed;
    seekTo = keyDts - 1;
  }
}

bool CFrameSource::ShownWellBefore(const AVPacket* packet, int64_t target) {
  // Packets without a presentation time (AVI) carry their decoding time, which a frame
  // reordered behind later ones (B-frames) precedes by less than the margin.
  constexpr int64_t kMarginFrames = 4;
  const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
  if (time == AV_NOPTS_VALUE || packet->duration <= 0 ||
      packet->duration > INT64_MAX / (2 * kMarginFrames)) {
    return false;
  }
  const int64_t margin = kMarginFrames * packet->duration;
  return target > INT64_MIN + margin && time < target - margin;
}

CFrameSource::FrameStatus CFrameSource::DecodeFromSeek(int64_t target, uint32_t* packets,
                                                       int64_t* keyDts) {
  av_frame_unref(m_kept);
  av_frame_unref(m_frame);
  m_codec->skip_frame = AVDISCARD_DEFAULT;
  // AVI stores decoding times only: with B-frames the times the decoder gives its frames
  // run late by its reordering delay.
  const bool decodeTimes = std::strcmp(m_format->iformat->name, "avi") == 0;
  bool kept = false;
  bool draining = false;
  int64_t last = AV_NOPTS_VALUE;
  for (;;) {
    for (;;) {
      int r = avcodec_receive_frame(m_codec, m_frame);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
      if (r < 0) return FrameStatus::Failed;
      int64_t pts = m_frame->best_effort_timestamp;
      if (decodeTimes && pts != AV_NOPTS_VALUE) pts -= m_codec->has_b_frames;
      // Frames drained at the end may come without a time: one frame after the last,
      // or the key frame's own time when it is the first.
      if (pts == AV_NOPTS_VALUE)
        pts = last != AV_NOPTS_VALUE
                  ? last + (m_frame->pkt_duration > 0 ? m_frame->pkt_duration : 1)
                  : *keyDts;
      if (pts != AV_NOPTS_VALUE && pts > target && target != INT64_MIN) {
        // The frame after the one shown at the target: that one is done. A seek that
        // landed past the target: Late, m_frame holds its first frame.
        if (!kept) return FrameStatus::Late;
        av_frame_unref(m_frame);
        return Convert(m_kept) ? FrameStatus::Ok : FrameStatus::Failed;
      }
      av_frame_unref(m_kept);
      av_frame_move_ref(m_kept, m_frame);
      kept = true;
      last = pts;
      if (target == INT64_MIN) return Convert(m_kept) ? FrameStatus::Ok : FrameStatus::Failed;
    }
    if (draining) break;
    if (++*packets > kMaxPackets || Interrupt(this)) return FrameStatus::TimedOut;
    int r = av_read_frame(m_format, m_packet);
    if (r < 0) {
      if (r == AVERROR_EXIT) return FrameStatus::TimedOut;
      avcodec_send_packet(m_codec, nullptr);
      draining = true;
      continue;
    }
    if (m_packet->stream_index == m_stream) {
      if (*keyDts == AV_NOPTS_VALUE) *keyDts = m_packet->dts;
      // Frames that no other frame refers to are not decoded while they are shown well
      // before the target: the one shown at the target is among the last few.
      m_codec->skip_frame =
          ShownWellBefore(m_packet, target) ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
      // A damaged packet is skipped: the next key frame may still decode.
      avcodec_send_packet(m_codec, m_packet);
    }
    av_packet_unref(m_packet);
  }
  if (!kept) return FrameStatus::End;
  if (!Convert(m_kept)) return FrameStatus::Failed;
  // The stream ended: the last frame is the one shown unless the target lies after the
  // stream's end (as its header tells, else as the last frame's time tells).
  if (target == INT64_MIN) return FrameStatus::Ok;
  const AVStream* st = m_format->streams[m_stream];
  if (st->duration > 0 && st->duration != AV_NOPTS_VALUE) {
    int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    return target - start >= st->duration ? FrameStatus::PastEnd : FrameStatus::Ok;
  }
  int64_t duration = m_kept->pkt_duration > 0 ? m_kept->pkt_duration : 1;
  if (last != AV_NOPTS_VALUE && last < target && target - last >= duration)
    return FrameStatus::PastEnd;
  return FrameStatus::Ok;
}

bool CFrameSource::Convert(const AVFrame* frame) {
  if (frame->width <= 0 || frame->height <= 0 ||
      uint64_t(frame->width) * uint64_t(frame->height) > kMaxPixels)
    return false;
  auto format = AVPixelFormat(frame->format);
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
  if (!desc) return false;
  m_sws = sws_getCachedContext(
      m_sws, frame->width, frame->height, format, frame->width, frame->height, AV_PIX_FMT_BGR24,
      SWS_BICUBIC | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!m_sws) return false;
  m_width = uint32_t(frame->width);
  m_height = uint32_t(frame->height);
  m_bgr.assign(size_t(3) * m_width * m_height, 0);
  uint8_t* planes[4] = {m_bgr.data(), nullptr, nullptr, nullptr};
  int strides[4] = {int(3 * m_width), 0, 0, 0};
  if (sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, planes, strides) !=
      frame->height)
    return false;
  m_decodedBits = uint32_t(av_get_bits_per_pixel(desc));
  return true;
}

}  // namespace qv::filter
