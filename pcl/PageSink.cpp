#include "pcl/PageSink.h"

#include "host/vector/Vector.h"
#include "pcl/PclInterpreter.h"

void MarkPageContent(PclInterpreter* state) { state->pageHasContent = 1; }

bool OfferToPage(PclInterpreter* state) {
  state->pageHasContent = 1;
  return state->pageCount == state->requestedPage;
}

int AddToPage(PclInterpreter* state, int32_t kind, const void* object, uint32_t colour,
              VecObjectRef* reference) {
  int result = EnsurePclLayer(state);
  if (result == kOk) result = VecAddObject(state->drawing, 0, kind, object, reference);
  if (result != kOk) return result;
  // Images and glyphs change how the page's transparency is reproduced.
  if (kind == kKindRaster) state->softGlyphDrawn = true;
  return AppendPageObject(state, reference, kind, colour);
}

void EndPage(PclInterpreter* state) {
  // The page keeps the paper in force when it is ejected.
  if (state->pageCount == state->requestedPage) {
    state->pageBoxWidth = state->pageWidthDots;
    state->pageBoxHeight = state->pageHeightDots;
    state->pageBoxKept = true;
  }
  ++state->pageCount;
  state->pageHasContent = 0;
}

void EndPageIfMarked(PclInterpreter* state) {
  if (state->pageHasContent != 0) EndPage(state);
}

void DropUnmarkedLastPage(PclInterpreter* state) {
  if (state->pageHasContent == 0 && state->pageCount != 1) --state->pageCount;
}
