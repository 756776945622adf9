// Internals of the HP-GL/2 interpreter: the instruction record, the parser,
// the handlers (named by mnemonic) and the steps every drawing handler shares.
#pragma once

#include <cstdint>

#include "host/records/Records.h"
#include "host/vector/Vector.h"
#include "host/records/Result.h"

struct HpglState;
struct PclInterpreter;

enum class HpglCode : int32_t {
  kNone = 0,
  AA, AR, BR, BZ, CF, CI, CP, DF, DI, DR, DT, EA, ER, EW, FT, IN, IP, IR,
  LB, LO, LT, NP, PA, PC, PD, PE, PG, PR, PU, RA, RO, RR, SC, SD, SI, SP, SR, TR, WG,
  EP, FP, PM, PW, WU, LA, UL, RF,
  AD, CA, CS, DV, ES, LM, SA, SM, SS, TD, CR, IW, PS, MC,
};

// One parse result, reused for every instruction of a run.
struct HpglInstruction {
  HpglCode code;
  VecArray params;  // doubles
  char* text;       // LB, SD, PE and DT text; as long as the whole HP-GL/2 text plus one
  int32_t textLength;  // bytes of an LB text, which may hold zero bytes (TD1); 0: up to its first zero
};

inline constexpr uint8_t kEtx = 0x03;

// Plotter units per dot without user scaling (1016 / 300 to three decimals).
inline constexpr double kPlotterUnitsPerDot = 3.386;

// Reads one instruction at `position` (index `index` of the whole text):
// the number of characters consumed, 0 at the terminating zero byte, or the
// negative result of a failed parameter append.
[[nodiscard]] int ParseHpglInstruction(PclInterpreter* state, const char* position,
                         HpglInstruction* instruction, int32_t index);

// Whether the coordinates (and integers) of an instruction have integer
// parts within +-(2^30 - 1), the reach of HP-GL/2 numbers; a plotter
// ignores an instruction with one beyond it (clamped kinds are clamped).
bool HpglNumbersInRange(const HpglInstruction* ins);

// Parameter access.
inline int ParamCount(const HpglInstruction* ins) { return ins->params.count; }
inline double Param(const HpglInstruction* ins, int i) {
  return static_cast<const double*>(ins->params.data)[i];
}

// Entry defaults, applied on entry into HP-GL/2 mode and by IN.
[[nodiscard]] int DispatchHpglInstruction(PclInterpreter* state, const HpglInstruction* ins);

// --- Shared emission steps ----------------------------------------------------

[[nodiscard]] int IsEmbeddedHpgl(const PclInterpreter* state);
// The first steps of every object: marks the page as holding content, and
// on the requested page ensures the drawing layer. `wanted` tells whether the
// object is made (only on the requested page). 1, or the layer's failure.
[[nodiscard]] int BeginHpglObject(PclInterpreter* state, bool* wanted);
// Zeroes a record, prepares it with the library and sets its size and kind.
[[nodiscard]] int PrepareHpglRecord(void* record, int32_t size, int32_t kind);
void SetHpglPen(const PclInterpreter* state, PenRecord* pen);
void SetHpglBrush(const PclInterpreter* state, BrushRecord* brush);
// The colour the selected pen draws and fills with.
uint32_t HpglPenColor(const PclInterpreter* state);
// The colour table entry of the selected pen.
uint32_t SelectedPenTableColor(const PclInterpreter* state);
PointRecord HpglPoint(double x, double y);

// --- Scaling --------------------------------------------------------------

[[nodiscard]] int TransformHpglPoints(PclInterpreter* state, PointRecord* points, int32_t count);
// The inverse of the transform for one drawing point; -9 when the scaling
// cannot be inverted.
[[nodiscard]] int UntransformHpglPoint(PclInterpreter* state, double x, double y, PointRecord* point);
double ScaleHpglLength(PclInterpreter* state, double length);
// The PCL cursor and the HP-GL/2 pen position stand for the same place.
void PenPositionFromCursor(PclInterpreter* state);
void CursorFromPenPosition(PclInterpreter* state);
// The picture frame a plot inside PCL is drawn in (dots, y down): where
// ESC * c 0 T anchored it and ESC * c # X / Y sized it, else the logical
// page from the default top margin, as tall as the default text length;
// and the plot size (plotter units) that fills it, ESC * c # K / L or the
// frame's own.
struct PictureFrame {
  double left, top, width, height;
  double plotWidth, plotHeight;
};
PictureFrame PictureFrameOf(const PclInterpreter* state);
double UnscaleHpglWidth(PclInterpreter* state, double width);
// The transform mirrors the plot (an inverted range or a negative point
// factor), so counterclockwise sweeps run clockwise on the page.
bool HpglMirrored(const PclInterpreter* state);
// A direction in current units (degrees counterclockwise from +x) on the page.
double HpglDrawingAngle(const PclInterpreter* state, double degrees);

// --- Paper, rotation and window (HpglWindow.cpp) ---------------------------

// The paper plotter units lie on: inside PCL the plot size that fills the
// picture frame, else the paper PS gave (0 by 0 without one).
PointRecord PlotPaper(const PclInterpreter* state);
// The paper's corner opposite the origin in the current rotation.
PointRecord RotatedPlotPaper(const PclInterpreter* state);
// Plotter units of the rotated coordinate system to the paper's.
PointRecord RotateToPaper(const PclInterpreter* state, PointRecord point);
// P1 and P2 to the corners of the paper PS gave, in the current rotation.
void ApplyPlotSizeDefaults(PclInterpreter* state);
// Adds a drawing object (transformed to dots) within the soft-clip window:
// what reaches past the window's edge is cut there (curves stay curves,
// fills become polygons).
[[nodiscard]] int AddHpglObject(PclInterpreter* state, int32_t kind, const void* object);
// A text just added, within the window: deleted when wholly outside, and
// when across the edge replaced by its glyph outlines cut at the edge.
[[nodiscard]] int ClipTextToWindow(PclInterpreter* state, VecObjectRef* reference);

// --- Point buffer and line work ---------------------------------------------

[[nodiscard]] int EnsurePointBuffer(PclInterpreter* state, int32_t points);
[[nodiscard]] int EmitHpglPolyline(PclInterpreter* state, int32_t count);
int32_t DecodeEncodedNumber(const uint8_t* chars, int sevenBit, int32_t* value, int32_t* used);

// --- Polygon mode ------------------------------------------------------------

bool InPolygonMode(const PclInterpreter* state);
// Adds a figure piece: points[0] is where it starts (it joins the open figure
// when that ends there), the rest are ends of `type` (line or Bezier) in
// current units; `closed` closes the figure with its edge.
[[nodiscard]] int AddPolygonPoints(PclInterpreter* state, const PointRecord* points, int32_t count,
                                   uint8_t type, bool closed);
// An arc about `centre` from `start` by `sweep` degrees in chords of `chord` degrees.
[[nodiscard]] int AddPolygonArc(PclInterpreter* state, PointRecord centre, PointRecord start,
                                double sweep, double chord, bool closed);
void ClearPolygon(PclInterpreter* state);
void ReleasePolygon(PclInterpreter* state);

// --- Handlers ---------------------------------------------------------------

[[nodiscard]] int HandleIN(PclInterpreter* state);
[[nodiscard]] int HandleDF(PclInterpreter* state);
[[nodiscard]] int HandlePG(PclInterpreter* state);
[[nodiscard]] int HandleSP(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleLT(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleLA(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleUL(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleRF(PclInterpreter* state, const HpglInstruction* ins);
// Line types, ends and joins back to their defaults (IN, DF, the first entry).
void ResetHpglLines(PclInterpreter* state);
// The pen record's ends, joins and dashes for the current line type.
void SetHpglLineStyle(const PclInterpreter* state, PenRecord* pen);
// The P1-P2 diagonal in drawing units, which relative widths and pattern
// lengths are percentages of.
double HpglDiagonalDots(const PclInterpreter* state);
// Gives back the RF patterns.
void ReleaseRasterFills(PclInterpreter* state);
[[nodiscard]] int HandlePC(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandlePW(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleWU(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleNP(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleCR(PclInterpreter* state, const HpglInstruction* ins);
// PC's component `k` (0 red, 1 green, 2 blue) scaled from the CR range to 0-255
// (unclamped while the range is the default 0-255).
double PenComponent(const PclInterpreter* state, int k, double value);
// Pens of HP-GL/2 inside a PCL colour job take the PCL palette's colours.
bool UsesPclPalette(const PclInterpreter* state);
uint32_t PclPaletteColour(const PclInterpreter* state, int32_t pen);
[[nodiscard]] int SetEmbeddedPenColour(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleRO(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandlePS(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleIW(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleMC(PclInterpreter* state, const HpglInstruction* ins);

[[nodiscard]] int HandleSC(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleIP(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleIR(PclInterpreter* state, const HpglInstruction* ins);

[[nodiscard]] int HandlePU(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandlePD(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandlePA(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandlePR(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleBezier(PclInterpreter* state, const HpglInstruction* ins, int relative);  // BZ, BR

[[nodiscard]] int HandlePE(PclInterpreter* state, const HpglInstruction* ins);

[[nodiscard]] int HandleArc(PclInterpreter* state, const HpglInstruction* ins, int relative);  // AA, AR
[[nodiscard]] int HandleCI(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleWedge(PclInterpreter* state, const HpglInstruction* ins, int edgeOnly);  // WG, EW

[[nodiscard]] int HandleRectangle(PclInterpreter* state, const HpglInstruction* ins, int relative,
                    int edgeOnly);  // RA, RR, EA, ER
[[nodiscard]] int HandleFT(PclInterpreter* state, const HpglInstruction* ins);
// FT 11: the RF pattern `index` as the fill, in its pens' colours or (with
// `inPen`) the selected pen's.
[[nodiscard]] int SetRasterFill(PclInterpreter* state, int32_t index, bool inPen);
[[nodiscard]] int HandleTR(PclInterpreter* state, const HpglInstruction* ins);

[[nodiscard]] int HandlePM(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleFP(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleEP(PclInterpreter* state);

[[nodiscard]] int HandleLB(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleDT(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleSI(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleSR(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleSD(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleDI(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleLO(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleCF(PclInterpreter* state);
[[nodiscard]] int HandleCP(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleAD(PclInterpreter* state, const HpglInstruction* ins);  // SD's twin
[[nodiscard]] int HandleCS(PclInterpreter* state, const HpglInstruction* ins, int alternate);  // CS, CA
[[nodiscard]] int HandleSS(PclInterpreter* state, int alternate);  // SS, SA
[[nodiscard]] int HandleDV(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleES(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleLM(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleSM(PclInterpreter* state, const HpglInstruction* ins);
[[nodiscard]] int HandleTD(PclInterpreter* state, const HpglInstruction* ins);
// The label settings IN and DF give: fonts, ES, DV, the DT mode, SM, TD, SI.
void ResetLabelDefaults(PclInterpreter* state);
// SM's symbol centred on a point of a pen move (current units); 1 when
// symbol mode is off.
[[nodiscard]] int DrawPointSymbol(PclInterpreter* state, PointRecord point);
