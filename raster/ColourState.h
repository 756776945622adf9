// The PCL colour fields of the interpreter state: the palette, the
// foreground colour and how raster rows encode colour.
#pragma once

#include <cstdint>

enum : int32_t {
  kMaxPaletteBits = 8,  // 256 entries
  kMaxColourPlanes = 8,
  kPaletteStackDepth = 8,
};

// How raster rows carry colour (byte 1 of ESC * v # W).
enum ColourEncoding : int32_t {
  kIndexedByPlane = 0,
  kIndexedByPixel = 1,
  kDirectByPlane = 2,
  kDirectByPixel = 3,
};

struct ColourPalette {
  int32_t bits;          // bits per index: 2^bits entries
  uint32_t entries[1 << kMaxPaletteBits];  // 0x00BBGGRR
};

struct ColourState {
  bool colourJob;        // 1 once a colour command changed the model
  int32_t cmy;           // colour space: 0 RGB, 1 CMY (components are ink)
  int32_t encoding;      // ColourEncoding
  int32_t bitsPerPrimary;
  int32_t kcmy;          // ESC * r -4 U: planes K, C, M, Y
  int32_t planes;        // planes per row for the by-plane encodings
  ColourPalette palette;
  uint32_t foreground;   // 0x00BBGGRR, fixed when selected
  double component[3];   // ESC * v # A, # B, # C
  int32_t stackDepth;
  ColourPalette stack[kPaletteStackDepth];
  // Planes of the row being received (ESC * b # V), each with its own
  // delta-row seed; planeStride bytes each.
  uint8_t* planeData;
  int32_t planeStride;
  int32_t planePixels;   // pixels per row the planes hold
  int32_t planeCount;    // planes received for the current row
};
