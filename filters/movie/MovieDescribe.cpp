/*
 * Opens a video through the FFmpeg demuxers in kDemuxers and fills a VideoInfo with its size,
 * duration, frame rate, frame count and, for integer PCM only, its audio facts. When enabled, it
 * also decodes preview frames into a CPreviewStrip. The strip is planned from the settings and the
 * video size before the decoder opens, because the decoder is opened at the strip's frame size.
 * Times are kept in 100 ns units: FFmpeg's microsecond duration is multiplied by 10, and the time
 * per frame comes from the average frame rate.
 */
#include "filters/movie/MovieDescribe.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "filters/common/CFrameSource.h"
#include "platform/DebugOutput.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace qv::movie {
namespace {

using qv::filter::CFrameSource;

constexpr double kUnitsPerSecond = 1e7;  // 100 ns

// Little-endian integer PCM: the one audio coding whose facts are kept.
bool IsIntegerPcm(AVCodecID id) {
  return id == AV_CODEC_ID_PCM_U8 || id == AV_CODEC_ID_PCM_S16LE || id == AV_CODEC_ID_PCM_S24LE ||
         id == AV_CODEC_ID_PCM_S32LE;
}

// Logs the step that failed and returns false, so callers can write return Failed(...).
bool Failed(const char* what) {
  qv::DebugOutputFormat("FAILED: %s\n", what);
  return false;
}

}  // namespace

bool RefusedName(const char* path) {
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  // A slash after the last dot means that the dot belongs to a directory name and not to an
  // extension, so such a path is not refused; the comparison below ignores case.
  if (!dot || std::strchr(dot, '/')) return false;
  for (const char* ext : {".asx", ".wvx", ".wmx", ".avs"}) {
    if (strcasecmp(dot, ext) == 0) return true;
  }
  return false;
}

bool DescribeMovie(FILE* f, const qv::filter::VideoSettings& settings, MovieOutcome* outcome) {
  outcome->info = VideoInfo{};
  CFrameSource source;
  if (!source.OpenStream(f, kDemuxers, true)) return Failed("open the file");
  AVFormatContext* format = source.Format();
  int stream = source.BestVideoStream();
  if (stream < 0) return Failed("find the video stream");
  const AVStream* st = format->streams[stream];
  const AVCodecParameters* par = st->codecpar;
  if (par->width <= 0 || par->height <= 0) return Failed("the video format's size");
  qv::filter::CPreviewStrip& strip = outcome->strip;
  // Plan decides whether a preview is wanted and sets the frame size that the decoder opened below
  // must produce.
  const bool preview = strip.Plan(settings, uint32_t(par->width), uint32_t(par->height));
  if (!source.OpenDecoder(stream, strip.FrameSize().width, strip.FrameSize().height))
    return Failed("open the video decoder");

  VideoInfo& info = outcome->info;
  info.videoWidth = uint32_t(par->width);
  info.videoHeight = uint32_t(par->height);
  // At 25 fps, timePerFrame = llround(1e7 / 25) = 400000 units. A missing or non-positive rate
  // leaves it 0, which skips the frame rate and the frame count.
  int64_t timePerFrame = 0;
  if (st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0)
    timePerFrame = std::llround(kUnitsPerSecond / av_q2d(st->avg_frame_rate));
  // A duration beyond 100 ns units (damaged headers) is unknown.
  if (format->duration > 0 && format->duration <= INT64_MAX / 10)
    info.duration = format->duration * 10;
  if (timePerFrame > 0) {
    info.frameRate = kUnitsPerSecond / double(timePerFrame);
    // Stored catalogues hold the count less one; under one frame it stays 0.
    int64_t frames = info.duration / timePerFrame - 1;
    // Example: a 10 s duration (1e8 units) at 400000 units per frame gives 250 - 1 = 249. Larger
    // counts are capped at UINT32_MAX.
    info.frameCount = frames > 0 ? uint32_t(std::min<int64_t>(frames, UINT32_MAX)) : 0;
  }
  int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (audio >= 0) {
    const AVCodecParameters* a = format->streams[audio]->codecpar;
    // Channels, rate, bits and samples are filled only for these codecs; any other audio leaves
    // them 0.
    if (IsIntegerPcm(a->codec_id)) {
      info.audioChannels = uint32_t(std::max(a->ch_layout.nb_channels, 0));
      info.audioSampleRate = uint32_t(std::max(a->sample_rate, 0));
      info.audioBits = uint32_t(av_get_bits_per_sample(a->codec_id));
      // Samples = rate × duration in seconds; for example, 44100 Hz over 1e8 units gives 441000.
      info.audioSamples = uint32_t(double(info.audioSampleRate) * double(info.duration) * 1e-7);
    }
  }

  if (preview) {
    // A failed allocation fails the whole description, unlike a failed frame further on.
    if (!strip.Allocate()) return false;
    // Data() is checked on every pass, so the loop ends once the strip no longer has a buffer.
    for (uint32_t i = 0; i < strip.Frames() && strip.Data(); ++i) {
      uint64_t percent = settings.position + uint64_t(i) * settings.nextPosition;
      // Example: position 10, nextPosition 20 and frameCount 249 put frame i = 1 at 30 percent, so
      // 249 × 0.3 = 74.7, truncated to frame 74.
      int64_t frame = int64_t(double(info.frameCount) * 0.01 * double(percent));
      // Without a frame rate, every preview frame is decoded at time 1.
      int64_t time = timePerFrame > 0 ? frame * timePerFrame : 1;
      CFrameSource::FrameStatus status = source.DecodeAt(source.StreamTime(time));
      // Past the last frame is the end of the stream: once more from time 1.
      if (status == CFrameSource::FrameStatus::End || status == CFrameSource::FrameStatus::PastEnd)
        status = source.DecodeAt(source.StreamTime(1));
      // A failed decode or draw drops the preview, but the function still returns true with the
      // info it has filled.
      if (status != CFrameSource::FrameStatus::Ok ||
          !strip.DrawFrame(i, source.Bgr(), source.Width(), source.Height(),
                           size_t(3) * source.Width())) {
        Failed("get a preview frame");
        strip.Drop();
      }
    }
    strip.FillInfo(&info);
  }
  return true;
}

}  // namespace qv::movie
