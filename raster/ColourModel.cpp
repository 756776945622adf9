// The colour model: simple colour, configure image data, palette entries,
// the foreground colour and the palette stack.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/kernel/Numbers.h"
#include "pcl/PclInterpreter.h"
#include "raster/Colour.h"

namespace {

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// The eight colours of a 3-bit palette, bit 0 the first primary: RGB starts
// at black, CMY (ink) at white.
uint32_t PrimaryColour(int32_t index, bool cmy) {
  uint32_t r = index & 1 ? 255 : 0, g = index & 2 ? 255 : 0, b = index & 4 ? 255 : 0;
  if (cmy) r = 255 - r, g = 255 - g, b = 255 - b;
  return Rgb(r, g, b);
}

void DefaultPalette(ColourState& c, int32_t bits) {
  c.palette.bits = bits;
  const int32_t size = 1 << bits;
  for (int32_t i = 0; i < (1 << kMaxPaletteBits); ++i) c.palette.entries[i] = kBlack;
  if (bits == 1) {
    c.palette.entries[0] = kWhite;
    c.palette.entries[1] = kBlack;
  } else if (c.kcmy) {
    // Bit 0 black ink over the three colour inks.
    for (int32_t i = 0; i < size; ++i)
      c.palette.entries[i] = i & 1 ? kBlack : PrimaryColour(i >> 1, true);
  } else {
    for (int32_t i = 0; i < std::min(size, 8); ++i) c.palette.entries[i] = PrimaryColour(i, c.cmy);
  }
}

void NewModel(PclInterpreter* state, int32_t cmy, int32_t encoding, int32_t bits, int32_t planes,
              int32_t kcmy) {
  ColourState& c = state->colour;
  c.colourJob = true;
  c.cmy = cmy;
  c.encoding = encoding;
  c.planes = planes;
  c.kcmy = kcmy;
  c.bitsPerPrimary = encoding == kDirectByPixel ? 8 : 1;
  DefaultPalette(c, bits);
  c.foreground = kBlack;
  c.component[0] = c.component[1] = c.component[2] = 0;
  state->raster.pixelBytes = ColourRows(state) ? 3 : 0;
}

}  // namespace

void SimpleColour(PclInterpreter* state, int32_t mode) {
  switch (mode) {
    case 1: NewModel(state, 0, kIndexedByPlane, 1, 1, 0); break;
    case 3: NewModel(state, 0, kIndexedByPlane, 3, 3, 0); break;
    case -3: NewModel(state, 1, kIndexedByPlane, 3, 3, 0); break;
    case -4: NewModel(state, 1, kIndexedByPlane, 4, 4, 1); break;
    default: break;  // other values are ignored
  }
}

void ConfigureColour(PclInterpreter* state, const uint8_t* data, int32_t length) {
  if (length < 6) return;
  const int32_t space = data[0], encoding = data[1], index = data[2];
  const int32_t r = data[3], g = data[4], b = data[5];
  const int32_t cmy = space == 1 ? 1 : 0;
  switch (encoding) {
    case kIndexedByPlane:
      if (index >= 1 && index <= kMaxPaletteBits) NewModel(state, cmy, encoding, index, index, 0);
      break;
    case kIndexedByPixel:
      if (index == 1 || index == 2 || index == 4 || index == 8)
        NewModel(state, cmy, encoding, index, 1, 0);
      break;
    case kDirectByPlane:
      if (r == 1 && g == 1 && b == 1) NewModel(state, cmy, encoding, 3, 3, 0);
      break;
    case kDirectByPixel:
      if (r == 8 && g == 8 && b == 8) NewModel(state, cmy, encoding, 3, 1, 0);
      break;
    default: break;  // an encoding we do not know leaves the model as it was
  }
}

void SetColourComponent(PclInterpreter* state, int32_t which, double value) {
  if (which >= 0 && which < 3 && std::isfinite(value)) state->colour.component[which] = value;
}

void AssignPaletteEntry(PclInterpreter* state, int32_t index) {
  ColourState& c = state->colour;
  // An index outside the palette is ignored; the components are used up.
  if (index >= 0 && index < (1 << c.palette.bits)) {
    // Components run from 0 to the largest value of the primary's bits.
    const double top = c.bitsPerPrimary >= 8 ? 255 : (1 << c.bitsPerPrimary) - 1;
    uint32_t v[3];
    for (int k = 0; k < 3; ++k) {
      const double unit = std::clamp(c.component[k] / top, 0.0, 1.0);
      v[k] = static_cast<uint32_t>(std::lround((c.cmy ? 1 - unit : unit) * 255));
    }
    c.palette.entries[index] = Rgb(v[0], v[1], v[2]);
  }
  c.component[0] = c.component[1] = c.component[2] = 0;
}

void SelectForeground(PclInterpreter* state, int32_t index) {
  ColourState& c = state->colour;
  if (index >= 0 && index < (1 << c.palette.bits)) c.foreground = c.palette.entries[index];
}

void SetPaletteBits(PclInterpreter* state, int32_t bits) {
  state->colour.colourJob = true;
  state->colour.palette.bits = bits;
}

void SetPaletteColour(PclInterpreter* state, int32_t index, uint32_t colour) {
  state->colour.colourJob = true;
  state->colour.palette.entries[index] = colour;
}

void PushPopPalette(PclInterpreter* state, int32_t operation) {
  ColourState& c = state->colour;
  if (operation == 0 && c.stackDepth < kPaletteStackDepth) {
    c.stack[c.stackDepth++] = c.palette;
  } else if (operation == 1 && c.stackDepth > 0) {
    c.palette = c.stack[--c.stackDepth];
  }
}

uint32_t ForegroundColour(const PclInterpreter* state) { return state->colour.foreground; }

uint32_t PaletteColour(const PclInterpreter* state, int32_t index) {
  const ColourPalette& p = state->colour.palette;
  return p.entries[index & ((1 << p.bits) - 1)];
}

bool ColourRows(const PclInterpreter* state) {
  const ColourState& c = state->colour;
  return c.colourJob && !(c.encoding == kIndexedByPlane && c.planes == 1);
}

void ResetColour(PclInterpreter* state, ResetKind kind) {
  if (kind != ResetKind::kPrinter) return;
  ColourState& c = state->colour;
  ReleaseColourPlanes(state);
  c.colourJob = false;
  c.cmy = 0;
  c.encoding = kIndexedByPlane;
  c.planes = 1;
  c.kcmy = 0;
  c.bitsPerPrimary = 1;
  DefaultPalette(c, 1);
  c.foreground = kBlack;
  c.component[0] = c.component[1] = c.component[2] = 0;
  c.stackDepth = 0;
  state->raster.pixelBytes = 0;
}
