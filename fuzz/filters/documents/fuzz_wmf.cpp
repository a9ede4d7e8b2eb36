// office's Windows-metafile player: headers, the window-extent scan and every record,
// played into a small picture (the drawing size rules are tested on their own).
#include "filters/office/WmfPlayer.h"

// fontconfig keeps its configuration until the process ends; it is no leak of the player.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::office::CWmfPlayer wmf;
  if (!wmf.Open(std::span<const uint8_t>(data, size))) return 0;
  const qv::office::MetaPoint extent = wmf.WindowExtent();
  qv::office::CMetaCanvas canvas(64, 48);
  wmf.Play(canvas, {0, 0, extent.x != 0 ? extent.x : 64, extent.y != 0 ? extent.y : 48});
  std::vector<uint8_t> pixels;
  (void)canvas.Picture(&pixels);
  return 0;
}
