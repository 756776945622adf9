// Painting pages into kernel bitmaps: an A4 page of 10,000 line segments (at
// 300, 150 and 75 dpi), one holding a full-page 1-bit raster at 300 dpi, a
// page of 5,000 text objects (at 300 and 150 dpi, and at 150 with characters
// from stand-in faces), and a page of pattern fills XORed onto it (painted
// straight into the bitmap, and by Cairo's blend operators).
#include <benchmark/benchmark.h>

#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/vector/VecBands.h"
#include "host/vector/Vector.h"
#include "host/win/Win.h"

namespace {

constexpr double kPageW = 2480, kPageH = 3508;  // A4 in 300-dpi dots

// Owns one drawing whose bounds are the A4 page in 300-dpi dots. The destructor frees it, so a
// Page must outlive the Paint call that uses its drawing.
struct Page {
  VecDrawing drawing{};
  Page() {
    VecInitDrawing(&drawing);
    PointRecord lo{0, 0, 0, 0}, hi{kPageW, kPageH, 0, 0};
    VecSetDrawingBounds(&drawing, &lo, &hi);
  }
  ~Page() { VecFreeDrawing(&drawing); }
};

PenRecord Pen(int width) {
  PenRecord pen{};
  pen.size = sizeof(pen);
  pen.width = width;
  return pen;
}

// Objects stay in 300-dpi dots, while the view rectangle is set to the bitmap's size; that is how
// one drawing is painted at several resolutions. The bitmap is made once, outside the timed loop.
void Paint(benchmark::State& run, VecDrawing* drawing, int width, int height) {
  BitmapRecord bmp;
  KernelCreateBitmap(&bmp, kBitmapRecordSize, 24, width, height, 1, 0, nullptr, 1, 0, 0);
  SetRect(&drawing->view, 0, 0, width, height);
  for (auto _ : run) {
    // Clearing is part of the measured time, and gives every pass the same blank start.
    KernelClearBitmap(&bmp, 0);
    KernelDeviceContext* dc = KernelGetBitmapDC(&bmp);
    VecPaintDrawing(dc, drawing, 1);
    KernelReleaseBitmapDC(dc);
  }
  KernelFreeBitmap(&bmp);
}

void LineSegments(benchmark::State& run) {
  Page page;
  LineObject line{};
  VecInitObject(&line);
  line.header.size = sizeof(line);
  line.header.kind = kKindLine;
  line.pen = Pen(2);
  unsigned x = 7, y = 11;
  for (int i = 0; i < 10000; ++i) {
    // Unsigned arithmetic wraps by definition, and the remainder keeps the point on the page. From
    // 7 and 11 the first start point is (244, 3428), and its end is (341, 3469).
    x = (x * 1103515245u + 12345u) % 2480u;
    y = (y * 22695477u + 1u) % 3508u;
    line.start = PointRecord{static_cast<double>(x), static_cast<double>(y), 0, 0};
    // An end point past the edge wraps to the other side, so x from 2383 up gives a line across
    // nearly the whole page among the many short ones.
    line.end = PointRecord{static_cast<double>((x + 97) % 2480), static_cast<double>((y + 41) % 3508), 0, 0};
    VecAddObject(&page.drawing, 0, kKindLine, &line, nullptr);
  }
  const int dpi = static_cast<int>(run.range(0));
  // Integer scaling: 75 dpi gives 620 by 877 pixels, 150 dpi gives 1240 by 1754.
  Paint(run, &page.drawing, 2480 * dpi / 300, 3508 * dpi / 300);
}
BENCHMARK(LineSegments)->Arg(300)->Arg(150)->Arg(75)->Unit(benchmark::kMillisecond);

void FullPageRaster(benchmark::State& run) {
  Page page;
  RasterObject raster{};
  VecInitObject(&raster);
  raster.header.size = sizeof(raster);
  raster.header.kind = kKindRaster;
  raster.corner = PointRecord{0, kPageH, 0, 0};
  raster.opposite = PointRecord{kPageW, 0, 0, 0};
  KernelCreateBitmap(&raster.bitmap, kBitmapRecordSize, 1, 2480, 3508, 1, 0, nullptr, 1, 0, 0);
  for (int i = 0; i < raster.bitmap.imageSize; ++i) raster.bitmap.data[i] = static_cast<uint8_t>(i * 37);
  VecAddObject(&page.drawing, 0, kKindRaster, &raster, nullptr);
  // The local bitmap is freed before painting, so the benchmark relies on the drawing holding its
  // own pixels after VecAddObject.
  KernelFreeBitmap(&raster.bitmap);
  Paint(run, &page.drawing, 2480, 3508);
}
BENCHMARK(FullPageRaster)->Unit(benchmark::kMillisecond);

// Text objects in CG Times; with a second argument of 1 each holds characters
// the face lacks, drawn from stand-in faces.
void TextPage(benchmark::State& run) {
  Page page;
  TextObject text{};
  VecInitObject(&text);
  text.header.size = sizeof(text);
  text.header.kind = kKindText;
  text.pen = Pen(1);
  text.height = 50;
  text.font.size = 92;
  const char16_t face[] = u"CG Times";
  // sizeof(face) counts the terminator: nine 16-bit units, 18 bytes.
  std::memcpy(text.font.logFont.lfFaceName, face, sizeof(face));
  char16_t words[] = u"The quick brown fox";
  char16_t standIns[] = u"The \u27E8quick\u27E9 \u2211 fox";
  text.text = run.range(1) ? standIns : words;
  for (int i = 0; i < 5000; ++i) {
    // Five columns 480 dots apart; i / 5 is an integer division, so five objects share a row. The
    // 1000 rows step down 3.3 dots each, from 3400 to 103.3, and overlap heavily.
    text.position = PointRecord{60.0 + (i % 5) * 480, 3400.0 - (i / 5) * 3.3, 0, 0};
    VecAddObject(&page.drawing, 0, kKindText, &text, nullptr);
  }
  const int dpi = static_cast<int>(run.range(0));
  Paint(run, &page.drawing, 2480 * dpi / 300, 3508 * dpi / 300);
}
BENCHMARK(TextPage)->Args({300, 0})->Args({150, 0})->Args({150, 1})->Unit(benchmark::kMillisecond);

// 2,000 bars and 300 slanted quadrilaterals filled with an 8 x 8 pattern
// XORed onto the page (MC1,90), each filled twice as jobs do to let the page
// show through; with an argument of 0 painted by Cairo's blend operators.
void PatternRasterOps(benchmark::State& run) {
  Page page;
  uint8_t bits[8];
  for (int y = 0; y < 8; ++y) bits[y] = static_cast<uint8_t>(0x11 << (y % 4));
  const uint32_t pattern = CreatePatternBitmap(8, 8, 1, bits, 0x000000, 0xFFFFFF);
  BrushRecord brush{};
  brush.size = sizeof(brush);
  brush.style = kBrushPattern;
  brush.hatch = pattern;
  brush.rasterOp = static_cast<uint16_t>(kRasterOpSet | 0x5A);
  PenRecord none = Pen(1);
  none.style = kPenNull;
  for (int pass = 0; pass < 2; ++pass) {
    RectangleObject bar{};
    VecInitObject(&bar);
    bar.header.size = sizeof(bar);
    bar.header.kind = kKindRectangle;
    bar.pen = none;
    bar.brush = brush;
    for (int i = 0; i < 1000; ++i) {
      const double top = 100.3 + (i % 110) * 29.7;
      bar.corner = PointRecord{150.4 + (i % 7) * 11, top, 0, 0};
      bar.opposite = PointRecord{2300.6 - (i % 5) * 13, top + 28.5, 0, 0};
      VecAddObject(&page.drawing, 0, kKindRectangle, &bar, nullptr);
    }
    PolygonObject quad{};
    VecInitObject(&quad);
    quad.header.size = sizeof(quad);
    quad.header.kind = kKindPolygon;
    quad.pen = none;
    quad.brush = brush;
    for (int i = 0; i < 150; ++i) {
      const double x = 200.5 + (i % 15) * 140, y = 200.5 + (i / 15) * 320;
      PointRecord points[4] = {{x, y, 0, 0}, {x + 70, y + 125, 0, 0}, {x + 210, y + 130, 0, 0}, {x + 140, y + 5, 0, 0}};
      quad.points = points;
      quad.count = 4;
      VecAddObject(&page.drawing, 0, kKindPolygon, &quad, nullptr);
    }
  }
  DeleteObject(pattern);
  VecSetOwnRasterOps(run.range(0) != 0);
  Paint(run, &page.drawing, 2480, 3508);
  VecSetOwnRasterOps(true);
}
BENCHMARK(PatternRasterOps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
