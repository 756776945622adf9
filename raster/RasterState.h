// The raster-image and area-fill fields of the interpreter state.
#pragma once

#include <cstdint>


// Limits that keep hostile sizes from driving memory and time. A 600-dpi page
// is the real bound: 16384 pixels is over 27 inches at 600 dpi.
enum : int32_t {
  kMaxRasterWidth = 16384,  // pixels per row; wider images lose their right part
  kMaxRasterRows = 16384,   // rows kept per image; further rows only move the cursor
  kMaxSkippedRows = 1024,   // a longer Y offset ends the image instead of adding white rows
};
// Row data and bitmaps one load may make; past it rows are dropped.
inline constexpr double kMaxRasterBytesPerLoad = 128.0 * 1024 * 1024;

// The current PCL fill brush: kind 0 solid, 2 hatched (handle = hatch style),
// 3 pattern bitmap (handle of host/win, owned by the state).
struct PclPatternBrush {
  int32_t kind;
  uint32_t colour;
  uint32_t handle;
};

// A pattern downloaded with ESC * c # W: the header and bits as received.
struct UserPattern {
  int32_t identifier;
  int32_t length;
  uint8_t* data;
};

struct RasterState {
  double rasterOriginX;      // dots, cursor at the start of the image
  double rasterOriginY;
  bool rasterActive;         // 1 from the start of an image until it is flushed
  uint8_t* rasterData;       // collected rows, rowStride bytes each, top row first
  int32_t rasterDataLength;
  int32_t rasterDataCapacity;
  double rasterRows;         // rows received
  double rasterHeight;       // announced rows; negative = none announced
  double rasterWidth;        // source width in pixels
  int32_t rasterResolution;  // dots per inch
  int32_t compressionMethod;
  int32_t rowStride;         // bytes per row of the image being collected, fixed at its first row
  bool rowsUnstored;         // 1 when rows were counted but not kept (other page, limits)
  double rasterBytesUsed;    // rows and bitmaps made by this load, against kMaxRasterBytesPerLoad
  int32_t pixelBytes;        // 0: 1-bit rows; 3: 24-bit rows of a colour model
  // Rectangles and patterns.
  double rectWidth;
  double rectHeight;
  int32_t patternId;
  bool sourceTransparent;    // ESC * v 1 N sent: an opaque source (the default is transparent)
  bool patternTransparent;
  int32_t patternType;
  PclPatternBrush pclPattern;
  int32_t userPatternCount;
  UserPattern* userPatterns;
};
