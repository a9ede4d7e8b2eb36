/*
 * Renders a font file's sample text into a white RGB picture at the largest cell height that fits.
 * SplitWords splits the sample into words tagged with their leading blanks and paragraph starts.
 * Each word is measured once with cairo at a 1000-unit reference size. DrawFontPreview then tries
 * cell heights, calling Layout at each height's pixels-per-reference-unit scale, draws each line
 * centred, and converts the surface into the preview's pixels. FaceMetrics supplies the cell and
 * ascent that turn a cell height into an em size.
 */
#include "filters/font/FontPreview.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <memory>

#include "filters/common/PreviewScale.h"

namespace qv::font {
namespace {

constexpr int kStartSize = 40;
// Unhinted advances scale linearly, so an advance measured at this font size becomes pixels when
// multiplied by scaleAt(h).
constexpr double kReferenceEm = 1000.0;  // advances are measured once at this size

struct Piece {
  double x;     // from the line's start, at the reference size
  size_t word;  // index into the words
};
// Width ends at the last word of the line, so trailing blanks are neither counted for fitting nor
// for centring.
struct Line {
  std::vector<Piece> pieces;
  double width = 0;  // at the reference size
};

// A paragraph's words with the blanks before each (spaces and tabs, in order).
struct Word {
  std::string whitespace;
  std::string text;
  double advance = 0;  // at the reference size
  bool paragraphStart = false;
};

// Walks the text once. A blank after text pushes the word, and a new word then collects blanks. LF
// or CR LF pushes the current word even when it has no text, and marks the next word as a
// paragraph start. A lone CR counts as a blank. Example: "ab  cd\n\nef" gives ("", ab, start), ("
// ", cd), ("", "", start), ("", ef, start).
std::vector<Word> SplitWords(const std::string& text) {
  std::vector<Word> words;
  Word current;
  current.paragraphStart = true;
  auto flush = [&](bool paragraphEnd) {
    if (!current.text.empty() || paragraphEnd || !current.whitespace.empty()) {
      if (!current.text.empty() || paragraphEnd) words.push_back(current);
    }
    bool start = paragraphEnd;
    current = Word();
    current.paragraphStart = start;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      if (c == '\r') ++i;
      flush(true);
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (!current.text.empty()) flush(false);
      current.whitespace.push_back(c == '\t' ? '\t' : ' ');
    } else {
      current.text.push_back(c);
    }
  }
  // Pushed unconditionally, so empty input still yields one paragraph word and Layout one empty
  // line.
  words.push_back(current);  // the last paragraph, possibly empty
  return words;
}

// Lays the words out at scale `scale` (pixels per reference unit) within `width` pixels.
std::vector<Line> Layout(const std::vector<Word>& words, double space, double tab, double scale,
                         double width) {
  std::vector<Line> lines;
  double x = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const Word& w = words[i];
    // The first word always opens a line, so lines.back() below is valid; a paragraph start also
    // resets x to the left edge.
    if (w.paragraphStart || lines.empty()) {
      lines.emplace_back();
      x = 0;
    }
    double start = x;
    for (char c : w.whitespace) {
      // A tab jumps to the next multiple of tab, a space adds space. With tab 4000, start 0 goes
      // to 4000 and start 4000 to 8000; the 1e-9 keeps a value a hair below a stop from landing on
      // that same stop.
      start = c == '\t' ? (std::floor(start / tab + 1e-9) + 1) * tab : start + space;
    }
    // A textless word places nothing and leaves x as it was, so its blanks do not carry over.
    if (w.text.empty()) continue;
    Line* line = &lines.back();
    // Wraps only when the line already holds a piece; a lone word wider than the width stays on
    // its line, and fits() then rejects that size.
    if (!line->pieces.empty() && (start + w.advance) * scale > width) {
      lines.emplace_back();
      line = &lines.back();
      // Blanks before a wrapped word are dropped; it starts at the left edge.
      start = 0;
    }
    line->pieces.push_back({start, i});
    x = start + w.advance;
    line->width = x;
  }
  return lines;
}

struct Metrics {
  double cellUnits;    // usWinAscent + usWinDescent
  double ascentUnits;  // usWinAscent
  double avgWidth;     // xAvgCharWidth
  double unitsPerEm;
};

// Uses the OS/2 Windows ascent and descent as the cell when that table is present, its version is
// not 0xFFFF and the height is nonzero. Otherwise it falls back to FreeType's ascender and
// descender. A zero units-per-em is taken as 1000.
Metrics FaceMetrics(FT_Face face) {
  Metrics m{};
  m.unitsPerEm = face->units_per_EM ? face->units_per_EM : 1000;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    m.ascentUnits = os2->usWinAscent;
    m.cellUnits = double(os2->usWinAscent) + os2->usWinDescent;
    m.avgWidth = os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : m.unitsPerEm / 2;
  } else {
    m.ascentUnits = face->ascender > 0 ? face->ascender : m.unitsPerEm;
    m.cellUnits = m.ascentUnits + (face->descender < 0 ? -face->descender : 0);
    m.avgWidth = m.unitsPerEm / 2;
  }
  return m;
}

// Only its address matters: it tags the OwnedFace attached to the cairo face.
cairo_user_data_key_t kFaceKey;

struct OwnedFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// Called by cairo when the font face is destroyed; the face is freed before its library.
void ReleaseFace(void* data) {
  auto* owned = static_cast<OwnedFace*>(data);
  if (owned->face) FT_Done_Face(owned->face);
  if (owned->library) FT_Done_FreeType(owned->library);
  delete owned;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct FontFaceDeleter {
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};

}  // namespace

bool DrawFontPreview(const char* path, const std::string& sampleUtf8, uint32_t width,
                     uint32_t height, bool bold, bool italic, FontPreview* preview) {
  if (width == 0 || height == 0) return false;
  // cairo may keep the face in its caches after this call, so the face and a FreeType
  // library of its own are released together when cairo lets the face go.
  auto owned = std::make_unique<OwnedFace>();
  if (FT_Init_FreeType(&owned->library) != 0) return false;
  if (FT_New_Face(owned->library, path, 0, &owned->face) != 0 || !FT_IS_SCALABLE(owned->face)) {
    ReleaseFace(owned.release());
    return false;
  }
  FT_Face face = owned->face;
  const Metrics metrics = FaceMetrics(face);
  const bool faceBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  const bool faceItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;

  std::unique_ptr<cairo_font_face_t, FontFaceDeleter> fontFace(
      cairo_ft_font_face_create_for_ft_face(face, 0));
  if (cairo_font_face_set_user_data(fontFace.get(), &kFaceKey, owned.get(), ReleaseFace) !=
      CAIRO_STATUS_SUCCESS) {
    // The cairo face is destroyed before the FT_Face it was made from is freed.
    fontFace.reset();
    ReleaseFace(owned.release());
    return false;
  }
  owned.release();  // the cairo face owns it from here on
  unsigned synthesize = 0;
  // Synthesis only when asked for and the face's own style flags lack it, so a bold face is not
  // emboldened again.
  if (bold && !faceBold) synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
  if (italic && !faceItalic) synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
  cairo_ft_font_face_set_synthesize(fontFace.get(), synthesize);

  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(width), int(height)));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_set_font_face(cr.get(), fontFace.get());
  // Unhinted metrics scale linearly, so the words are measured once.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr.get(), options);
  cairo_font_options_destroy(options);

  cairo_set_font_size(cr.get(), kReferenceEm);
  std::vector<Word> words = SplitWords(sampleUtf8);
  cairo_text_extents_t extents;
  for (Word& w : words) {
    if (w.text.empty()) continue;
    cairo_text_extents(cr.get(), w.text.c_str(), &extents);
    w.advance = extents.x_advance;
  }
  cairo_text_extents(cr.get(), " ", &extents);
  const double space = extents.x_advance;
  const double unitsToReference = kReferenceEm / metrics.unitsPerEm;
  // Tab stops every 8 average widths, from font units to reference units: avgWidth 500 at 2048
  // units per em gives 8 × 500 × 1000 / 2048 ≈ 1953.
  const double tab = 8 * metrics.avgWidth * unitsToReference;
  // Pixels per reference unit at cell height h.
  auto scaleAt = [&](int h) { return h * metrics.unitsPerEm / metrics.cellUnits / kReferenceEm; };
  // A size fits when its lines stack within the height and each scaled line width is within the
  // width; 3 lines at h = 40 need 120 pixels.
  auto fits = [&](int h) {
    std::vector<Line> lines = Layout(words, space, tab, scaleAt(h), width);
    if (double(lines.size()) * h > height) return false;
    for (const Line& l : lines) {
      if (l.width * scaleAt(h) > width) return false;
    }
    return true;
  };

  const int maxSize = int(height);
  // Grows by one while the next size fits, up to the height; otherwise shrinks to the first size
  // that fits, stopping at 1 even if that still does not fit.
  int size = kStartSize < maxSize ? kStartSize : maxSize;
  if (fits(size)) {
    while (size < maxSize && fits(size + 1)) ++size;
  } else {
    while (size > 1 && !fits(size)) --size;
  }

  const double scale = scaleAt(size);
  // Em size for this cell height, the same factor scaleAt uses, so drawn advances equal the
  // laid-out ones.
  cairo_set_font_size(cr.get(), size * metrics.unitsPerEm / metrics.cellUnits);
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  // Baseline offset within a cell: size 40 with ascent 1900 of a 2400-unit cell gives about 31.7
  // pixels; lines then stack one cell height apart from the top.
  const double ascent = size * metrics.ascentUnits / metrics.cellUnits;
  std::vector<Line> lines = Layout(words, space, tab, scale, width);
  for (size_t i = 0; i < lines.size(); ++i) {
    double left = (double(width) - lines[i].width * scale) / 2;
    double baseline = double(i) * size + ascent;
    for (const Piece& p : lines[i].pieces) {
      cairo_move_to(cr.get(), left + p.x * scale, baseline);
      cairo_show_text(cr.get(), words[p.word].text.c_str());
    }
  }
  cairo_surface_flush(surface.get());

  qv::filter::Xrgb32ToBgrBottomUp(cairo_image_surface_get_data(surface.get()),
                                  size_t(cairo_image_surface_get_stride(surface.get())), width,
                                  height, &preview->pixels);
  preview->size = size;
  return true;
}

}  // namespace qv::font
