// The drawing layer, the invisible page frame and the drawing's bounds.
#include <cmath>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "pcl/PclInterpreter.h"

namespace {

const int kFramePoints = 4;

void SetPoint(PointRecord* point, double x, double y) {
  std::memset(point, 0, sizeof(*point));
  point->x = x;
  point->y = y;
}

// The frame's corners: (-10, -10) to (right, top).
void SetFrameCorners(PointRecord* points, double right, double top) {
  SetPoint(&points[0], -10, -10);
  SetPoint(&points[1], right, -10);
  SetPoint(&points[2], right, top);
  SetPoint(&points[3], -10, top);
}

}  // namespace

int EnsurePclLayer(PclInterpreter* state) {
  VecLayerRef layer = {};
  if (VecGetActiveLayer(state->drawing, &layer) == 1) return 1;
  LayerDescription description = {};
  description.size = sizeof(LayerDescription);
  const char16_t name[] = u"PCL Layer";
  std::memcpy(description.name, name, sizeof(name));
  description.visible = 1;
  const int added = VecAddLayer(state->drawing, &description, &layer, 4);
  if (added != 1) return added;
  return VecSetActiveLayer(state->drawing, &layer);
}

// An invisible path around the page (A3 portrait at first; the end of the
// page fits it to the page size): null pen, hollow brush, header field 16.
int AddPageFrame(PclInterpreter* state, VecObjectRef* reference) {
  auto* points = static_cast<PointRecord*>(KernelAlloc(sizeof(PointRecord) * kFramePoints));
  auto* types = static_cast<uint8_t*>(KernelAlloc(kFramePoints));
  if (!points || !types) {
    KernelFree(points);
    KernelFree(types);
    return kNoMemory;
  }
  SetFrameCorners(points, 4960, 7114);
  types[0] = kPathMoveTo;
  types[1] = kPathLineTo;
  types[2] = kPathLineTo;
  types[3] = kPathLineTo | kPathCloseFigure;

  PathObject frame = {};
  frame.header.size = sizeof(PathObject);
  frame.header.kind = kKindPath;
  frame.header.headerField = kHeaderFramePath;
  frame.points = points;
  frame.count = kFramePoints;
  frame.types = types;
  frame.pen.size = sizeof(PenRecord);
  frame.pen.style = kPenNull;
  frame.brush.size = sizeof(BrushRecord);
  frame.brush.style = kBrushHollow;

  int result = EnsurePclLayer(state);
  if (result == 1) {
    int32_t query[7] = {0, 0, 0, 0, 5, 0, 0};
    VecQueryDrawing(state->drawing, query);
    result = VecAddObject(state->drawing, 0, kKindPath, &frame, reference);
  }
  KernelFree(points);
  KernelFree(types);
  return result;
}

// The frame stays only for PCL3GUI jobs (sized to the page plus a margin);
// otherwise it goes.
// -1 when the frame could not be read for lack of memory (it then stays).
int FitFrameAndBounds(PclInterpreter* state, const VecObjectRef* reference, bool frameAdded,
                      bool pclSeen) {
  const double width = pclSeen ? state->pageWidthDots + 150 : state->pageWidthDots * state->unitScale;
  const double height = pclSeen ? state->pageHeightDots + 150 : state->pageHeightDots * state->unitScale;
  PathObject frame = {};
  const int got = frameAdded ? VecGetObject(state->drawing, reference, kKindPath, &frame) : kOk;
  if (frameAdded && got == 1) {
    if (frame.points && frame.count >= kFramePoints) SetFrameCorners(frame.points, width, height);
    if (!state->plotJob && state->pjlLanguageSet == 1 && state->pclLevel != 5) {
      VecUpdateObject(state->drawing, reference, kKindPath, &frame);
    } else {
      PathObject doomed = {};
      VecGetObject(state->drawing, reference, kKindPath, &doomed);
      VecDeleteObject(state->drawing, reference, 0);
      VecFreeObjectData(kKindPath, &doomed);
    }
    VecFreeObjectData(kKindPath, &frame);
  }

  // A PCL page is its paper; a plain plot file has no page, so its box is
  // everything it drew, below the origin too.
  if (!state->plotJob) {
    PointRecord origin = {};
    PointRecord extent = {};
    extent.x = state->pageBoxKept ? state->pageBoxWidth : state->pageWidthDots;
    extent.y = state->pageBoxKept ? state->pageBoxHeight : state->pageHeightDots;
    VecSetDrawingBounds(state->drawing, &origin, &extent);
  } else {
    // From the origin, as before, unless something lies below it.
    VecSetDrawingBounds(state->drawing, nullptr, nullptr);
    PointRecord minimum = state->drawing->boundsMin;
    PointRecord maximum = state->drawing->boundsMax;  // copies of packed fields
    minimum.x = std::fmin(minimum.x, 0);
    minimum.y = std::fmin(minimum.y, 0);
    // A plot size (PS) is the paper: its length spans x, its width y; what
    // lies off the paper is cut off.
    const PointRecord paper = state->hpgl.paperDots;
    if (paper.x > 0 && paper.y > 0) {
      minimum = PointRecord{};
      maximum = paper;
    }
    VecSetDrawingBounds(state->drawing, &minimum, &maximum);
  }
  return got == kVecNoMemory ? kNoMemory : kOk;
}
