// Colour raster rows: planes (ESC * b # V, then # W) decoded with their own
// seeds and composed into 24-bit rows (B, G, R) of the image.
#include <algorithm>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "pcl/PclInterpreter.h"
#include "raster/Colour.h"
#include "raster/RasterDecode.h"
#include "raster/RasterImage.h"

namespace {

int32_t PlaneBytes(const ColourState& c, int32_t pixels) {
  switch (c.encoding) {
    case kIndexedByPixel: return (pixels * c.palette.bits + 7) / 8;
    case kDirectByPixel: return pixels * 3;
    default: return (pixels + 7) / 8;
  }
}

// What a plane holds where no data reached: white for direct RGB, index 0
// (or no ink) otherwise.
uint8_t BlankByte(const ColourState& c) {
  const bool direct = c.encoding == kDirectByPlane || c.encoding == kDirectByPixel;
  return direct && !c.cmy ? 0xFF : 0x00;
}

uint8_t* Plane(ColourState& c, int32_t p) {
  return c.planeData + static_cast<size_t>(p) * c.planeStride;
}

int EnsurePlanes(PclInterpreter* state) {
  ColourState& c = state->colour;
  // The model may change between rows (a CID, or NP resizing the palette):
  // planes sized for the old one would be read past their end, so they are
  // made again, blank, for the new one.
  if (c.planeData && c.planeSlots == c.planes &&
      c.planeStride == std::max(1, PlaneBytes(c, c.planePixels)))
    return 1;
  KernelFree(c.planeData);
  c.planePixels = std::clamp<int32_t>(ToInt32(state->raster.rasterWidth), 0, kMaxRasterWidth);
  c.planeStride = std::max(1, PlaneBytes(c, c.planePixels));
  c.planeSlots = c.planes;
  const size_t bytes = static_cast<size_t>(c.planeStride) * c.planes;
  c.planeData = static_cast<uint8_t*>(KernelAlloc(bytes));
  if (!c.planeData) {
    c.planeSlots = 0;
    return kNoMemory;
  }
  std::memset(c.planeData, BlankByte(c), bytes);
  c.planeCount = 0;
  return 1;
}

void DecodePlane(int32_t method, const uint8_t* data, int32_t length, uint8_t* plane, int32_t width,
                 uint8_t blank) {
  // Delta rows change their seed; every other method starts from a blank row.
  if (method != 3 && method != 9) std::memset(plane, blank, width);
  switch (method) {
    case 1: DecodeRunLength(data, length, plane, width); break;
    case 2: DecodePackBits(data, length, plane, width); break;
    case 3: DecodeDeltaRow(data, length, plane, width); break;
    case 9: DecodeReplacementDelta(data, length, plane, width); break;
    default: DecodeUnencoded(data, length, plane, width); break;
  }
}

int Bit(const uint8_t* plane, int32_t x) { return (plane[x >> 3] >> (7 - (x & 7))) & 1; }

uint32_t PixelColour(ColourState& c, int32_t x) {
  switch (c.encoding) {
    case kIndexedByPixel: {
      // NP can leave a bit count that is not a power of two, so an index
      // may straddle two bytes (the row's stride holds them both).
      const int32_t bits = c.palette.bits, at = x * bits, offset = at & 7;
      const uint8_t* row = Plane(c, 0) + (at >> 3);
      uint32_t word = uint32_t{row[0]} << 8;
      if (offset + bits > 8) word |= row[1];
      const int32_t index = (word >> (16 - bits - offset)) & ((1u << bits) - 1);
      return c.palette.entries[index];
    }
    case kDirectByPlane: {
      uint32_t v[3];
      for (int p = 0; p < 3; ++p) v[p] = Bit(Plane(c, p), x) ^ c.cmy ? 255 : 0;
      return v[0] | v[1] << 8 | v[2] << 16;
    }
    case kDirectByPixel: {
      return DirectPixelColour(c, Plane(c, 0) + 3 * x);
    }
    default: {
      int32_t index = 0;
      for (int32_t p = 0; p < c.planes; ++p) index |= Bit(Plane(c, p), x) << p;
      return c.palette.entries[index];
    }
  }
}

int FinishRow(PclInterpreter* state) {
  ColourState& c = state->colour;
  // Planes the row did not send are blank.
  for (int32_t p = std::min(c.planeCount, c.planes); p < c.planes; ++p)
    std::memset(Plane(c, p), BlankByte(c), c.planeStride);
  c.planeCount = 0;
  uint8_t* row = nullptr;
  if (int result = AppendRasterRow(state, false, &row); result != 1) return result;
  if (!row) return 1;
  const int32_t pixels = std::min(c.planePixels, state->raster.rowStride / 3);
  for (int32_t x = 0; x < pixels; ++x, row += 3) {
    const uint32_t colour = PixelColour(c, x);
    row[0] = static_cast<uint8_t>(colour >> 16);
    row[1] = static_cast<uint8_t>(colour >> 8);
    row[2] = static_cast<uint8_t>(colour);
  }
  return 1;
}

}  // namespace

int32_t ColourRowStride(double width) {
  return KernelBytesPerRow(std::clamp<int32_t>(ToInt32(width), 0, kMaxRasterWidth), 24);
}

int TransferColourPlane(PclInterpreter* state, int32_t method, const uint8_t* data, int32_t length,
                        bool endsRow) {
  if (int result = EnsurePlanes(state); result != 1) return result;
  ColourState& c = state->colour;
  // Planes past the colour space's count are dropped.
  if (c.planeCount < c.planes)
    DecodePlane(method, data, length, Plane(c, c.planeCount), c.planeStride, BlankByte(c));
  if (c.planeCount <= c.planes) ++c.planeCount;
  return endsRow ? FinishRow(state) : 1;
}

int RepeatColourRow(PclInterpreter* state, bool blank) {
  if (int result = EnsurePlanes(state); result != 1) return result;
  ColourState& c = state->colour;
  if (blank) std::memset(c.planeData, BlankByte(c), static_cast<size_t>(c.planeStride) * c.planes);
  c.planeCount = c.planes;
  return FinishRow(state);
}

void ReleaseColourPlanes(PclInterpreter* state) {
  ColourState& c = state->colour;
  KernelFree(c.planeData);
  c.planeData = nullptr;
  c.planeStride = 0;
  c.planePixels = 0;
  c.planeSlots = 0;
  c.planeCount = 0;
}
