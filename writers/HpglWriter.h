// The HP-GL/2 writer: a plain plot file, "IN;PU;PA;" and then every object,
// scaled so that the drawing's shorter side spans 8636 plotter units
// (8.5 inches), pens picked by colour.
#pragma once

#include "host/records/Records.h"
#include "writers/LineStyle.h"
#include "writers/WriterOutput.h"

struct HpglWriterContext {
  WriterOutput out;
  double scale;         // plotter units per drawing unit
  int currentPen;       // pen last selected with SP, -1 none yet
  uint32_t pen1Colour = 0;  // pen 1 as PC last set it (black at the start)
  int currentLineType;  // pen style last written as LT, -1 none yet (or kOwnStyleWritten)
  int currentFillType;  // FT value last written, -1 none yet (or kOwnStyleWritten)
  WrittenLineStyle lineStyle;  // ends, joins, own dashes and hatches written
  double originX, originY;
  // Texts as labels instead of traced outlines, and the label state last
  // written (IN's defaults at the start of a page).
  bool textAsLabels = false;
  char labelFont[96] = {};    // SD
  char labelSize[80] = {};    // SI, empty while the fonts' own sizes are in force
  int labelOrigin = 1;        // LO
  double labelDirection = 0;  // DI, degrees
};

// One page of a plot file: "IN;PU;PA;" and the drawing's objects, scaled
// from its bounds; the context's pen and label state start afresh.
int WriteHpglPage(HpglWriterContext* context, VecDrawing* drawing);
// A text as an HP-GL/2 label: font and size (SD), the width of stretched
// characters (SI), direction (DI), origin (LO), position and the characters;
// SD, SI, DI and LO only when they change.
int WriteHpglLabel(HpglWriterContext* context, const TextObject* text);

// The eight default HP-GL/2 pen colours (0x00BBGGRR), pen 0 white, 1 black,
// then red, green, yellow, blue, magenta, cyan.
extern const uint32_t PenColorTable[8];

// Plotter units per drawing unit for a drawing's bounds; 0 when empty.
double HpglScaleOfBounds(const PointRecord& minimum, const PointRecord& maximum);

// Nearest whole plotter unit of a length, and the pair of a drawing point.
int32_t HpglUnits(const HpglWriterContext* context, double length);
int32_t HpglX(const HpglWriterContext* context, double x);
int32_t HpglY(const HpglWriterContext* context, double y);

int WriteHpglObject(VecDrawing* drawing, const ObjectHeader* object, void* context);
int WriteHpglAttributes(HpglWriterContext* context, const PenRecord* pen, const BrushRecord* brush);
int WriteHpglPath(HpglWriterContext* context, const PathRecord* path, const PenRecord* pen);
int WriteHpglBezier(HpglWriterContext* context, const PointRecord* points, const PenRecord* pen);
