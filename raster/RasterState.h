// The raster-image and area-fill fields of the interpreter state.
#pragma once

#include <cstdint>

struct RasterState {
  double rasterOriginX;      // dots, cursor at the start of the image
  double rasterOriginY;
  int32_t viaPjl;            // owned by the main loop; 1 once a PJL section was left
  int32_t rasterActive;      // 1 from the start of an image until it is flushed
  uint8_t* rasterData;       // collected rows, rowStride bytes each, top row first
  int32_t rasterDataLength;
  int32_t rasterDataCapacity;
  double rasterRows;         // rows received
  double rasterHeight;       // announced rows; negative = none announced
  double rasterWidth;        // source width in pixels
  int32_t rasterResolution;  // dots per inch
  int32_t compressionMethod;
  uint8_t* seedRow;          // last decoded row (delta-row methods)
  int32_t seedRowLength;
};

// The current PCL fill brush: kind 0 solid, 2 hatched (handle = hatch style),
// 3 pattern bitmap (handle of host/win, owned by the state).
struct PclPatternBrush {
  int32_t kind;
  uint32_t colour;
  uint32_t handle;
};

struct UserPattern {
  int32_t identifier;
  int32_t length;
  uint8_t* data;
};
