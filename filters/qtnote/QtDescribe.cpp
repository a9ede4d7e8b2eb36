/*
 * Builds the video description of a QuickTime file. DescribeQt reads the atoms with ReadQtMovie,
 * turns the movie duration into units of 10,000,000 per second, and takes size, frame count and
 * rate from ChooseTrack's track. DrawMovieFrames decodes that track through CFrameSource and hands
 * each frame to DrawFrame, whose first frame plans the strip and reserves room for the user-data
 * text. The text, with its NUL, goes into the block's last bytes. A file without a movie goes to
 * DescribePicture.
 */
#include "filters/qtnote/QtDescribe.h"

#include <cstring>
#include <string>

#include "filters/common/CFrameSource.h"
#include "filters/qtnote/QtAtoms.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace qv::qt {
namespace {

using qv::filter::CFrameSource;
using qv::filter::CPreviewStrip;
using qv::filter::VideoSettings;

// Stored in audioSamples on both paths, since no audio track is counted here.
constexpr uint32_t kUnknownAudioSamples = 0xFFFFFFFF;

// Draws preview frame i from the source's last frame; the first frame decides the
// preview (and allocates the block with `textBytes` after the strip). False: stop.
bool DrawFrame(CFrameSource& source, const VideoSettings& settings, uint32_t i, size_t textBytes,
               CPreviewStrip* strip) {
  // The first frame's size plans the strip, and each frame is drawn into it at index i with rows
  // of 3 bytes per pixel.
  if (i == 0) {
    if (!strip->Plan(settings, source.Width(), source.Height())) return false;
    if (!strip->Allocate(textBytes)) return false;
  }
  return strip->DrawFrame(i, source.Bgr(), source.Width(), source.Height(),
                          size_t(3) * source.Width());
}

// The frames of the chosen track at the configured positions: each step of position,
// then next position, percent of the sample count is truncated alone.
void DrawMovieFrames(FILE* f, const VideoSettings& settings, const QtTrack& track, size_t textBytes,
                     CPreviewStrip* strip) {
  CFrameSource source;
  // A sample count of zero is refused here, because the count divides below and samples - 1 would
  // wrap.
  if (track.samples == 0 || !source.OpenStream(f, "mov", false)) return;
  AVFormatContext* format = source.Format();
  int stream = -1;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    // The stream is matched by its id against the tkhd track ID, and the last match wins.
    if (format->streams[i]->id == int(track.id)) stream = int(i);
  }
  if (stream < 0 || !source.OpenDecoder(stream)) return;
  const AVStream* st = format->streams[stream];
  int64_t origin = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  uint64_t sample = 0;
  for (uint32_t i = 0; i < settings.frames; ++i) {
    uint32_t percent = i == 0 ? settings.position : settings.nextPosition;
    // Offsets accumulate. With 1000 samples, position 10, next position 20 and 3 frames, the
    // samples are 100, 300 and 500; a sum past the end is held at the last sample.
    sample += uint64_t(double(percent) * track.samples * 0.01);
    if (sample >= track.samples) sample = track.samples - 1;
    int64_t target = origin + int64_t(double(sample) * double(track.mediaDuration) / track.samples);
    // A PastEnd status still draws the source's last frame; any other failure ends the strip.
    CFrameSource::FrameStatus status = source.DecodeAt(target);
    if (status != CFrameSource::FrameStatus::Ok && status != CFrameSource::FrameStatus::PastEnd)
      return;
    if (!DrawFrame(source, settings, i, textBytes, strip)) return;
  }
}

// A picture that QuickTime opens: a movie of one frame, drawn in every column.
bool DescribePicture(FILE* f, const VideoSettings& settings, QtOutcome* outcome) {
  CFrameSource source;
  if (!source.OpenStream(f, kPictureDemuxers, false)) return false;
  if (!source.OpenDecoder(source.BestVideoStream())) return false;
  if (source.DecodeAt(0) != CFrameSource::FrameStatus::Ok) return false;
  VideoInfo& info = outcome->info;
  info.videoWidth = source.Width();
  info.videoHeight = source.Height();
  info.frameCount = 1;
  info.audioSamples = kUnknownAudioSamples;
  // The same decoded frame is drawn into every column, and no room for text is reserved.
  for (uint32_t i = 0; i < settings.frames; ++i) {
    if (!DrawFrame(source, settings, i, 0, &outcome->block)) break;
  }
  outcome->block.FillInfo(&info);
  return true;
}

}  // namespace

bool DescribeQt(FILE* f, const VideoSettings& settings, QtOutcome* outcome) {
  outcome->info = VideoInfo{};
  QtMovie movie;
  if (!ReadQtMovie(f, &movie)) return DescribePicture(f, settings, outcome);

  VideoInfo& info = outcome->info;
  info.audioSamples = kUnknownAudioSamples;
  // A zero time scale gives 0 seconds. For example, a duration of 54000 at scale 600 is 90 s,
  // stored as 900000000; the clamp keeps the multiplication from overflowing.
  uint64_t seconds = movie.timeScale ? movie.duration / movie.timeScale : 0;
  info.duration = int64_t(std::min<uint64_t>(seconds, INT64_MAX / 10000000) * 10000000);
  const size_t textBytes = movie.userData.empty() ? 0 : movie.userData.size() + 1;

  CPreviewStrip& block = outcome->block;
  int chosen = ChooseTrack(movie);
  if (chosen >= 0) {
    const QtTrack& track = movie.tracks[size_t(chosen)];
    info.videoWidth = track.width;
    info.videoHeight = track.height;
    info.frameCount = track.samples;
    // The rate is frames per whole second, so 2700 samples over 90 s give 30. With 0 seconds the
    // rate stays unset.
    if (seconds > 0) info.frameRate = double(track.samples) / double(seconds);
    // "onlyinfo" needs no picture: nothing is decoded.
    if (settings.onlyInfo != 1) DrawMovieFrames(f, settings, track, textBytes, &block);
  }
  // No strip exists (no track, onlyinfo, or a failed decode) but text does, so the block is made
  // to hold the text alone.
  if (!block.Data() && textBytes > 0) {
    block.Drop();
    if (!block.Allocate(textBytes)) return false;
  }
  block.FillInfo(&info);
  if (textBytes > 0) {
    // The text with its NUL fills the block's last textBytes bytes, which Allocate reserved after
    // the strip.
    std::memcpy(block.Data() + block.BlockBytes() - textBytes, movie.userData.c_str(), textBytes);
    info.length = uint32_t(block.BlockBytes());
    info.flags = kVideoTextAtEnd;
  }
  return true;
}

}  // namespace qv::qt
