// ID3 v1/v2 tags, the frame search, the Xing header and the description of mp3note.
#include "filters/mp3note/Mp3Describe.h"
#include "fuzz/filters/audio/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = OpenFuzzInput(data, size);
  if (!file) return 0;
  qv::mp3::Mp3Facts facts;
  if (!qv::mp3::ScanMp3(file.get(), &facts)) return 0;
  for (uint32_t preferV2 : {0u, 1u}) {
    qv::filter::TextBuilder text;
    if (text.Create()) qv::mp3::BuildMp3Text(facts, {0, preferV2}, &text);
  }
  return 0;
}
