// FlushRaster: the collected rows become one 1-bit raster object.
#include <algorithm>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "host/vector/Vector.h"
#include "pcl/Owned.h"
#include "pcl/PageSink.h"
#include "pcl/PclInterpreter.h"
#include "raster/Colour.h"
#include "raster/Raster.h"
#include "raster/RasterImage.h"

namespace {

// Highest byte position holding ink in the first `rows` rows, -1 when none.
int32_t LastInkByte(const uint8_t* data, int32_t rows, int32_t stride) {
  int32_t last = -1;
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* row = data + static_cast<size_t>(y) * stride;
    for (int32_t x = stride - 1; x > last; --x) {
      if (row[x]) {
        last = x;
        break;
      }
    }
  }
  return last;
}

// Highest pixel of 24-bit rows that is not white, -1 when none.
int32_t LastColourPixel(const uint8_t* data, int32_t rows, int32_t stride) {
  int32_t last = -1;
  const int32_t pixels = stride / 3;
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* row = data + static_cast<size_t>(y) * stride;
    for (int32_t x = pixels - 1; x > last; --x) {
      if ((row[3 * x] & row[3 * x + 1] & row[3 * x + 2]) != 0xFF) {
        last = x;
        break;
      }
    }
  }
  return last;
}

// A row read right to left over `width` pixels, for an image the print
// direction turns upside down; `out` holds the bitmap's row, zeroed.
void ReverseRow(const uint8_t* row, int32_t stride, int32_t width, int32_t bits, uint8_t* out) {
  for (int32_t x = 0; x < width; ++x) {
    const int32_t from = width - 1 - x;
    if (bits == 24) {
      for (int32_t c = 0; c < 3; ++c)
        out[3 * x + c] = 3 * from + c < stride ? row[3 * from + c] : 0xFF;
    } else if (from / 8 < stride && (row[from / 8] >> (7 - from % 8) & 1)) {
      out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
}

int AddRasterObject(PclInterpreter* state) {
  RasterState& r = state->raster;
  const int32_t stride = r.rowStride;
  const int32_t present = r.rasterDataLength / stride;
  // An announced height wins over the rows received: missing rows are white,
  // surplus rows are not shown.
  if (r.rasterHeight < 0) r.rasterHeight = -(r.rasterHeight + 1);
  if (r.rasterHeight == 0) r.rasterHeight = r.rasterRows;
  const int32_t height = std::clamp(ToInt32(r.rasterHeight), 0, int32_t{kMaxRasterRows});
  const int32_t rows = std::min(present, height);
  if (height == 0) return 1;
  // White columns on the right are cut off.
  const int32_t bits = r.pixelBytes ? 24 : 1;
  const int32_t width = bits == 24 ? LastColourPixel(r.rasterData, rows, stride) + 1
                                   : (LastInkByte(r.rasterData, rows, stride) + 1) * 8;
  const int32_t bitmapWidth = width > 0 ? width : 8;
  const double bitmapBytes = double(KernelBytesPerRow(bitmapWidth, bits)) * height;
  if (r.rasterBytesUsed + bitmapBytes > kMaxRasterBytesPerLoad) return 1;
  r.rasterBytesUsed += bitmapBytes;

  RasterObject object;
  std::memset(&object, 0, sizeof object);
  object.header.size = sizeof object;
  object.header.kind = kKindRaster;
  // A 1-bit image shows the first two palette entries (white and black
  // unless a colour job changed them).
  const uint32_t palette[2] = {PaletteColour(state, 0), PaletteColour(state, 1)};
  const bool upsideDown = state->printDirection >= 180;
  // Rows kept as they came, none cut, missing or turned, are the bitmap's
  // already: they move into it instead of being copied.
  const bool asCollected = bits == 1 && !upsideDown && rows == height &&
                           stride == KernelBytesPerRow(bitmapWidth, bits);
  int result = KernelCreateBitmap(&object.bitmap, kBitmapRecordSize, bits, bitmapWidth, height, 1,
                                  0, palette, asCollected ? 0 : 1, 0, 0);
  if (result != 1) return result;
  if (asCollected) {
    object.bitmap.data = r.rasterData;
    r.rasterData = nullptr;
    r.rasterDataLength = r.rasterDataCapacity = 0;
  }
  if (bits == 24) {
    KernelClearBitmap(&object.bitmap, 0);  // rows not received are white
    // A transparent source (the default; ESC * v 1 N makes it opaque) leaves
    // what lies under the image's white pixels.
    if (!r.sourceTransparent) object.bitmap.flags |= kBitmapWhiteTransparent;
  }
  result = KernelAccessBitmap(&object.bitmap);
  // Rows keep running across the paper as the orientation lays it; the
  // print directions 180 and 270 turn the image upside down about its
  // start instead.
  const int32_t rowBytes = std::min(object.bitmap.bytesPerRow, stride);
  KernelBlock<uint8_t> reversed;
  if (upsideDown && result == 1) {
    reversed = AllocKernelBlock<uint8_t>(static_cast<size_t>(object.bitmap.bytesPerRow));
    if (!reversed) result = kNoMemory;
  }
  for (int32_t y = 0; result == 1 && !asCollected && y < rows; ++y) {
    const uint8_t* row = r.rasterData + static_cast<size_t>(y) * stride;
    if (!upsideDown) {
      result = KernelPutBitmapRow(&object.bitmap, row, y, rowBytes);
      continue;
    }
    std::memset(reversed.get(), 0, static_cast<size_t>(object.bitmap.bytesPerRow));
    ReverseRow(row, stride, bitmapWidth, bits, reversed.get());
    result = KernelPutBitmapRow(&object.bitmap, reversed.get(), height - 1 - y,
                                object.bitmap.bytesPerRow);
  }

  const double dots = RasterDotsPerPixel(state);
  const double pageHeight = state->pageHeightDots;
  const PagePlace start = PlaceOnPage(state, r.rasterOriginX, r.rasterOriginY);
  const double w = bitmapWidth * dots, h = height * dots;
  const double left = upsideDown ? start.x - w : start.x;
  const double top = upsideDown ? start.y - h : start.y;
  object.corner = {left, pageHeight - top, 0, 0};
  object.opposite = {left + w, pageHeight - (top + h), 0, 0};
  VecObjectRef reference{};
  if (result == 1) result = AddRasterToPage(state, &object, &reference);
  if (result == 1) state->cursorY += r.rasterRows * dots;
  KernelReleaseBitmap(&object.bitmap);
  KernelFreeBitmap(&object.bitmap);
  return result;
}

}  // namespace

int FlushRaster(PclInterpreter* state) {
  RasterState& r = state->raster;
  if (r.rasterDataLength == 0 && !r.rowsUnstored) return 1;  // an active image without rows stays active
  r.rasterActive = false;
  int result = 1;
  if (OfferToPage(state) && r.rasterDataLength > 0) result = AddRasterObject(state);
  ReleaseRasterData(state);
  r.rasterHeight = -1;
  r.rasterRows = 0;
  r.rowsUnstored = false;
  return result;
}
