// office's enhanced-metafile player: the header and every record, played into a small
// picture (the drawing size rules are tested on their own).
#include "filters/office/EmfPlayer.h"

// fontconfig keeps its configuration until the process ends; it is no leak of the player.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::office::CEmfPlayer emf;
  if (!emf.Open(std::span<const uint8_t>(data, size))) return 0;
  qv::office::CMetaCanvas canvas(64, 48);
  emf.Play(canvas);
  std::vector<uint8_t> pixels;
  (void)canvas.Picture(&pixels);
  return 0;
}
