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

// Light 0-1 of a component between its references.
double Unit(const ColourState& c, int k, double v) {
  return std::clamp((v - c.low[k]) / (c.high[k] - c.low[k]), 0.0, 1.0);
}

void BuildChannels(ColourState& c) {
  for (int k = 0; k < 3; ++k)
    for (int v = 0; v < 256; ++v)
      c.channel[k][v] = static_cast<uint8_t>(std::lround(Unit(c, k, v) * 255));
}

// The default references of a primary of `bits` bits: RGB from black 0 to
// white 2^bits - 1, CMY the other way round; L*a*b* 0 to 100 and -127 to 100.
void DefaultReferences(ColourState& c, const int32_t bits[3]) {
  constexpr double kLab[3][2] = {{0, 100}, {-127, 100}, {-127, 100}};
  for (int k = 0; k < 3; ++k) {
    const double top = (1 << std::clamp(bits[k], 1, 16)) - 1;
    c.low[k] = c.lab ? kLab[k][0] : c.cmy ? top : 0;
    c.high[k] = c.lab ? kLab[k][1] : c.cmy ? 0 : top;
  }
}

void NewModel(PclInterpreter* state, int32_t cmy, int32_t encoding, int32_t bits, int32_t planes,
              int32_t kcmy, const int32_t primaryBits[3], int32_t lab = 0) {
  ColourState& c = state->colour;
  c.colourJob = true;
  c.cmy = cmy;
  c.encoding = encoding;
  c.planes = planes;
  c.kcmy = kcmy;
  c.lab = lab;
  DefaultReferences(c, primaryBits);
  BuildChannels(c);
  DefaultPalette(c, bits);
  c.foreground = kBlack;
  c.component[0] = c.component[1] = c.component[2] = 0;
  state->raster.pixelBytes = ColourRows(state) ? 3 : 0;
}

SavedPalette Save(const ColourState& c, int32_t id) {
  SavedPalette saved{};
  saved.id = id;
  saved.cmy = c.cmy;
  saved.encoding = c.encoding;
  saved.lab = c.lab;
  std::memcpy(saved.low, c.low, sizeof(saved.low));
  std::memcpy(saved.high, c.high, sizeof(saved.high));
  saved.kcmy = c.kcmy;
  saved.planes = c.planes;
  saved.palette = c.palette;
  return saved;
}

void Restore(PclInterpreter* state, const SavedPalette& saved) {
  ColourState& c = state->colour;
  c.cmy = saved.cmy;
  c.encoding = saved.encoding;
  c.lab = saved.lab;
  std::memcpy(c.low, saved.low, sizeof(c.low));
  std::memcpy(c.high, saved.high, sizeof(c.high));
  BuildChannels(c);
  c.kcmy = saved.kcmy;
  c.planes = saved.planes;
  c.palette = saved.palette;
  state->raster.pixelBytes = ColourRows(state) ? 3 : 0;
}

// Index of the kept palette with `id`, or -1.
int32_t FindStored(const ColourState& c, int32_t id) {
  for (int32_t i = 0; i < c.storedCount; ++i)
    if (c.stored[i].id == id) return i;
  return -1;
}

void RemoveStored(ColourState& c, int32_t index) {
  c.stored[index] = c.stored[--c.storedCount];
}

// Keeps `saved` under its ID, replacing a palette kept there; a full store
// keeps no more.
void Keep(ColourState& c, const SavedPalette& saved) {
  const int32_t at = FindStored(c, saved.id);
  if (at >= 0) {
    c.stored[at] = saved;
  } else if (c.storedCount < kStoredPalettes) {
    c.stored[c.storedCount++] = saved;
  }
}

bool ValidId(int32_t id) { return id >= 0 && id <= kMaxPaletteId; }

}  // namespace

void SimpleColour(PclInterpreter* state, int32_t mode) {
  constexpr int32_t kOneBit[3] = {1, 1, 1};
  switch (mode) {
    case 1: NewModel(state, 0, kIndexedByPlane, 1, 1, 0, kOneBit); break;
    case 3: NewModel(state, 0, kIndexedByPlane, 3, 3, 0, kOneBit); break;
    case -3: NewModel(state, 1, kIndexedByPlane, 3, 3, 0, kOneBit); break;
    case -4: NewModel(state, 1, kIndexedByPlane, 4, 4, 1, kOneBit); break;
    default: break;  // other values are ignored
  }
}

namespace {

int32_t Sint16(const uint8_t* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }

float Float32(const uint8_t* p) {
  const uint32_t bits = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// The long form's references: white then black (sint16) of each primary for
// the device spaces (18 bytes), the minimum and maximum (floats) of L*, a*
// and b* (30 bytes). A primary whose two values are equal, or not finite,
// keeps its default. Other spaces' extra bytes (chromaticities, matrices)
// are read past: those spaces are taken for device RGB.
void LongFormReferences(ColourState& c, int32_t space, const uint8_t* data, int32_t length) {
  for (int k = 0; k < 3; ++k) {
    double low = 0, high = 0;
    if ((space == 0 || space == 1) && length >= 18) {
      high = Sint16(data + 6 + 2 * k);  // white
      low = Sint16(data + 12 + 2 * k);  // black
    } else if (space == 3 && length >= 30) {
      low = Float32(data + 6 + 8 * k);
      high = Float32(data + 10 + 8 * k);
    }
    if (std::isfinite(low) && std::isfinite(high) && low != high) {
      c.low[k] = low;
      c.high[k] = high;
    }
  }
  BuildChannels(c);
}

// CIE L*a*b* (D65 white) to XYZ, then to sRGB.
uint32_t LabColour(double l, double a, double b) {
  const auto inverse = [](double t) {
    constexpr double d = 6.0 / 29;
    return t > d ? t * t * t : 3 * d * d * (t - 4.0 / 29);
  };
  const double fy = (l + 16) / 116;
  const double x = 0.95047 * inverse(fy + a / 500), y = inverse(fy),
               z = 1.08883 * inverse(fy - b / 200);
  const double linear[3] = {3.2406 * x - 1.5372 * y - 0.4986 * z,
                            -0.9689 * x + 1.8758 * y + 0.0415 * z,
                            0.0557 * x - 0.2040 * y + 1.0570 * z};
  uint32_t out[3];
  for (int k = 0; k < 3; ++k) {
    const double v = std::clamp(linear[k], 0.0, 1.0);
    const double gamma = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    out[k] = static_cast<uint32_t>(std::lround(std::clamp(gamma, 0.0, 1.0) * 255));
  }
  return Rgb(out[0], out[1], out[2]);
}

}  // namespace

void ConfigureColour(PclInterpreter* state, const uint8_t* data, int32_t length) {
  if (length < 6) return;
  const int32_t space = data[0], encoding = data[1], index = data[2];
  const int32_t primaryBits[3] = {data[3], data[4], data[5]};
  const int32_t cmy = space == 1 ? 1 : 0, lab = space == 3 ? 1 : 0;
  const bool eightBits = primaryBits[0] == 8 && primaryBits[1] == 8 && primaryBits[2] == 8;
  const bool oneBit = primaryBits[0] == 1 && primaryBits[1] == 1 && primaryBits[2] == 1;
  switch (encoding) {
    case kIndexedByPlane:
      if (index < 1 || index > kMaxPaletteBits) return;
      NewModel(state, cmy, encoding, index, index, 0, primaryBits, lab);
      break;
    case kIndexedByPixel:
      if (index != 1 && index != 2 && index != 4 && index != 8) return;
      NewModel(state, cmy, encoding, index, 1, 0, primaryBits, lab);
      break;
    case kDirectByPlane:
      if (!oneBit || lab) return;  // one bit per primary, device spaces only
      NewModel(state, cmy, encoding, 3, 3, 0, primaryBits);
      break;
    case kDirectByPixel:
      if (!eightBits) return;
      NewModel(state, cmy, encoding, 3, 1, 0, primaryBits, lab);
      break;
    default: return;  // an encoding we do not know leaves the model as it was
  }
  LongFormReferences(state->colour, space, data, length);
}

uint32_t DirectPixelColour(const ColourState& c, const uint8_t* px) {
  if (c.lab) {
    double v[3];
    for (int k = 0; k < 3; ++k) v[k] = c.low[k] + px[k] / 255.0 * (c.high[k] - c.low[k]);
    return LabColour(v[0], v[1], v[2]);
  }
  return Rgb(c.channel[0][px[0]], c.channel[1][px[1]], c.channel[2][px[2]]);
}

void SetColourComponent(PclInterpreter* state, int32_t which, double value) {
  if (which >= 0 && which < 3 && std::isfinite(value)) state->colour.component[which] = value;
}

void AssignPaletteEntry(PclInterpreter* state, int32_t index) {
  ColourState& c = state->colour;
  // An index outside the palette is ignored; the components are used up.
  if (index >= 0 && index < (1 << c.palette.bits)) {
    // Components between the primaries' references; L*a*b* in its own units.
    double v[3];
    for (int k = 0; k < 3; ++k) {
      v[k] = c.lab ? std::clamp(c.component[k], std::fmin(c.low[k], c.high[k]),
                                std::fmax(c.low[k], c.high[k]))
                   : Unit(c, k, c.component[k]) * 255;
    }
    const auto byte = [](double x) { return static_cast<uint32_t>(std::lround(x)); };
    c.palette.entries[index] =
        c.lab ? LabColour(v[0], v[1], v[2]) : Rgb(byte(v[0]), byte(v[1]), byte(v[2]));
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
    c.stack[c.stackDepth++] = Save(c, 0);
  } else if (operation == 1 && c.stackDepth > 0) {
    Restore(state, c.stack[--c.stackDepth]);  // under the active ID
  }
}

void SelectPalette(PclInterpreter* state, int32_t id) {
  ColourState& c = state->colour;
  if (!ValidId(id) || id == c.activeId) return;
  const int32_t at = FindStored(c, id);
  if (at < 0) return;
  const SavedPalette chosen = c.stored[at];
  RemoveStored(c, at);
  Keep(c, Save(c, c.activeId));
  Restore(state, chosen);
  c.activeId = id;
  c.colourJob = true;
}

void SetPaletteControlId(PclInterpreter* state, int32_t id) {
  if (ValidId(id)) state->colour.controlId = id;
}

void PaletteControl(PclInterpreter* state, int32_t operation) {
  ColourState& c = state->colour;
  switch (operation) {
    case 0:
      c.storedCount = 0;
      c.activeId = 0;
      if (c.colourJob) SimpleColour(state, 1);
      break;
    case 1: c.stackDepth = 0; break;
    case 2: {
      const int32_t at = FindStored(c, c.controlId);
      if (at >= 0) RemoveStored(c, at);
      else if (c.controlId == c.activeId && c.colourJob) SimpleColour(state, 1);
      break;
    }
    case 6:
      if (c.controlId != c.activeId) Keep(c, Save(c, c.controlId));
      break;
    default: break;  // other values are ignored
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
  c.lab = 0;
  constexpr int32_t kOneBit[3] = {1, 1, 1};
  DefaultReferences(c, kOneBit);
  BuildChannels(c);
  DefaultPalette(c, 1);
  c.foreground = kBlack;
  c.component[0] = c.component[1] = c.component[2] = 0;
  c.stackDepth = 0;
  c.activeId = 0;
  c.controlId = 0;
  c.storedCount = 0;
  state->raster.pixelBytes = 0;
}
