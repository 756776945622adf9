// Line types, patterns, ends and joins: LT, UL, LA, and the pen record
// fields they give every line drawn.
#include <algorithm>
#include <cmath>

#include "host/kernel/Numbers.h"
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

// The fixed patterns 1-8: dash, gap, ... in percent of the pattern length
// (a dash of 0 is a dot).
struct FixedPattern {
  int32_t count;
  double gaps[6];
  int32_t penStyle;  // the nearest of the library's own styles
};
constexpr FixedPattern kFixedPatterns[8] = {
    {2, {0, 100}, kPenDot},
    {2, {50, 50}, kPenDash},
    {2, {70, 30}, kPenDash},
    {4, {80, 10, 0, 10}, kPenDashDot},
    {4, {70, 10, 10, 10}, kPenDashDot},
    {6, {50, 10, 10, 10, 10, 10}, kPenDashDotDot},
    {6, {70, 10, 0, 10, 0, 10}, kPenDashDotDot},
    {6, {50, 10, 10, 10, 0, 10}, kPenDashDotDot},
};

constexpr double kDefaultPatternPercent = 4;
constexpr double kDotsPerMm = 300 / 25.4;
// Pattern lengths are held within a page's reach: 10 m.
constexpr double kMaxPatternDots = 10000 * kDotsPerMm;

void SetLineType(HpglState& hpgl, int32_t type) {
  hpgl.style.lineType = type;
  if (type == kHpglLineDots) {
    hpgl.penStyle = kPenNull;
  } else if (type == 0) {
    hpgl.penStyle = kPenSolid;
  } else {
    hpgl.penStyle = kFixedPatterns[std::abs(type) - 1].penStyle;
  }
}

// LT's pattern length: percent of the diagonal (mode 0) or mm (mode 1).
// False for a length a plotter refuses.
bool ReadPatternLength(HpglStyleState& style, const HpglInstruction* ins) {
  const double length = Param(ins, 1);
  if (!std::isfinite(length) || length <= 0) return false;
  style.patternLength = length;
  style.patternInMm = ParamCount(ins) >= 3 && ToInt32(Param(ins, 2)) == 1;
  return true;
}

}  // namespace

double HpglDiagonalDots(const PclInterpreter* state) {
  const HpglState& hpgl = state->hpgl;
  const double diagonal =
      std::hypot(hpgl.scaleP2.x - hpgl.scaleP1.x, hpgl.scaleP2.y - hpgl.scaleP1.y) / kPlotterUnitsPerDot;
  // Without P1 and P2, a 10 x 7.5 inch plot's.
  return std::isfinite(diagonal) && diagonal > 0 ? diagonal : 12.5 * 300;
}

void ResetHpglLines(PclInterpreter* state) {
  HpglStyleState& style = state->hpgl.style;
  SetLineType(state->hpgl, 0);
  style.patternLength = kDefaultPatternPercent;
  style.patternInMm = 0;
  style.previousType = 0;
  style.previousLength = kDefaultPatternPercent;
  style.previousInMm = 0;
  for (HpglLinePattern& pattern : style.userTypes) pattern.count = 0;
  style.cap = kCapButt;
  style.join = kJoinMiter;
  style.miterLimit = 5;
}

void SetHpglLineStyle(const PclInterpreter* state, PenRecord* pen) {
  const HpglStyleState& style = state->hpgl.style;
  pen->cap = style.cap;
  pen->join = style.join;
  pen->miterLimit = style.miterLimit == 5 ? 0 : style.miterLimit;
  const int32_t type = style.lineType;
  if (type == 0 || type == kHpglLineDots) return;
  const int32_t index = std::abs(type) - 1;
  const HpglLinePattern& user = style.userTypes[index];
  const FixedPattern& fixed = kFixedPatterns[index];
  const int32_t count = user.count > 0 ? user.count : fixed.count;
  const double* gaps = user.count > 0 ? user.gaps : fixed.gaps;
  double sum = 0, largest = 0;
  for (int32_t i = 0; i < count; ++i) {
    sum += gaps[i];
    largest = std::max(largest, gaps[i]);
  }
  const double length = std::min(kMaxPatternDots, style.patternInMm
                                                      ? style.patternLength * kDotsPerMm
                                                      : style.patternLength / 100 * HpglDiagonalDots(state));
  if (!(sum > 0) || !(length > 0)) return;
  // Entries as bytes in units of the largest entry / 255.
  const double unit = largest / 255;
  for (int32_t i = 0; i < count; ++i) pen->dashes[i] = static_cast<uint8_t>(std::lround(gaps[i] / unit));
  pen->dashUnit = static_cast<float>(length * unit / sum);
  pen->dashCount = static_cast<uint8_t>(count | (type < 0 ? kDashAdaptive : 0));
}

// LT [type[,length[,mode]]]: a line type (negative: adaptive) and its pattern
// length; LT alone (or with more than six parameters) solid lines, LT99 the
// type LT alone replaced. A type out of range or a length of no size leaves
// everything as it was.
int HandleLT(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  HpglStyleState& style = hpgl.style;
  const int count = ParamCount(ins);
  if (count == 0 || count > 6) {
    if (style.lineType != 0) {
      style.previousType = style.lineType;
      style.previousLength = style.patternLength;
      style.previousInMm = style.patternInMm;
    }
    SetLineType(hpgl, 0);
    return 1;
  }
  const double value = Param(ins, 0);
  if (!std::isfinite(value)) return 1;
  const int32_t type = ToInt32(value);
  if (type == 99) {
    if (style.lineType == 0 && style.previousType != 0) {
      style.patternLength = style.previousLength;
      style.patternInMm = style.previousInMm;
      SetLineType(hpgl, style.previousType);
    }
    return 1;
  }
  if (type < -8 || type > 8) return 1;
  if (count >= 2 && !ReadPatternLength(style, ins)) return 1;
  SetLineType(hpgl, type == 0 ? kHpglLineDots : type);
  return 1;
}

// UL [index[,gap1,...,gap20]]: the pattern of line types +-index, its
// entries in percent (of their sum). UL index alone gives the type its
// fixed pattern again, UL alone every type. Negative entries, more than 20,
// or entries of no length refuse the instruction.
int HandleUL(PclInterpreter* state, const HpglInstruction* ins) {
  HpglStyleState& style = state->hpgl.style;
  const int count = ParamCount(ins);
  if (count == 0) {
    for (HpglLinePattern& pattern : style.userTypes) pattern.count = 0;
    return 1;
  }
  const int32_t index = ToInt32(Param(ins, 0));
  if (index < 1 || index > kHpglUserLineTypes || count - 1 > kHpglMaxLineGaps) return 1;
  HpglLinePattern pattern{};
  double sum = 0;
  for (int i = 1; i < count; ++i) {
    const double gap = Param(ins, i);
    if (!std::isfinite(gap) || gap < 0) return 1;
    pattern.gaps[i - 1] = gap;
    sum += gap;
  }
  if (count > 1 && !(sum > 0 && std::isfinite(sum))) return 1;
  pattern.count = count - 1;
  style.userTypes[index - 1] = pattern;
  return 1;
}

// LA [kind,value,...]: line ends (kind 1: butt, square, triangular, round),
// joins (kind 2: mitered, mitered/beveled, triangular, round, beveled, none)
// and the miter limit (kind 3). Cairo has no triangles: triangular ends and
// joins are drawn round, joins of "none" beveled. LA alone: the defaults.
int HandleLA(PclInterpreter* state, const HpglInstruction* ins) {
  HpglStyleState& style = state->hpgl.style;
  const int count = ParamCount(ins);
  if (count == 0) {
    style.cap = kCapButt;
    style.join = kJoinMiter;
    style.miterLimit = 5;
    return 1;
  }
  for (int i = 0; i + 1 < count; i += 2) {
    const int32_t kind = ToInt32(Param(ins, i));
    const double value = Param(ins, i + 1);
    if (!std::isfinite(value)) continue;
    const int32_t code = ToInt32(value);
    switch (kind) {
      case 1: {
        static constexpr uint8_t kCaps[] = {kCapButt, kCapSquare, kCapRound, kCapRound};
        if (code >= 1 && code <= 4) style.cap = kCaps[code - 1];
        break;
      }
      case 2: {
        static constexpr uint8_t kJoins[] = {kJoinMiter, kJoinMiter, kJoinRound,
                                             kJoinRound, kJoinBevel, kJoinBevel};
        if (code >= 1 && code <= 6) style.join = kJoins[code - 1];
        break;
      }
      case 3:
        style.miterLimit = static_cast<uint8_t>(std::clamp(value, 1.0, 255.0));
        break;
      default:
        break;
    }
  }
  return 1;
}
