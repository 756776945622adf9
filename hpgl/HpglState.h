// The HP-GL/2 fields of the interpreter state, zeroed at the start of every
// page load before the printer reset sets the unit factors.
#pragma once

#include <cstdint>

#include "host/records/Records.h"
#include "host/win/Win.h"
#include "hpgl/HpglStyle.h"

// A label font as SD (standard) or AD (alternate) defines it; a kind the
// definition leaves out is 0.
struct LabelFont {
  int32_t symbolSet;  // 32 x number + letter - 64 (SD kind 1, CS, CA); 0: the code page
  int32_t spacing;    // kind 2 plus 1: 1 fixed, 2 proportional
  double pitch;       // kind 3, characters per inch
  double points;      // kind 4, the em
  int32_t posture;    // kind 5: 0 upright, 1 or 2 italic
  int32_t weight;     // kind 6, stroke weight -7 to 7
  int32_t typeface;   // kind 7; 0 for the PCL font's face
};

struct HpglState {
  bool penDown;
  bool relativeMode;
  int32_t scaleType;
  bool scalingOn;
  double unitsPerDotX;   // plotter units per drawing unit
  double unitsPerDotY;
  int32_t penStyle;
  int32_t penWidth;      // drawing units, of pens PW has not set
  int32_t penWidths[8];  // drawing units set by PW, 0 unset
  bool widthRelative;    // WU1: PW widths in percent of the P1-P2 diagonal
  int32_t penReserved;
  uint32_t penColor;     // 0x00BBGGRR
  double colourRange[6]; // CR: black and white references of red, green, blue
  int32_t fillKind;      // 0 solid, 1 hollow, 2 hatched, 3 pattern bitmap
  uint32_t fillColor;
  uint32_t fillHatch;    // hatch code or pattern handle
  bool fillFromPen;      // solid and hatched fills take the selected pen's colour
  int32_t selectedPen;
  uint8_t labelTerminator;
  PointRecord penPosition;
  int32_t pointCapacity;
  PointRecord* pointBuffer;
  PointRecord scaleP1;
  PointRecord scaleP2;
  PointRecord scaleMin;
  PointRecord scaleMax;
  double labelCharWidth;   // dots: SI or SR's character width
  double labelCharHeight;  // dots: SI or SR's cap height, else the cell of unsized fonts
  bool labelSized;         // SI or SR in effect
  LabelFont labelFonts[2]; // standard and alternate
  int32_t labelAlternate;  // SA (or SO in a label): the alternate font draws
  double labelExtraWidth;  // ES: spaces added after each character
  double labelExtraHeight; // ES: lines added to each line feed
  int32_t labelPath;       // DV: characters go 0 right, 1 down, 2 left, 3 up
  bool labelLinesBack;     // DV line 1: lines feed against the usual side
  bool terminatorDrawn;    // DT mode 0: the terminator is drawn as a character
  uint8_t symbolChar;      // SM: drawn at each point of a pen move; 0 off
  bool transparentData;    // TD1: control codes in labels are drawn as characters
  int32_t labelOrigin;
  double labelDirection;
  bool charFillOnce;
  bool pageDone;
  double rotation;  // RO: 0, 90, 180 or 270
  // Polygon mode and its buffer (drawing points; see HpglPolygon.cpp).
  bool polygonMode;
  bool polygonFigureOpen;
  int32_t polygonCount;
  int32_t polygonCapacity;
  PointRecord* polygonPoints;
  uint8_t* polygonTypes;
  int32_t textLength;  // bytes of the text being interpreted, its zero included
  bool entered;        // HP-GL/2 was entered in this load
  int32_t entryMode;   // the # of ESC % # B: 1 starts the pen at the PCL cursor
  bool returnSaved;    // the PCL cursor at entry, for the return to PCL
  double returnX;
  double returnY;
  HpglStyleState style;
  // Paper, rotation and window (see HpglWindow.cpp).
  PointRecord paperDots;    // PS length (x) and width (y) in dots; 0 unset
  bool pointsFromPlotSize;  // P1 and P2 are the paper's corners (no IP or IR since)
  bool windowOn;            // IW: objects are clipped to windowMin-windowMax (dots)
  PointRecord windowMin;
  PointRecord windowMax;
  uint16_t rasterOp;        // MC: the pens' and fills' raster operation (0 paints over)
  double scaleLeft;         // isotropic SC: where the picture sits in P1-P2, percent
  double scaleBottom;
};

// Gives back a pattern bitmap the fill owns (FT 22); the fill is then solid.
// Whatever replaces a fill calls this first, PCL's pattern fills included.
inline void ReleaseHpglFill(HpglState& hpgl) {
  hpgl.style.shadeWhite = 0;
  if (hpgl.fillKind != kBrushPattern) return;
  if (hpgl.fillHatch != 0) DeleteObject(hpgl.fillHatch);
  hpgl.fillKind = kBrushSolid;
  hpgl.fillHatch = 0;
}
