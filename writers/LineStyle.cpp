/*
 * Turns a pen and a brush into the HP-GL/2 commands for line ends, width, dashes, fill type and
 * raster operation, leaving out those whose setting is already in force. What the output last
 * received is kept in the caller's WrittenLineStyle and in two integers for line and fill type, so
 * these must belong to one output and start afresh with it. Own dashes and hatches are remembered
 * as text, with kOwnStyleWritten in the integer. WriteOwnDashes needs a yes from HasOwnDashes
 * first, for its array sizes and its divisions.
 */
#include "writers/LineStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "writers/WriterRules.h"

namespace {

constexpr int kMaxWrittenGaps = 20;  // UL's limit

// The fixed line types 1-8: dash, gap, ... in percent of the pattern.
struct FixedPattern {
  int count;
  double gaps[6];
};
// Row k is line type k + 1. Entries past the count are zero and are not compared.
constexpr FixedPattern kFixedPatterns[8] = {
    {2, {0, 100}},         {2, {50, 50}},         {2, {70, 30}},
    {4, {80, 10, 0, 10}},  {4, {70, 10, 10, 10}}, {6, {50, 10, 10, 10, 10, 10}},
    {6, {70, 10, 0, 10, 0, 10}}, {6, {50, 10, 10, 10, 0, 10}},
};

// Entries scaled so that the largest is 255, as a reader holds them.
void Normalised(const double* gaps, int count, int* out) {
  double largest = 0;
  for (int i = 0; i < count; ++i) largest = std::max(largest, gaps[i]);
  // Dashes of 7 and 3 give 255 and 109, the same as type 3's 70 and 30, so a match does not depend
  // on the pen's unit. The largest entry must be above 0.
  for (int i = 0; i < count; ++i) out[i] = static_cast<int>(std::lround(gaps[i] * 255 / largest));
}

// A number with up to three decimals, without trailing zeros.
void FormatNumber(char* buffer, size_t size, double value) {
  std::snprintf(buffer, size, "%.3f", value);
  char* end = buffer + std::strlen(buffer) - 1;
  while (*end == '0') *end-- = 0;
  // Three decimals are always printed, so the loop above stops at the point at the latest: 2.500
  // becomes 2.5, and 100.000 becomes 100, not 1.
  if (*end == '.') *end = 0;
  if (std::strcmp(buffer, "-0") == 0) std::strcpy(buffer, "0");
}

void Append(char* text, size_t size, const char* piece) {
  const size_t used = std::strlen(text);
  std::snprintf(text + used, size - used, "%s", piece);
}

// Writes `text` unless it is what was last written under `current`.
int WriteOwn(WriterOutput* out, char* last, size_t size, int* current, const char* text) {
  // Equal text alone is not enough: a plain type written in between replaces the mark, and the
  // same own style must then go out again.
  if (*current == kOwnStyleWritten && std::strcmp(last, text) == 0) return 1;
  *current = kOwnStyleWritten;
  std::snprintf(last, size, "%s", text);
  return WriteFormatted(out, "%s", text);
}

}  // namespace

int WriteLineEnds(WriterOutput* out, WrittenLineStyle* written, const PenRecord& pen) {
  if (pen.style == kPenNull) return 1;
  char text[48] = "";
  if (pen.cap != written->cap) {
    // LA 1: butt, square, (triangular,) round.
    const int code = pen.cap == kCapSquare ? 2 : pen.cap == kCapRound ? 4 : 1;
    std::snprintf(text, sizeof text, "1,%d", code);
  }
  if (pen.join != written->join) {
    // LA 2: mitered, (mitered/bevelled, triangular,) round, bevelled.
    const int code = pen.join == kJoinRound ? 4 : pen.join == kJoinBevel ? 5 : 1;
    char piece[16];
    std::snprintf(piece, sizeof piece, "%s2,%d", text[0] ? "," : "", code);
    Append(text, sizeof text, piece);
  }
  // A limit of 0 goes out as 5, the HP-GL/2 default. If only cap and join changed, both to round,
  // the command is LA1,4,2,4;
  if (pen.miterLimit != written->miterLimit) {
    char piece[16];
    std::snprintf(piece, sizeof piece, "%s3,%d", text[0] ? "," : "",
                  pen.miterLimit ? pen.miterLimit : 5);
    Append(text, sizeof text, piece);
  }
  if (!text[0]) return 1;
  written->cap = pen.cap;
  written->join = pen.join;
  written->miterLimit = pen.miterLimit;
  return WriteFormatted(out, "LA%s;", text);
}

int WritePenWidth(WriterOutput* out, WrittenLineStyle* written, const PenRecord& pen,
                  const BrushRecord* brush, double mmPerUnit) {
  double units;
  if (brush && brush->style == kBrushHatched && brush->hatchSpacing > 0)
    units = brush->hatchWidth;
  else if (pen.style != kPenNull)
    units = pen.width;
  else
    return 1;
  // Below a dot and a half a reader draws its thinnest line, one dot: PW0.
  // Up to a metre, wider than any page.
  constexpr double kThinnestMm = 1.5 * 25.4 / 300;
  const double mm = units * mmPerUnit;
  char text[sizeof written->width] = "0";
  // At 0.1 mm per unit a pen 2 wide gives PW0.2, while one 1 wide falls under the limit of 0.127
  // mm and gives PW0. A NaN fails this test too and stays 0.
  if (mm >= kThinnestMm) FormatNumber(text, sizeof text, std::fmin(mm, 1000.0));
  if (std::strcmp(text, written->width) == 0) return 1;
  std::memcpy(written->width, text, sizeof text);
  return WriteFormatted(out, "PW%s;", text);
}

bool HasOwnDashes(const PenRecord& pen) {
  if (pen.style == kPenNull) return false;
  const int count = pen.dashCount & ~kDashAdaptive;
  if (count < 1 || count > kMaxWrittenGaps) return false;
  if (!std::isfinite(pen.dashUnit) || !(pen.dashUnit > 0)) return false;
  // An all-zero pattern would make both the sum and the largest entry 0, and WriteOwnDashes
  // divides by each.
  for (int i = 0; i < count; ++i)
    if (pen.dashes[i]) return true;
  return false;
}

int WriteOwnDashes(WriterOutput* out, WrittenLineStyle* written, int* currentLineType,
                   const PenRecord& pen, double mmPerUnit) {
  const int count = pen.dashCount & ~kDashAdaptive;
  double gaps[kMaxWrittenGaps];
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += gaps[i] = pen.dashes[i];
  int own[kMaxWrittenGaps];
  Normalised(gaps, count, own);
  int type = 8;
  bool fixed = false;
  for (int k = 0; k < 8 && !fixed; ++k) {
    const FixedPattern& pattern = kFixedPatterns[k];
    if (pattern.count != count) continue;
    int theirs[6];
    Normalised(pattern.gaps, pattern.count, theirs);
    if (std::equal(own, own + count, theirs)) type = k + 1, fixed = true;
  }
  if (fixed && type == 8 && written->userPattern) {
    // UL 8 back to its fixed pattern, and LT again under it.
    written->userPattern = false;
    written->lineType[0] = 0;
    const int result = WriteFormatted(out, "UL8;");
    if (result != 1) return result;
  }
  char text[sizeof written->lineType] = "";
  char number[32];
  if (!fixed) {
    // UL 8 in percent of the pattern.
    Append(text, sizeof text, "UL8");
    // Dashes 3 and 1 match no fixed type. With a unit of 5 and 0.254 mm per drawing unit they give
    // UL8,75,25;LT8,5.08,1; where the final 1 marks the length as millimetres.
    for (int i = 0; i < count; ++i) {
      FormatNumber(number, sizeof number, gaps[i] * 100 / sum);
      Append(text, sizeof text, ",");
      Append(text, sizeof text, number);
    }
    Append(text, sizeof text, ";");
    written->userPattern = true;
  }
  FormatNumber(number, sizeof number, std::clamp(pen.dashUnit * sum * mmPerUnit, 0.001, 1e6));
  char piece[64];
  std::snprintf(piece, sizeof piece, "LT%s%d,%s,1;", pen.dashCount & kDashAdaptive ? "-" : "",
                type, number);
  Append(text, sizeof text, piece);
  return WriteOwn(out, written->lineType, sizeof written->lineType, currentLineType, text);
}

int WriteFillType(WriterOutput* out, WrittenLineStyle* written, int* currentFillType,
                  const BrushRecord& brush, const LOGBRUSH& logBrush, double unitsPerDrawingUnit) {
  const int fillType = FillTypeOfBrush(logBrush);
  const double spacing = brush.hatchSpacing * unitsPerDrawingUnit;
  // Only hatching (3) and cross-hatching (4) take a spacing and an angle. Spacing 10 at 10.16
  // plotter units gives FT3,101.6,45; at 45 degrees. Without a usable spacing the type goes out
  // alone below.
  if ((fillType == 3 || fillType == 4) && std::isfinite(spacing) && spacing > 0 &&
      std::isfinite(brush.hatchAngle)) {
    char text[96], number[32], angle[32];
    FormatNumber(number, sizeof number, std::clamp(spacing, 0.001, 1e9));
    FormatNumber(angle, sizeof angle, std::fmod(brush.hatchAngle, 360));
    std::snprintf(text, sizeof text, "FT%d,%s,%s;", fillType, number, angle);
    return WriteOwn(out, written->fillType, sizeof written->fillType, currentFillType, text);
  }
  if (fillType == *currentFillType) return 1;
  *currentFillType = fillType;
  return WriteFormatted(out, "FT%d;", fillType);
}

int WriteRasterOp(WriterOutput* out, WrittenLineStyle* written, const PenRecord& pen,
                  const BrushRecord* brush) {
  const uint16_t wanted = brush && brush->style != kBrushHollow ? brush->rasterOp : pen.rasterOp;
  // Without the kRasterOpSet bit the operation counts as 0 and is written as MC0. Nine bits are
  // compared, but only the low eight go into MC1.
  const uint16_t op = wanted & kRasterOpSet ? static_cast<uint16_t>(wanted & 0x1FF) : 0;
  if (op == written->rasterOp) return 1;
  written->rasterOp = op;
  return op ? WriteFormatted(out, "MC1,%d;", op & 0xFF) : WriteFormatted(out, "MC0;");
}
