// LB (labels) and what labels use: DT, SI, SR, SD, DI, DR, LO, CF, CP.
// Labels take the current PCL font unless SD names a typeface; heights are in dots.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "host/win/Win.h"
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"
#include "text/SymbolSetTables.h"
#include "text/Text.h"

namespace {

constexpr double kSrFactor = 0.2952726843239732;  // SR's own plotter-unit ratio
constexpr double kDotsPerPoint = 0.013888888888888888 * 300;
constexpr double kDotsPerCentimetre = 300 / 2.54;
constexpr double kPi = 3.14159265358979323846;

int32_t LabelFlags(int32_t origin) {
  int32_t flags = kTextLabel;
  if ((origin >= 4 && origin <= 6) || (origin >= 14 && origin <= 16)) flags |= kTextAlignCenter;
  if ((origin >= 7 && origin <= 9) || (origin >= 17 && origin <= 19)) flags |= kTextAlignRight;
  return flags;
}

// Moves the pen `along` dots in the label's direction and `down` dots across
// it (a line lower), as drawn: consecutive labels join up whatever their
// direction.
void MovePen(PclInterpreter* state, PointRecord* pen, double along, double down) {
  HpglState& hpgl = state->hpgl;
  PointRecord start = HpglPoint(pen->x, pen->y);
  const double angle = hpgl.labelDirection * kPi / 180;
  const double dx = along * std::cos(angle) + down * std::sin(angle);
  const double dy = along * std::sin(angle) - down * std::cos(angle);
  PointRecord end;
  if (TransformHpglPoints(state, &start, 1) == 1 &&
      UntransformHpglPoint(state, start.x + dx, start.y + dy, &end) == 1) {
    *pen = end;
    return;
  }
  pen->x += UnscaleHpglWidth(state, dx);
  pen->y += UnscaleHpglWidth(state, dy);
}

// A label object for `wide` (UTF-16, owned by the caller) at the pen.
int PrepareLabel(PclInterpreter* state, TextObject* label, char16_t* wide) {
  HpglState& hpgl = state->hpgl;
  int result = PrepareHpglRecord(label, sizeof *label, kKindText);
  if (result < 1) return result;
  label->font.size = sizeof(FontRecord);
  result = SelectFaceName(state, &label->font.logFont);
  if (result < 0) return result;
  if (hpgl.labelTypeface != 0) {
    SetTypefaceName(hpgl.labelTypeface, &label->font.logFont);
    label->font.logFont.lfWeight = hpgl.labelWeight >= 3 ? 700 : 400;
    label->font.logFont.lfItalic = hpgl.labelItalic != 0;
  }
  label->position = HpglPoint(hpgl.penPosition.x, hpgl.penPosition.y);
  SetHpglPen(state, &label->pen);
  SetHpglBrush(state, &label->brush);
  label->text = wide;
  label->height = hpgl.labelCharHeight;
  label->second = 0;
  label->flags = LabelFlags(hpgl.labelOrigin);
  if (hpgl.labelSizing == kLabelEm) label->height = -hpgl.labelCharHeight;
  if (hpgl.labelSizing == kLabelCap) {  // capitals as tall as asked: the em from the face's cap height
    double capPerEm = 0;
    result = VecMeasureCapHeight(label, &capPerEm);
    if (result != 1) return result;
    label->height = -hpgl.labelCharHeight / capPerEm;
  }
  return 1;
}

// Builds, measures and (on the requested page) adds one run of a label's
// text; the pen moves past it. `width` receives the run's width in dots.
int AddLabelRun(PclInterpreter* state, char16_t* wide, bool wanted, double* width) {
  HpglState& hpgl = state->hpgl;
  TextObject label;
  int result = PrepareLabel(state, &label, wide);
  if (result != 1) return result;
  *width = 0;
  result = VecMeasureText(state->drawing, &label, width);
  if (result != 1) return result;
  MovePen(state, &hpgl.penPosition, *width, 0);
  if (hpgl.charFillOnce) {
    hpgl.charFillOnce = false;
    label.flags |= kTextAfterCharFill;
  }
  if (!wanted) return 1;
  result = TransformHpglPoints(state, &label.position, 1);
  if (result != 1) return result;
  VecObjectRef reference{};
  result = VecAddObject(state->drawing, 0, kKindText, &label, &reference);
  if (result == 1 && hpgl.labelDirection != 0) {
    VecRotation rotation{0, 0, hpgl.labelDirection};
    result = VecRotateObject(state->drawing, &rotation, &reference, &label.position, 1);
  }
  return result;
}

// The label's text between control codes, converted and drawn as one run.
struct LabelRun {
  const char* begin;
  size_t length;
};

int DrawRun(PclInterpreter* state, LabelRun run, bool wanted, char16_t* wide,
            double* lastCharWidth) {
  if (run.length == 0) return 1;
  // A label is whole in its instruction: a UTF-8 sequence cut short ends with it.
  const int32_t symbolSet = state->hpgl.labelSymbolSet;
  const int count =
      symbolSet != 0
          ? DecodeSymbolSetText(symbolSet, reinterpret_cast<const uint8_t*>(run.begin),
                                static_cast<int32_t>(run.length), wide, nullptr)
          : MultiByteToWideChar(CP_ACP, 0, run.begin, static_cast<int>(run.length), wide,
                                static_cast<int>(run.length));
  if (count <= 0) return 1;
  wide[count] = 0;
  double width = 0;
  int result = AddLabelRun(state, wide, wanted, &width);
  if (result != 1) return result;
  // BS backs up by the last character drawn.
  TextObject last;
  char16_t one[2] = {wide[count - 1], 0};
  result = PrepareLabel(state, &last, one);
  if (result != 1) return result;
  return VecMeasureText(state->drawing, &last, lastCharWidth);
}

// One line: two cap heights for SI and SR sizes (the plotter's cell), the
// font's line spacing otherwise.
double LineSpacing(const HpglState& hpgl) {
  return hpgl.labelCharHeight * (hpgl.labelSizing == kLabelCap ? 2 : 1.2);
}

constexpr char kBackspace = 0x08, kLineFeed = 0x0A, kCarriageReturn = 0x0D;

}  // namespace

// LB text: drawn from the current position, which moves past it along the
// label direction. CR returns to the carriage-return point (where the label
// began, moved by each LF), LF moves one line down across the direction, BS
// backs up one character; SO, SI and other control codes are not drawn.
int HandleLB(PclInterpreter* state, const HpglInstruction* ins) {
  const size_t length = std::strlen(ins->text);
  if (length == 0) return 1;
  bool wanted = false;
  int result = BeginHpglObject(state, &wanted);
  if (result != 1) return result;
  auto* wide = static_cast<char16_t*>(KernelAlloc(2 * length + 2));
  if (!wide) return kNoMemory;
  HpglState& hpgl = state->hpgl;
  PointRecord carriageReturn = hpgl.penPosition;
  double lastCharWidth = 0;
  LabelRun run{ins->text, 0};
  for (size_t i = 0; i <= length && result == 1; ++i) {
    const char c = ins->text[i];
    if (c != 0 && static_cast<uint8_t>(c) >= 0x20) {
      ++run.length;
      continue;
    }
    result = DrawRun(state, run, wanted, wide, &lastCharWidth);
    run = LabelRun{ins->text + i + 1, 0};
    if (c == kCarriageReturn) {
      hpgl.penPosition = carriageReturn;
    } else if (c == kLineFeed) {
      const double line = LineSpacing(hpgl);
      MovePen(state, &hpgl.penPosition, 0, line);
      MovePen(state, &carriageReturn, 0, line);
    } else if (c == kBackspace) {
      MovePen(state, &hpgl.penPosition, -lastCharWidth, 0);
    }
  }
  KernelFree(wide);
  return result;
}

// DT t: the character after the mnemonic ends labels; DT; restores ETX.
int HandleDT(PclInterpreter* state, const HpglInstruction* ins) {
  const uint8_t terminator = static_cast<uint8_t>(ins->text[0]);
  state->hpgl.labelTerminator = terminator == ';' ? kEtx : terminator;
  return 1;
}

// SI width,height in centimetres; the height is that of the capitals.
int HandleSI(PclInterpreter* state, const HpglInstruction* ins) {
  if (ParamCount(ins) != 2) return 1;
  HpglState& hpgl = state->hpgl;
  hpgl.labelCharWidth = Param(ins, 0) * 0.0025;
  // Label heights are dots; a height that is not positive leaves it as it is.
  const double height = Param(ins, 1) * kDotsPerCentimetre;
  if (height > 0 && std::isfinite(height)) {
    hpgl.labelCharHeight = height;
    hpgl.labelSizing = kLabelCap;
  }
  return 1;
}

// SR width,height in percent of P2 - P1; the height is that of the capitals.
int HandleSR(PclInterpreter* state, const HpglInstruction* ins) {
  if (ParamCount(ins) != 2) return 1;
  HpglState& hpgl = state->hpgl;
  hpgl.labelCharWidth = (hpgl.scaleP2.x - hpgl.scaleP1.x) * Param(ins, 0) * 0.01 * kSrFactor;
  hpgl.labelCharHeight = (hpgl.scaleP2.y - hpgl.scaleP1.y) * Param(ins, 1) * 0.01 * kSrFactor;
  if (hpgl.labelCharHeight == 0) hpgl.labelCharHeight = 40;
  else hpgl.labelSizing = hpgl.labelCharHeight > 0 ? kLabelCap : kLabelCell;
  return 1;
}

// One comma-separated field of SD's text as a number; false when the field
// is empty or holds anything but a number and blanks.
// (No number runs on past a comma, so strtod stops inside the field.)
bool SdField(const char* begin, const char* end, double* value) {
  char* stop = nullptr;
  *value = std::strtod(begin, &stop);
  if (stop == begin || stop > end || !std::isfinite(*value)) return false;
  while (stop < end && (*stop == ' ' || (*stop >= '\t' && *stop <= '\r'))) ++stop;
  return stop == end;
}

// SD kind,value,...: kind,value pairs; the em height (kind 4, in points) or,
// for a fixed-spaced font without one, the pitch (kind 3, characters per
// inch: a 10-pitch font is 12 points) sizes the labels. A pair with a field
// that is not a number, and a last kind without its value, are ignored.
// Typeface (kind 7), weight (6) and posture (5) choose the face; the symbol
// set (kind 1, its ID: 14 is 0N, 590 is 18N UTF-8) decodes the text.
int HandleSD(PclInterpreter* state, const HpglInstruction* ins) {
  double pair[2] = {};
  double points = 0, pitch = 0, spacing = 0, posture = 0, weight = 0, typeface = 0;
  double symbolSet = 0;
  bool valid = true;
  size_t index = 0;
  for (const char* field = ins->text;; ++index) {
    const char* end = std::strchr(field, ',');
    if (!end) end = field + std::strlen(field);
    valid = SdField(field, end, &pair[index % 2]) && (valid || index % 2 == 0);
    if (index % 2 == 1 && valid) {
      if (pair[0] == 1) symbolSet = pair[1];
      if (pair[0] == 2) spacing = pair[1];
      if (pair[0] == 3) pitch = pair[1];
      if (pair[0] == 4) points = pair[1];
      if (pair[0] == 5) posture = pair[1];
      if (pair[0] == 6) weight = pair[1];
      if (pair[0] == 7) typeface = pair[1];
    }
    if (*end == 0) break;
    field = end + 1;
  }
  if (!(points > 0 && points < 1e5) && spacing == 0 && pitch > 0.001 && pitch < 1e5)
    points = 120 / pitch;
  if (points > 0 && points < 1e5) {
    state->hpgl.labelCharHeight = points * kDotsPerPoint;
    state->hpgl.labelSizing = kLabelEm;
  }
  // Symbol set, typeface, weight and posture: as given, or the defaults again.
  HpglState& hpgl = state->hpgl;
  hpgl.labelSymbolSet = symbolSet >= 1 && symbolSet < 32768 ? static_cast<int32_t>(symbolSet) : 0;
  hpgl.labelTypeface = typeface >= 1 && typeface < 65536 ? static_cast<int32_t>(typeface) : 0;
  hpgl.labelWeight = weight >= -7 && weight <= 7 ? static_cast<int32_t>(weight) : 0;
  hpgl.labelItalic = posture >= 1 && posture <= 2;
  return 1;
}

// DI / DR run,rise: label direction in degrees. A missing rise reads as 0.
int HandleDI(PclInterpreter* state, const HpglInstruction* ins) {
  const int count = ParamCount(ins);
  if (count == 0) return 1;
  const int32_t run = ToInt32(Param(ins, 0));
  const int32_t rise = count >= 2 ? ToInt32(Param(ins, 1)) : 0;
  // The full circle: a negative run turns labels past 90 degrees.
  state->hpgl.labelDirection =
      run == 0 && rise == 0 ? 90 : std::atan2(static_cast<double>(rise), run) * 180 / kPi;
  return 1;
}

int HandleLO(PclInterpreter* state, const HpglInstruction* ins) {
  if (ParamCount(ins) >= 1) state->hpgl.labelOrigin = ToInt32(Param(ins, 0));
  return 1;
}

int HandleCF(PclInterpreter* state) {
  state->hpgl.charFillOnce = true;
  return 1;
}

// CP spaces,lines: moves by character cells.
int HandleCP(PclInterpreter* state, const HpglInstruction* ins) {
  if (ParamCount(ins) != 2) return 1;
  HpglState& hpgl = state->hpgl;
  hpgl.penPosition.x += hpgl.labelCharWidth * Param(ins, 0);
  hpgl.penPosition.y += hpgl.labelCharHeight * Param(ins, 1);
  return 1;
}
