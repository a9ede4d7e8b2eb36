// movie's whole description from memory: any container among its demuxers, FFmpeg
// decoding two preview frames.
#include "filters/common/CFrameSource.h"
#include "filters/movie/MovieDescribe.h"
#include "fuzz/filters/audio/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (qv::filter::CFrameSource::QuietLogging(), true);
  (void)quiet;
  auto file = OpenFuzzInput(data, size);
  if (!file) return 0;
  qv::filter::VideoSettings settings;
  settings.frames = 2;
  settings.position = 10;
  settings.nextPosition = 80;
  qv::movie::MovieOutcome outcome;
  (void)qv::movie::DescribeMovie(file.get(), settings, &outcome);
  return 0;
}
