// Row collection: decoded transfers appended to the image as fixed-stride
// 1-bit rows.
#include <algorithm>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "pcl/PageSink.h"
#include "pcl/PclInterpreter.h"
#include "raster/Dither.h"
#include "raster/RasterDecode.h"
#include "raster/RasterImage.h"

namespace {

int32_t DecodeRow(int32_t method, const uint8_t* data, int32_t length, uint8_t* row,
                  int32_t width) {
  switch (method) {
    case 1: return DecodeRunLength(data, length, row, width);
    case 2: return DecodePackBits(data, length, row, width);
    case 3: return DecodeDeltaRow(data, length, row, width);
    default: return DecodeUnencoded(data, length, row, width);
  }
}

// Rows are kept only within the limits.
bool KeepsRows(const PclInterpreter* state) {
  const RasterState& r = state->raster;
  return r.rowStride > 0 &&
         r.rasterDataLength / r.rowStride < kMaxRasterRows &&
         r.rasterBytesUsed + r.rowStride <= kMaxRasterBytesPerLoad;
}

// Adds a row at the end of rasterData, zero-filled or, for `seeded`, a copy
// of the row before it. *row is null when the row is not kept. -1 when out of
// memory (the collected rows are then released).
int AppendRow(PclInterpreter* state, bool seeded, uint8_t** row) {
  RasterState& r = state->raster;
  *row = nullptr;
  const bool wanted = OfferToPage(state);
  if (r.rasterDataLength == 0) r.rowStride = RasterRowStride(r.rasterWidth);
  if (!wanted || !KeepsRows(state)) {
    r.rowsUnstored = 1;
    return 1;
  }
  const int32_t stride = r.rowStride;
  if (r.rasterDataLength + stride > r.rasterDataCapacity) {
    // Doubling keeps appends cheap; the row limit bounds the buffer.
    int64_t capacity = std::max<int64_t>(int64_t{r.rasterDataCapacity} * 2, stride * 16);
    capacity = std::min<int64_t>(capacity, int64_t{kMaxRasterRows} * stride);
    auto* grown = static_cast<uint8_t*>(KernelRealloc(r.rasterData, capacity));
    if (!grown) {
      ReleaseRasterData(state);
      return kNoMemory;
    }
    r.rasterData = grown;
    r.rasterDataCapacity = static_cast<int32_t>(capacity);
  }
  uint8_t* slot = r.rasterData + r.rasterDataLength;
  if (seeded && r.rasterDataLength > 0)
    std::memcpy(slot, slot - stride, stride);
  else
    std::memset(slot, 0, stride);
  r.rasterDataLength += stride;
  r.rasterBytesUsed += stride;
  *row = slot;
  return 1;
}

// RGB pixels to 1-bit ink, dithered so that mid tones keep their weight.
void DitherColourRow(const uint8_t* rgb, int32_t pixels, int32_t y, uint8_t* row) {
  for (int32_t x = 0; x < pixels; ++x, rgb += 3) {
    const int32_t luminance = (rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114) / 1000;
    if (luminance * 16 < BayerRank(x & 7, y & 7, 8) * 64 + 32) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
  }
}

// Decodes a transfer into the kept row `row` (null: the row is only counted).
// Colour rows decode into colourRow, which is also their delta-row seed.
int DecodeInto(PclInterpreter* state, int32_t method, const uint8_t* data, int32_t length,
               uint8_t* row) {
  RasterState& r = state->raster;
  if (!row) return 1;
  if (r.pixelBytes == 0) {
    DecodeRow(method, data, length, row, r.rowStride);
    return 1;
  }
  const int32_t pixels =
      std::min(std::clamp<int32_t>(ToInt32(r.rasterWidth), 0, kMaxRasterWidth), r.rowStride * 8);
  const int32_t width = pixels * 3;
  const bool firstRow = r.rasterDataLength == r.rowStride;
  if (width != r.colourRowLength || !r.colourRow) {
    KernelFree(r.colourRow);
    r.colourRowLength = 0;
    r.colourRow = static_cast<uint8_t*>(KernelAlloc(width > 0 ? width : 1));
    if (!r.colourRow) {
      ReleaseRasterData(state);
      return kNoMemory;
    }
    r.colourRowLength = width;
    std::memset(r.colourRow, 0, width);
  }
  std::memset(row, 0, r.rowStride);  // the seed of 1-bit rows does not apply
  if (method != 3 || firstRow) std::memset(r.colourRow, 0, width);
  DecodeRow(method, data, length, r.colourRow, width);
  DitherColourRow(r.colourRow, pixels, r.rasterDataLength / r.rowStride - 1, row);
  return 1;
}

void CountRow(RasterState& r) {
  if (r.rasterHeight < 0) r.rasterHeight -= 1;
  r.rasterRows += 1;
}

// Method 5: a block of row commands {method, 16-bit big-endian value}.
int TransferAdaptive(PclInterpreter* state, const uint8_t* data, int32_t length) {
  RasterState& r = state->raster;
  int32_t lastRow = -1;  // offset of the last row this block decoded
  int32_t in = 0;
  while (length - in >= 3) {
    const int32_t method = data[in];
    const int32_t value = (data[in + 1] << 8) | data[in + 2];
    in += 3;
    if (method == 4 || method == 5) {
      for (int32_t i = 0; i < value; ++i) {
        uint8_t* row = nullptr;
        if (int result = AppendRow(state, false, &row); result != 1) return result;
        if (!row) break;  // rows past the limits are only counted
        if (method == 5 && lastRow >= 0)
          std::memcpy(row, r.rasterData + lastRow, r.rowStride);
      }
      r.rasterRows += value;
      continue;
    }
    const int32_t n = std::min(value, length - in);
    if (!(method == 1 && n % 2 != 0)) {
      uint8_t* row = nullptr;
      if (int result = AppendRow(state, method == 3, &row); result != 1) return result;
      if (int result = DecodeInto(state, method <= 3 ? method : 0, data + in, n, row); result != 1)
        return result;
      if (row) lastRow = static_cast<int32_t>(row - r.rasterData);
    }
    CountRow(r);
    in += n;
  }
  r.compressionMethod = 5;
  r.rasterHeight = r.rasterRows;
  return 1;
}

}  // namespace

int32_t RasterRowStride(double width) {
  const int32_t pixels = std::clamp<int32_t>(ToInt32(width), 0, kMaxRasterWidth);
  return ((pixels + 31) >> 3) & ~3;
}

void ReleaseRasterData(PclInterpreter* state) {
  RasterState& r = state->raster;
  KernelFree(r.rasterData);
  r.rasterData = nullptr;
  r.rasterDataLength = 0;
  r.rasterDataCapacity = 0;
  KernelFree(r.colourRow);
  r.colourRow = nullptr;
  r.colourRowLength = 0;
}

int TransferRasterRow(PclInterpreter* state, InputStream* /*stream*/, int32_t index) {
  RasterState& r = state->raster;
  if (!r.rasterActive) {
    if (int result = StartRaster(state); result != 1) return result;
  }
  const PclParam& param = state->params[index];
  const uint8_t* data = param.data;
  const int32_t length = data ? std::max(0, ToInt32(param.value)) : 0;
  if (r.compressionMethod == 5) return TransferAdaptive(state, data, length);
  if (r.compressionMethod == 4) {
    // Not decoded: the row only counts.
    MarkPageContent(state);
  } else {
    uint8_t* row = nullptr;
    if (int result = AppendRow(state, r.compressionMethod == 3, &row); result != 1) return result;
    if (int result = DecodeInto(state, r.compressionMethod, data, length, row); result != 1)
      return result;
  }
  CountRow(r);
  return 1;
}
