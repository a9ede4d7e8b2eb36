/*
 * Fills a VideoInfo from the AVI headers and decodes preview frames with FFmpeg through
 * CFrameSource into a CPreviewStrip. The order matters: read the headers, open the stream, pick
 * the video stream, plan the strip, and open the decoder at the strip's frame size. Then the rates
 * and audio facts are set, the frames decoded and drawn, and finally the format text made, which
 * depends on whether any frame was decoded.
 */
#include "filters/avinote/AviDescribe.h"

#include <cerrno>
#include <cstring>

#include "filters/avinote/AviHeader.h"
#include "filters/common/CFrameSource.h"
#include "filters/common/WaveFormatNames.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace qv::avi {
namespace {

using qv::filter::CFrameSource;

constexpr uint16_t kTagPcm = 1;
constexpr size_t kAudioNameLength = 20;

// The handler has no terminating zero, so at most 4 bytes are copied. " Nbit" is appended only
// when a frame was decoded. Bit counts other than 1, 4, 8, 16, 24 and 32 are shown as 24; handler
// "ab" with 12 bits gives "ab 24bit".
void VideoFormat(const AviFacts& facts, bool decoded, VideoInfo* info) {
  const char* h = facts.video.handler;
  size_t n = 0;
  while (n < 4 && h[n] != '\0') ++n;
  std::memcpy(info->videoFormat, h, n);
  info->videoFormat[n] = '\0';
  if (!decoded) return;
  uint32_t bits = facts.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) bits = 24;
  std::snprintf(info->videoFormat + n, sizeof info->videoFormat - n, " %ubit", unsigned(bits));
}

// Tag 1 is named PCM; an unknown tag gives "?". strncpy stops at 20 characters, and index 20 is
// set to zero.
void AudioFacts(const AviFacts& facts, VideoInfo* info) {
  if (!facts.audio.present) return;
  const char* name =
      facts.formatTag == kTagPcm ? "PCM" : qv::filter::WaveFormatName(facts.formatTag);
  std::strncpy(info->audioFormat, name ? name : "?", kAudioNameLength);
  info->audioFormat[kAudioNameLength] = '\0';
  info->audioChannels = facts.channels;
  info->audioSampleRate = facts.samplesPerSecond;
  info->audioBits = facts.bitsPerSample;
}

}  // namespace

bool DescribeAvi(FILE* f, const qv::filter::VideoSettings& settings, AviOutcome* outcome) {
  outcome->info = VideoInfo{};
  outcome->frameError = 0;
  AviFacts facts;
  if (!ReadAviHeaders(f, &facts) || !facts.video.present) return false;

  CFrameSource source;
  if (!source.OpenStream(f, "avi", false)) return false;
  int stream = facts.video.index;
  AVFormatContext* format = source.Format();
  // When the "strl" index does not name an FFmpeg video stream, FFmpeg's best video stream is used
  // instead.
  if (stream < 0 || unsigned(stream) >= format->nb_streams ||
      format->streams[stream]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
    stream = source.BestVideoStream();
  }
  qv::filter::CPreviewStrip& strip = outcome->strip;
  // Plan decides whether a preview is made and fixes the frame size the decoder scales to.
  const bool preview = strip.Plan(settings, facts.width, facts.height);
  if (!source.OpenDecoder(stream, strip.FrameSize().width, strip.FrameSize().height)) return false;

  VideoInfo& info = outcome->info;
  info.videoWidth = facts.width;
  info.videoHeight = facts.height;
  info.frameCount = facts.totalFrames;
  // A rate or scale of 0 gives no rate, duration or audio samples (not a division by 0).
  if (facts.video.rate != 0 && facts.video.scale != 0) {
    // Example: rate 30000, scale 1001 gives about 29.97 frames per second. A length of 2997 frames
    // gives 100 s, stored as 1e9 in units of 100 ns.
    info.frameRate = double(facts.video.rate) / facts.video.scale;
    info.duration = int64_t(double(facts.video.length) / info.frameRate * 1e7);
  }
  AudioFacts(facts, &info);
  if (facts.audio.present)
    info.audioSamples = uint32_t(double(info.duration) * 1e-7 * info.audioSampleRate);

  bool decoded = false;
  if (preview) {
    if (!strip.Allocate()) return false;
    const AVStream* st = format->streams[stream];
    // The frame number is offset by the stream's start time, or by 0 when it has none.
    int64_t origin = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    for (uint32_t i = 0; i < strip.Frames(); ++i) {
      // Example: position 10 and nextPosition 20 give 10, 30 and 50 percent. With 1000 frames that
      // is frames 100, 300 and 500.
      uint64_t percent = settings.position + uint64_t(i) * settings.nextPosition;
      uint64_t frame = uint64_t(double(facts.totalFrames) * 0.01 * double(percent));
      // Positions past the end (100 %, or a stored count that was never reduced) take the
      // last frame.
      if (facts.totalFrames != 0 && frame >= facts.totalFrames) frame = facts.totalFrames - 1;
      CFrameSource::FrameStatus status = source.DecodeAt(origin + int64_t(frame));
      // PastEnd is accepted; any other status fails the whole description.
      if (status != CFrameSource::FrameStatus::Ok && status != CFrameSource::FrameStatus::PastEnd) {
        return false;
      }
      decoded = true;
      // The rows are BGR, 3 bytes per pixel. A frame that cannot be drawn does not stop the loop;
      // it only sets frameError.
      if (!strip.DrawFrame(i, source.Bgr(), source.Width(), source.Height(),
                           size_t(3) * source.Width())) {
        outcome->frameError = ENOMEM;
      }
    }
    strip.FillInfo(&info);
  }
  VideoFormat(facts, decoded, &info);
  return true;
}

}  // namespace qv::avi
