// Text layout shared by measuring, extents, outlines and painting, so that
// all of them agree on where a text's glyphs sit.
//
// A text object's position is the start of its baseline; a negative height
// is the em size, a positive one the cell height (ascent + descent of the
// font); a positive second value is the em's width, which stretches or
// condenses the glyphs and their advances (0 keeps them in proportion); flag 0x01 puts the end of the text at the position, 0x02 its middle;
// the font's escapement (tenths of a degree) turns the baseline
// counter-clockwise about the position.
#pragma once

#include <cairo.h>

#include "host/vector/VecFonts.h"
#include "host/vector/VecInternal.h"

// Where a text object's line sits, in drawing units (y up).
struct VecTextLayout {
  const VecFont* font;  // null when no font could be loaded
  double emSize;        // the font's em in drawing units
  double emWidth;       // the em along the baseline (emSize unless stretched)
  double advance;       // advance width of the whole text
  double ascent;        // above the baseline (positive)
  double descent;       // below the baseline (positive)
  double startX;        // first glyph origin along the baseline, relative to the position
  double angle;         // escapement in radians, counter-clockwise
};

// Glyphs of a text on a font's reference size: x in 1/kVecReferenceEm em
// from the start of the text, y 0.
struct VecGlyphRun {
  cairo_glyph_t* glyphs;  // released by VecFreeGlyphRun
  bool kernelBlock;       // glyphs is a kernel block, else Cairo's allocation
  int count;
  double advance;  // in 1/kVecReferenceEm em
  // The font of each glyph when some come from faces standing in for
  // characters the text's font lacks (a kernel block); null when all are the
  // text's font's.
  const VecFont** fonts;
};

// Calls draw(font, first, count) for each stretch of a run's glyphs that one
// font draws.
template <typename Draw>
void VecForEachFontSpan(const VecGlyphRun& run, const VecFont* font, Draw draw) {
  if (!run.fonts) {
    if (run.count > 0) draw(font, 0, run.count);
    return;
  }
  for (int first = 0, i = 1; i <= run.count; ++i) {
    if (i < run.count && run.fonts[i] == run.fonts[first]) continue;
    draw(run.fonts[first], first, i - first);
    first = i;
  }
}

// Lays a text out; `run` (may be null) receives its glyphs, released with
// VecFreeGlyphRun. 1, or -1 when out of memory.
int VecLayoutText(const TextObject* text, VecTextLayout* layout, VecGlyphRun* run = nullptr);
void VecFreeGlyphRun(VecGlyphRun* run);
// The four corners (x, y pairs) of the text's advance box: start/descent,
// end/descent, end/ascent, start/ascent.
int VecTextCorners(const TextObject* text, double corners[8]);

// Places a laid-out run in a target space: `toSpace` maps drawing units
// there. Fills `glyphs` (run.count entries) and the font matrix to use.
void VecPlaceGlyphs(const TextObject* text, const VecTextLayout& layout, const VecGlyphRun& run,
                    const cairo_matrix_t& toSpace, cairo_glyph_t* glyphs,
                    cairo_matrix_t* fontMatrix);
// Adds the outlines of glyphs in cr's font face, font matrix and options to
// its path, as cairo_glyph_path does. FreeType sets no size of 2^16 pixels
// or more, and Cairo then loses that scaled font's glyph table and marks the
// whole face failed, so that every later text in the face came out empty:
// outlines that large are taken at a size smaller by a power of two and
// scaled back.
void VecGlyphPath(cairo_t* cr, const cairo_glyph_t* glyphs, int count);
// The quadrilateral of a line along the text (underline, strike-out) at
// `offset` em above the baseline, `thickness` em thick: four x, y pairs.
void VecTextBar(const TextObject* text, const VecTextLayout& layout, double offset,
                double thickness, double corners[8]);
