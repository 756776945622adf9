// Texts: glyphs of the text's font placed exactly where layout put them, in
// the pen's colour, with underline and strike-out when asked for.
#include <cmath>

#include "host/vector/VecPaint.h"
#include "host/vector/VecText.h"

void VecPlaceGlyphs(const TextObject* text, const VecTextLayout& layout, const VecGlyphRun& run,
                    const cairo_matrix_t& toSpace, cairo_glyph_t* glyphs,
                    cairo_matrix_t* fontMatrix) {
  const double c = std::cos(layout.angle), s = std::sin(layout.angle);
  const double em = layout.emSize, wide = layout.emWidth;
  // Font space has y downward; the drawing has y upward.
  cairo_matrix_t inDrawing, linear = toSpace;
  cairo_matrix_init(&inDrawing, wide * c, wide * s, em * s, -em * c, 0, 0);
  linear.x0 = linear.y0 = 0;
  cairo_matrix_multiply(fontMatrix, &inDrawing, &linear);
  for (int i = 0; i < run.count; ++i) {
    const double along = layout.startX + run.glyphs[i].x * wide / kVecReferenceEm;
    double x = text->position.x + along * c, y = text->position.y + along * s;
    cairo_matrix_transform_point(&toSpace, &x, &y);
    glyphs[i].index = run.glyphs[i].index;
    glyphs[i].x = x;
    glyphs[i].y = y;
  }
}

void VecTextBar(const TextObject* text, const VecTextLayout& layout, double offset,
                double thickness, double corners[8]) {
  const double c = std::cos(layout.angle), s = std::sin(layout.angle);
  const double along[4] = {layout.startX, layout.startX + layout.advance,
                           layout.startX + layout.advance, layout.startX};
  const double up[4] = {offset - thickness / 2, offset - thickness / 2, offset + thickness / 2,
                        offset + thickness / 2};
  for (int i = 0; i < 4; ++i) {
    const double u = up[i] * layout.emSize;
    corners[2 * i] = text->position.x + along[i] * c - u * s;
    corners[2 * i + 1] = text->position.y + along[i] * s + u * c;
  }
}

namespace {

void FillBar(VecPainter* p, const TextObject* text, const VecTextLayout& layout, double offset,
             double thickness) {
  double corners[8];
  VecTextBar(text, layout, offset, thickness, corners);
  cairo_new_path(p->cr);
  for (int i = 0; i < 4; ++i) {
    double x, y;
    VecToDevice(p, PointRecord{corners[2 * i], corners[2 * i + 1], 0, 0}, &x, &y);
    cairo_line_to(p->cr, x, y);
  }
  cairo_close_path(p->cr);
  cairo_fill(p->cr);
}

}  // namespace

void VecPaintText(VecPainter* p, const TextObject* text) {
  if (text->pen.style == kPenNull || !text->text || !std::isfinite(text->position.x) ||
      !std::isfinite(text->position.y))
    return;
  VecTextLayout layout;
  VecGlyphRun run;
  if (VecLayoutText(text, &layout, &run) != kVecOk) {
    p->failed = 1;
    return;
  }
  const double deviceEm = layout.emSize * p->scale;
  double x, y;
  VecToDevice(p, text->position, &x, &y);
  const bool near = std::fabs(x) < kVecFarDevice && std::fabs(y) < kVecFarDevice;
  if (layout.font && run.count > 0 && near && deviceEm > 0.05 && deviceEm < 1e5) {
    cairo_glyph_t* glyphs = cairo_glyph_allocate(run.count);
    if (!glyphs) p->failed = 1;
    if (glyphs) {
      cairo_matrix_t fontMatrix;
      VecPlaceGlyphs(text, layout, run, p->toDevice, glyphs, &fontMatrix);
      cairo_t* cr = p->cr;
      cairo_set_font_matrix(cr, &fontMatrix);
      cairo_font_options_t* options = cairo_font_options_create();
      cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
      cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
      cairo_font_options_set_antialias(
          options, p->data->antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
      cairo_set_font_options(cr, options);
      cairo_font_options_destroy(options);
      VecSetColor(cr, text->pen.color);
      VecForEachFontSpan(run, layout.font, [&](const VecFont* font, int first, int count) {
        cairo_set_font_face(cr, font->face);
        cairo_show_glyphs(cr, glyphs + first, count);
      });
      cairo_glyph_free(glyphs);
    }
  }
  VecFreeGlyphRun(&run);
  if (!layout.font || layout.emSize <= 0 || !near || deviceEm >= 1e5) return;
  VecSetColor(p->cr, text->pen.color);
  const LOGFONTW& lf = text->font.logFont;
  if (lf.lfUnderline)
    FillBar(p, text, layout, -layout.font->underlinePosition, layout.font->underlineThickness);
  if (lf.lfStrikeOut)
    FillBar(p, text, layout, layout.font->strikePosition, layout.font->strikeThickness);
}
