/*
 * Decides what size a metafile is drawn at, recognises metafile headers, and draws enhanced or
 * Windows metafiles into a CMetaCanvas. The canvas is then reduced by area averaging to the
 * preview. DrawMetafile sizes the canvas from the EMF bounds or the placeable box, plays the
 * records and passes the canvas to Reduce. DrawWmfThumbnail follows the same path for header-less
 * bits, sized by their window extent.
 */
#include "filters/office/MetafilePicture.h"

#include <algorithm>
#include <cmath>

#include "filters/office/EmfPlayer.h"
#include "filters/office/MetaCanvas.h"
#include "filters/office/WmfPlayer.h"
#include "platform/LeBytes.h"

namespace qv::office {
namespace {

using filter::PreviewSize;
using filter::ScalePreview;

// Reduces the canvas to the preview `size`.
bool Reduce(CMetaCanvas& canvas, PreviewSize size, MetaDrawing* drawing) {
  // A zero preview width means there is nothing to draw. The full picture and the drawing both
  // hold bottom-row-first BGR rows of 3 bytes per pixel, so the reduction keeps the orientation.
  std::vector<uint8_t> full;
  if (size.width == 0 || !canvas.Picture(&full)) return false;
  drawing->width = size.width;
  drawing->height = size.height;
  drawing->pixels.assign(size_t(size.width) * size.height * 3, 0);
  return filter::ReduceAreaAverage(full.data(), canvas.Width(), canvas.Height(),
                                   size_t(canvas.Width()) * 3, drawing->pixels.data(), size.width,
                                   size.height, size_t(size.width) * 3);
}

}  // namespace

PreviewSize MetafileDrawingSize(uint32_t width, uint32_t height, uint32_t maxWidth,
                                uint32_t maxHeight) {
  // Example: no size with limits 100 × 150 gives a 512 × 512 square, because kSquareSide is larger
  // than both limits.
  if (width == 0 || height == 0) {
    const uint32_t side = std::max({maxWidth, maxHeight, kSquareSide});
    width = height = side;
  } else if (width > maxWidth && width > kSquareSide && height > maxHeight &&
             height > kSquareSide) {
    // Only drawings whose two sides both pass their limit and kSquareSide are shrunk here. Against
    // limits 100 × 150, a 2000 × 1500 drawing is fitted within 512 × 512 with its proportions
    // kept, while 300 × 5000 is left for the kMaxMetaSide step.
    PreviewSize fitted = ScalePreview(width, height, kSquareSide, kSquareSide);
    width = fitted.width, height = fitted.height;
  }
  // The last fit caps the canvas, so a huge declared size never allocates more than kMaxMetaSide ×
  // kMaxMetaSide pixels.
  return ScalePreview(width, height, kMaxMetaSide, kMaxMetaSide);
}

bool LooksLikeMetafile(std::span<const uint8_t> head) {
  const uint8_t* h = head.data();
  // An enhanced metafile starts with a record of type 1 whose signature lies at byte 40, hence the
  // 44-byte minimum.
  if (head.size() >= 44 && LoadLe32(h) == 1 && LoadLe32(h + 40) == kEmfSignature) return true;
  if (head.size() >= 4 && LoadLe32(h) == kWmfPlaceableKey) return true;
  // A Windows-metafile header holds file type 1 or 2 in its first 16-bit field and 9 in its
  // second.
  return head.size() >= 4 && (LoadLe16(h) == 1 || LoadLe16(h) == 2) && LoadLe16(h + 2) == 9;
}

bool DrawMetafile(std::span<const uint8_t> bytes, uint32_t maxWidth, uint32_t maxHeight,
                  MetaDrawing* drawing) {
  CEmfPlayer emf;
  CWmfPlayer wmf;
  uint32_t width = 0, height = 0;
  // The bytes are tried as EMF first; the WMF player opens them only when that fails.
  const bool isEmf = emf.Open(bytes);
  if (isEmf) {
    width = emf.BoundsWidth();
    height = emf.BoundsHeight();
  } else if (!wmf.Open(bytes)) {
    return false;
  } else if (wmf.Placeable() && wmf.UnitsPerInch() != 0) {
    const MetaRect& box = wmf.Box();
    width = uint32_t(std::fabs(box.right - box.left) * kScreenDpi / wmf.UnitsPerInch());
    height = uint32_t(std::fabs(box.bottom - box.top) * kScreenDpi / wmf.UnitsPerInch());
  }
  // Without a size, the square that MetafileDrawingSize would choose becomes the source size as
  // well, so the reported size matches the drawn proportions.
  if (width == 0 || height == 0) width = height = std::max({maxWidth, maxHeight, kSquareSide});
  drawing->sourceWidth = width;
  drawing->sourceHeight = height;
  const PreviewSize size = MetafileDrawingSize(width, height, maxWidth, maxHeight);
  CMetaCanvas canvas(size.width, size.height);
  if (isEmf) {
    emf.Play(canvas);
  } else {
    MetaRect window = wmf.Box();
    // The placeable box is the logical window. Otherwise, or when the box is flat, the window
    // extent from the origin is used, and a zero side is replaced by the canvas side.
    if (!wmf.Placeable() || window.right == window.left || window.bottom == window.top) {
      const MetaPoint extent = wmf.WindowExtent();
      window = {0, 0, extent.x != 0 ? extent.x : size.width,
                extent.y != 0 ? extent.y : size.height};
    }
    wmf.Play(canvas, window);
  }
  // The preview is the canvas fitted within the caller's limits.
  return Reduce(canvas, ScalePreview(size.width, size.height, maxWidth, maxHeight), drawing);
}

bool DrawWmfThumbnail(std::span<const uint8_t> bits, uint32_t maxWidth, uint32_t maxHeight,
                      MetaDrawing* drawing) {
  CWmfPlayer wmf;
  if (!wmf.Open(bits)) return false;
  const MetaPoint extent = wmf.WindowExtent();
  // Without a positive extent there are no proportions to draw at.
  if (extent.x <= 0 || extent.y <= 0) return false;
  const auto ex = uint32_t(extent.x), ey = uint32_t(extent.y);
  const PreviewSize preview = ScalePreview(ex, ey, maxWidth, maxHeight);
  if (preview.width == 0) return false;
  // The canvas is four preview widths wide, so each preview pixel averages about 16 canvas pixels.
  // The 64-bit math keeps drawWidth × ey from overflowing before the clamp. Example: extent 2000 ×
  // 1000 with limits 100 × 150 previews at 100 × 50 and draws at 400 × 200.
  const uint64_t drawWidth = uint64_t(preview.width) * 4;
  const uint64_t drawHeight = std::max<uint64_t>(1, drawWidth * ey / ex);
  const PreviewSize size = ScalePreview(uint32_t(std::min<uint64_t>(drawWidth, UINT32_MAX)),
                                        uint32_t(std::min<uint64_t>(drawHeight, UINT32_MAX)),
                                        kMaxMetaSide, kMaxMetaSide);
  CMetaCanvas canvas(size.width, size.height);
  wmf.Play(canvas, {0, 0, extent.x, extent.y});
  drawing->sourceWidth = ex;
  drawing->sourceHeight = ey;
  return Reduce(canvas, preview, drawing);
}

}  // namespace qv::office
