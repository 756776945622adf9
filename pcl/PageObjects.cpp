// The list of PCL objects on the page and the re-ordering that reproduces
// PCL transparency at the end of the page.
#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "pcl/CoreInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

union ObjectCopy {
  ObjectHeader header;
  RectangleObject rectangle;
  TextObject text;
};

// Adds the node's object to the drawing once more, on top.
int AddAgain(PclInterpreter* state, const PageObjectNode* node) {
  if (node->kind != kKindRaster && node->kind != kKindRectangle && node->kind != kKindText)
    return 1;
  // A page-sized image is not copied twice over: its pixels move on top.
  if (node->kind == kKindRaster) return VecAddRasterAgain(state->drawing, &node->objectRef, nullptr);
  ObjectCopy copy = {};
  int result = VecGetObject(state->drawing, &node->objectRef, node->kind, &copy);
  if (result != 1) return result;
  result = VecAddObject(state->drawing, 0, node->kind, &copy, nullptr);
  VecFreeObjectData(node->kind, &copy);
  return result;
}

}  // namespace

int AppendPageObject(PclInterpreter* state, const VecObjectRef* reference, int32_t kind,
                     uint32_t colour) {
  auto* node = static_cast<PageObjectNode*>(KernelAlloc(sizeof(PageObjectNode)));
  if (!node) return kNoMemory;
  node->objectRef = *reference;
  node->kind = kind;
  node->opaque = state->raster.patternTransparent;
  node->colour = colour;
  node->next = nullptr;
  if (state->pageObjectsTail) state->pageObjectsTail->next = node;
  else state->pageObjectsHead = node;
  state->pageObjectsTail = node;
  return 1;
}

// Each object is added a second time in the stacking order PCL transparency
// gives, then the first instances are deleted. On a transparent stretch
// images go lowest, black and coloured rectangles and text over them, and
// white ones vanish; opaque objects keep their order and come last.
int ReorderPageObjects(PclInterpreter* state) {
  if (state->raster.sourceTransparent && state->softGlyphDrawn) {
    ReleasePageObjects(state);
    return 1;
  }
  int result = 1;
  PageObjectNode* segment = state->pageObjectsHead;
  while (segment && result == 1) {
    if (segment->opaque != 0) {
      segment = segment->next;
      continue;
    }
    PageObjectNode* end = segment;
    while (end && end->opaque == 0) end = end->next;
    for (PageObjectNode* n = segment; n != end && result == 1; n = n->next)
      if (n->kind == kKindRaster) result = AddAgain(state, n);
    for (PageObjectNode* n = segment; n != end && result == 1; n = n->next)
      if (n->colour != 0xFFFFFF && (n->kind == kKindRectangle || n->kind == kKindText))
        result = AddAgain(state, n);
    segment = end;
  }
  for (PageObjectNode* n = state->pageObjectsHead; n && result == 1; n = n->next)
    if (n->opaque == 1) result = AddAgain(state, n);
  for (PageObjectNode* n = state->pageObjectsHead; n && result == 1; n = n->next)
    result = VecDeleteObject(state->drawing, &n->objectRef, 0);
  ReleasePageObjects(state);
  return result;
}

void ReleasePageObjects(PclInterpreter* state) {
  PageObjectNode* node = state->pageObjectsHead;
  while (node) {
    PageObjectNode* next = node->next;
    KernelFree(node);
    node = next;
  }
  state->pageObjectsHead = state->pageObjectsTail = nullptr;
}
