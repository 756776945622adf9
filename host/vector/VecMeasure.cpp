// Text measuring: advance widths and boxes of text objects.
#include <cmath>

#include "host/vector/VecText.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Provisional metrics until the font machinery lands: a monospaced 0.6 em.
int VecLayoutText(const TextObject* text, VecTextLayout* layout) {
  if (!text || !layout) return kVecBadArgument;
  const double height = text->height != 0 ? text->height : text->font.logFont.lfHeight;
  double em = height < 0 ? -height : height / 1.15;
  if (!std::isfinite(em) || em <= 0) em = 0;
  layout->emSize = em;
  layout->advance = 0.6 * em * static_cast<double>(VecTextLength(text->text));
  layout->ascent = 0.9 * em;
  layout->descent = 0.25 * em;
  layout->startX = 0;
  if (text->flags & kTextAlignRight) {
    layout->startX = -layout->advance;
  } else if (text->flags & kTextAlignCenter) {
    layout->startX = -layout->advance / 2;
  }
  layout->angle = text->font.logFont.lfEscapement / 10.0 * kPi / 180;
  return kVecOk;
}

int VecTextCorners(const TextObject* text, double corners[8]) {
  VecTextLayout layout;
  const int r = VecLayoutText(text, &layout);
  if (r != kVecOk) return r;
  const double c = std::cos(layout.angle), s = std::sin(layout.angle);
  const double along[4] = {layout.startX, layout.startX + layout.advance,
                           layout.startX + layout.advance, layout.startX};
  const double up[4] = {-layout.descent, -layout.descent, layout.ascent, layout.ascent};
  for (int i = 0; i < 4; ++i) {
    corners[2 * i] = text->position.x + along[i] * c - up[i] * s;
    corners[2 * i + 1] = text->position.y + along[i] * s + up[i] * c;
  }
  return kVecOk;
}

int VecMeasureText(VecDrawing* /*drawing*/, const TextObject* text, double* width) {
  if (!text || !width) return kVecBadArgument;
  VecTextLayout layout;
  const int r = VecLayoutText(text, &layout);
  if (r == kVecOk) *width = layout.advance;
  return r;
}
