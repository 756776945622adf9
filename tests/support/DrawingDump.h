// Reads a drawing back for tests: one DumpedObject per object in drawing
// order (through VecEnumObjects), and a one-line text form of each.
//
//   for (const DumpedObject& o : DumpDrawing(&drawing)) ...
//   EXPECT_EQ(DumpDrawing(&drawing)[0].Line(),
//             "line (0,0) (100,50) pen=solid/1/000000");
//
// Line(): the kind's name, its points "(x,y)" (%g), then the fields that kind
// has: "r=" radius (circle, arc, pie, chord; ellipses "rx= ry="), "start=" and
// "sweep=" angles, "types=" path point types (comma separated), "pen=" style
// name/width/colour as 6 hex digits BBGGRR, "brush=" style name/colour
// (hatched: "/h" code; pattern: "/p" handle), text as "\"...\"" with
// "h=" height, "flags=" hex, "font=" face/height/weight plus " italic",
// " underline", " esc=" tenths of a degree when set; rasters "WxH@bits".
// A header field other than 0 adds " hdr=N" right after the name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/vector/Vector.h"

struct DumpedPoint {
  double x, y;
};

struct DumpedObject {
  int kind = 0;
  int headerField = 0;
  // Vertex: the point; line: start, end; rectangle and raster: the two
  // corners; centred kinds (ellipse, circle, arc, pie, chord): the centre;
  // text: the position; point kinds: their points.
  std::vector<DumpedPoint> points;
  std::vector<int> types;  // kinds 10 and 13
  bool hasPen = false;
  int penStyle = 0, penWidth = 0;
  uint32_t penColor = 0;
  bool hasBrush = false;
  int brushStyle = 0;
  uint32_t brushColor = 0, brushHatch = 0;
  double radius = 0, radiusY = 0, startAngle = 0, sweepAngle = 0;
  std::string text;  // UTF-8
  int textFlags = 0;
  double textHeight = 0;
  std::string face;  // UTF-8
  int fontHeight = 0, weight = 0, escapement = 0;
  bool italic = false, underline = false;
  int rasterWidth = 0, rasterHeight = 0, rasterBits = 0;

  std::string Line() const;
};

std::vector<DumpedObject> DumpDrawing(VecDrawing* drawing);
// Every object's Line(), each followed by a newline.
std::string DumpLines(VecDrawing* drawing);
// UTF-16 (zero-terminated, may be null) to UTF-8.
std::string Utf16ToUtf8(const char16_t* text, size_t maxUnits = SIZE_MAX);
