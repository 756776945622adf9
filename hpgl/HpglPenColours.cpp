// Pen colours of HP-GL/2 inside a PCL job: NP and PC work on the PCL
// palette, which the pens share with PCL's colour commands.
#include <algorithm>
#include <cmath>

#include "host/kernel/Numbers.h"
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"
#include "raster/Colour.h"

namespace {

// Pens 0-7 of a new palette: white, black, red, green, yellow, blue,
// magenta, cyan (0x00BBGGRR); further pens black.
uint32_t DefaultPenColour(int32_t pen) {
  static constexpr uint32_t kPens[8] = {0xFFFFFF, 0x000000, 0x0000FF, 0x00FF00,
                                        0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};
  return pen >= 0 && pen < 8 ? kPens[pen] : 0x000000;
}

int32_t PaletteSize(const PclInterpreter* state) { return 1 << state->colour.palette.bits; }

uint8_t Component(double value) {
  return static_cast<uint8_t>(
      std::lround(std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 255.0)));
}

}  // namespace

bool UsesPclPalette(const PclInterpreter* state) {
  return IsEmbeddedHpgl(state) && state->colour.colourJob;
}

uint32_t PclPaletteColour(const PclInterpreter* state, int32_t pen) {
  const ColourPalette& p = state->colour.palette;
  return p.entries[static_cast<uint32_t>(pen) & ((1u << p.bits) - 1)];
}

// NP n: a palette of n pens (2-256, rounded up to a power of two; 8 without
// a parameter) in their default colours. Plain plot files keep the host's pens.
int HandleNP(PclInterpreter* state, const HpglInstruction* ins) {
  if (!IsEmbeddedHpgl(state)) return kOk;
  const int32_t count = ParamCount(ins) >= 1 ? ToInt32(Param(ins, 0)) : 8;
  if (count < 2 || count > 256) return kOk;  // out of range: ignored
  int32_t bits = 1;
  while ((1 << bits) < count) ++bits;
  SetPaletteBits(state, bits);
  for (int32_t i = 0; i < (1 << kMaxPaletteBits); ++i) SetPaletteColour(state, i, DefaultPenColour(i));
  return kOk;
}

// PC pen,red,green,blue inside PCL: sets that palette entry (components
// 0-255); PC pen alone gives the pen its default colour, PC alone all pens.
int SetEmbeddedPenColour(PclInterpreter* state, const HpglInstruction* ins) {
  const int count = ParamCount(ins);
  if (count == 0) {
    for (int32_t i = 0; i < PaletteSize(state); ++i) SetPaletteColour(state, i, DefaultPenColour(i));
    return kOk;
  }
  const int32_t pen = ToInt32(Param(ins, 0));
  if (pen < 0 || pen >= PaletteSize(state) || (count != 1 && count != 4)) return kOk;
  uint32_t colour = DefaultPenColour(pen);
  if (count == 4) {
    colour = 0;
    for (int k = 0; k < 3; ++k)
      colour |= uint32_t{Component(PenComponent(state, k, Param(ins, k + 1)))} << (8 * k);
  }
  SetPaletteColour(state, pen, colour);
  return kOk;
}

// CR black-red,white-red,black-green,white-green,black-blue,white-blue: the
// component values PC gives for no and full intensity of each primary; no
// parameters 0 to 255 each. A primary whose two references are equal is
// refused (the whole instruction is ignored).
int HandleCR(PclInterpreter* state, const HpglInstruction* ins) {
  double* range = state->hpgl.colourRange;
  const int count = ParamCount(ins);
  if (count == 0) {
    for (int k = 0; k < 3; ++k) {
      range[2 * k] = 0;
      range[2 * k + 1] = 255;
    }
    return kOk;
  }
  if (count != 6) return kOk;
  for (int i = 0; i < 6; i += 2) {
    const double low = Param(ins, i), high = Param(ins, i + 1);
    if (!std::isfinite(low) || !std::isfinite(high) || low == high) return kOk;
  }
  for (int i = 0; i < 6; ++i) range[i] = Param(ins, i);
  return kOk;
}

double PenComponent(const PclInterpreter* state, int k, double value) {
  const double low = state->hpgl.colourRange[2 * k], high = state->hpgl.colourRange[2 * k + 1];
  // Equal references only before the first entry defaults: the default range.
  if ((low == 0 && high == 255) || low == high) return value;
  if (!std::isfinite(value)) return 0;
  return std::clamp((value - low) * 255 / (high - low), 0.0, 255.0);
}
