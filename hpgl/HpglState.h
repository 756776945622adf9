// The HP-GL/2 fields of the interpreter state, zeroed at the start of every
// page load before the printer reset sets the unit factors.
#pragma once

#include <cstdint>

#include "host/records/Records.h"
#include "host/win/Win.h"
#include "hpgl/HpglStyle.h"

// Label heights: the cell (the default), the capitals (SI, SR) or the em (SD).
enum : int32_t { kLabelCell = 0, kLabelCap = 1, kLabelEm = 2 };

struct HpglState {
  bool penDown;
  bool relativeMode;
  int32_t scaleType;
  bool scalingOn;
  double unitsPerDotX;   // plotter units per drawing unit
  double unitsPerDotY;
  bool flipY;
  int32_t penStyle;
  int32_t penWidth;      // drawing units, of pens PW has not set
  int32_t penWidths[8];  // drawing units set by PW, 0 unset
  bool widthRelative;    // WU1: PW widths in percent of the P1-P2 diagonal
  int32_t penReserved;
  uint32_t penColor;     // 0x00BBGGRR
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
  double labelCharWidth;
  double labelCharHeight;
  int32_t labelSizing;
  int32_t labelTypeface;  // SD's typeface, 0 for the PCL font's
  int32_t labelSymbolSet; // SD's symbol set ID, 0 for the bytes as Windows Latin 1
  int32_t labelWeight;    // SD's stroke weight (-7 to 7, 0 medium)
  int32_t labelItalic;    // SD's posture: upright 0  // what labelCharHeight measures: kLabelCell, kLabelCap or kLabelEm
  int32_t labelOrigin;
  double labelDirection;
  bool charFillOnce;
  bool pageDone;
  double rotation;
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
