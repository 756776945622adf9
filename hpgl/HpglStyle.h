// The HP-GL/2 line and fill attributes beyond the pen record's own fields:
// line types and their patterns (LT, UL), line ends and joins (LA), the
// shading level of FT 10 and the raster fill patterns of RF. Part of
// HpglState; zero until the first entry sets the defaults.
#pragma once

#include <cstdint>

inline constexpr int kHpglUserLineTypes = 8;
inline constexpr int kHpglMaxLineGaps = 20;
inline constexpr int kHpglRasterFills = 8;
// LT0: dots at the line's points only (drawn as no line).
inline constexpr int32_t kHpglLineDots = 100;

// A line pattern: dash, gap, dash, ... in percent of its length.
struct HpglLinePattern {
  int32_t count;
  double gaps[kHpglMaxLineGaps];
};

// An RF pattern: pen numbers, rows top first; 0 width when undefined.
struct HpglRasterFill {
  int32_t width;
  int32_t height;
  uint8_t* pens;
};

struct HpglStyleState {
  int32_t lineType;            // 0 solid, 1-8 patterns (negative: adaptive), kHpglLineDots
  double patternLength;        // percent of the P1-P2 diagonal, or mm
  int32_t patternInMm;
  int32_t previousType;        // what LT99 restores after a plain LT
  double previousLength;
  int32_t previousInMm;
  HpglLinePattern userTypes[kHpglUserLineTypes];  // UL; count 0: the fixed type
  uint8_t cap;                 // the pen record's codes
  uint8_t join;
  uint8_t miterLimit;
  double shadeWhite;           // share of white in a pen-coloured fill (FT 10, 21)
  double hatchSpacing;         // FT 3, 4 with options: drawing units (0: the library's hatch)
  double hatchAngle;           // degrees
  HpglRasterFill rasterFills[kHpglRasterFills];
};
