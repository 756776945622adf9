// What both writers add to a pen's colour and line type and a brush's fill
// type when a drawing carries more: line widths (PW, in mm), line ends,
// joins and the miter limit (LA), a pen's own dash pattern (UL, LT with its
// length in mm) and hatches with their own spacing and angle (FT 3 and 4).
// Pens and brushes without them write nothing more.
#pragma once

#include <cstdint>

#include "host/records/Records.h"
#include "writers/WriterOutput.h"

// In a writer's current line or fill type: the last one written was a text
// of this file, kept in WrittenLineStyle.
inline constexpr int kOwnStyleWritten = -2;

// The state an HP-GL/2 output holds beyond pen, line and fill type; IN's
// defaults at the start of a page.
struct WrittenLineStyle {
  uint8_t cap = kCapButt;
  uint8_t join = kJoinMiter;
  uint8_t miterLimit = 0;      // the pen record's code: 0 for 5
  char width[16] = "0";        // PW last written, mm ("0": the thinnest line)
  bool userPattern = false;    // UL8 holds a pattern of a pen's
  char lineType[256] = {};     // UL and LT last written for a pen's dashes
  char fillType[96] = {};      // FT last written for a hatch of its own
  uint16_t rasterOp = 0;       // MC in force: 0 merging off
};

// LA with what of `pen`'s ends, join and miter limit differs from the last;
// nothing for a null pen, which draws no line (a fill's pen keeps the line
// style in force, dashes too).
int WriteLineEnds(WriterOutput* out, WrittenLineStyle* written, const PenRecord& pen);

// PW with the width of what is drawn next, in mm (`mmPerUnit` per drawing
// unit), when it changes: a hatched fill's line width when the brush has
// hatches of its own spacing, otherwise the pen's. Widths a reader draws as
// its thinnest line (one dot) go out as PW0, which is also what it draws
// before any PW. Nothing for a null pen (a solid fill's).
int WritePenWidth(WriterOutput* out, WrittenLineStyle* written, const PenRecord& pen,
                  const BrushRecord* brush, double mmPerUnit);

// Whether the pen's dashes can go out as a line type: a visible pen, up to
// 20 entries with some length.
bool HasOwnDashes(const PenRecord& pen);
// The pen's dashes as LT (a fixed type whose pattern they are, otherwise
// UL 8's), adaptive when the pen says so, the pattern's length in mm
// (`mmPerUnit` per drawing unit); only when not already in force.
int WriteOwnDashes(WriterOutput* out, WrittenLineStyle* written, int* currentLineType,
                   const PenRecord& pen, double mmPerUnit);

// FT for `brush` when it changes: a hatch with a spacing as FT 3 or 4 with
// that spacing (`unitsPerDrawingUnit` current units per drawing unit) and
// angle, any other fill as FillTypeOfBrush gives it.
int WriteFillType(WriterOutput* out, WrittenLineStyle* written, int* currentFillType,
                  const BrushRecord& brush, const LOGBRUSH& logBrush, double unitsPerDrawingUnit);

// MC when the raster operation changes: a visible fill's, else the pen's.
int WriteRasterOp(WriterOutput* out, WrittenLineStyle* written, const PenRecord& pen,
                  const BrushRecord* brush);

