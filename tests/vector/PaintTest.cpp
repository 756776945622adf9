// Painting into kernel bitmaps: every kind leaves ink where it should and
// nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "VectorTestSupport.h"
#include "host/vector/VecBands.h"
#include "host/win/Win.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;

// A 24-bit white bitmap of w x h painted with the drawing; the drawing's
// bounds are (0,0)-(w,h) unless set already, so one unit is one pixel with y up.
struct Canvas {
  BitmapRecord bmp{};
  Canvas(VecDrawing* d, int w, int h, bool antialias = false) {
    KernelCreateBitmap(&bmp, kBitmapRecordSize, 24, w, h, 1, 0, nullptr, 1, 0, 0);
    KernelClearBitmap(&bmp, 0);
    if (d->boundsMax.x == 0 && d->boundsMax.y == 0) {
      PointRecord lo = Pt(0, 0), hi = Pt(w, h);
      VecSetDrawingBounds(d, &lo, &hi);
    }
    SetRect(&d->view, 0, 0, w, h);
    VecSetAntialias(d, antialias);
    KernelDeviceContext* dc = KernelGetBitmapDC(&bmp);
    result = VecPaintDrawing(dc, d, 1);
    KernelReleaseBitmapDC(dc);
  }
  ~Canvas() { KernelFreeBitmap(&bmp); }
  // Colour at drawing point (x, y): pixel column x, row h - 1 - y.
  uint32_t At(int x, int y) const { return KernelGetPixel(&bmp, x, bmp.height - 1 - y); }
  int Count(uint32_t color, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) == color;
    return n;
  }
  int result = 0;
};

struct Probe {
  int x, y;
  uint32_t color;
};

struct ShapeCase {
  const char* name;
  std::function<void(VecDrawing*)> add;
  std::vector<Probe> probes;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

template <typename T>
void Add(VecDrawing* d, int kind, const T& record) {
  ASSERT_EQ(VecAddObject(d, 0, kind, &record, nullptr), 1);
}

RectangleObject Rect(double x0, double y0, double x1, double y1, PenRecord pen,
                     BrushRecord brush) {
  auto r = Prepared<RectangleObject>(kKindRectangle);
  r.corner = Pt(x0, y0);
  r.opposite = Pt(x1, y1);
  r.pen = pen;
  r.brush = brush;
  return r;
}

PieObject Wedge(int kind, double start, double sweep) {
  auto r = Prepared<PieObject>(kind);
  r.centre = Pt(50, 50);
  r.radius = 40;
  r.startAngle = start;
  r.sweepAngle = sweep;
  r.pen = Pen(kPenNull);
  r.brush = Brush(kBrushSolid, kBlack);
  return r;
}

// A 6-unit pen; with `dashCount` 10 on, 10 off.
PenRecord StyledPen(uint8_t cap, uint8_t join, bool adaptive, int dashCount = 2) {
  PenRecord pen = Pen(kPenSolid, 6);
  pen.cap = cap;
  pen.join = join;
  pen.dashCount = static_cast<uint8_t>(dashCount | (adaptive && dashCount ? kDashAdaptive : 0));
  pen.dashUnit = 1;
  pen.dashes[0] = pen.dashes[1] = 10;
  return pen;
}

LineObject StyledLine(double x0, double x1, const PenRecord& pen) {
  auto r = Prepared<LineObject>(kKindLine);
  r.start = Pt(x0, 50);
  r.end = Pt(x1, 50);
  r.pen = pen;
  return r;
}

std::vector<PointRecord> gCorner{Pt(10, 50), Pt(50, 50), Pt(50, 10)};

// A right-angled bend at (50, 50) of a 20-unit pen: a mitered join fills out
// to (60, 60), a bevelled one only to the line x + y = 110.
PolylineObject Corner(PenRecord pen) {
  pen.width = 20;
  auto r = Prepared<PolylineObject>(kKindPolyline);
  r.points = gCorner.data();
  r.count = 3;
  r.pen = pen;
  return r;
}

// A pentagram in one figure: its middle is wound twice.
std::vector<PointRecord> gStar{Pt(50, 90), Pt(73.5, 17.6), Pt(12, 62.4), Pt(88, 62.4),
                               Pt(26.5, 17.6)};
std::vector<uint8_t> gStarTypes{kPathMoveTo, kPathLineTo, kPathLineTo, kPathLineTo,
                                kPathLineTo | kPathCloseFigure};

PathObject Star(bool nonZero) {
  auto r = Prepared<PathObject>(kKindPath);
  r.points = gStar.data();
  r.types = gStarTypes.data();
  r.count = 5;
  r.pen = Pen(kPenNull);
  r.brush = Brush();
  r.brush.nonZero = nonZero;
  return r;
}

std::vector<PointRecord> gTriangle{Pt(10, 10), Pt(90, 10), Pt(50, 90)};
std::vector<PointRecord> gZigzag{Pt(10, 50), Pt(50, 50), Pt(50, 90)};
std::vector<PointRecord> gFrame{Pt(-10, -10), Pt(110, -10), Pt(110, 110), Pt(-10, 110)};
std::vector<uint8_t> gFrameTypes{kPathMoveTo, kPathLineTo, kPathLineTo,
                                 kPathLineTo | kPathCloseFigure};
std::vector<PointRecord> gSquare{Pt(20, 20), Pt(80, 20), Pt(80, 80), Pt(20, 80)};

const ShapeCase kShapes[] = {
    {"FilledRectangle",
     [](VecDrawing* d) { Add(d, kKindRectangle, Rect(10, 20, 50, 40, Pen(kPenNull), Brush())); },
     {{11, 21, kBlack}, {49, 39, kBlack}, {30, 30, kBlack}, {8, 30, kWhite}, {52, 30, kWhite},
      {30, 18, kWhite}, {30, 42, kWhite}}},
    {"HollowRectangleKeepsInterior",
     [](VecDrawing* d) {
       Add(d, kKindRectangle, Rect(10, 10, 90, 90, Pen(kPenSolid, 2, kRed), Brush(kBrushHollow)));
     },
     {{50, 50, kWhite}, {30, 70, kWhite}, {10, 50, kRed}, {50, 90, kRed}, {5, 50, kWhite}}},
    {"LineWidthInDrawingUnits",
     [](VecDrawing* d) {
       auto r = Prepared<LineObject>(kKindLine);
       r.start = Pt(10, 50);
       r.end = Pt(90, 50);
       r.pen = Pen(kPenSolid, 10, kBlue);
       Add(d, kKindLine, r);
     },
     {{50, 46, kBlue}, {50, 53, kBlue}, {50, 57, kWhite}, {50, 43, kWhite}, {5, 50, kWhite}}},
    {"YIsUpInTheDrawing",
     [](VecDrawing* d) { Add(d, kKindRectangle, Rect(0, 90, 100, 100, Pen(kPenNull), Brush())); },
     {{50, 95, kBlack}, {50, 5, kWhite}}},
    {"Circle",
     [](VecDrawing* d) {
       auto r = Prepared<CircleObject>(kKindCircle);
       r.centre = Pt(50, 50);
       r.radius = 30;
       r.pen = Pen(kPenNull);
       r.brush = Brush(kBrushSolid, kRed);
       Add(d, kKindCircle, r);
     },
     {{50, 50, kRed}, {50, 78, kRed}, {75, 50, kRed}, {74, 74, kWhite}, {50, 85, kWhite}}},
    {"PieFirstQuadrant",
     [](VecDrawing* d) { Add(d, kKindPie, Wedge(kKindPie, 0, 90)); },
     {{60, 60, kBlack}, {70, 70, kBlack}, {40, 60, kWhite}, {60, 40, kWhite}, {40, 40, kWhite}}},
    {"PieNegativeSweepGoesClockwise",
     [](VecDrawing* d) { Add(d, kKindPie, Wedge(kKindPie, 0, -90)); },
     {{60, 40, kBlack}, {60, 60, kWhite}}},
    {"ChordCutsAlongTheSecant",
     [](VecDrawing* d) { Add(d, kKindChord, Wedge(kKindChord, 0, 90)); },
     {{75, 75, kBlack}, {60, 60, kWhite}, {40, 40, kWhite}}},
    {"ArcIsOnlyStroked",
     [](VecDrawing* d) {
       auto r = Prepared<ArcObject>(kKindArc);
       r.centre = Pt(50, 50);
       r.radius = 40;
       r.startAngle = 90;
       r.sweepAngle = 180;  // the left half
       r.pen = Pen(kPenSolid, 3, kBlack);
       Add(d, kKindArc, r);
     },
     {{10, 50, kBlack}, {40, 88, kBlack}, {90, 50, kWhite}, {60, 88, kWhite}, {30, 50, kWhite}}},
    {"PolygonIsClosedAndFilled",
     [](VecDrawing* d) {
       auto r = Prepared<PolygonObject>(kKindPolygon);
       r.points = gTriangle.data();
       r.count = 3;
       r.pen = Pen(kPenNull);
       r.brush = Brush();
       Add(d, kKindPolygon, r);
     },
     {{50, 40, kBlack}, {50, 85, kBlack}, {15, 80, kWhite}, {85, 80, kWhite}}},
    {"PolylineIsNotFilled",
     [](VecDrawing* d) {
       auto r = Prepared<PolylineObject>(kKindPolyline);
       r.points = gZigzag.data();
       r.count = 3;
       r.pen = Pen(kPenSolid, 2);
       Add(d, kKindPolyline, r);
     },
     {{30, 50, kBlack}, {50, 70, kBlack}, {45, 60, kWhite}, {70, 50, kWhite}}},
    {"PathWithCloseBitIsFilled",
     [](VecDrawing* d) {
       auto r = Prepared<PathObject>(kKindPath);
       r.points = gSquare.data();
       r.types = gFrameTypes.data();
       r.count = 4;
       r.pen = Pen(kPenNull);
       r.brush = Brush(kBrushSolid, kBlue);
       Add(d, kKindPath, r);
     },
     {{50, 50, kBlue}, {10, 50, kWhite}}},
    {"InvisibleFramePaintsNothing",
     [](VecDrawing* d) {
       auto r = Prepared<PathObject>(kKindPath);
       r.header.headerField = kHeaderFramePath;
       r.points = gFrame.data();
       r.types = gFrameTypes.data();
       r.count = 4;
       r.pen = Pen(kPenNull);
       r.brush = Brush(kBrushHollow);
       Add(d, kKindPath, r);
       r.brush = Brush(kBrushSolid);  // even with a brush: the frame never shows
       r.pen = Pen();
       Add(d, kKindPath, r);
     },
     {{50, 50, kWhite}, {0, 0, kWhite}, {99, 99, kWhite}}},
    {"EllipseUsesBothRadii",
     [](VecDrawing* d) {
       auto r = Prepared<EllipseObject>(kKindEllipse);
       r.centre = Pt(50, 50);
       r.radiusX = 40;
       r.radiusY = 10;
       r.pen = Pen(kPenNull);
       r.brush = Brush();
       Add(d, kKindEllipse, r);
     },
     {{85, 50, kBlack}, {50, 58, kBlack}, {50, 65, kWhite}}},
    {"LaterObjectsPaintOver",
     [](VecDrawing* d) {
       Add(d, kKindRectangle, Rect(10, 10, 90, 90, Pen(kPenNull), Brush(kBrushSolid, kRed)));
       Add(d, kKindRectangle, Rect(40, 40, 60, 60, Pen(kPenNull), Brush(kBrushSolid, kBlue)));
     },
     {{50, 50, kBlue}, {20, 20, kRed}}},
    // A pen's own dashes (10 on, 10 off), ends and joins.
    {"OwnDashes",
     [](VecDrawing* d) { Add(d, kKindLine, StyledLine(0, 95, StyledPen(kCapButt, kJoinMiter, false))); },
     {{5, 50, kBlack}, {15, 50, kWhite}, {25, 50, kBlack}, {85, 50, kBlack}, {93, 50, kWhite}}},
    {"AdaptiveDashesEndOnADash",
     [](VecDrawing* d) { Add(d, kKindLine, StyledLine(0, 95, StyledPen(kCapButt, kJoinMiter, true))); },
     {{2, 50, kBlack}, {93, 50, kBlack}}},
    {"SquareEndsReachPastTheLine",
     [](VecDrawing* d) { Add(d, kKindLine, StyledLine(20, 80, StyledPen(kCapSquare, kJoinMiter, false, 0))); },
     {{82, 50, kBlack}, {17, 50, kBlack}, {88, 50, kWhite}}},
    {"ButtEndsStopAtTheLine",
     [](VecDrawing* d) { Add(d, kKindLine, StyledLine(20, 80, StyledPen(kCapButt, kJoinMiter, false, 0))); },
     {{78, 50, kBlack}, {82, 50, kWhite}, {17, 50, kWhite}}},
    {"MiterJoinFillsTheCorner",
     [](VecDrawing* d) { Add(d, kKindPolyline, Corner(StyledPen(kCapButt, kJoinMiter, false, 0))); },
     {{57, 57, kBlack}}},
    {"BevelJoinCutsTheCorner",
     [](VecDrawing* d) { Add(d, kKindPolyline, Corner(StyledPen(kCapButt, kJoinBevel, false, 0))); },
     {{57, 57, kWhite}, {52, 52, kBlack}}},
    {"MiterPastItsLimitIsBevelled",
     [](VecDrawing* d) {
       PenRecord pen = StyledPen(kCapButt, kJoinMiter, false, 0);
       pen.miterLimit = 1;
       Add(d, kKindPolyline, Corner(pen));
     },
     {{57, 57, kWhite}}},
    {"EvenOddLeavesTheStarsMiddle",
     [](VecDrawing* d) { Add(d, kKindPath, Star(false)); },
     {{50, 50, kWhite}, {50, 85, kBlack}}},
    {"NonZeroFillsTheStarsMiddle",
     [](VecDrawing* d) { Add(d, kKindPath, Star(true)); },
     {{50, 50, kBlack}, {50, 85, kBlack}}},
};

class PaintShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PaintShapes, InkWhereExpected) {
  ScopedDrawing d;
  GetParam().add(&d.drawing);
  Canvas canvas(&d.drawing, 100, 100);
  ASSERT_EQ(canvas.result, 1);
  for (const Probe& probe : GetParam().probes)
    EXPECT_EQ(canvas.At(probe.x, probe.y), probe.color) << "at " << probe.x << "," << probe.y;
}

INSTANTIATE_TEST_SUITE_P(Kinds, PaintShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// Ink and paper along a horizontal line of the given style.
void InkAlongLine(int style, int* ink, int* paper) {
  ScopedDrawing d;
  auto r = Prepared<LineObject>(kKindLine);
  r.start = Pt(0, 50);
  r.end = Pt(400, 50);
  r.pen = Pen(style, 2);
  Add(&d.drawing, kKindLine, r);
  Canvas canvas(&d.drawing, 400, 100);
  *ink = canvas.Count(kBlack, 0, 50, 400, 51);
  *paper = canvas.Count(kWhite, 0, 50, 400, 51);
}

TEST(Paint, PenStylesHaveTheirGaps) {
  int solidInk, solidPaper;
  InkAlongLine(kPenSolid, &solidInk, &solidPaper);
  EXPECT_EQ(solidPaper, 0);
  int previousInk = solidInk;
  for (int style : {kPenDash, kPenDashDot, kPenDot}) {
    int ink, paper;
    InkAlongLine(style, &ink, &paper);
    EXPECT_GT(paper, 20) << style;
    EXPECT_GT(ink, 20) << style;
    EXPECT_LT(ink, previousInk) << style;
    previousInk = ink;
  }
  int ink, paper;
  InkAlongLine(kPenNull, &ink, &paper);
  EXPECT_EQ(ink, 0);
}

// Every raster operation, on fills and on strokes: inside the shape (its
// source black) the pixel is bit 4T + D of the code for texture T and
// destination D (1 white); outside, the page is untouched.
TEST(Paint, RasterOperationsFollowTheirCode) {
  for (int code = 0; code < 256; ++code) {
    for (const uint32_t texture : {kBlack, kWhite}) {
      for (const bool stroke : {false, true}) {
        ScopedDrawing d;
        Add(&d.drawing, kKindRectangle, Rect(0, 0, 50, 100, Pen(kPenNull), Brush(kBrushSolid, kBlack)));
        const uint16_t op = static_cast<uint16_t>(kRasterOpSet | code);
        if (stroke) {
          auto line = Prepared<LineObject>(kKindLine);
          line.start = Pt(10, 50);
          line.end = Pt(90, 50);
          line.pen = Pen(kPenSolid, 20, texture);
          line.pen.rasterOp = op;
          Add(&d.drawing, kKindLine, line);
        } else {
          BrushRecord brush = Brush(kBrushSolid, texture);
          brush.rasterOp = op;
          Add(&d.drawing, kKindRectangle, Rect(10, 40, 90, 60, Pen(kPenNull), brush));
        }
        Canvas canvas(&d.drawing, 100, 100, true);
        ASSERT_EQ(canvas.result, 1);
        const int t = texture == kWhite ? 1 : 0;
        for (const int dest : {0, 1}) {
          const uint32_t expected = (code >> (4 * t + dest)) & 1 ? kWhite : kBlack;
          const int x = dest ? 75 : 25;
          EXPECT_EQ(canvas.At(x, 50), expected) << "code " << code << " texture " << t << " dest "
                                                << dest << (stroke ? " stroke" : " fill");
          EXPECT_EQ(canvas.At(x, 20), dest ? kWhite : kBlack) << "code " << code;
        }
      }
    }
  }
}

// The painter fills most raster operations straight into the bitmap; Cairo's
// blend steps are the reference. Every operation, with colours and patterns
// over a coloured, antialiased page, on rectangles with edges on and off
// half pixels, cut by the page and bands, slanted outlines and both fill
// rules, at scales whose pattern sampling is exact and ones where it is not.
TEST(Paint, DirectRasterOperationsGiveCairosPixels) {
  uint8_t checker[8], odd[3];
  for (int y = 0; y < 8; ++y) checker[y] = static_cast<uint8_t>(0x33 << (y % 3));
  odd[0] = 0xA0;
  odd[1] = 0x48;
  odd[2] = 0x10;
  const uint32_t checkered = CreatePatternBitmap(8, 8, 1, checker, 0x4080C0, 0x20A0E0);
  const uint32_t oddSize = CreatePatternBitmap(5, 3, 1, odd, kBlack, kWhite);
  ASSERT_NE(checkered, 0u);
  ASSERT_NE(oddSize, 0u);
  struct Texture {
    const char* name;
    BrushRecord brush;
  };
  const Texture textures[] = {
      {"black", Brush(kBrushSolid, kBlack)},
      {"white", Brush(kBrushSolid, kWhite)},
      {"colour", Brush(kBrushSolid, 0x3366CC)},
      {"checkered pattern", Brush(kBrushPattern, 0, checkered)},
      {"5 x 3 pattern", Brush(kBrushPattern, 0, oddSize)},
  };
  std::vector<PointRecord> quad{Pt(12.2, 52.1), Pt(70.4, 55.7), Pt(66.1, 78.3), Pt(15.5, 71.9)};
  std::vector<PointRecord> star{Pt(80, 99), Pt(68, 63), Pt(98, 85), Pt(62, 85), Pt(92, 63)};
  std::vector<PointRecord> low{Pt(2, 2), Pt(30, 4), Pt(14, 18)};
  for (int key = 0; key < 16; ++key) {
    // Bits 0, 1, 4, 5 of the code (the source black) from the key; the rest vary.
    const int code = (key & 1) | ((key >> 1) & 1) << 1 | ((key >> 2) & 1) << 4 |
                     ((key >> 3) & 1) << 5 | ((key * 0x4C) & 0xCC);
    for (const Texture& texture : textures) {
      ScopedDrawing d;
      PointRecord lo = Pt(0, 0), hi = Pt(100, 100);
      VecSetDrawingBounds(&d.drawing, &lo, &hi);
      const uint32_t stripes[] = {kBlack, 0x808080, 0x2050A0, 0xC0E010};
      for (int i = 0; i < 4; ++i)
        Add(&d.drawing, kKindRectangle,
            Rect(i * 25 + 0.3, 0, i * 25 + 25.3, 100 - i * 7.7, Pen(kPenNull), Brush(kBrushSolid, stripes[i])));
      BrushRecord brush = texture.brush;
      brush.rasterOp = static_cast<uint16_t>(kRasterOpSet | code);
      for (const double at : {0.0, 0.25, 0.5, 0.75}) {
        Add(&d.drawing, kKindRectangle, Rect(10.5 + at, 20 + at, 80.75 - at, 33.5 - at, Pen(kPenNull), brush));
        Add(&d.drawing, kKindRectangle, Rect(20 + at, 8.5, 30 + at, 48.5 + at, Pen(kPenNull), brush));
      }
      Add(&d.drawing, kKindRectangle, Rect(-20, 40.5, 130, 47.25, Pen(kPenNull), brush));
      Add(&d.drawing, kKindRectangle, Rect(5, 60, 5, 90, Pen(kPenNull), brush));
      for (const auto* points : {&quad, &star, &low}) {
        for (const uint8_t nonZero : {0, 1}) {
          auto polygon = Prepared<PolygonObject>(kKindPolygon);
          polygon.points = const_cast<PointRecord*>(points->data());
          polygon.count = static_cast<int32_t>(points->size());
          polygon.pen = Pen(kPenNull);
          polygon.brush = brush;
          polygon.brush.nonZero = nonZero;
          Add(&d.drawing, kKindPolygon, polygon);
        }
      }
      auto pie = Wedge(kKindPie, 30, 100);
      pie.brush = brush;
      Add(&d.drawing, kKindPie, pie);
      for (const int size : {100, 50, 200, 75, 300}) {
        for (const int bandRows : {0, 7}) {
          VecSetPaintBandRows(bandRows);
          VecSetOwnRasterOps(false);
          Canvas cairo(&d.drawing, size, size, true);
          VecSetOwnRasterOps(true);
          Canvas own(&d.drawing, size, size, true);
          VecSetPaintBandRows(0);
          ASSERT_EQ(cairo.result, 1);
          ASSERT_EQ(own.result, 1);
          int differing = 0;
          for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) differing += own.At(x, y) != cairo.At(x, y);
          EXPECT_EQ(differing, 0) << "code " << code << ", " << texture.name << ", " << size
                                  << " pixels wide, bands of " << bandRows << " rows";
        }
      }
    }
  }
  DeleteObject(checkered);
  DeleteObject(oddSize);
}

TEST(Paint, ZeroWidthPenIsStillVisible) {
  ScopedDrawing d;
  auto r = Prepared<LineObject>(kKindLine);
  r.start = Pt(0, 500);
  r.end = Pt(1000, 500);
  r.pen = Pen(kPenSolid, 0);
  Add(&d.drawing, kKindLine, r);
  PointRecord lo = Pt(0, 0), hi = Pt(1000, 1000);
  VecSetDrawingBounds(&d.drawing, &lo, &hi);
  Canvas canvas(&d.drawing, 100, 100);  // ten units per pixel
  int ink = 0;
  for (int y = 45; y < 55; ++y) ink += canvas.At(50, y) != kWhite;
  EXPECT_GE(ink, 1);
}

TEST(Paint, HatchedBrushLeavesBothColoursInside) {
  for (int hatch = kHatchHorizontal; hatch <= kHatchDiagonalCross; ++hatch) {
    ScopedDrawing d;
    Add(&d.drawing, kKindRectangle,
        Rect(0, 0, 100, 100, Pen(kPenNull), Brush(kBrushHatched, kRed, hatch)));
    Canvas canvas(&d.drawing, 100, 100);
    EXPECT_GT(canvas.Count(kRed, 0, 0, 100, 100), 300) << hatch;
    EXPECT_GT(canvas.Count(kWhite, 0, 0, 100, 100), 3000) << hatch;
  }
}

TEST(Paint, HatchDirectionsDiffer) {
  // A horizontal hatch has rows of pure colour; a vertical one, columns.
  auto rowsAndColumns = [](int hatch, int* fullRows, int* fullColumns) {
    ScopedDrawing d;
    Add(&d.drawing, kKindRectangle,
        Rect(0, 0, 100, 100, Pen(kPenNull), Brush(kBrushHatched, kRed, hatch)));
    Canvas canvas(&d.drawing, 100, 100);
    *fullRows = *fullColumns = 0;
    for (int i = 5; i < 95; ++i) {
      *fullRows += canvas.Count(kRed, 5, i, 95, i + 1) == 90;
      *fullColumns += canvas.Count(kRed, i, 5, i + 1, 95) == 90;
    }
  };
  int rows, columns;
  rowsAndColumns(kHatchHorizontal, &rows, &columns);
  EXPECT_GT(rows, 2);
  EXPECT_EQ(columns, 0);
  rowsAndColumns(kHatchVertical, &rows, &columns);
  EXPECT_EQ(rows, 0);
  EXPECT_GT(columns, 2);
}

TEST(Paint, PatternBrushOutlivesItsHandle) {
  uint8_t checker[8];
  for (int y = 0; y < 8; ++y) checker[y] = y % 2 ? 0x55 : 0xAA;
  const int livePatterns = LivePatternBitmaps();
  const uint32_t handle = CreatePatternBitmap(8, 8, 1, checker, kRed, kBlue);
  ASSERT_NE(handle, 0u);
  ScopedDrawing d;
  Add(&d.drawing, kKindRectangle,
      Rect(10, 10, 90, 90, Pen(kPenNull), Brush(kBrushPattern, 0, handle)));
  ASSERT_EQ(DeleteObject(handle), 1);  // the loader frees its patterns at the end
  EXPECT_EQ(LivePatternBitmaps(), livePatterns);
  // Re-adding a fetched copy after the handle is gone keeps the pattern.
  VecDrawing copy;
  std::memset(&copy, 0, sizeof(copy));
  VecInitDrawing(&copy);
  ASSERT_EQ(VecCopyDrawing(&copy, &d.drawing, 0), 1);
  for (VecDrawing* drawing : {&d.drawing, &copy}) {
    Canvas canvas(drawing, 100, 100);
    EXPECT_GT(canvas.Count(kRed, 10, 10, 90, 90), 2500);
    EXPECT_GT(canvas.Count(kBlue, 10, 10, 90, 90), 2500);
    EXPECT_EQ(canvas.At(5, 5), kWhite);
    // Checkerboard at one pattern pixel per unit: neighbours differ.
    EXPECT_NE(canvas.At(50, 50), canvas.At(51, 50));
  }
  VecFreeDrawing(&copy);
}

TEST(Paint, OneBitRasterPaintsItsWhitePixels) {
  ScopedDrawing d;
  Add(&d.drawing, kKindRectangle, Rect(0, 0, 100, 100, Pen(kPenNull), Brush()));
  BitmapRecord bits;
  KernelCreateBitmap(&bits, kBitmapRecordSize, 1, 8, 2, 1, 0, nullptr, 1, 0, 0);
  bits.data[0] = 0xF0;                 // top row: left half black, right half white
  bits.data[bits.bytesPerRow] = 0x0F;  // bottom row: the other way round
  auto r = Prepared<RasterObject>(kKindRaster);
  r.corner = Pt(20, 60);  // top-left first, as the raster creators do
  r.opposite = Pt(60, 20);
  r.bitmap = bits;
  Add(&d.drawing, kKindRaster, r);
  KernelFreeBitmap(&bits);
  Canvas canvas(&d.drawing, 100, 100);
  EXPECT_EQ(canvas.At(25, 55), kBlack);  // top-left quarter
  EXPECT_EQ(canvas.At(55, 55), kWhite);  // top-right: white over the black box
  EXPECT_EQ(canvas.At(25, 25), kWhite);
  EXPECT_EQ(canvas.At(55, 25), kBlack);
  EXPECT_EQ(canvas.At(10, 10), kBlack);  // the box around it
}

// A 4 x 4 colour image of red and blue columns over two device pixels a
// side: filtered it blends them; without anti-aliasing each device pixel takes
// the source pixel under its centre (a centre on an edge takes the right-hand
// one), counted from where the image truly lies, and only pixels whose centres
// lie inside are the image's.
TEST(Paint, ShrunkColourRasterIsSampledWithoutAntialiasing) {
  struct Case {
    double left;
    bool antialias;
    uint32_t col10, col11, col12;
  };
  constexpr uint32_t kMixed = 1;  // anything but red, blue or white
  const Case cases[] = {
      {10, false, kBlue, kBlue, kWhite},
      {10.5, false, kRed, kRed, kWhite},  // pixel 12's centre is the right edge: outside
      {10, true, kMixed, kMixed, kWhite},
  };
  for (const Case& c : cases) {
    ScopedDrawing d;
    BitmapRecord bits;
    KernelCreateBitmap(&bits, kBitmapRecordSize, 24, 4, 4, 1, 0, nullptr, 1, 0, 0);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        uint8_t* p = bits.data + y * bits.bytesPerRow + x * 3;  // B, G, R
        p[0] = x & 1 ? 255 : 0;
        p[1] = 0;
        p[2] = x & 1 ? 0 : 255;
      }
    auto r = Prepared<RasterObject>(kKindRaster);
    r.corner = Pt(c.left, 12);
    r.opposite = Pt(c.left + 2, 10);
    r.bitmap = bits;
    Add(&d.drawing, kKindRaster, r);
    KernelFreeBitmap(&bits);
    Canvas canvas(&d.drawing, 20, 20, c.antialias);
    const uint32_t want[] = {c.col10, c.col11, c.col12};
    for (int x = 10; x <= 12; ++x) {
      const uint32_t got = canvas.At(x, 10);
      if (want[x - 10] == kMixed) {
        EXPECT_TRUE(got != kRed && got != kBlue && got != kWhite) << c.left << " column " << x;
      } else {
        EXPECT_EQ(got, want[x - 10]) << c.left << " column " << x;
      }
    }
  }
}

TEST(Paint, AspectRatioIsKeptAndCentred) {
  ScopedDrawing d;
  PointRecord lo = Pt(0, 0), hi = Pt(200, 100);
  VecSetDrawingBounds(&d.drawing, &lo, &hi);
  Add(&d.drawing, kKindRectangle, Rect(0, 0, 200, 100, Pen(kPenNull), Brush()));
  Canvas canvas(&d.drawing, 100, 100);  // the drawing takes rows 25-74
  EXPECT_EQ(KernelGetPixel(&canvas.bmp, 50, 10), kWhite);
  EXPECT_EQ(KernelGetPixel(&canvas.bmp, 50, 30), kBlack);
  EXPECT_EQ(KernelGetPixel(&canvas.bmp, 50, 70), kBlack);
  EXPECT_EQ(KernelGetPixel(&canvas.bmp, 50, 90), kWhite);
  EXPECT_EQ(KernelGetPixel(&canvas.bmp, 0, 50), kBlack);
  EXPECT_EQ(KernelGetPixel(&canvas.bmp, 99, 50), kBlack);
}

TEST(Paint, AntialiasingSoftensEdges) {
  auto greys = [](bool antialias) {
    ScopedDrawing d;
    auto r = Prepared<CircleObject>(kKindCircle);
    r.centre = Pt(50, 50);
    r.radius = 30.3;
    r.pen = Pen(kPenNull);
    r.brush = Brush();
    Add(&d.drawing, kKindCircle, r);
    Canvas canvas(&d.drawing, 100, 100, antialias);
    return 100 * 100 - canvas.Count(kBlack, 0, 0, 100, 100) - canvas.Count(kWhite, 0, 0, 100, 100);
  };
  EXPECT_EQ(greys(false), 0);
  EXPECT_GT(greys(true), 20);
}

TEST(Paint, EmptyDrawingPaintsNothingAndSucceeds) {
  ScopedDrawing d;
  BitmapRecord bmp;
  KernelCreateBitmap(&bmp, kBitmapRecordSize, 24, 10, 10, 1, 0, nullptr, 1, 0, 0);
  KernelClearBitmap(&bmp, 0);
  KernelDeviceContext* dc = KernelGetBitmapDC(&bmp);
  EXPECT_EQ(VecPaintDrawing(dc, &d.drawing, 1), 1);
  EXPECT_EQ(KernelGetPixel(&bmp, 5, 5), kWhite);
  KernelReleaseBitmapDC(dc);
  KernelFreeBitmap(&bmp);
}

}  // namespace

namespace {

// Every allocation of a paint fails once in turn: the paint reports -1 (and
// paints what it could) until it no longer needs the failing block.
TEST(Paint, AllocationFailuresAreReportedAndLeakNothing) {
  ScopedDrawing d;
  uint8_t stripes[2] = {0xF0, 0x0F};
  const uint32_t handle = CreatePatternBitmap(8, 2, 1, stripes, kRed, kBlue);
  Add(&d.drawing, kKindRectangle, Rect(0, 0, 50, 50, Pen(), Brush(kBrushPattern, 0, handle)));
  DeleteObject(handle);
  auto circle = Prepared<CircleObject>(kKindCircle);
  circle.centre = Pt(50, 50);
  circle.radius = 20;
  circle.pen = Pen();
  circle.brush = Brush(kBrushHollow);
  Add(&d.drawing, kKindCircle, circle);
  auto raster = Prepared<RasterObject>(kKindRaster);
  raster.opposite = Pt(10, 10);
  KernelCreateBitmap(&raster.bitmap, kBitmapRecordSize, 1, 8, 8, 1, 0, nullptr, 1, 0, 0);
  Add(&d.drawing, kKindRaster, raster);
  KernelFreeBitmap(&raster.bitmap);
  auto text = MakeText(u"Hi", 10, 60, -20);
  Add(&d.drawing, kKindText, text);
  { Canvas warm(&d.drawing, 100, 100); }  // fonts load outside the sweep

  BitmapRecord bmp;
  KernelCreateBitmap(&bmp, kBitmapRecordSize, 24, 100, 100, 1, 0, nullptr, 1, 0, 0);
  KernelDeviceContext* dc = KernelGetBitmapDC(&bmp);
  int failures = 0;
  for (long n = 1; n < 50; ++n) {
    const long live = KernelLiveBlocks();
    KernelFailAllocationAfter(n);
    const int r = VecPaintDrawing(dc, &d.drawing, 1);
    KernelFailAllocationAfter(0);
    EXPECT_EQ(KernelLiveBlocks(), live) << n;
    if (r == 1) break;
    ASSERT_EQ(r, kVecNoMemory) << n;
    ++failures;
  }
  EXPECT_GE(failures, 4);  // patterns, band, outline, raster, text
  KernelReleaseBitmapDC(dc);
  KernelFreeBitmap(&bmp);
}

}  // namespace

namespace {

TEST(Paint, HostileGeometryPaintsWithoutHarm) {
  ScopedDrawing d;
  const double nan = std::nan(""), huge = 1e300;
  auto line = Prepared<LineObject>(kKindLine);
  line.start = Pt(nan, 10);
  line.end = Pt(50, 50);
  line.pen = Pen(kPenSolid, 1, kRed);
  Add(&d.drawing, kKindLine, line);
  line.start = Pt(-huge, 50);
  line.end = Pt(huge, 50);
  line.pen = Pen(kPenDash, 2147483647);
  Add(&d.drawing, kKindLine, line);
  auto circle = Prepared<CircleObject>(kKindCircle);
  circle.radius = huge;
  circle.pen = Pen();
  circle.brush = Brush(kBrushHatched, 0, kHatchDiagonalCross);
  Add(&d.drawing, kKindCircle, circle);
  auto text = MakeText(u"Huge", 10, 10, -1e12);
  Add(&d.drawing, kKindText, text);
  auto far = MakeText(u"Far", huge, -huge, -20);
  Add(&d.drawing, kKindText, far);
  auto raster = Prepared<RasterObject>(kKindRaster);
  raster.corner = Pt(-huge, nan);
  KernelCreateBitmap(&raster.bitmap, kBitmapRecordSize, 1, 8, 8, 1, 0, nullptr, 1, 0, 0);
  raster.bitmap.bytesPerRow = 1 << 30;  // lies about its rows: not painted
  Add(&d.drawing, kKindRaster, raster);
  raster.bitmap.bytesPerRow = 4;
  KernelFreeBitmap(&raster.bitmap);
  struct {
    ObjectHeader header;
  } group{};
  group.header.kind = kKindGroup;
  group.header.size = sizeof(group);
  Add(&d.drawing, kKindGroup, group);
  Canvas canvas(&d.drawing, 100, 100);
  EXPECT_EQ(canvas.result, 1);
  PathRecord path;
  EXPECT_EQ(VecObjectToPath(&text.header, &path), 1);
  VecFreePath(&path);
}

}  // namespace

namespace {

LineObject Segment(double x0, double y0, double x1, double y1, PenRecord pen) {
  auto r = Prepared<LineObject>(kKindLine);
  r.start = Pt(x0, y0);
  r.end = Pt(x1, y1);
  r.pen = pen;
  return r;
}

TEST(Paint, RunsOfLinesKeepTheirOrderAndDashes) {
  ScopedDrawing d;
  Add(&d.drawing, kKindLine, Segment(0, 50, 100, 50, Pen(kPenSolid, 4, kRed)));
  Add(&d.drawing, kKindLine, Segment(50, 0, 50, 100, Pen(kPenSolid, 4, kBlue)));
  Add(&d.drawing, kKindLine, Segment(0, 20, 100, 20, Pen(kPenSolid, 4, kRed)));
  // Each dashed line starts with a dash of its own.
  Add(&d.drawing, kKindLine, Segment(3, 80, 100, 80, Pen(kPenDash, 2)));
  Add(&d.drawing, kKindLine, Segment(3, 90, 100, 90, Pen(kPenDash, 2)));
  Canvas canvas(&d.drawing, 100, 100);
  EXPECT_EQ(canvas.At(50, 50), kBlue);  // drawn after the first red line
  EXPECT_EQ(canvas.At(20, 50), kRed);
  EXPECT_EQ(canvas.At(50, 20), kRed);   // drawn after the blue one
  EXPECT_EQ(canvas.At(4, 80), kBlack);
  EXPECT_EQ(canvas.At(4, 90), kBlack);
}

}  // namespace

namespace {

TEST(Paint, PatternsOfNeighbouringFillsLineUp) {
  uint8_t rows[8];
  for (int y = 0; y < 8; ++y) rows[y] = static_cast<uint8_t>(0x80 >> y);  // one diagonal
  const uint32_t handle = CreatePatternBitmap(8, 8, 1, rows, kBlack, kWhite);
  ScopedDrawing d;
  Add(&d.drawing, kKindRectangle,
      Rect(0, 0, 45, 100, Pen(kPenNull), Brush(kBrushPattern, 0, handle)));
  Add(&d.drawing, kKindRectangle,
      Rect(45, 0, 100, 100, Pen(kPenNull), Brush(kBrushPattern, 0, handle)));
  DeleteObject(handle);
  Canvas canvas(&d.drawing, 100, 100);
  // One period further along, the picture repeats, across the seam too.
  int mismatches = 0;
  for (int y = 8; y < 92; ++y)
    for (int x = 36; x < 50; ++x) mismatches += canvas.At(x, y) != canvas.At(x + 8, y);
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(canvas.Count(kBlack, 0, 0, 100, 100), 1000);
}

TEST(Paint, ViewRectangleChoosesWhereTheDrawingGoes) {
  ScopedDrawing d;
  PointRecord lo = Pt(0, 0), hi = Pt(10, 10);
  VecSetDrawingBounds(&d.drawing, &lo, &hi);
  Add(&d.drawing, kKindRectangle, Rect(0, 0, 10, 10, Pen(kPenNull), Brush()));
  BitmapRecord bmp;
  KernelCreateBitmap(&bmp, kBitmapRecordSize, 24, 100, 100, 1, 0, nullptr, 1, 0, 0);
  KernelClearBitmap(&bmp, 0);
  SetRect(&d.drawing.view, 20, 30, 60, 70);
  KernelDeviceContext* dc = KernelGetBitmapDC(&bmp);
  ASSERT_EQ(VecPaintDrawing(dc, &d.drawing, 1), 1);
  KernelReleaseBitmapDC(dc);
  EXPECT_EQ(KernelGetPixel(&bmp, 21, 31), kBlack);
  EXPECT_EQ(KernelGetPixel(&bmp, 58, 68), kBlack);
  EXPECT_EQ(KernelGetPixel(&bmp, 18, 50), kWhite);
  EXPECT_EQ(KernelGetPixel(&bmp, 40, 72), kWhite);
  KernelFreeBitmap(&bmp);
}

}  // namespace

namespace {

TEST(Paint, LinesOfNoLengthAndVerticesAreDots) {
  ScopedDrawing d;
  Add(&d.drawing, kKindLine, Segment(20, 20, 20, 20, Pen(kPenSolid, 6)));
  auto vertex = Prepared<VertexObject>(kKindVertex);
  vertex.point = Pt(70, 70);
  vertex.pen = Pen(kPenSolid, 6, kRed);
  Add(&d.drawing, kKindVertex, vertex);
  Canvas canvas(&d.drawing, 100, 100);
  EXPECT_EQ(canvas.At(20, 20), kBlack);
  EXPECT_EQ(canvas.At(70, 70), kRed);
  EXPECT_EQ(canvas.At(26, 20), kWhite);
}

}  // namespace

// Bitmaps are painted in bands, each band painting only the objects that can
// reach it. However thin the bands, the page must come out as in one piece
// (filtered images to within Cairo's rounding):
// thick pens and miters, texts, curves and images (whole-pixel edges on half
// units, scaled down, striped so a row out of place shows) that straddle the
// joins, runs of lines broken by a fill in another band.
TEST(Paint, BandsJoinUp) {
  ScopedDrawing d;
  auto line = Prepared<LineObject>(kKindLine);
  line.start = Pt(5, 5);
  line.end = Pt(115, 150);
  line.pen = Pen(kPenSolid, 9, kBlue);
  Add(&d.drawing, kKindLine, line);
  std::vector<PointRecord> bezier{Pt(20, 20), Pt(120, 0), Pt(0, 160), Pt(100, 140)};
  auto curve = Prepared<PolylineObject>(kKindPolyBezier);
  curve.points = bezier.data();
  curve.count = 4;
  curve.pen = Pen(kPenDash, 2, kBlack);
  Add(&d.drawing, kKindPolyBezier, curve);
  auto circle = Prepared<CircleObject>(kKindCircle);
  circle.centre = Pt(80, 60);
  circle.radius = 25;
  circle.pen = Pen(kPenSolid, 3, kBlack);
  circle.brush = Brush(kBrushHatched, kRed, 3);
  Add(&d.drawing, kKindCircle, circle);
  Add(&d.drawing, kKindPie, Wedge(kKindPie, 30, 200));
  // Same pen as the line before the wedge: a run only when nothing lies between.
  line.start = Pt(0, 159);
  line.end = Pt(119, 0);
  Add(&d.drawing, kKindLine, line);
  const char16_t words[] = u"Bands";
  Add(&d.drawing, kKindText, MakeText(words, 12, 70, 22));
  BitmapRecord stripes;
  KernelCreateBitmap(&stripes, kBitmapRecordSize, 1, 40, 41, 1, 0, nullptr, 1, 0, 0);
  for (int y = 0; y < 41; ++y) std::memset(stripes.data + y * stripes.bytesPerRow, y % 3 ? 0x00 : 0xFF, stripes.bytesPerRow);
  auto raster = Prepared<RasterObject>(kKindRaster);
  raster.corner = Pt(70.5, 150.5);
  raster.opposite = Pt(110.5, 109.5);
  raster.bitmap = stripes;
  Add(&d.drawing, kKindRaster, raster);
  raster.corner = Pt(5, 60);
  raster.opposite = Pt(25, 40);  // 40 x 41 pixels filtered into 20 x 20
  Add(&d.drawing, kKindRaster, raster);
  KernelFreeBitmap(&stripes);
  auto dot = Prepared<VertexObject>(kKindVertex);
  dot.point = Pt(60, 30.5);
  dot.pen = Pen(kPenSolid, 6, kRed);
  Add(&d.drawing, kKindVertex, dot);
  std::vector<PointRecord> spike{Pt(95, 5), Pt(105, 45), Pt(115, 5)};  // a miter of four half-widths
  auto polyline = Prepared<PolylineObject>(kKindPolyline);
  polyline.points = spike.data();
  polyline.count = 3;
  polyline.pen = Pen(kPenSolid, 4, kRed);
  Add(&d.drawing, kKindPolyline, polyline);
  // Adaptive dashes with round ends over a zigzag long enough to be cut
  // into pieces, and a sharp bend mitered far out.
  std::vector<PointRecord> zigzag;
  for (int i = 0; i < 300; ++i) zigzag.push_back(Pt(i % 2 ? 115 : 5, 10 + i * 0.45));
  polyline.points = zigzag.data();
  polyline.count = static_cast<int32_t>(zigzag.size());
  polyline.pen = StyledPen(kCapRound, kJoinRound, true);
  polyline.pen.width = 1;
  polyline.pen.dashUnit = 0.3f;
  Add(&d.drawing, kKindPolyline, polyline);
  std::vector<PointRecord> needle{Pt(30, 150), Pt(35, 100), Pt(40, 150)};
  polyline.points = needle.data();
  polyline.count = 3;
  polyline.pen = StyledPen(kCapButt, kJoinMiter, false, 0);
  polyline.pen.width = 3;
  polyline.pen.miterLimit = 40;
  Add(&d.drawing, kKindPolyline, polyline);

  Canvas whole(&d.drawing, 120, 160, true);
  ASSERT_EQ(whole.result, 1);
  for (int rows : {1, 3, 7, 16, 50}) {
    VecSetPaintBandRows(rows);
    Canvas banded(&d.drawing, 120, 160, true);
    VecSetPaintBandRows(0);
    ASSERT_EQ(banded.result, 1);
    // Filtering an image down is not exactly translation-invariant in
    // Cairo: a level or two may change; a misplaced row or object shows far more.
    int differing = 0;
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 120; ++x) {
        const uint32_t a = banded.At(x, y), b = whole.At(x, y);
        for (int shift = 0; shift < 24; shift += 8)
          if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) {
            ++differing;
            break;
          }
      }
    EXPECT_EQ(differing, 0) << "bands of " << rows << " rows";
  }
}

// Glyphs are blended into bitmaps by the painter itself where no two glyphs
// of a text share a pixel, and by Cairo otherwise: both must give Cairo's
// pixels exactly, wherever the glyphs fall between pixels (halves too), in
// any colour and size, over ink already there, cut by the bitmap's edges and
// by bands, with and without anti-aliasing, and for the texts left to Cairo.
TEST(Paint, OwnGlyphBlendMatchesCairo) {
  ScopedDrawing d;
  Add(&d.drawing, kKindRectangle, Rect(0, 40, 200, 60, Pen(kPenNull), Brush(kBrushSolid, kBlue)));
  const char16_t* words[] = {u"Quick fox", u"AVATAR Wave", u"ffi jg", u"Hm", u"W"};
  const uint32_t colours[] = {kBlack, kRed, 0x808080, 0x3366CC};
  const double heights[] = {-7.5, 11, 16.25, -23};
  int k = 0;
  std::vector<TextObject> texts;
  for (int row = 0; row < 12; ++row)
    for (int col = 0; col < 3; ++col, ++k) {
      // Origins step through eighths of a pixel, halves among them; the first
      // column starts off the left edge, the top and bottom rows off the bitmap.
      const double x = -6 + col * 70 + (k % 8) / 8.0;
      const double y = -8 + row * 15 + (k % 5) / 4.0;
      TextObject t = MakeText(words[k % 5], x, y, heights[k % 4],
                              k % 3 ? u"Times New Roman" : u"Courier New");
      t.pen.color = colours[k % 4];
      if (k % 7 == 3) t.font.logFont.lfWeight = 700;
      if (k % 11 == 5) t.font.logFont.lfItalic = 1;
      texts.push_back(t);
    }
  // Origins on negative halves, ink reaching into the bitmap.
  texts.push_back(MakeText(u"Wide", -1.5, 150.5, 30));
  texts.push_back(MakeText(u"gjy", 150.5, 181.5, 30));
  // A line longer than the painter's own blend takes, and a character past
  // the table of characters.
  const std::u16string line(150, u'x');
  texts.push_back(MakeText(line.c_str(), 0, 120.25, 5));
  texts.push_back(MakeText(u"a\xD835\xDC00" u"b", 60, 30.5, 12));
  // Two texts over each other, and one turned.
  texts.push_back(MakeText(u"overlap", 20, 100.3, 14));
  texts.push_back(MakeText(u"overlap", 21.5, 100.8, 14));
  texts.back().pen.color = kRed;
  texts.push_back(MakeText(u"turned", 120, 90, 12));
  texts.back().font.logFont.lfEscapement = 300;
  for (const TextObject& t : texts) Add(&d.drawing, kKindText, t);
  for (bool antialias : {true, false})
    for (int rows : {0, 7}) {
      VecSetPaintBandRows(rows);
      VecSetOwnGlyphBlend(false);
      Canvas cairo(&d.drawing, 200, 180, antialias);
      VecSetOwnGlyphBlend(true);
      Canvas own(&d.drawing, 200, 180, antialias);
      VecSetPaintBandRows(0);
      ASSERT_EQ(cairo.result, 1);
      ASSERT_EQ(own.result, 1);
      EXPECT_GT(cairo.Count(kWhite, 0, 0, 200, 180), 0);
      int differing = 0;
      for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 200; ++x) differing += own.At(x, y) != cairo.At(x, y);
      EXPECT_EQ(differing, 0) << (antialias ? "anti-aliased" : "aliased") << ", bands of "
                              << rows << " rows";
    }
}

// The painter's glyph masks are kept up to a budget (4 MB) and then dropped.
// A text whose glyphs come in when the budget is spent must not lose the
// masks it has already found (the sanitizer build sees the freed memory).
TEST(Paint, GlyphMasksOutliveTheirTextWhenTheCacheFills) {
  ScopedDrawing d;
  // A hundred sizes of ten capitals: more masks than the budget holds.
  for (int i = 0; i < 100; ++i)
    Add(&d.drawing, kKindText, MakeText(u"W M X K H N B D O Q", 0, 150, -90 - 0.2 * i));
  VecSetOwnGlyphBlend(false);
  Canvas cairo(&d.drawing, 200, 180, true);
  VecSetOwnGlyphBlend(true);
  Canvas own(&d.drawing, 200, 180, true);
  ASSERT_EQ(cairo.result, 1);
  ASSERT_EQ(own.result, 1);
  int differing = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 200; ++x) differing += own.At(x, y) != cairo.At(x, y);
  EXPECT_EQ(differing, 0);
}

// Glyphs past 128 pixels to the em are filled as outlines, smaller ones
// drawn from Cairo's glyph images: both must give the same shapes in the same
// places. Twice the size in twice the canvas: twice the ink box, four times
// the ink (origins are whole pixels in both, so the boxes may differ by one).
TEST(Paint, GlyphOutlinesMatchGlyphImages) {
  struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
  };
  const auto Measure = [](double scale, bool antialias) {
    ScopedDrawing d;
    Add(&d.drawing, kKindText, MakeText(u"HOW&g", 10.3 * scale, 40.6 * scale, -120 * scale));
    Canvas c(&d.drawing, static_cast<int>(400 * scale), static_cast<int>(200 * scale), antialias);
    EXPECT_EQ(c.result, 1);
    Ink ink;
    for (int y = 0; y < c.bmp.height; ++y)
      for (int x = 0; x < c.bmp.width; ++x) {
        if ((c.At(x, y) & 0xFF) >= 128) continue;
        ++ink.count;
        ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
        ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
      }
    return ink;
  };
  for (bool antialias : {true, false}) {
    const Ink images = Measure(1, antialias), outlines = Measure(2, antialias);
    ASSERT_GT(images.count, 1000);
    EXPECT_NEAR(outlines.x0, 2 * images.x0, 2);
    EXPECT_NEAR(outlines.x1, 2 * images.x1, 2);
    EXPECT_NEAR(outlines.y0, 2 * images.y0, 2);
    EXPECT_NEAR(outlines.y1, 2 * images.y1, 2);
    EXPECT_NEAR(outlines.count, 4.0 * images.count, 0.03 * 4 * images.count);
  }
}

namespace {

// Long strokes are painted in pieces. Where a piece ends inside a figure the
// picture must not show it: the joins at the cut, the closing join of a
// figure begun in an earlier piece, the dashes in step, and the next figure's
// dashes starting afresh.
TEST(Paint, PiecesOfLongStrokesJoinUp) {
  // A square wave of 2,100 periods (8,400 points, more than a piece holds).
  constexpr int kPeriods = 2100;
  std::vector<PointRecord> wave;
  for (int k = 0; k < kPeriods; ++k) {
    const double a = 8 * k + 2;
    wave.insert(wave.end(), {Pt(a, 10), Pt(a, 40), Pt(a + 4, 40), Pt(a + 4, 10)});
  }
  ScopedDrawing d;
  auto polyline = Prepared<PolylineObject>(kKindPolyline);
  polyline.points = wave.data();
  polyline.count = static_cast<int32_t>(wave.size());
  polyline.pen = Pen(kPenSolid, 2);
  Add(&d.drawing, kKindPolyline, polyline);
  Canvas canvas(&d.drawing, 8 * kPeriods + 10, 50);
  int missing = 0;  // outer corners, which only the miter joins fill
  for (int k = 0; k < kPeriods; ++k) {
    const int a = 8 * k + 2;
    missing += (k > 0 && canvas.At(a, 9) != kBlack) + (canvas.At(a - 1, 40) != kBlack) +
               (canvas.At(a + 4, 40) != kBlack) + (k + 1 < kPeriods && canvas.At(a + 3, 9) != kBlack);
    EXPECT_EQ(canvas.At(a + 2, 25), kWhite);
  }
  EXPECT_EQ(missing, 0);
}

TEST(Paint, LongClosedFigureKeepsItsCorners) {
  // A square outline of 8,400 points.
  std::vector<PointRecord> square;
  const double step = 200.0 / 2100;
  for (int i = 0; i < 2100; ++i) square.push_back(Pt(10 + i * step, 10));
  for (int i = 0; i < 2100; ++i) square.push_back(Pt(210, 10 + i * step));
  for (int i = 0; i < 2100; ++i) square.push_back(Pt(210 - i * step, 210));
  for (int i = 0; i < 2100; ++i) square.push_back(Pt(10, 210 - i * step));
  ScopedDrawing d;
  auto polygon = Prepared<PolygonObject>(kKindPolygon);
  polygon.points = square.data();
  polygon.count = static_cast<int32_t>(square.size());
  polygon.pen = Pen(kPenSolid, 2);
  polygon.brush = Brush(kBrushHollow);
  Add(&d.drawing, kKindPolygon, polygon);
  Canvas canvas(&d.drawing, 220, 220);
  EXPECT_EQ(canvas.At(9, 9), kBlack);  // where the figure begins and closes
  EXPECT_EQ(canvas.At(210, 9), kBlack);
  EXPECT_EQ(canvas.At(210, 210), kBlack);
  EXPECT_EQ(canvas.At(9, 210), kBlack);
  EXPECT_EQ(canvas.At(110, 110), kWhite);
}

TEST(Paint, LongDashedLineKeepsItsDashesInStep) {
  constexpr int kWidth = 18010;
  std::vector<PointRecord> dotted;  // 9,000 points along one line
  for (int i = 0; i < 9000; ++i) dotted.push_back(Pt(2 * i, 5));
  ScopedDrawing pieces, whole;
  auto polyline = Prepared<PolylineObject>(kKindPolyline);
  polyline.points = dotted.data();
  polyline.count = static_cast<int32_t>(dotted.size());
  polyline.pen = Pen(kPenDash, 2);
  Add(&pieces.drawing, kKindPolyline, polyline);
  Add(&whole.drawing, kKindLine, Segment(0, 5, 2 * 8999, 5, Pen(kPenDash, 2)));
  for (VecDrawing* d : {&pieces.drawing, &whole.drawing})
    Add(d, kKindLine, Segment(0, 15, kWidth, 15, Pen(kPenDash, 2)));
  Canvas a(&pieces.drawing, kWidth, 20), b(&whole.drawing, kWidth, 20);
  int differing = 0;
  for (int y : {5, 15})
    for (int x = 0; x < kWidth; ++x) differing += a.At(x, y) != b.At(x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(a.At(1, 15), kBlack);  // the next line starts with a dash
  EXPECT_EQ(a.At(20, 5), kWhite);  // the first gap
}

// A fill is never cut into pieces, however many times its outline crosses
// itself: a triangle traced an odd number of times is filled, an even number
// of times is not (even-odd), with antialiasing or without.
TEST(Paint, DenseFillKeepsItsRule) {
  for (int times : {3001, 3000}) {
    std::vector<PointRecord> traced;
    for (int i = 0; i < times; ++i) traced.insert(traced.end(), {Pt(2, 2), Pt(8, 2), Pt(5, 8)});
    ScopedDrawing d;
    auto polygon = Prepared<PolygonObject>(kKindPolygon);
    polygon.points = traced.data();
    polygon.count = static_cast<int32_t>(traced.size());
    polygon.pen = Pen(kPenNull);
    polygon.brush = Brush();
    Add(&d.drawing, kKindPolygon, polygon);
    Canvas canvas(&d.drawing, 10, 10, true);
    EXPECT_EQ(canvas.At(5, 4), times % 2 ? kBlack : kWhite) << times;
    EXPECT_EQ(canvas.At(1, 8), kWhite) << times;
  }
}

}  // namespace

// 1-bit images filtered down by whole factors are painted from their bits by
// the painter itself: the pixels must be Cairo's exactly, at every factor it
// takes, in both directions apart, in any two colours, wherever the image
// lies on the page, cut by the page's edges and by bands of any height.
namespace {

// A 1-bit image of width x height source pixels drawn on left, top, across
// x down device pixels of an 80 x 64 page, painted by Cairo and by the
// painter's own shrink, in whole-page paints and in bands of 1, 5 and 16
// rows: every pixel must be the same.
void ExpectOwnShrinkMatchesCairo(int width, int height, int left, int top, int across, int down,
                                 uint32_t paper, uint32_t ink, const std::string& label) {
  SCOPED_TRACE(label);
  ScopedDrawing d;
  const int w = 80, h = 64;
  PointRecord lo = Pt(0, 0), hi = Pt(w, h);
  VecSetDrawingBounds(&d.drawing, &lo, &hi);
  BitmapRecord bits;
  ASSERT_EQ(KernelCreateBitmap(&bits, kBitmapRecordSize, 1, width, height, 1, 0, nullptr, 1, 0, 0),
            1);
  // Runs of paper and ink and lone dots, as scanned pages have.
  uint32_t seed = static_cast<uint32_t>(width * 131 + height);
  for (int32_t i = 0; i < bits.imageSize; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int kind = (seed >> 28) & 3;
    bits.data[i] = kind == 0 ? 0x00 : kind == 1 ? 0xFF : static_cast<uint8_t>(seed >> 16);
  }
  bits.palette[0] = paper;
  bits.palette[1] = ink;
  auto r = Prepared<RasterObject>(kKindRaster);
  r.corner = Pt(left, h - top);
  r.opposite = Pt(left + across, h - top - down);
  r.bitmap = bits;
  Add(&d.drawing, kKindRaster, r);
  KernelFreeBitmap(&bits);
  for (int rows : {0, 1, 5, 16}) {
    VecSetPaintBandRows(rows);
    VecSetOwnImageShrink(false);
    Canvas cairo(&d.drawing, w, h, true);
    VecSetOwnImageShrink(true);
    Canvas own(&d.drawing, w, h, true);
    VecSetPaintBandRows(0);
    ASSERT_EQ(cairo.result, 1);
    ASSERT_EQ(own.result, 1);
    int differing = 0, first = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (own.At(x, y) != cairo.At(x, y)) {
          if (first < 0) first = y * w + x;
          ++differing;
        }
    EXPECT_EQ(differing, 0) << "at " << left << "," << top << ", bands of " << rows
                            << " rows; first at " << first % w << "," << first / w;
  }
}

}  // namespace

TEST(Paint, OwnImageShrinkMatchesCairo) {
  struct ShrinkCase {
    int sx, sy;          // source pixels per device pixel
    int left, top;       // where the image starts, device pixels
    int across, down;    // device pixels the image covers
    uint32_t paper, ink;
  };
  const ShrinkCase cases[] = {
      {2, 2, 3, 4, 61, 45, kWhite, kBlack},  {3, 3, 0, 0, 40, 30, kWhite, kBlack},
      {4, 4, -5, 7, 30, 40, 0x3366CC, 0xD0E0F7}, {2, 5, 10, -3, 50, 20, kBlack, kWhite},
      {5, 2, 1, 1, 20, 50, kWhite, kRed},    {8, 8, 2, 2, 12, 12, kWhite, kBlack},
      {16, 11, 4, 30, 6, 9, 0x102030, 0xF0E0D0}, {7, 3, 60, 50, 15, 20, kWhite, kBlue},
  };
  for (const ShrinkCase& c : cases) {
    const std::string label = std::to_string(c.sx) + "x" + std::to_string(c.sy);
    EXPECT_TRUE(VecOwnImageShrinkAgrees(c.sx, c.sy)) << label;
    ExpectOwnShrinkMatchesCairo(c.across * c.sx, c.down * c.sy, c.left, c.top, c.across, c.down,
                                c.paper, c.ink, label);
  }
}

// Shrunk by scales that are not whole, a 1-bit image's device pixels each
// fall on their own phase of Cairo's filter and the translation Cairo
// corrects with the box it paints: the painter's own pixels must still be
// Cairo's, across the scales (from just above 4/3 to 16, whole on one axis
// only, or on neither), wherever the image lies and however bands cut it.
TEST(Paint, OwnImageShrinkMatchesCairoAtFractionalScales) {
  struct ShrinkCase {
    int width, height;   // source pixels
    int left, top;       // where the image starts, device pixels
    int across, down;    // device pixels the image covers
    uint32_t paper, ink;
  };
  const ShrinkCase cases[] = {
      {83, 61, 3, 4, 37, 29, kWhite, kBlack},        // 2.24 x 2.10
      {60, 45, 0, 0, 40, 30, kWhite, kBlack},        // 1.5 x 1.5
      {40, 81, 7, 2, 30, 30, 0x3366CC, 0xD0E0F7},    // 4/3 x 2.7
      {120, 67, -6, 9, 40, 33, kWhite, kBlack},      // 3 (whole) x 2.03
      {99, 150, 12, -5, 45, 50, kBlack, kWhite},     // 2.2 x 3 (whole)
      {71, 45, 60, 50, 7, 13, kWhite, kRed},         // 10.1 x 3.46
      {150, 200, 2, 1, 11, 13, 0x102030, 0xF0E0D0},  // 13.6 x 15.4
      {250, 190, -20, -17, 111, 90, kWhite, kBlue},  // 2.25 x 2.11, past every edge
  };
  VecSetPhasedShrinkLeast(0);  // bands of a row are painted so too
  for (const ShrinkCase& c : cases) {
    const double sx = static_cast<double>(c.width) / c.across;
    const double sy = static_cast<double>(c.height) / c.down;
    const std::string label = std::to_string(sx) + "x" + std::to_string(sy);
    EXPECT_TRUE(VecOwnPhasedShrinkAgrees(sx, sy)) << label;
    ExpectOwnShrinkMatchesCairo(c.width, c.height, c.left, c.top, c.across, c.down, c.paper,
                                c.ink, label);
  }
  VecSetPhasedShrinkLeast(-1);
}
