// Points, and the Windows views of pens and brushes.
#include <cmath>
#include <cstring>

#include "host/vector/VecInternal.h"

void VecCopyPoint(PointRecord* destination, const PointRecord* source) {
  if (destination && source) std::memmove(destination, source, sizeof(PointRecord));
}

// Angle from the centre to the point in degrees, from 0 up to but not including 360. A point
// straight below, at (0, -1), gives -90 from atan2 and so 270. Coinciding points give 0.
double VecPointAngle(const PointRecord* centre, const PointRecord* point) {
  if (!centre || !point) return 0;
  const double dx = point->x - centre->x, dy = point->y - centre->y;
  if (dx == 0 && dy == 0) return 0;
  double degrees = std::atan2(dy, dx) * 180 / 3.14159265358979323846;
  if (degrees < 0) degrees += 360;
  // A tiny negative angle plus 360 rounds to exactly 360, which is turned into 0 to keep the
  // range.
  return degrees >= 360 ? 0 : degrees;
}

int VecPenToLogPen(const PenRecord* pen, LOGPEN* logPen) {
  if (!pen || !logPen) return kVecBadArgument;
  logPen->lopnStyle = static_cast<uint32_t>(pen->style);
  logPen->lopnWidthX = pen->width;
  logPen->lopnWidthY = 0;
  logPen->lopnColor = pen->color;
  return kVecOk;
}

int VecBrushToLogBrush(const BrushRecord* brush, LOGBRUSH* logBrush) {
  if (!brush || !logBrush) return kVecBadArgument;
  logBrush->lbStyle = static_cast<uint32_t>(brush->style);
  logBrush->lbColor = brush->color;
  logBrush->lbHatch = brush->hatch;
  return kVecOk;
}
