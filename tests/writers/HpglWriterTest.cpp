// The HP-GL/2 writer: pens by colour, nearest-unit scaling, each kind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WriterTestSupport.h"
#include "writers/HpglWriter.h"

namespace {

TEST(HpglScale, ShorterSideSpans8636Units) {
  // The factor is 8636 divided by the shorter side, so 8636 / 1000 = 8.636 whichever way the page
  // is turned. A width of 0, or a height of 5 - 10 = -5, gives 0 instead of a division.
  EXPECT_DOUBLE_EQ(HpglScaleOfBounds(Pt(0, 0), Pt(1000, 2000)), 8.636);
  EXPECT_DOUBLE_EQ(HpglScaleOfBounds(Pt(0, 0), Pt(2000, 1000)), 8.636);
  EXPECT_DOUBLE_EQ(HpglScaleOfBounds(Pt(10, 10), Pt(10, 500)), 0);
  EXPECT_DOUBLE_EQ(HpglScaleOfBounds(Pt(10, 10), Pt(500, 5)), 0);
}

TEST(HpglObjects, LineIsScaledToTheNearestUnit) {
  auto line = MakeLine(Pt(100, 200), Pt(300, 400));
  // 100 * 8.636 = 863.6 goes up to 864, while 200 * 8.636 = 1727.2 goes down to 1727.
  EXPECT_EQ(EmitHpgl({&line.header}, 8.636).bytes, "SP1;LT;PU864,1727;PD2591,3454;");
}

TEST(HpglObjects, PensFollowTheColourAndAreWrittenOnlyWhenTheyChange) {
  // Colours hold red in the low byte, so 0x0080FF is red 255, green 128, blue 0, as PC1 shows.
  // White selects pen 0. The dashed white line repeats only LT2, because its pen is already
  // selected.
  auto red = MakeLine(Pt(0, 0), Pt(1, 1), kPenSolid, 0x0000FF);
  auto orange = MakeLine(Pt(0, 0), Pt(1, 1), kPenSolid, 0x0080FF);
  auto white = MakeLine(Pt(0, 0), Pt(1, 1), kPenSolid, 0xFFFFFF);
  auto whiteDashed = MakeLine(Pt(0, 0), Pt(1, 1), kPenDash, 0xFFFFFF);
  // A colour outside the pen table is pen 1 with that colour (PC), and a
  // black shape after it gives pen 1 its black back.
  auto black = MakeLine(Pt(0, 0), Pt(1, 1), kPenSolid, 0x000000);
  EXPECT_EQ(EmitHpgl({&red.header, &orange.header, &white.header, &whiteDashed.header,
                      &black.header})
                .bytes,
            "SP2;LT;PU0,0;PD1,1;PC1,255,128,0;SP1;PU0,0;PD1,1;SP0;PU0,0;PD1,1;LT2;PU0,0;PD1,1;"
            "PC1,0,0,0;SP1;LT;PU0,0;PD1,1;");
}

// The record is built by a function, so it is made when its test runs and not when the table is
// listed.
struct Case {
  const char* name;
  std::function<std::vector<uint8_t>()> build;
  std::string expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case. It
// prints the name in place of the raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Turns records of different types into one kind of byte vector for the table. The copy is
// shallow: points and types inside it still refer to the builder's arrays, which therefore have to
// outlive the builder.
template <typename T>
std::function<std::vector<uint8_t>()> Record(std::function<T()> make) {
  return [make] {
    const T object = make();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&object);
    return std::vector<uint8_t>(bytes, bytes + sizeof(T));
  };
}

PointRecord gSquare[4] = {Pt(0, 0), Pt(100, 0), Pt(100, 100), Pt(0, 100)};
// The last entry carries two flags, drawing a line to the point and then closing the figure.
uint8_t gSquareTypes[4] = {kPathMoveTo, kPathLineTo, kPathLineTo, kPathLineTo | kPathCloseFigure};
PointRecord gTriangle[3] = {Pt(1, 1), Pt(2, 2), Pt(3, 1)};
// A straight curve at (30k + 0.25, 60k + 0.25) after k steps of 0.1: clear
// of every rounding edge.
const PointRecord kStraightCurve[4] = {Pt(0.25, 0.25), Pt(100.25, 200.25), Pt(200.25, 400.25),
                                       Pt(300.25, 600.25)};

// The fractions tell rounding from truncation: the radius 49.6 is written as 50, but the angles
// 30.7 and 60.9 as 30 and 60.
PieObject Pie(int32_t kind, double sweep) {
  auto pie = MakeObject<PieObject>(kind);
  pie.centre = Pt(100, 100);
  pie.radius = 49.6;
  pie.startAngle = 30.7;
  pie.sweepAngle = sweep;
  pie.pen = MakePen(kPenSolid);
  pie.brush = MakeBrush(kBrushSolid, 0x00FFFF);
  return pie;
}

// Scale 1 and origin 0, so the values show the rounding alone.
std::vector<Case> Cases() {
  // The straight curve evaluated at t = 0, 0.1, ... 0.9999999999999999, each
  // piece a pen-up / pen-down pair, rounded to the nearest unit.
  std::string curve;
  // Eleven pieces come out for k = 0 to 10. The first has no length, PU0,0;PD0,0, because the
  // previous point starts at the curve's own start.
  int px = 0, py = 0;
  for (int k = 0; k <= 10; ++k) {
    const int x = 30 * k, y = 60 * k;
    curve += "PU" + std::to_string(px) + "," + std::to_string(py) + ";PD" + std::to_string(x) +
             "," + std::to_string(y) + ";";
    // Each piece begins where the last one ended, so the pen-up move repeats the previous point.
    px = x, py = y;
  }
  return {
      {"Vertex", Record<VertexObject>([] {
         auto v = MakeObject<VertexObject>(kKindVertex);
         // A half goes up, 10.5 to 11, and 20.4 goes down to 20. The point is drawn as a stroke of
         // no length.
         v.point = Pt(10.5, 20.4);
         v.pen = MakePen(kPenSolid);
         return v;
       }),
       "SP1;LT;PU11,20;PD11,20;"},
      {"NullPenLineIsSolid",
       Record<LineObject>([] { return MakeLine(Pt(1, 2), Pt(3, 4), kPenNull); }),
       "SP1;LT;PU1,2;PD3,4;"},
      {"DotDashDotDot",
       Record<LineObject>([] { return MakeLine(Pt(1, 2), Pt(3, 4), kPenDashDotDot); }),
       "SP1;LT6;PU1,2;PD3,4;"},
      {"RectangleFillColourPicksThePen", Record<RectangleObject>([] {
         auto rect = MakeObject<RectangleObject>(kKindRectangle);
         rect.corner = Pt(10, 20);
         rect.opposite = Pt(30, 40);
         rect.pen = MakePen(kPenSolid, 0);
         // Green is pen 3, so the solid fill colour wins over the black of the pen.
         rect.brush = MakeBrush(kBrushSolid, 0x00FF00);
         return rect;
       }),
       "SP3;LT;FT2;PU10,20;RA30,40;"},
      {"HollowRectangleUsesThePenColour", Record<RectangleObject>([] {
         auto rect = MakeObject<RectangleObject>(kKindRectangle);
         rect.corner = Pt(10, 20);
         rect.opposite = Pt(30, 40);
         rect.pen = MakePen(kPenDot, 0xFF0000);
         // A hollow brush's colour is ignored: the blue of the pen selects pen 5, and EA outlines
         // the rectangle where RA would fill it.
         rect.brush = MakeBrush(kBrushHollow, 0x00FF00);
         return rect;
       }),
       "SP5;LT1;FT0;PU10,20;EA30,40;"},
      {"PolylineHasNoClosingPenUp", Record<PolylineObject>([] {
         auto line = MakeObject<PolylineObject>(kKindPolyline);
         line.points = gTriangle;
         line.count = 3;
         line.pen = MakePen(kPenSolid);
         return line;
       }),
       "SP1;LT;PU1,1;PD2,2;PD3,1;"},
      {"PolygonWithNullPenDrawsInTheFillColour", Record<PolygonObject>([] {
         auto polygon = MakeObject<PolygonObject>(kKindPolygon);
         polygon.points = gTriangle;
         polygon.count = 3;
         // With no outline pen the sides take the blue of the brush, pen 5. Unlike the polyline,
         // the polygon gets a last stroke back to its first point, PD1,1.
         polygon.pen = MakePen(kPenNull, 0);
         polygon.brush = MakeBrush(kBrushSolid, 0xFF0000);
         return polygon;
       }),
       "SP5;LT;PU1,1;PD2,2;PD3,1;PD1,1;"},
      {"PolyBezierInElevenPieces", Record<PolylineObject>([] {
         auto c = MakeObject<PolylineObject>(kKindPolyBezier);
         c.points = const_cast<PointRecord*>(kStraightCurve);
         c.count = 4;
         c.pen = MakePen(kPenSolid);
         return c;
       }),
       "SP1;LT;" + curve},
      {"Circle", Record<CircleObject>([] {
         auto circle = MakeObject<CircleObject>(kKindCircle);
         circle.centre = Pt(100.5, 50.2);
         circle.radius = 10.4;
         circle.pen = MakePen(kPenSolid);
         circle.brush = MakeBrush(kBrushHatched, 0xFF00FF, kHatchBackwardDiagonal);
         return circle;
       }),
       "SP6;LT;FT3;PU101,50;CI10;"},
      {"ArcNegativeSweep", Record<ArcObject>([] {
         auto arc = MakeObject<ArcObject>(kKindArc);
         // The start angle is left as MakeObject set it and counts as 0, so the arc starts at 100
         // + 50 = 150, 100.
         arc.centre = Pt(100, 100);
         arc.radius = 50;
         arc.sweepAngle = -90;
         arc.pen = MakePen(kPenSolid, 0xFFFF00);
         return arc;
       }),
       "SP7;LT;PU150,100;AA100,100,-450;"},
      {"Pie", Record<PieObject>([] { return Pie(kKindPie, 60.9); }),
       "SP4;LT;FT2;PU100,100;WG50,30,60;"},
      {"ChordClosesWithTheOutlinePen", Record<PieObject>([] {
         auto chord = Pie(kKindChord, 90);
         // Start angle and radius are replaced to give whole end points: 150,100 at 0 degrees and
         // 100,150 at 90. The arc uses yellow, pen 4, and the closing line the black outline, pen
         // 1.
         chord.startAngle = 0;
         chord.radius = 50;
         return chord;
       }),
       "SP4;LT;FT2;PU150,100;AA100,100,90;SP1;PU150,100;PD100,150;"},
      {"FramePathShowsThreeSides", Record<PathObject>([] {
         auto path = MakeObject<PathObject>(kKindPath);
         // This header mark leaves out the side from 0,100 back to 0,0, although the last point
         // has the close flag.
         path.header.headerField = kHeaderFramePath;
         path.points = gSquare;
         path.count = 4;
         path.types = gSquareTypes;
         path.pen = MakePen(kPenNull, 0);
         path.brush = MakeBrush(kBrushHollow);
         return path;
       }),
       "SP1;LT;PU0,0;PD100,0;PU100,0;PD100,100;PU100,100;PD0,100;"},
      {"PathWithCurve", Record<PathObject>([] {
         // The arrays are static because the copied record keeps only pointers to them after this
         // builder has returned.
         static PointRecord p[4] = {kStraightCurve[0], kStraightCurve[1], kStraightCurve[2],
                                    kStraightCurve[3]};
         static uint8_t t[4] = {kPathMoveTo, kPathBezierTo, kPathBezierTo, kPathBezierTo};
         auto path = MakeObject<PathObject>(kKindPath);
         path.points = p;
         path.count = 4;
         path.types = t;
         path.pen = MakePen(kPenSolid);
         // Without a hollow brush the path would be written as a filled polygon, as in the next
         // path case.
         path.brush.style = kBrushHollow;
         return path;
       }),
       "SP1;LT;" + curve},
      {"FilledPathIsAPolygon", Record<PathObject>([] {
         // The brush stays as MakeObject made it and counts as solid. The side back to 0,0 has no
         // stroke of its own, since PM2 closes the polygon before FP fills it.
         static PointRecord p[3] = {Pt(0, 0), Pt(30, 0), Pt(0, 30)};
         static uint8_t t[3] = {kPathMoveTo, kPathLineTo, kPathLineTo | kPathCloseFigure};
         auto path = MakeObject<PathObject>(kKindPath);
         path.points = p;
         path.count = 3;
         path.types = t;
         path.pen = MakePen(kPenNull);
         return path;
       }),
       "SP1;LT;FT2;PM0;PU0,0;PD30,0;PU30,0;PD0,30;PU;PM2;FP;"},
      {"RasterIsNotWritten", Record<RasterObject>([] {
         auto raster = MakeObject<RasterObject>(kKindRaster);
         raster.opposite = Pt(10, 10);
         return raster;
       }),
       ""},
      {"UnknownKindIsNotWritten", Record<LineObject>([] {
         auto line = MakeLine(Pt(1, 2), Pt(3, 4));
         // A kind the writer does not know adds no bytes, yet still returns 1, so the rest of a
         // drawing can go on.
         line.header.kind = 20;
         return line;
       }),
       ""},
  };
}

class HpglObjectTable : public ::testing::TestWithParam<Case> {};

TEST_P(HpglObjectTable, WritesExactly) {
  const Case& c = GetParam();
  // The vector has to stay alive through EmitHpgl, which gets a pointer into it.
  const std::vector<uint8_t> record = c.build();
  const HpglRun run = EmitHpgl({reinterpret_cast<const ObjectHeader*>(record.data())});
  EXPECT_EQ(run.results, std::vector<int>{1});
  EXPECT_EQ(run.bytes, c.expected);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Kinds, HpglObjectTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HpglObjects, PolygonPenColourChangeStaysInTheWriter) {
  auto polygon = MakeObject<PolygonObject>(kKindPolygon);
  polygon.points = gTriangle;
  polygon.count = 3;
  polygon.pen = MakePen(kPenNull, 0);
  polygon.brush = MakeBrush(kBrushSolid, 0xFF0000);
  // The record is passed directly and not through Record, so a writer that stored the fill colour
  // in the pen would be caught here.
  EmitHpgl({&polygon.header});
  EXPECT_EQ(polygon.pen.color, 0u);
}

}  // namespace
