/*
 * Marks pages as used, adds objects to the drawing and counts page ends. An add makes sure of the
 * layer, then extends the drawing, then the page object list that ReorderPageObjects replays; it
 * neither marks the page nor tests its number, which OfferToPage does. EndPage keeps paper and
 * pens for PagePenPalette until HandOverPage clears pageBoxKept.
 */
#include "pcl/PageSink.h"

#include <cstring>

#include "host/vector/Vector.h"
#include "pcl/PclInterpreter.h"

void MarkPageContent(PclInterpreter* state) { state->pageHasContent = 1; }

bool PageKeepsObjects(const PclInterpreter* state) {
  return state->pageCount == state->requestedPage && !(state->pageBoxOnly && !state->plotJob);
}

bool OfferToPage(PclInterpreter* state) {
  state->pageHasContent = 1;
  return PageKeepsObjects(state);
}

int AddToPage(PclInterpreter* state, int32_t kind, const void* object, uint32_t colour,
              VecObjectRef* reference) {
  int result = EnsurePclLayer(state);
  if (result == kOk) result = VecAddObject(state->drawing, 0, kind, object, reference);
  if (result != kOk) return result;
  // Images and glyphs change how the page's transparency is reproduced.
  if (kind == kKindRaster) state->softGlyphDrawn = true;
  // The node copies the reference, so it must not be null here.
  return AppendPageObject(state, reference, kind, colour);
}

int AddRasterToPage(PclInterpreter* state, RasterObject* object, VecObjectRef* reference) {
  int result = EnsurePclLayer(state);
  if (result == kOk) result = VecAddRasterMovingBits(state->drawing, 0, object, reference);
  if (result != kOk) return result;
  state->softGlyphDrawn = true;  // as for any image (AddToPage)
  // Colour 0 is a filler: ReorderPageObjects tests colour for rectangles and text only.
  return AppendPageObject(state, reference, kKindRaster, 0);
}

namespace {

void CurrentPens(const PclInterpreter* state, uint32_t pens[8]) {
  const ColourState& c = state->colour;
  // The mask repeats a small palette: with 2 bits, pens 4 to 7 take entries 0 to 3.
  for (uint32_t i = 0; i < 8; ++i)
    pens[i] = c.colourJob && !state->plotJob
                  ? c.palette.entries[i & ((1u << c.palette.bits) - 1)]
                  : state->loadOptions.penColors[i];
}

}  // namespace

KernelPalette PagePenPalette(const PclInterpreter* state) {
  uint32_t pens[8];
  if (state->pageBoxKept) std::memcpy(pens, state->pagePenColors, sizeof(pens));
  else CurrentPens(state, pens);
  return KernelCreateColorPalette(pens, 8);
}

void EndPage(PclInterpreter* state) {
  // The page keeps the paper in force when it is ejected.
  if (state->pageCount == state->requestedPage) {
    state->pageBoxWidth = state->pageWidthDots;
    state->pageBoxHeight = state->pageHeightDots;
    state->pageBoxKept = true;
    CurrentPens(state, state->pagePenColors);
  }
  // Counting comes after the copy above, which needs the old number to match.
  ++state->pageCount;
  state->pageHasContent = 0;
}

void EndPageIfMarked(PclInterpreter* state) {
  if (state->pageHasContent != 0) EndPage(state);
}

void DropUnmarkedLastPage(PclInterpreter* state) {
  // A break after page 1 leaves the count at 2 with no content, so it returns to 1.
  if (state->pageHasContent == 0 && state->pageCount != 1) --state->pageCount;
}
