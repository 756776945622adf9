// Row collection: decoded transfers appended to the image as fixed-stride
// 1-bit rows.
#include <algorithm>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "pcl/PageSink.h"
#include "pcl/PclInterpreter.h"
#include "raster/Colour.h"
#include "raster/RasterDecode.h"
#include "raster/RasterImage.h"

namespace {

int32_t DecodeRow(int32_t method, const uint8_t* data, int32_t length, uint8_t* row,
                  int32_t width) {
  switch (method) {
    case 1: return DecodeRunLength(data, length, row, width);
    case 2: return DecodePackBits(data, length, row, width);
    case 3: return DecodeDeltaRow(data, length, row, width);
    case 9: return DecodeReplacementDelta(data, length, row, width);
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

}  // namespace

int AppendRasterRow(PclInterpreter* state, bool seeded, uint8_t** row) {
  RasterState& r = state->raster;
  *row = nullptr;
  // Rows of a page that makes no objects are only counted: they need no stride.
  if (!OfferToPage(state)) {
    r.rowsUnstored = true;
    return 1;
  }
  if (r.rasterDataLength == 0)
    r.rowStride = r.pixelBytes ? ColourRowStride(r.rasterWidth) : RasterRowStride(r.rasterWidth);
  if (!KeepsRows(state)) {
    r.rowsUnstored = true;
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

namespace {

// Decodes a transfer into the kept 1-bit row `row` (null: only counted).
void DecodeInto(int32_t method, const uint8_t* data, int32_t length, uint8_t* row,
                int32_t stride) {
  if (row) DecodeRow(method, data, length, row, stride);
}

void CountRow(RasterState& r) {
  if (r.rasterHeight < 0) r.rasterHeight -= 1;
  r.rasterRows += 1;
}

// One row of a block: colour images decode it as their only plane.
int AdaptiveRow(PclInterpreter* state, int32_t method, const uint8_t* data, int32_t length) {
  RasterState& r = state->raster;
  if (r.pixelBytes) return TransferColourPlane(state, method, data, length, true);
  uint8_t* row = nullptr;
  if (int result = AppendRasterRow(state, method == 3, &row); result != 1) return result;
  DecodeInto(method, data, length, row, r.rowStride);
  return 1;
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
        // Rows past the limits are only counted.
        if (r.pixelBytes) {
          const int32_t before = r.rasterDataLength;
          if (int result = RepeatColourRow(state, method == 4); result != 1) return result;
          if (r.rasterDataLength == before) break;
          continue;
        }
        uint8_t* row = nullptr;
        if (int result = AppendRasterRow(state, false, &row); result != 1) return result;
        if (!row) break;
        if (method == 5 && lastRow >= 0)
          std::memcpy(row, r.rasterData + lastRow, r.rowStride);
      }
      r.rasterRows += value;
      continue;
    }
    const int32_t n = std::min(value, length - in);
    if (!(method == 1 && n % 2 != 0)) {
      const int32_t before = r.rasterDataLength;
      if (int result = AdaptiveRow(state, method <= 3 ? method : 0, data + in, n); result != 1)
        return result;
      if (r.rasterDataLength > before) lastRow = r.rasterDataLength - r.rowStride;
    }
    CountRow(r);
    in += n;
  }
  r.compressionMethod = 5;
  r.rasterHeight = r.rasterRows;
  return 1;
}

}  // namespace

int AppendBlankRasterRows(PclInterpreter* state, int32_t count) {
  RasterState& r = state->raster;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* row = nullptr;
    if (int result = AppendRasterRow(state, false, &row); result != 1) return result;
    CountRow(r);  // a row past the limits is still counted: the image keeps its height
  }
  return 1;
}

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
  ReleaseColourPlanes(state);
}

bool RowDataNeeded(const PclInterpreter* state) {
  return PageKeepsObjects(state) || state->raster.compressionMethod == 5;
}

int TransferRasterRow(PclInterpreter* state, uint8_t letter, double count, const uint8_t* data) {
  RasterState& r = state->raster;
  if (!r.rasterActive) {
    if (int result = StartRaster(state); result != 1) return result;
  }
  const int32_t length = data ? std::max(0, ToInt32(count)) : 0;
  const bool endsRow = letter != 'v';
  if (r.compressionMethod == 5) {
    // A block holds whole rows: planes of it are not taken.
    return endsRow ? TransferAdaptive(state, data, length) : 1;
  }
  if (r.compressionMethod == 4) {
    // Not decoded: the row only counts.
    MarkPageContent(state);
  } else if (r.pixelBytes) {
    if (int result = TransferColourPlane(state, r.compressionMethod, data, length, endsRow);
        result != 1)
      return result;
    if (!endsRow) return 1;
  } else {
    if (!endsRow) return 1;  // a 1-bit image has its one plane in # W
    const bool seeded = r.compressionMethod == 3 || r.compressionMethod == 9;
    uint8_t* row = nullptr;
    if (int result = AppendRasterRow(state, seeded, &row); result != 1) return result;
    DecodeInto(r.compressionMethod, data, length, row, r.rowStride);
  }
  CountRow(r);
  return 1;
}
