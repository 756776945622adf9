// ESC * r (start, end, width, height), ESC * t (resolution) and ESC * b
// (compression, transfer, Y offset).
#include <algorithm>

#include "host/kernel/Numbers.h"
#include "pcl/PclInterpreter.h"
#include "raster/Colour.h"
#include "raster/Raster.h"
#include "raster/RasterImage.h"

double RasterDotsPerPixel(const PclInterpreter* state) {
  // Resolutions beyond the supported 75-600 dpi are taken as the nearest one.
  const int32_t resolution = std::clamp(state->raster.rasterResolution, 75, 600);
  return 300.0 / resolution;
}

int StartRaster(PclInterpreter* state) {
  RasterState& r = state->raster;
  const int result = FlushRaster(state);  // also releases the rows
  r.rasterOriginX = state->cursorX;
  r.rasterOriginY = state->cursorY;
  r.rasterActive = true;
  // Counts belong to the new image (an announced height stays announced).
  r.rasterRows = 0;
  r.rowsUnstored = false;
  if (r.rasterHeight < 0) r.rasterHeight = -1;
  return result;
}

// ESC * r # A start, ESC * r B / C end, # S width, # T height, # F presentation.
int RasterControlCommand(PclInterpreter* state, InputStream* /*stream*/) {
  int result = 1;
  for (int32_t i = 0; i < state->paramCount && result == 1; ++i) {
    const PclParam& param = state->params[i];
    switch (param.letter) {
      case 'a': result = StartRaster(state); break;
      case 'b':
      case 'c': result = FlushRaster(state); break;
      case 's': state->raster.rasterWidth = param.value; break;
      case 'u':
        // The model cannot change under an image being received.
        if (!state->raster.rasterActive) SimpleColour(state, ToInt32(param.value));
        break;
      case 't': state->raster.rasterHeight = param.value; break;
      default: break;
    }
  }
  return result;
}

// ESC * t # R: raster resolution in dots per inch.
int RasterResolutionCommand(PclInterpreter* state, InputStream* /*stream*/) {
  for (int32_t i = 0; i < state->paramCount; ++i) {
    const PclParam& param = state->params[i];
    if (param.letter != 'r') continue;
    int32_t resolution = ToInt32(param.value);
    if (resolution == 0) resolution = 75;
    state->raster.rasterResolution = resolution;
    switch (resolution) {
      case 75: case 100: case 150: case 200: case 300: case 600: break;
      default: return 1;  // an unsupported value ends the command
    }
  }
  return 1;
}

int TransferRow(PclInterpreter* state, uint8_t letter, double count, const uint8_t* data) {
  const RasterState& r = state->raster;
  // A plane of a colour row; 1-bit images take theirs from # W only.
  if (letter == 'v') return r.pixelBytes ? TransferRasterRow(state, letter, count, data) : 1;
  // A transfer longer than an announced image could hold is dropped.
  if (r.rasterHeight < 0 ||
      (r.rasterWidth * (r.pixelBytes ? r.pixelBytes : 1) + 4) * r.rasterHeight >= count)
    return TransferRasterRow(state, letter, count, data);
  return 1;
}

// ESC * b # M compression method, # V and # W transfers, # Y offset in raster rows.
int RasterTransferCommand(PclInterpreter* state, InputStream* /*stream*/) {
  RasterState& r = state->raster;
  int result = 1;
  for (int32_t i = 0; i < state->paramCount && result == 1; ++i) {
    const PclParam& param = state->params[i];
    switch (param.letter) {
      case 'm': {
        const int32_t method = ToInt32(param.value);
        r.compressionMethod = (method >= 1 && method <= 5) || method == 9 ? method : 0;
        break;
      }
      case 'v':
      case 'w': result = TransferRow(state, param.letter, param.value, param.data); break;
      case 'y':
        // Drivers skip blank rows so: inside a 1-bit image a short skip is
        // white rows of the image, which goes on, so its strips cannot part
        // or overlap however the page is scaled. Otherwise the image ends
        // and the cursor moves.
        if (r.rasterActive && r.pixelBytes == 0 && r.rasterDataLength > 0 && !r.rowsUnstored &&
            param.value >= 1 && param.value <= static_cast<double>(kMaxSkippedRows)) {
          result = AppendBlankRasterRows(state, ToInt32(param.value));
          break;
        }
        result = FlushRaster(state);
        state->cursorY += param.value * RasterDotsPerPixel(state);
        r.rasterOriginY = state->cursorY;
        break;
      default: break;
    }
  }
  return result;
}
