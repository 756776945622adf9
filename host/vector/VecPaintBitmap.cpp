// Painting into a kernel bitmap: its B,G,R rows are copied into a Cairo
// surface band by band, painted over and copied back, so that a big render
// needs only a band of scratch memory, and each band stays in the caches
// while it is converted, painted and converted back. A band paints only the
// objects that can reach it.
#include <cstring>

#include "host/vector/VecBands.h"
#include "host/vector/VecPaint.h"

namespace {

constexpr size_t kBandBytes = 4u << 20;
int gBandRows = 0;  // 0: as many rows as kBandBytes holds

void RowsIn(const BitmapRecord* bmp, int top, int rows, uint8_t* buffer, int stride) {
  const int step = bmp->bitsPerPixel / 8;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* in = bmp->data + static_cast<size_t>(top + y) * bmp->bytesPerRow;
    auto* out = reinterpret_cast<uint32_t*>(buffer + static_cast<size_t>(y) * stride);
    for (int x = 0; x < bmp->width; ++x, in += step)
      out[x] = 0xFF000000u | (in[2] << 16) | (in[1] << 8) | in[0];
  }
}

void RowsOut(BitmapRecord* bmp, int top, int rows, const uint8_t* buffer, int stride) {
  const int step = bmp->bitsPerPixel / 8;
  for (int y = 0; y < rows; ++y) {
    uint8_t* out = bmp->data + static_cast<size_t>(top + y) * bmp->bytesPerRow;
    const auto* in = reinterpret_cast<const uint32_t*>(buffer + static_cast<size_t>(y) * stride);
    for (int x = 0; x < bmp->width; ++x, out += step) {
      out[0] = static_cast<uint8_t>(in[x]);
      out[1] = static_cast<uint8_t>(in[x] >> 8);
      out[2] = static_cast<uint8_t>(in[x] >> 16);
    }
  }
}

}  // namespace

void VecSetPaintBandRows(int rows) { gBandRows = rows > 0 ? rows : 0; }

int VecPaintDrawing(KernelDeviceContext* dc, VecDrawing* drawing, int /*flags*/) {
  if (!dc || !dc->bitmap || !VecData(drawing)) return kVecBadArgument;
  BitmapRecord* bmp = dc->bitmap;
  if (!bmp->data || (bmp->bitsPerPixel != 24 && bmp->bitsPerPixel != 32) || bmp->width <= 0 ||
      bmp->height <= 0 || bmp->width > 32767)
    return kVecBadArgument;
  if (bmp->bytesPerRow < bmp->width * (bmp->bitsPerPixel / 8) ||
      static_cast<int64_t>(bmp->bytesPerRow) * bmp->height > bmp->imageSize)
    return kVecBadArgument;

  RECT32 view = drawing->view;
  if (view.right <= view.left || view.bottom <= view.top) view = RECT32{0, 0, bmp->width, bmp->height};
  const VecDrawingData* data = VecData(drawing);
  VecPainter painter;
  int r = VecPainterBegin(&painter, drawing, view.left + data->viewOffset[0],
                          view.top + data->viewOffset[1], view.right - view.left,
                          view.bottom - view.top, 1.0);
  if (r != 1) return r == 0 ? kVecOk : r;

  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, bmp->width);
  int bandRows = gBandRows > 0 ? gBandRows : static_cast<int>(kBandBytes / static_cast<size_t>(stride));
  if (bandRows < 1) bandRows = 1;
  if (bandRows > bmp->height) bandRows = bmp->height;
  auto* buffer = static_cast<uint8_t*>(KernelAlloc(static_cast<size_t>(stride) * bandRows));
  if (!buffer) {
    VecPainterEnd(&painter);
    return kVecNoMemory;
  }
  float* nodeRows = bandRows < bmp->height ? VecPainterNodeRows(&painter, drawing) : nullptr;
  painter.nodeRows = nodeRows;
  r = kVecOk;
  for (int top = 0; top < bmp->height && r == kVecOk; top += bandRows) {
    const int rows = bmp->height - top < bandRows ? bmp->height - top : bandRows;
    painter.bandTop = top;
    painter.bandBottom = top + rows;
    RowsIn(bmp, top, rows, buffer, stride);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(buffer, CAIRO_FORMAT_RGB24, bmp->width, rows, stride);
    cairo_t* cr = cairo_create(surface);
    r = VecPainterPaint(&painter, drawing, cr, 0, top);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    RowsOut(bmp, top, rows, buffer, stride);
  }
  KernelFree(nodeRows);
  KernelFree(buffer);
  VecPainterEnd(&painter);
  return r;
}

