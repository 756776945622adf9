// Outlines: objects as sequences of move-to / line-to / Bezier-to points with
// the path point-type codes, in drawing units. Shared by the painter and
// VecObjectToPath, so that what is painted and what the writers trace agree.
#pragma once

#include "host/vector/VecInternal.h"

struct VecOutline {
  PointRecord* points;
  uint8_t* types;
  int32_t count;
  int32_t capacity;
  double z;       // z given to derived points (the centre's, for arcs)
  int32_t failed; // an allocation failed; the outline is incomplete
};

void VecOutlineInit(VecOutline* outline);
void VecOutlineFree(VecOutline* outline);
void VecOutlineClear(VecOutline* outline);
void VecOutlineMoveTo(VecOutline* outline, double x, double y);
void VecOutlineLineTo(VecOutline* outline, double x, double y);
void VecOutlineCurveTo(VecOutline* outline, double x1, double y1, double x2, double y2, double x3,
                       double y3);
void VecOutlineClose(VecOutline* outline);  // closes the figure at the last point
// Appends the arc around (cx, cy) from `start` sweeping `sweep` degrees as
// Beziers of at most 90 degrees; `connect` draws a line to its start instead
// of moving there.
void VecOutlineArc(VecOutline* outline, double cx, double cy, double rx, double ry, double start,
                   double sweep, bool connect);
// Appends a path's points and type codes as they stand.
void VecOutlineAppendPath(VecOutline* outline, const PointRecord* points, const uint8_t* types,
                          int count);

// Outline of a geometric object (every kind but text and raster).
// 1: built; 0: the kind has no geometric outline; -1: out of memory.
int VecBuildOutline(int kind, const void* record, VecOutline* outline);
// Whether the kind's outline is a closed area that its brush fills.
bool VecKindIsFilled(int kind);
