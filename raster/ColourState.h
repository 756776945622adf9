// The PCL colour fields of the interpreter state: the palette, the
// foreground colour and how raster rows encode colour.
#pragma once

#include <cstdint>

enum : int32_t {
  kMaxPaletteBits = 8,  // 256 entries
  kMaxColourPlanes = 8,
  kPaletteStackDepth = 8,
  kStoredPalettes = 32,  // palettes kept by ID besides the active one
  kMaxPaletteId = 32767,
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

// A palette with the colour model it was made in, as the stack and the
// store by ID keep it.
struct SavedPalette {
  int32_t id;  // in the store
  int32_t cmy, encoding, kcmy, planes, lab;
  double low[3], high[3];
  ColourPalette palette;
};

struct ColourState {
  bool colourJob;        // 1 once a colour command changed the model
  int32_t cmy;           // colour space: 0 RGB, 1 CMY (components are ink)
  int32_t encoding;      // ColourEncoding
  // Per primary, the component values that give no and full light (black
  // and white references: ESC * v # A/B/C components and direct pixels); in
  // CIE L*a*b* (lab) the range of L*, a* and b* that pixel bytes 0-255 span.
  double low[3], high[3];
  int32_t lab;
  uint8_t channel[3][256];  // device spaces: a direct pixel's byte to its channel
  int32_t kcmy;          // ESC * r -4 U: planes K, C, M, Y
  int32_t planes;        // planes per row for the by-plane encodings
  ColourPalette palette;
  uint32_t foreground;   // 0x00BBGGRR, fixed when selected
  double component[3];   // ESC * v # A, # B, # C
  int32_t stackDepth;
  SavedPalette stack[kPaletteStackDepth];
  // Management by ID: the active palette's ID (ESC & p # S), the ID the
  // palette control works on (ESC & p # I) and the palettes kept by ID.
  int32_t activeId;
  int32_t controlId;
  int32_t storedCount;
  SavedPalette stored[kStoredPalettes];
  // Planes of the row being received (ESC * b # V), each with its own
  // delta-row seed; planeStride bytes each.
  uint8_t* planeData;
  int32_t planeStride;
  int32_t planePixels;   // pixels per row the planes hold
  int32_t planeSlots;    // planes the block holds
  int32_t planeCount;    // planes received for the current row
};
