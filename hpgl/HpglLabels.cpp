// LB (labels) and what labels use: DT, SI, SR, SD, AD, SS, SA, CS, CA, DI,
// DR, DV, ES, LO, LM, CF, CP, SM, TD.
// A label is laid out in its own frame: u along the label direction, v down
// across it, in dots from where it starts. Inside a PCL job the font kinds SD
// or AD leave out are the plotter's defaults (the stick font, 9 characters per
// inch, 11.5 points, Roman-8); a plain plot file's labels take the current
// PCL font unless SD or AD names a typeface. Heights are in dots.
#include <charconv>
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
// SI's width is the nominal character's: the em is this many widths wide.
constexpr double kEmsPerCharWidth = 1.905;
constexpr double kMaxSize = 1e6;  // dots; larger sizes are ignored
constexpr int32_t kSymbolSetRoman8Id = 8 * 32 + ('U' - 64);
constexpr int32_t kStickTypeface = 48;

bool Plausible(double size) { return size > 0 && size < kMaxSize; }

// Degrees on the page labels run at: DI's direction, turned with the
// coordinate system by RO.
double LabelAngle(const HpglState& hpgl) { return hpgl.labelDirection + hpgl.rotation; }

// One label font ready to draw: a text record holding the face and size,
// and the cell it spaces characters and lines by.
struct LabelFace {
  TextObject record;
  LabelFont font;  // as drawn: the defaults filled in
  double em;     // dots
  double cap;    // cap height, dots
  double cell;   // character cell width (CP, ES, LO 11-19), dots
  double line;   // line feed without ES, dots
};

int Measure(PclInterpreter* state, TextObject* record, const char16_t* text, double* width) {
  record->text = const_cast<char16_t*>(text);
  *width = 0;
  return VecMeasureText(state->drawing, record, width);
}

// The font a label draws with. Inside a PCL job what a definition leaves
// out takes the plotter's default: Roman-8, fixed spacing at 9 characters
// per inch, 11.5 points, upright, medium, the stick font. A fixed-spaced
// font is sized by its pitch alone, keeping its shape (the height is for
// proportional fonts): the stick font is 11.5 points at 9 pitch, the others
// 12 points at 10.
LabelFont DrawnFont(const PclInterpreter* state, const LabelFont& defined) {
  LabelFont font = defined;
  if (!IsEmbeddedHpgl(state)) return font;
  if (font.symbolSet == 0) font.symbolSet = kSymbolSetRoman8Id;
  if (font.spacing == 0) font.spacing = 1;
  if (font.typeface == 0) font.typeface = kStickTypeface + 1;
  if (font.spacing == 1) {
    if (font.pitch == 0) font.pitch = 9;
    font.points = (font.typeface == kStickTypeface + 1 ? 11.5 * 9 : 120) / font.pitch;
  }
  if (font.points == 0) font.points = 11.5;
  return font;
}

int PrepareFace(PclInterpreter* state, int alternate, LabelFace* face) {
  HpglState& hpgl = state->hpgl;
  face->font = DrawnFont(state, hpgl.labelFonts[alternate != 0]);
  const LabelFont& font = face->font;
  TextObject& record = face->record;
  int result = PrepareHpglRecord(&record, sizeof record, kKindText);
  if (result < 1) return result;
  record.font.size = sizeof(FontRecord);
  result = SelectFaceName(state, &record.font.logFont);
  if (result < 0) return result;
  if (font.typeface != 0) {
    SetTypefaceName(font.typeface - 1, font.spacing - 1, &record.font.logFont);
    record.font.logFont.lfWeight = StrokeWeightToWindowsWeight(font.weight);
    record.font.logFont.lfItalic = font.posture >= 1 && font.posture <= 2;
  }
  SetHpglPen(state, &record.pen);
  SetHpglBrush(state, &record.brush);
  record.flags = kTextLabel;
  double capPerEm = 0.7;
  result = VecMeasureCapHeight(&record, &capPerEm);
  if (result != 1) return result;
  if (capPerEm <= 0) capPerEm = 0.7;
  const bool fixedPitch = font.spacing == 1 && Plausible(font.pitch) && font.pitch > 0.01;
  record.second = 0;
  if (hpgl.labelSized) {
    face->cap = hpgl.labelCharHeight;
    face->em = face->cap / capPerEm;
    face->line = 2 * face->cap;
    record.height = -face->em;
  } else if (Plausible(font.points)) {
    face->em = font.points * kDotsPerPoint;
    face->cap = face->em * capPerEm;
    face->line = 1.2 * face->em;
    record.height = -face->em;
  } else {
    // The cell height of labels without a size; its em from a measurement.
    record.height = hpgl.labelCharHeight;
    double cellWidth = 0, emWidth = 0;
    result = Measure(state, &record, u"H", &cellWidth);
    record.height = -1000;
    if (result == 1) result = Measure(state, &record, u"H", &emWidth);
    if (result != 1) return result;
    face->em = emWidth > 0 ? 1000 * cellWidth / emWidth : hpgl.labelCharHeight;
    face->cap = face->em * capPerEm;
    face->line = 1.2 * hpgl.labelCharHeight;
    record.height = hpgl.labelCharHeight;
  }
  if (hpgl.labelSized && Plausible(hpgl.labelCharWidth)) {
    record.second = hpgl.labelCharWidth * kEmsPerCharWidth;
    face->cell = hpgl.labelCharWidth;
  } else if (fixedPitch) {
    // Characters as far apart as the pitch says, whatever the face's own.
    face->cell = 300 / font.pitch;
    double advance = 0;
    result = Measure(state, &record, u"M", &advance);
    if (result != 1) return result;
    if (advance > 0) record.second = face->em * face->cell / advance;
  } else {
    result = Measure(state, &record, u" ", &face->cell);
    if (result != 1) return result;
  }
  return 1;
}

// Bytes to UTF-16 (`wide`: count + 2 units): through the font's symbol set
// when it names one, else the code page. A label is whole in its
// instruction: a UTF-8 sequence cut short ends with it.
int ToWide(const LabelFont& font, const char* bytes, int count, char16_t* wide) {
  if (font.symbolSet == 0)
    return MultiByteToWideChar(CP_ACP, 0, bytes, count, wide, count);
  return DecodeSymbolSetText(font.symbolSet, reinterpret_cast<const uint8_t*>(bytes), count,
                             wide, nullptr);
}

// Where the label frame sits in the drawing.
struct Frame {
  PointRecord origin;  // drawing point of (0, 0)
  double c, s;         // the label direction
  bool placed;         // the origin could be transformed
};

PointRecord FramePoint(const Frame& frame, double u, double v) {
  return HpglPoint(frame.origin.x + u * frame.c + v * frame.s,
                   frame.origin.y + u * frame.s - v * frame.c);
}

// Unit steps in the frame: one character along the path (DV), one line feed.
struct Steps {
  double pathU, pathV, feedU, feedV;
};

Steps LabelSteps(const HpglState& hpgl) {
  static constexpr double kPath[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  const int path = hpgl.labelPath & 3;
  // Lines feed a quarter turn clockwise from the path, or the other way.
  const double turn = hpgl.labelLinesBack ? -1 : 1;
  return Steps{kPath[path][0], kPath[path][1], -kPath[path][1] * turn, kPath[path][0] * turn};
}

// LO in the frame: the column (left, centre, right) and row (bottom,
// middle, top) of the label box that sits on the point, and the half-cell
// step away from it of origins 11-19.
struct Origin {
  int column, row;  // 0, 1, 2; row 0 at the bottom
  double du, dv;
  bool penMoves;    // left origins leave the pen after the label
};

Origin LabelOrigin(int32_t code, const LabelFace& face) {
  int position = code >= 11 && code <= 19 ? code - 10 : code;
  if (position < 1 || position > 9) position = 1;  // 21 and unknown codes
  Origin origin{(position - 1) / 3, (position - 1) % 3, 0, 0, (position - 1) / 3 == 0};
  if (code >= 11 && code <= 19) {
    origin.du = (1 - origin.column) * face.cell / 2;
    origin.dv = (origin.row - 1) * face.cell / 2;
  }
  return origin;
}

// Whether placing a line needs its extent along the path.
bool NeedsExtents(const Origin& origin, int32_t path) {
  return path != 0 || origin.column != 0;
}

// The shift in the frame that puts a line (`reach` long along its path) on
// the point as its origin asks: along a horizontal path the column aligns
// the line and the row the capitals; along a vertical one the row aligns
// the column of characters (from the first's top to the last's baseline)
// and the column its cell width.
void AlignLine(const Origin& origin, int32_t path, double reach, const LabelFace& face,
               double* du, double* dv) {
  const double column = origin.column * 0.5, row = origin.row * 0.5;
  if (path == 0 || path == 2) {
    *du = path == 0 ? -column * reach : (1 - column) * reach;
    *dv = row * face.cap;
  } else {
    const double span = (reach > face.em ? reach - face.em : 0) + face.cap;  // first top to last baseline
    *du = -column * face.cell;
    *dv = path == 1 ? face.cap - (1 - row) * span : row * span;
  }
  *du += origin.du;
  *dv += origin.dv;
}

// One pass over a label: measuring (line extents) or drawing.
class LabelWalk {
 public:
  LabelWalk(PclInterpreter* state, const char* text, size_t length, char16_t* wide)
      : state_(state), text_(text), length_(length), wide_(wide) {}

  // `extents` receives (measuring) or gives (drawing) each line's extent
  // along the path; null when the origin does not need them.
  int Run(const Frame& frame, const Origin& origin, double* extents, bool draw, bool wanted) {
    HpglState& hpgl = state_->hpgl;
    alternate_ = hpgl.labelAlternate;
    int result = PrepareFace(state_, alternate_, &face_);
    if (result != 1) return result;
    u_ = v_ = crU_ = crV_ = 0;
    lineIndex_ = 0;
    reach_ = 0;
    const Steps steps = LabelSteps(hpgl);
    const bool perCharacter = hpgl.labelPath != 0 || hpgl.labelExtraWidth != 0;
    size_t runStart = 0, runLength = 0;
    for (size_t i = 0; i <= length_ && result == 1; ++i) {
      const uint8_t c = i < length_ ? static_cast<uint8_t>(text_[i]) : 0;
      if (i < length_ && (c >= 0x20 || hpgl.transparentData)) {
        if (runLength == 0) runStart = i;
        ++runLength;
        // One character at a time keeps a UTF-8 sequence whole.
        const bool continued = face_.font.symbolSet == kSymbolSetUtf8 && i + 1 < length_ &&
                               (static_cast<uint8_t>(text_[i + 1]) & 0xC0) == 0x80;
        if (!perCharacter || continued) continue;
      }
      if (runLength > 0) {
        result = DrawRun(frame, origin, extents, steps, runStart, runLength, draw, wanted);
        runLength = 0;
        if (result != 1 || c >= 0x20 || hpgl.transparentData) continue;
      }
      if (i == length_) break;
      result = ControlCode(c, steps, extents, draw);
    }
    if (result == 1 && extents && !draw) extents[lineIndex_] = reach_;
    hpgl.labelAlternate = alternate_;
    return result;
  }

  double u() const { return u_; }
  double v() const { return v_; }

 private:
  int DrawRun(const Frame& frame, const Origin& origin, const double* extents, const Steps& steps,
              size_t start, size_t length, bool draw, bool wanted) {
    HpglState& hpgl = state_->hpgl;
    const int count = ToWide(face_.font, text_ + start, static_cast<int>(length), wide_);
    if (count <= 0) return 1;
    wide_[count] = 0;
    // With transparent data, control codes (NUL included) and characters the
    // symbol set leaves undefined print as spaces.
    if (hpgl.transparentData)
      for (int k = 0; k < count; ++k)
        if (wide_[k] < 0x20 || wide_[k] == 0x7F || wide_[k] == 0xFFFF) wide_[k] = u' ';
    TextObject& label = face_.record;
    double width = 0;
    int result = Measure(state_, &label, wide_, &width);
    if (result != 1) return result;
    // Along a vertical path each character takes an em; ES adds cells.
    const bool vertical = steps.pathV != 0;
    double advance = (vertical ? face_.em : width) + hpgl.labelExtraWidth * face_.cell * count;
    if (!std::isfinite(advance)) advance = 0;
    // A character going left starts its own width back.
    const double back = steps.pathU < 0 ? width : 0;
    if (draw && wanted) {
      double du = 0, dv = 0;
      AlignLine(origin, hpgl.labelPath & 3, extents ? extents[lineIndex_] : 0, face_, &du, &dv);
      const double u = u_ - back + du;
      const double v = v_ + dv;
      label.position = FramePoint(frame, u, v);
      if (hpgl.charFillOnce) label.flags |= kTextAfterCharFill;
      VecObjectRef reference{};
      result = VecAddObject(state_->drawing, 0, kKindText, &label, &reference);
      label.flags &= ~kTextAfterCharFill;
      if (result == 1 && LabelAngle(hpgl) != 0) {
        VecRotation rotation{0, 0, LabelAngle(hpgl)};
        result = VecRotateObject(state_->drawing, &rotation, &reference, &label.position, 1);
      }
      if (result == 1) result = ClipTextToWindow(state_, &reference);
      if (result != 1) return result;
    }
    if (draw) hpgl.charFillOnce = false;
    u_ += advance * steps.pathU;
    v_ += advance * steps.pathV;
    lastAdvance_ = advance;
    const bool backspace = start + length < length_ && text_[start + length] == 0x08;
    if (count > 1 && backspace) {  // BS backs up by the last character alone
      char16_t last[2] = {wide_[count - 1], 0};
      result = Measure(state_, &label, last, &width);
      if (result != 1) return result;
      lastAdvance_ = (vertical ? face_.em : width) + hpgl.labelExtraWidth * face_.cell;
    }
    const double reach = (u_ - crU_) * steps.pathU + (v_ - crV_) * steps.pathV;
    if (reach > reach_) reach_ = reach;
    return 1;
  }

  int ControlCode(uint8_t c, const Steps& steps, double* extents, bool draw) {
    constexpr uint8_t kBackspace = 0x08, kLineFeed = 0x0A, kCarriageReturn = 0x0D,
                      kShiftOut = 0x0E, kShiftIn = 0x0F;
    HpglState& hpgl = state_->hpgl;
    if (c == kCarriageReturn) {
      u_ = crU_;
      v_ = crV_;
    } else if (c == kLineFeed) {
      const double line = face_.line * (1 + hpgl.labelExtraHeight);
      u_ += line * steps.feedU;
      v_ += line * steps.feedV;
      crU_ += line * steps.feedU;
      crV_ += line * steps.feedV;
      if (extents && !draw) extents[lineIndex_] = reach_;
      ++lineIndex_;
      reach_ = 0;
    } else if (c == kBackspace) {
      u_ -= lastAdvance_ * steps.pathU;
      v_ -= lastAdvance_ * steps.pathV;
    } else if ((c == kShiftOut || c == kShiftIn) && alternate_ != (c == kShiftOut)) {
      alternate_ = c == kShiftOut;
      return PrepareFace(state_, alternate_, &face_);
    }
    return 1;
  }

  PclInterpreter* state_;
  const char* text_;
  size_t length_;
  char16_t* wide_;
  LabelFace face_{};
  int alternate_ = 0;
  double u_ = 0, v_ = 0, crU_ = 0, crV_ = 0, lastAdvance_ = 0, reach_ = 0;
  size_t lineIndex_ = 0;
};

Frame LabelFrame(PclInterpreter* state) {
  const HpglState& hpgl = state->hpgl;
  Frame frame{HpglPoint(hpgl.penPosition.x, hpgl.penPosition.y), 1, 0, false};
  frame.placed = TransformHpglPoints(state, &frame.origin, 1) == 1;
  const double angle = LabelAngle(hpgl) * kPi / 180;
  frame.c = std::cos(angle);
  frame.s = std::sin(angle);
  return frame;
}

// Moves the pen to (u, v) of the frame; where the scaling cannot be
// inverted, by the same distances in plotter units.
void MovePenTo(PclInterpreter* state, const Frame& frame, double u, double v) {
  HpglState& hpgl = state->hpgl;
  const PointRecord drawn = FramePoint(frame, u, v);
  PointRecord pen;
  if (frame.placed && UntransformHpglPoint(state, drawn.x, drawn.y, &pen) == 1) {
    hpgl.penPosition = pen;
    return;
  }
  hpgl.penPosition.x += UnscaleHpglWidth(state, drawn.x - frame.origin.x);
  hpgl.penPosition.y += UnscaleHpglWidth(state, drawn.y - frame.origin.y);
}

}  // namespace

// LB text: drawn from the current position in the label direction and path.
// CR returns to the carriage-return point (where the label began, moved by
// each LF), LF moves one line, BS backs up one character, SO and SI switch
// to the alternate and standard fonts; other control codes are not drawn.
// LO places the label about the position: lines aligned one by one, the
// capitals' height for the rows; the pen ends after the label for left
// origins and stays put for the others.
int HandleLB(PclInterpreter* state, const HpglInstruction* ins) {
  const size_t length = ins->textLength > 0 ? static_cast<size_t>(ins->textLength)
                                            : std::strlen(ins->text);
  if (length == 0) return 1;
  bool wanted = false;
  int result = BeginHpglObject(state, &wanted);
  if (result != 1) return result;
  auto* wide = static_cast<char16_t*>(KernelAlloc(2 * length + 4));
  if (!wide) return kNoMemory;
  HpglState& hpgl = state->hpgl;
  const Frame frame = LabelFrame(state);
  const int32_t alternate = hpgl.labelAlternate;
  LabelFace first{};
  result = PrepareFace(state, alternate, &first);
  Origin origin = LabelOrigin(hpgl.labelOrigin, first);
  double* extents = nullptr;
  if (result == 1 && NeedsExtents(origin, hpgl.labelPath)) {
    size_t lines = 1;
    for (size_t i = 0; i < length; ++i) lines += ins->text[i] == '\n';
    extents = static_cast<double*>(KernelAlloc(lines * sizeof(double)));
    if (!extents) result = kNoMemory;
    LabelWalk measure(state, ins->text, length, wide);
    if (result == 1) result = measure.Run(frame, origin, extents, false, false);
    hpgl.labelAlternate = alternate;  // the drawing pass switches fonts again
  }
  LabelWalk walk(state, ins->text, length, wide);
  if (result == 1) result = walk.Run(frame, origin, extents, true, wanted);
  if (result == 1 && origin.penMoves) MovePenTo(state, frame, walk.u(), walk.v());
  KernelFree(extents);
  KernelFree(wide);
  return result;
}

void ResetLabelDefaults(PclInterpreter* state) {
  HpglState& hpgl = state->hpgl;
  std::memset(hpgl.labelFonts, 0, sizeof hpgl.labelFonts);
  hpgl.labelAlternate = 0;
  hpgl.labelSized = false;
  hpgl.labelExtraWidth = hpgl.labelExtraHeight = 0;
  hpgl.labelPath = 0;
  hpgl.labelLinesBack = false;
  hpgl.terminatorDrawn = false;
  hpgl.symbolChar = 0;
  hpgl.transparentData = false;
}

// DT t[,mode]: the character after the mnemonic ends labels; DT; restores
// ETX. Mode 0 draws the terminator as the label's last character.
int HandleDT(PclInterpreter* state, const HpglInstruction* ins) {
  const uint8_t terminator = static_cast<uint8_t>(ins->text[0]);
  HpglState& hpgl = state->hpgl;
  hpgl.labelTerminator = terminator == ';' || terminator == 0 ? kEtx : terminator;
  hpgl.terminatorDrawn = hpgl.labelTerminator != kEtx && ParamCount(ins) >= 1 &&
                         Param(ins, 0) == 0;
  return 1;
}

// SI width,height in centimetres: the nominal character's width and the
// capitals' height. SI alone goes back to the fonts' own sizes.
int HandleSI(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  if (ParamCount(ins) == 0) hpgl.labelSized = false;
  if (ParamCount(ins) != 2) return 1;
  // Sizes that are not positive leave things as they are (mirroring is not drawn).
  const double width = Param(ins, 0) * kDotsPerCentimetre;
  const double height = Param(ins, 1) * kDotsPerCentimetre;
  if (Plausible(height)) {
    hpgl.labelCharHeight = height;
    hpgl.labelCharWidth = Plausible(width) ? width : 0;
    hpgl.labelSized = true;
  }
  return 1;
}

// SR width,height in percent of P2 - P1, as SI's. Inside PCL, points that
// coincide (no IP or IR yet) stand for the picture frame's plot size, as they
// do for SC.
int HandleSR(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  if (ParamCount(ins) == 0) hpgl.labelSized = false;
  if (ParamCount(ins) != 2) return 1;
  double spanX = hpgl.scaleP2.x - hpgl.scaleP1.x, spanY = hpgl.scaleP2.y - hpgl.scaleP1.y;
  if (IsEmbeddedHpgl(state)) {
    const PointRecord plot = RotatedPlotPaper(state);
    if (spanX == 0) spanX = plot.x;
    if (spanY == 0) spanY = plot.y;
  }
  hpgl.labelCharWidth = spanX * Param(ins, 0) * 0.01 * kSrFactor;
  hpgl.labelCharHeight = spanY * Param(ins, 1) * 0.01 * kSrFactor;
  if (hpgl.labelCharHeight == 0) hpgl.labelCharHeight = 40;
  else hpgl.labelSized = Plausible(hpgl.labelCharHeight);
  if (!Plausible(hpgl.labelCharWidth)) hpgl.labelCharWidth = 0;
  return 1;
}

// One comma-separated field of SD's text as a number (read as the
// parameters are, whatever the locale); false when the field is empty or
// holds anything but a number and blanks.
bool SdField(const char* begin, const char* end, double* value) {
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (begin < end && blank(*begin)) ++begin;
  while (end > begin && blank(end[-1])) --end;
  const bool negative = begin < end && *begin == '-';
  if (begin < end && (*begin == '+' || *begin == '-')) ++begin;
  const auto parsed = std::from_chars(begin, end, *value, std::chars_format::fixed);
  if (parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(*value)) return false;
  if (negative) *value = -*value;
  return true;
}

bool InRange(double value, double low, double high) { return value >= low && value <= high; }

// SD / AD kind,value,...: the standard or alternate font. Kind 1 symbol set,
// 2 spacing, 3 pitch (a fixed-spaced font without a height takes it from its
// pitch: 10 pitch is 12 points), 4 height in points (the em), 5 posture,
// 6 stroke weight, 7 typeface. A pair with a field that is not a number or
// a value out of range, and a last kind without its value, are ignored; the
// kinds a definition leaves out go back to their defaults.
int DefineLabelFont(const char* text, LabelFont* font) {
  double pair[2] = {};
  LabelFont defined{};
  bool valid = true;
  size_t index = 0;
  for (const char* field = text;; ++index) {
    const char* end = std::strchr(field, ',');
    if (!end) end = field + std::strlen(field);
    valid = SdField(field, end, &pair[index % 2]) && (valid || index % 2 == 0);
    const double value = pair[1];
    if (index % 2 == 1 && valid) {
      // A kind that is not a small whole number is no kind at all.
      const bool kind = pair[0] == std::floor(pair[0]) && InRange(pair[0], 1, 7);
      switch (kind ? static_cast<int>(pair[0]) : 0) {
        case 1:
          if (InRange(value, 0, 65535)) defined.symbolSet = static_cast<int32_t>(value);
          break;
        case 2:
          if (value == 0 || value == 1) defined.spacing = static_cast<int32_t>(value) + 1;
          break;
        case 3:
          if (InRange(value, 0.01, 1e4)) defined.pitch = value;
          break;
        case 4:
          if (value > 0 && value < 1e5) defined.points = value;
          break;
        case 5:
          if (InRange(value, 0, 2)) defined.posture = static_cast<int32_t>(value);
          break;
        case 6:
          if (InRange(value, -7, 7)) defined.weight = static_cast<int32_t>(value);
          break;
        case 7:
          if (InRange(value, 0, 65535)) defined.typeface = static_cast<int32_t>(value) + 1;
          break;
        default:
          break;
      }
    }
    if (*end == 0) break;
    field = end + 1;
  }
  if (defined.points == 0 && defined.spacing == 1 && defined.pitch > 0)
    defined.points = 120 / defined.pitch;
  *font = defined;
  return 1;
}

int HandleSD(PclInterpreter* state, const HpglInstruction* ins) {
  return DefineLabelFont(ins->text, &state->hpgl.labelFonts[0]);
}

int HandleAD(PclInterpreter* state, const HpglInstruction* ins) {
  return DefineLabelFont(ins->text, &state->hpgl.labelFonts[1]);
}

// CS / CA set: the standard or alternate font's symbol set (32 x number +
// letter - 64); no parameter gives the default back.
int HandleCS(PclInterpreter* state, const HpglInstruction* ins, int alternate) {
  LabelFont& font = state->hpgl.labelFonts[alternate != 0];
  if (ParamCount(ins) == 0) font.symbolSet = 0;
  else if (InRange(Param(ins, 0), 0, 65535)) font.symbolSet = ToInt32(Param(ins, 0));
  return 1;
}

// SS / SA: labels draw with the standard or the alternate font.
int HandleSS(PclInterpreter* state, int alternate) {
  state->hpgl.labelAlternate = alternate;
  return 1;
}

// DV path[,line]: 0 right, 1 down, 2 left, 3 up; line 1 feeds lines to the
// other side. Other values are ignored.
int HandleDV(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  const int count = ParamCount(ins);
  const double path = count >= 1 ? Param(ins, 0) : 0;
  const double line = count >= 2 ? Param(ins, 1) : 0;
  if (!InRange(path, 0, 3) || !(line == 0 || line == 1)) return 1;
  hpgl.labelPath = ToInt32(path);
  hpgl.labelLinesBack = line == 1;
  return 1;
}

// ES width[,height]: character cells added after each character and lines
// added to each line feed (negative values close them up).
int HandleES(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  const int count = ParamCount(ins);
  const double width = count >= 1 ? Param(ins, 0) : 0;
  const double height = count >= 2 ? Param(ins, 1) : 0;
  if (!InRange(width, -100, 100) || !InRange(height, -100, 100)) return 1;
  hpgl.labelExtraWidth = width;
  hpgl.labelExtraHeight = height;
  return 1;
}

// LM mode[,row]: only mode 0 (one byte a character) is drawn; the others,
// for two-byte sets, are ignored.
int HandleLM(PclInterpreter*, const HpglInstruction*) {
  return 1;
}

// SMc: the character c is drawn centred at each point of later pen moves;
// SM; turns it off.
int HandleSM(PclInterpreter* state, const HpglInstruction* ins) {
  const uint8_t c = static_cast<uint8_t>(ins->text[0]);
  state->hpgl.symbolChar = c > 0x20 && c != ';' && c != 0x7F ? c : 0;
  return 1;
}

int DrawPointSymbol(PclInterpreter* state, PointRecord point) {
  HpglState& hpgl = state->hpgl;
  if (hpgl.symbolChar == 0) return 1;
  bool wanted = false;
  int result = BeginHpglObject(state, &wanted);
  if (result != 1 || !wanted) return result;
  LabelFace face{};
  result = PrepareFace(state, hpgl.labelAlternate, &face);
  if (result != 1) return result;
  const char symbol = static_cast<char>(hpgl.symbolChar);
  char16_t wide[3] = {};
  if (ToWide(face.font, &symbol, 1, wide) != 1) return 1;
  double width = 0;
  result = Measure(state, &face.record, wide, &width);
  if (result != 1) return result;
  Frame frame{point, 1, 0, false};
  result = TransformHpglPoints(state, &frame.origin, 1);
  if (result != 1) return result;
  const double angle = LabelAngle(hpgl) * kPi / 180;
  frame.c = std::cos(angle);
  frame.s = std::sin(angle);
  face.record.position = FramePoint(frame, -width / 2, face.cap / 2);
  VecObjectRef reference{};
  result = VecAddObject(state->drawing, 0, kKindText, &face.record, &reference);
  if (result == 1 && LabelAngle(hpgl) != 0) {
    VecRotation rotation{0, 0, LabelAngle(hpgl)};
    result = VecRotateObject(state->drawing, &rotation, &reference, &face.record.position, 1);
  }
  return result == 1 ? ClipTextToWindow(state, &reference) : result;
}

// TD mode: 1 draws a label's control codes as characters (CR, LF, BS, SO
// and SI included); 0 gives them their effect again. Other values are ignored.
int HandleTD(PclInterpreter* state, const HpglInstruction* ins) {
  const double mode = ParamCount(ins) >= 1 ? Param(ins, 0) : 0;
  if (mode == 0 || mode == 1) state->hpgl.transparentData = mode == 1;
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
  state->hpgl.charFillOnce = 1;
  return 1;
}

// CP spaces,lines: moves by character cells of the current font (ES
// included) along the label's path; positive lines go up, against the line
// feed. CP alone feeds one line.
int HandleCP(PclInterpreter* state, const HpglInstruction* ins) {
  const int count = ParamCount(ins);
  if (count != 0 && count != 2) return 1;
  HpglState& hpgl = state->hpgl;
  LabelFace face{};
  int result = PrepareFace(state, hpgl.labelAlternate, &face);
  if (result != 1) return result;
  const double spaces = count == 2 ? Param(ins, 0) : 0;
  const double lines = count == 2 ? Param(ins, 1) : -1;
  const double along = spaces * face.cell * (1 + hpgl.labelExtraWidth);
  const double across = -lines * face.line * (1 + hpgl.labelExtraHeight);
  if (!std::isfinite(along) || !std::isfinite(across)) return 1;
  const Steps steps = LabelSteps(hpgl);
  const Frame frame = LabelFrame(state);
  MovePenTo(state, frame, along * steps.pathU + across * steps.feedU,
            along * steps.pathV + across * steps.feedV);
  return 1;
}
