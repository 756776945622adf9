// Text layout shared by measuring, extents, outlines and painting, so that
// all of them agree on where a text's glyphs sit.
#pragma once

#include "host/vector/VecInternal.h"

// Where a text object's line sits, in drawing units (y up).
struct VecTextLayout {
  double emSize;    // the font's em in drawing units
  double advance;   // advance width of the whole text
  double ascent;    // above the baseline (positive)
  double descent;   // below the baseline (positive)
  double startX;    // first glyph origin along the baseline, relative to the position
  double angle;     // escapement in radians, counter-clockwise
};

int VecLayoutText(const TextObject* text, VecTextLayout* layout);
// The four corners (x, y pairs) of the text's advance box: start/descent,
// end/descent, end/ascent, start/ascent.
int VecTextCorners(const TextObject* text, double corners[8]);
