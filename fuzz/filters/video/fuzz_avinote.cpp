// The AVI header reader, and avinote's whole description (FFmpeg decoding two preview
// frames) of the same bytes from memory.
#include "filters/avinote/AviDescribe.h"
#include "filters/avinote/AviHeader.h"
#include "filters/common/CFrameSource.h"
#include "fuzz/filters/audio/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (qv::filter::CFrameSource::QuietLogging(), true);
  (void)quiet;
  auto file = OpenFuzzInput(data, size);
  if (!file) return 0;
  qv::avi::AviFacts facts;
  if (!qv::avi::ReadAviHeaders(file.get(), &facts)) return 0;
  qv::filter::VideoSettings settings;
  settings.frames = 2;
  settings.position = 10;
  settings.nextPosition = 80;
  qv::avi::AviOutcome outcome;
  (void)qv::avi::DescribeAvi(file.get(), settings, &outcome);
  return 0;
}
