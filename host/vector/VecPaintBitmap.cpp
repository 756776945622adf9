// Painting into a kernel bitmap: its B,G,R rows are copied into a Cairo
// surface band by band, painted over and copied back, so that a big render
// needs only a band of scratch memory, and each band stays in the caches
// while it is converted, painted and converted back. A band paints only the
// objects that can reach it. The same loop hands bands to a sink instead,
// for encoders that stream rows.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "host/vector/VecBands.h"
#include "host/vector/VecInternal.h"
#include "host/vector/VecPaint.h"

namespace {

constexpr size_t kBandBytes = 4u << 20;
std::atomic<int> gBandRows{0};  // 0: as many rows as kBandBytes holds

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

// The band loop shared by bitmaps and sinks: `fill` readies each band (the
// bitmap's pixels or white), `deliver` takes it once painted.
struct BandSteps {
  void (*fill)(int top, int rows, uint8_t* pixels, int stride, void* user);
  int (*deliver)(int top, int rows, const uint8_t* pixels, int stride, void* user);
  void* user;
  bool blankToo;  // deliver the bands of a drawing with nothing to paint
};

// Raster images and pattern fills come out slightly differently with
// other band heights, so such drawings always paint in the default bands.
bool HasImagesOrPatterns(const VecDrawingData* data) {
  if (data->patternCount > 0) return true;
  for (int l = 0; l < data->layerCount; ++l) {
    const VecLayerData& layer = data->layers[l];
    for (int i = 0; i < layer.count; ++i)
      if (!layer.nodes[i]->deleted && layer.nodes[i]->kind == kKindRaster) return true;
  }
  return false;
}

// Whether painters may paint bands of the drawing side by side: painting
// lines and fills only reads it; texts, images and patterns stay on one thread.
bool LinesAndFillsOnly(const VecDrawingData* data) {
  if (data->patternCount > 0) return false;
  for (int l = 0; l < data->layerCount; ++l) {
    const VecLayerData& layer = data->layers[l];
    for (int i = 0; i < layer.count; ++i) {
      const VecNode* node = layer.nodes[i];
      if (!node->deleted && (node->kind == kKindRaster || node->kind == kKindText)) return false;
    }
  }
  return true;
}

// Paints one band with `painter` into `pixels`.
int PaintBand(VecPainter* painter, VecDrawing* drawing, int top, int rows, int width,
              uint8_t* pixels, int stride, const BandSteps& steps) {
  steps.fill(top, rows, pixels, stride, steps.user);
  painter->bandTop = top;
  painter->bandBottom = top + rows;
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, width, rows, stride);
  cairo_t* cr = cairo_create(surface);
  const int r = VecPainterPaint(painter, drawing, cr, 0, top);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return r;
}

// Bands painted `threads` at a time, each thread with a painter and a band of
// its own, and delivered in order. The caller holds the drawing still.
int PaintBandsAtOnce(VecDrawing* drawing, const RECT32& view, int width, int height, int bandRows,
                     int stride, uint8_t* firstPixels, const float* nodeRows, int threads,
                     const BandSteps& steps) {
  const VecDrawingData* data = VecData(drawing);
  const int bands = (height + bandRows - 1) / bandRows;
  threads = std::min(threads, bands);
  const size_t bytes = static_cast<size_t>(stride) * bandRows;
  std::vector<VecPainter> painters(static_cast<size_t>(threads));
  std::vector<uint8_t*> pixels(static_cast<size_t>(threads), nullptr);
  int r = kVecOk;
  int begun = 0;
  for (; begun < threads; ++begun) {
    VecPainter& painter = painters[static_cast<size_t>(begun)];
    VecPainterBegin(&painter, drawing, view.left + data->viewOffset[0],
                    view.top + data->viewOffset[1], view.right - view.left,
                    view.bottom - view.top, 1.0);
    painter.nodeRows = nodeRows;
    painter.sharedPaint = true;
    pixels[static_cast<size_t>(begun)] =
        begun == 0 ? firstPixels : static_cast<uint8_t*>(KernelAlloc(bytes));
    if (!pixels[static_cast<size_t>(begun)]) {
      VecPainterEnd(&painter);
      r = kVecNoMemory;
      break;
    }
  }
  std::vector<int> results(static_cast<size_t>(threads), kVecOk);
  for (int first = 0; first < bands && r == kVecOk; first += threads) {
    const int round = std::min(threads, bands - first);
    const auto paint = [&](int k) {
      const int top = (first + k) * bandRows;
      results[static_cast<size_t>(k)] =
          PaintBand(&painters[static_cast<size_t>(k)], drawing, top, std::min(bandRows, height - top),
                    width, pixels[static_cast<size_t>(k)], stride, steps);
    };
    std::vector<std::thread> workers;
    for (int k = 1; k < round; ++k) workers.emplace_back(paint, k);
    paint(0);
    for (std::thread& worker : workers) worker.join();
    for (int k = 0; k < round && r == kVecOk; ++k) {
      const int top = (first + k) * bandRows;
      r = results[static_cast<size_t>(k)];
      const int delivered = steps.deliver(top, std::min(bandRows, height - top),
                                          pixels[static_cast<size_t>(k)], stride, steps.user);
      if (r == kVecOk) r = delivered;
    }
  }
  for (int k = 0; k < begun; ++k) {
    VecPainterEnd(&painters[static_cast<size_t>(k)]);
    if (k > 0) KernelFree(pixels[static_cast<size_t>(k)]);
  }
  return r;
}

int BandRowsFor(size_t bandBytes, int stride, int height) {
  const int wanted = gBandRows.load(std::memory_order_relaxed);
  if (bandBytes == 0) bandBytes = kBandBytes;
  int bandRows = wanted > 0 ? wanted : static_cast<int>(bandBytes / static_cast<size_t>(stride));
  if (bandRows < 1) bandRows = 1;
  if (bandRows > height) bandRows = height;
  return bandRows;
}

// Paints the drawing's view, already set for a `width` x `height` page.
int PaintInBands(VecDrawing* drawing, const RECT32& view, int width, int height,
                 VecBandBuffer* buffer, const BandSteps& steps) {
  const VecDrawingData* data = VecData(drawing);
  VecPainter painter;
  int r = VecPainterBegin(&painter, drawing, view.left + data->viewOffset[0],
                          view.top + data->viewOffset[1], view.right - view.left,
                          view.bottom - view.top, 1.0);
  const bool paint = r == 1;
  if (!paint && (r != 0 || !steps.blankToo)) return r == 0 ? kVecOk : r;
  const auto end = [&] {
    if (paint) VecPainterEnd(&painter);
  };
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  const size_t bandBytes = HasImagesOrPatterns(data) ? 0 : buffer->bandBytes;
  const int bandRows = BandRowsFor(bandBytes, stride, height);
  const size_t bytes = static_cast<size_t>(stride) * bandRows;
  if (buffer->capacity < bytes) {
    VecFreeBandBuffer(buffer);
    buffer->pixels = static_cast<uint8_t*>(KernelAlloc(bytes));
    if (!buffer->pixels) {
      end();
      return kVecNoMemory;
    }
    buffer->capacity = bytes;
  }
  float* nodeRows = paint && bandRows < height ? VecPainterNodeRows(&painter, drawing) : nullptr;
  if (paint) painter.nodeRows = nodeRows;
  if (nodeRows && buffer->threads > 1 && LinesAndFillsOnly(data)) {
    VecDrawingData* held = VecData(drawing);
    ++held->enumerating;
    r = PaintBandsAtOnce(drawing, view, width, height, bandRows, stride, buffer->pixels, nodeRows,
                         buffer->threads, steps);
    --held->enumerating;
    KernelFree(nodeRows);
    end();
    return r;
  }
  r = kVecOk;
  for (int top = 0; top < height && r == kVecOk; top += bandRows) {
    const int rows = height - top < bandRows ? height - top : bandRows;
    if (paint) {
      r = PaintBand(&painter, drawing, top, rows, width, buffer->pixels, stride, steps);
    } else {
      steps.fill(top, rows, buffer->pixels, stride, steps.user);
    }
    const int delivered = steps.deliver(top, rows, buffer->pixels, stride, steps.user);
    if (r == kVecOk) r = delivered;
  }
  KernelFree(nodeRows);
  end();
  return r;
}

void FillFromBitmap(int top, int rows, uint8_t* pixels, int stride, void* user) {
  RowsIn(static_cast<const BitmapRecord*>(user), top, rows, pixels, stride);
}

int DeliverToBitmap(int top, int rows, const uint8_t* pixels, int stride, void* user) {
  RowsOut(static_cast<BitmapRecord*>(user), top, rows, pixels, stride);
  return kVecOk;
}

void FillWhite(int, int rows, uint8_t* pixels, int stride, void*) {
  std::memset(pixels, 0xFF, static_cast<size_t>(stride) * rows);
}

struct SinkCall {
  VecBandSink sink;
  void* user;
};

int DeliverToSink(int top, int rows, const uint8_t* pixels, int stride, void* user) {
  const auto* call = static_cast<const SinkCall*>(user);
  return call->sink(top, rows, pixels, stride, call->user);
}

}  // namespace

void VecSetPaintBandRows(int rows) { gBandRows.store(rows > 0 ? rows : 0); }

void VecFreeBandBuffer(VecBandBuffer* buffer) {
  KernelFree(buffer->pixels);
  buffer->pixels = nullptr;
  buffer->capacity = 0;
}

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
  VecBandBuffer buffer;
  const int r = PaintInBands(drawing, view, bmp->width, bmp->height, &buffer,
                             BandSteps{FillFromBitmap, DeliverToBitmap, bmp, false});
  VecFreeBandBuffer(&buffer);
  return r;
}

size_t VecPaintBandsBytes(VecDrawing* drawing, int width, int height, size_t bandBytes) {
  const VecDrawingData* data = VecData(drawing);
  if (!data || width <= 0 || height <= 0 || width > 32767) return 0;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  const int bandRows = BandRowsFor(HasImagesOrPatterns(data) ? 0 : bandBytes, stride, height);
  size_t bytes = static_cast<size_t>(stride) * bandRows;
  VecPainter painter;
  if (VecPainterBegin(&painter, drawing, 0, 0, width, height, 1.0) != 1) return bytes;
  // Mapped as VecPaintBands maps it. A band of an image copies the image's
  // rows that reach it (and a few the filter blends in), 32 bits a pixel.
  size_t image = 0;
  for (int l = 0; l < data->layerCount; ++l) {
    const VecLayerData& layer = data->layers[l];
    for (int i = 0; i < layer.count; ++i) {
      if (layer.nodes[i]->deleted || layer.nodes[i]->kind != kKindRaster) continue;
      const auto* raster = static_cast<const RasterObject*>(layer.nodes[i]->record);
      double x0, y0, x1, y1;
      VecToDevice(&painter, raster->corner, &x0, &y0);
      VecToDevice(&painter, raster->opposite, &x1, &y1);
      const double rows = std::fabs(y1 - y0);
      // Shrunk from its bits by whole factors, an image is not copied.
      const double columns = std::fabs(std::floor(x1 + 0.5) - std::floor(x0 + 0.5));
      const double wholeRows = std::fabs(std::floor(y1 + 0.5) - std::floor(y0 + 0.5));
      if (data->antialias && columns > 0 && wholeRows > 0 &&
          VecShrinksOwnBits(raster->bitmap, raster->bitmap.width / columns,
                            raster->bitmap.height / wholeRows))
        continue;
      const double perRow = rows >= 1 ? raster->bitmap.height / rows : raster->bitmap.height;
      const double copied =
          std::fmin(raster->bitmap.height, (bandRows + 2) * perRow + 4 * std::ceil(perRow) + 4);
      image = std::max(image, static_cast<size_t>(copied) * static_cast<size_t>(raster->bitmap.width) * 4);
    }
  }
  VecPainterEnd(&painter);
  return bytes + image;
}

int VecPaintBands(VecDrawing* drawing, int width, int height, VecBandBuffer* buffer,
                  VecBandSink sink, void* user) {
  if (!VecData(drawing) || !buffer || !sink || width <= 0 || height <= 0 || width > 32767)
    return kVecBadArgument;
  // The view steps of a render into a bitmap of this size.
  VecUpdateView(drawing, 0);
  VecResetView(drawing, 0);
  drawing->view = RECT32{0, 0, width, height};
  const int32_t origin[2] = {0, 0};
  VecSetViewOffset(drawing, origin);
  SinkCall call{sink, user};
  return PaintInBands(drawing, drawing->view, width, height, buffer,
                      BandSteps{FillWhite, DeliverToSink, &call, true});
}
