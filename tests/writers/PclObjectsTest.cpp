// HP-GL/2 of the PCL writer, object by object: the exact bytes each kind
// produces from a fresh writer state (origin 0, no line or fill type yet).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TempFile.h"
#include "WriterTestSupport.h"
#include "writers/PclWriter.h"

namespace {

// The straight Bezier (0.5,0.5)..(300.5,600.5) sits at (30k, 60k) after k
// steps of 0.1, far from any rounding edge.
const PointRecord kStraightCurve[7] = {Pt(0.5, 0.5),     Pt(100.5, 200.5), Pt(200.5, 400.5),
                                       Pt(300.5, 600.5), Pt(400.5, 800.5), Pt(500.5, 1000.5),
                                       Pt(600.5, 1200.5)};

// Eleven pieces of the curve from point `first`, the first of zero length.
std::string StraightPieces(int first) {
  // StraightPieces(3) starts where the first segment ends: 3 / 3 = 1, so px = 300 and py = 600.
  // The result is expected text worked out apart from the writer's own curve code.
  std::string s;
  int px = 30 * 10 * (first / 3), py = 2 * px;
  // Eleven rounds for ten steps: at k = 0 the pen goes down where it already is, "PU0,0;PD0,0;",
  // and k = 1 gives "PU0,0;PD30,60;".
  for (int k = 0; k <= 10; ++k) {
    // The exact curve point is 30k + 0.5, 60k + 0.5; the writer cuts the half away, so whole
    // numbers are enough here.
    const int x = 30 * 10 * (first / 3) + 30 * k, y = 2 * x;
    s += "PU" + std::to_string(px) + "," + std::to_string(py) + ";PD" + std::to_string(x) + "," +
         std::to_string(y) + ";";
    // The next piece lifts the pen to this piece's end. No PU follows the last piece, so two
    // segments can be joined as plain strings.
    px = x, py = y;
  }
  return s;
}

// One row of the table: a record to write, the exact bytes it must give, and the writer options it
// needs.
struct Case {
  const char* name;
  // Built only when the test runs, so a pointer inside the record must lead to storage that
  // outlives the builder: a static or namespace-level array, not a local one.
  std::function<std::vector<uint8_t>()> build;  // one object record, as bytes
  std::string expected;
  int32_t options = 0;
};
// Found by googletest through the parameter's namespace; it prints the case's name instead of a
// raw dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Turns a typed maker into a builder of raw bytes, so that records of different types and sizes
// fit in one table. T has to be named at each use, since a lambda does not deduce a std::function
// parameter.
template <typename T>
std::function<std::vector<uint8_t>()> Record(std::function<T()> make) {
  // `make` is captured by value because the returned builder runs long after Record has returned.
  return [make] {
    const T object = make();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&object);
    // A shallow copy of the whole record: point and type arrays are not copied, just the pointers
    // to them.
    return std::vector<uint8_t>(bytes, bytes + sizeof(T));
  };
}

// SquarePath stores pointers to these two arrays in its record, so they live at namespace level
// and must not be changed by a test.
PointRecord gSquare[4] = {Pt(0, 0), Pt(100, 0), Pt(100, 100), Pt(0, 100)};
uint8_t gSquareTypes[4] = {kPathMoveTo, kPathLineTo, kPathLineTo, kPathLineTo | kPathCloseFigure};

// A path around the 100-unit square. `headerField` carries the flag bits by which some cases
// expect the path to be passed over; 0 is a plain, drawn path.
PathObject SquarePath(int32_t penStyle, BrushRecord brush, int32_t headerField = 0) {
  auto path = MakeObject<PathObject>(kKindPath);
  path.header.headerField = headerField;
  path.points = gSquare;
  path.count = 4;
  path.types = gSquareTypes;
  path.pen = MakePen(penStyle);
  path.brush = brush;
  return path;
}

// Starts at angle 0, so the pen first goes to centre plus radius, 100 + 50 = 150, at height 100.
// The cases vary nothing but the sweep: -90 is expected as -90 - 360 = -450, and 0.4, which a cut
// would turn into 0, as 1.
ArcObject Arc(double sweep) {
  auto arc = MakeObject<ArcObject>(kKindArc);
  arc.centre = Pt(100, 100);
  arc.pen = MakePen(kPenSolid);
  arc.radius = 50;
  arc.startAngle = 0;
  arc.sweepAngle = sweep;
  return arc;
}

RectangleObject Rectangle(BrushRecord brush) {
  auto rect = MakeObject<RectangleObject>(kKindRectangle);
  // Fractions of .9 tell cutting from rounding: 10,20 is expected, where rounding would give
  // 11,21.
  rect.corner = Pt(10.9, 20.9);
  rect.opposite = Pt(30, 40);
  rect.pen = MakePen(kPenSolid);
  rect.brush = brush;
  return rect;
}

// Rows do not depend on each other, as each is written by a run of its own. Attributes are
// expected before the geometry in one order: PC for a fill colour other than black, SP1, LT for
// the pen, then FT for the brush.
std::vector<Case> Cases() {
  // Each side is a line of its own, with a PU before and after it, so inner corners show PU twice.
  // The close flag on the last point adds no side back to 0,0.
  const std::string sq =
      "PU0,0;PD100,0;PU100,0;PU100,0;PD100,100;PU100,100;PU100,100;PD0,100;PU0,100;";
  // The same corners as a polygon: PM0 opens polygon mode, PM1 ends a subpolygon, PM2 leaves the
  // mode and FP fills by the even-odd rule. Corners carry one PU here, not two.
  const std::string filledSq =
      "PM0;PM1;PU0,0;PD100,0;PU100,0;PD100,100;PU100,100;PD0,100;PM1;PM2;FP;";
  return {
      {"VertexIsAZeroLengthLine", Record<VertexObject>([] {
         auto v = MakeObject<VertexObject>(kKindVertex);
         v.point = Pt(10, 20);
         v.pen = MakePen(kPenSolid);
         return v;
       }),
       "LT;PU10,20;PD10,20;PU10,20;"},
      {"SolidLine", Record<LineObject>([] { return MakeLine(Pt(100, 200), Pt(300, 400)); }),
       "LT;PU100,200;PD300,400;PU300,400;"},
      {"CoordinatesAreCutNotRounded",
       Record<LineObject>([] { return MakeLine(Pt(100.99, 200.5), Pt(-0.7, -1.2)); }),
       "LT;PU100,200;PD0,-1;PU0,-1;"},
      {"NullPenIsLT0", Record<LineObject>([] { return MakeLine(Pt(1, 2), Pt(3, 4), kPenNull); }),
       "LT0;PU1,2;PD3,4;PU3,4;"},
      {"DashPen", Record<LineObject>([] { return MakeLine(Pt(1, 2), Pt(3, 4), kPenDash); }),
       "LT2;PU1,2;PD3,4;PU3,4;"},
      {"DotPen", Record<LineObject>([] { return MakeLine(Pt(1, 2), Pt(3, 4), kPenDot); }),
       "LT1;PU1,2;PD3,4;PU3,4;"},
      {"DashDotPen", Record<LineObject>([] { return MakeLine(Pt(1, 2), Pt(3, 4), kPenDashDot); }),
       "LT4;PU1,2;PD3,4;PU3,4;"},
      {"DashDotDotPen",
       Record<LineObject>([] { return MakeLine(Pt(1, 2), Pt(3, 4), kPenDashDotDot); }),
       "LT6;PU1,2;PD3,4;PU3,4;"},
      {"UnknownPenStyleIsLT0", Record<LineObject>([] { return MakeLine(Pt(1, 2), Pt(3, 4), 9); }),
       "LT0;PU1,2;PD3,4;PU3,4;"},
      {"RectangleSolidIsFilled",
       Record<RectangleObject>([] { return Rectangle(MakeBrush(kBrushSolid, 0xFF)); }),
       "PC1,255,0,0;SP1;LT;FT2;PU10,20;RA30,40;"},  // red: pen 1 takes the colour
      {"RectangleBlackWritesNoPC",
       Record<RectangleObject>([] { return Rectangle(MakeBrush(kBrushSolid, 0)); }),
       "SP1;LT;FT2;PU10,20;RA30,40;"},
      {"RectangleHollowHasNoSP",
       Record<RectangleObject>([] { return Rectangle(MakeBrush(kBrushHollow)); }),
       "LT;FT0;PU10,20;EA30,40;"},
      {"RectangleBackwardHatchIsFT3", Record<RectangleObject>([] {
         // This hatch direction maps to the single-line fill type FT3; the next case's horizontal
         // hatch takes FT4 instead.
         return Rectangle(MakeBrush(kBrushHatched, 0, kHatchBackwardDiagonal));
       }),
       "SP1;LT;FT3;PU10,20;RA30,40;"},
      {"RectangleOtherHatchIsFT4", Record<RectangleObject>([] {
         return Rectangle(MakeBrush(kBrushHatched, 0, kHatchHorizontal));
       }),
       "SP1;LT;FT4;PU10,20;RA30,40;"},
      {"RectanglePatternIsFT0",
       Record<RectangleObject>([] { return Rectangle(MakeBrush(kBrushPattern, 0, 7)); }),
       "SP1;LT;FT0;PU10,20;EA30,40;"},
      {"PolylineEndsWithPenUp", Record<PolylineObject>([] {
         // Static because the record keeps a pointer to the points, and it is read after this
         // lambda has returned.
         static PointRecord p[3] = {Pt(1, 1), Pt(2, 2), Pt(3, 1)};
         auto line = MakeObject<PolylineObject>(kKindPolyline);
         line.points = p;
         line.count = 3;
         line.pen = MakePen(kPenSolid);
         return line;
       }),
       "LT;PU1,1;PD2,2;PD3,1;PU3,1;"},
      {"EmptyPolylineWritesNothing", Record<PolylineObject>([] {
         // No points at all: not even the LT for the pen may go out.
         auto line = MakeObject<PolylineObject>(kKindPolyline);
         line.pen = MakePen(kPenSolid);
         return line;
       }),
       ""},
      {"PolygonIsClosedAndNotFilled", Record<PolygonObject>([] {
         // The brush is solid to show that it plays no part: no SP1 or FT2 is expected, just the
         // outline with a PD back to the first point.
         static PointRecord p[3] = {Pt(1, 1), Pt(2, 2), Pt(3, 1)};
         auto polygon = MakeObject<PolygonObject>(kKindPolygon);
         polygon.points = p;
         polygon.count = 3;
         polygon.pen = MakePen(kPenSolid);
         polygon.brush = MakeBrush(kBrushSolid);
         return polygon;
       }),
       "LT;PU1,1;PD2,2;PD3,1;PD1,1;PU1,1;"},
      {"CircleRadiusRoundsCentreCuts", Record<CircleObject>([] {
         // Centre and radius are treated differently: 100.9,50.2 is cut to 100,50, while the
         // radius 10.6 is rounded to 11.
         auto circle = MakeObject<CircleObject>(kKindCircle);
         circle.centre = Pt(100.9, 50.2);
         circle.radius = 10.6;
         circle.pen = MakePen(kPenSolid);
         circle.brush = MakeBrush(kBrushSolid);
         return circle;
       }),
       "SP1;LT;FT2;PU100,50;CI11;"},
      {"ArcQuarter", Record<ArcObject>([] { return Arc(90); }), "LT;PU150,100;AA100,100,90;"},
      {"ArcNegativeSweepIsOneTurnLower", Record<ArcObject>([] { return Arc(-90); }),
       "LT;PU150,100;AA100,100,-450;"},
      {"ArcTinySweepIsOne", Record<ArcObject>([] { return Arc(0.4); }),
       "LT;PU150,100;AA100,100,1;"},
      {"ArcNoSweepIsZero", Record<ArcObject>([] { return Arc(0); }), "LT;PU150,100;AA100,100,0;"},
      {"PieAnglesAreCut", Record<PieObject>([] {
         // The radius 49.6 rounds to 50, but the angles are cut towards zero: 30.7 gives 30 and
         // -60.2 gives -60, where rounding down would give -61.
         auto pie = MakeObject<PieObject>(kKindPie);
         pie.centre = Pt(100, 100);
         pie.radius = 49.6;
         pie.startAngle = 30.7;
         pie.sweepAngle = -60.2;
         pie.pen = MakePen(kPenSolid);
         pie.brush = MakeBrush(kBrushHollow);
         return pie;
       }),
       "LT;FT0;PU100,100;WG50,30,-60;"},
      {"ChordIsArcAndClosingLine", Record<PieObject>([] {
         // A chord shares the pie's record and differs by kind. Its arc runs from 150,100 to
         // 100,150, and the closing line is then drawn from the arc's start to its end. FT2 is
         // set, yet no fill instruction follows.
         auto chord = MakeObject<PieObject>(kKindChord);
         chord.centre = Pt(100, 100);
         chord.radius = 50;
         chord.startAngle = 0;
         chord.sweepAngle = 90;
         chord.pen = MakePen(kPenSolid);
         chord.brush = MakeBrush(kBrushSolid);
         return chord;
       }),
       "SP1;LT;FT2;PU150,100;AA100,100,90;PU150,100;PD100,150;PU100,150;"},
      {"PolyBezierAsStraightPiecesIgnoresIncompleteSegment", Record<PolylineObject>([] {
         auto curve = MakeObject<PolylineObject>(kKindPolyBezier);
         curve.points = const_cast<PointRecord*>(kStraightCurve);
         // A segment takes a start point and three more, so four points make one curve and the
         // fifth is left over. It must add no bytes.
         curve.count = 5;
         curve.pen = MakePen(kPenSolid);
         return curve;
       }),
       "LT;" + StraightPieces(0)},
      {"PolyBezierTwoSegments", Record<PolylineObject>([] {
         auto curve = MakeObject<PolylineObject>(kKindPolyBezier);
         curve.points = const_cast<PointRecord*>(kStraightCurve);
         // Seven points are 1 + 2 * 3: the second segment starts at point 3, the end of the first,
         // and so its pieces begin at 300,600.
         curve.count = 7;
         curve.pen = MakePen(kPenSolid);
         return curve;
       }),
       "LT;" + StraightPieces(0) + StraightPieces(3)},
      {"PolyBezierAsBZUnderOption", Record<PolylineObject>([] {
         auto curve = MakeObject<PolylineObject>(kKindPolyBezier);
         curve.points = const_cast<PointRecord*>(kStraightCurve);
         // One segment, written under kOptionBezierAsBz as a single BZ with its three remaining
         // points cut to whole units: 100.5,200.5 goes out as 100,200.
         curve.count = 4;
         curve.pen = MakePen(kPenSolid);
         return curve;
       }),
       "LT;PU0,0;PD;BZ100,200,200,400,300,600;", kOptionBezierAsBz},
      {"PathOutlineLineByLine",
       Record<PathObject>([] { return SquarePath(kPenSolid, MakeBrush(kBrushHollow)); }),
       "LT;" + sq},
      {"EncodedPolylinePathIsDrawn", Record<PathObject>([] {
         // This flag must make no difference: the bytes are those of the plain outline.
         return SquarePath(kPenSolid, MakeBrush(kBrushHollow), kHeaderEncodedPolyline);
       }),
       "LT;" + sq},
      {"FramePathIsPassedOver", Record<PathObject>([] {
         return SquarePath(kPenNull, MakeBrush(kBrushHollow), kHeaderFramePath);
       }),
       ""},
      {"NullPenWhiteFillPathIsPassedOver",
       Record<PathObject>([] { return SquarePath(kPenNull, MakeBrush(kBrushSolid, 0xFFFFFF)); }),
       ""},
      // Filled by the even-odd rule (FP), not outlined with the null pen.
      {"NullPenBlackFillPathIsFilled",
       Record<PathObject>([] { return SquarePath(kPenNull, MakeBrush(kBrushSolid, 0)); }),
       "SP1;LT0;FT2;" + filledSq},
      {"NonZeroFillPathIsFilledByItsRule", Record<PathObject>([] {
         // The expected text swaps the ending: the last three characters, "FP;", are taken off and
         // "FP1;", the non-zero rule's form, is put in their place.
         auto path = SquarePath(kPenNull, MakeBrush(kBrushSolid, 0));
         path.brush.nonZero = 1;
         return path;
       }),
       "SP1;LT0;FT2;" + filledSq.substr(0, filledSq.size() - 3) + "FP1;"},
      {"FillPathWithPenIsFilledThenOutlined",
       Record<PathObject>([] { return SquarePath(kPenSolid, MakeBrush(kBrushSolid, 0)); }),
       "SP1;LT;FT2;" + filledSq + sq},
      {"WhiteFillPathIsOutlinedOnly",
       Record<PathObject>([] { return SquarePath(kPenSolid, MakeBrush(kBrushSolid, 0xFFFFFF)); }),
       "LT;" + sq},
      {"PathHeaderBit1IsPassedOver",
       Record<PathObject>([] { return SquarePath(kPenSolid, MakeBrush(kBrushHollow), 1); }), ""},
      {"PathHeaderBit4IsPassedOver",
       Record<PathObject>([] { return SquarePath(kPenSolid, MakeBrush(kBrushHollow), 4); }), ""},
      {"PathWithBezierAndStrayCodes", Record<PathObject>([] {
         // The stray points 9,9 and 5,5 lie off the curve, so either one would show in the bytes
         // if its code were drawn. Only the eleven pieces of the curve may appear.
         static PointRecord p[6] = {Pt(9, 9),          kStraightCurve[0], kStraightCurve[1],
                                    kStraightCurve[2], kStraightCurve[3], Pt(5, 5)};
         // A line-to with no point before it, a move-to, a curve, an unknown code.
         static uint8_t t[6] = {kPathLineTo,
                                kPathMoveTo,
                                kPathBezierTo,
                                kPathBezierTo,
                                kPathBezierTo | kPathCloseFigure,
                                0x40};
         auto path = MakeObject<PathObject>(kKindPath);
         path.points = p;
         path.count = 6;
         path.types = t;
         path.pen = MakePen(kPenDot);
         path.brush = MakeBrush(kBrushHollow);
         return path;
       }),
       "LT1;" + StraightPieces(0)},
      {"TruncatedBezierInPathIsPassedOver", Record<PathObject>([] {
         // A curve needs three points after the current one and just two are left. The expected
         // output is empty, without even an LT.
         static PointRecord p[3] = {Pt(0, 0), Pt(1, 1), Pt(2, 2)};
         static uint8_t t[3] = {kPathMoveTo, kPathBezierTo, kPathBezierTo};
         auto path = MakeObject<PathObject>(kKindPath);
         path.points = p;
         path.count = 3;
         path.types = t;
         path.pen = MakePen(kPenSolid);
         return path;
       }),
       ""},
      {"LibraryPathKindIsNotDrawn", Record<PathObject>([] {
         // The same path is drawn in full under kKindPath, so the kind alone accounts for the
         // empty output here.
         auto path = SquarePath(kPenSolid, MakeBrush(kBrushHollow));
         path.header.kind = kKindCompoundPath;
         return path;
       }),
       ""},
      {"Kind16IsNotDrawn", Record<LineObject>([] {
         auto line = MakeLine(Pt(1, 2), Pt(3, 4));
         line.header.kind = kKindGroup;
         return line;
       }),
       ""},
      {"UnknownKindIsNotDrawn", Record<LineObject>([] {
         auto line = MakeLine(Pt(1, 2), Pt(3, 4));
         // 77 stands for a kind the writer has no case for; the line itself would be drawn under
         // its own kind.
         line.header.kind = 77;
         return line;
       }),
       ""},
  };
}

class PclObjectTable : public ::testing::TestWithParam<Case> {};

TEST_P(PclObjectTable, WritesExactly) {
  const Case& c = GetParam();
  // Kept in a local for the whole test, because the header pointer handed to EmitPcl points into
  // these bytes.
  const std::vector<uint8_t> record = c.build();
  const PclRun run =
      EmitPcl({reinterpret_cast<const ObjectHeader*>(record.data())}, 251, c.options);
  // One object gives one result, and it is 1 for passed-over objects too: writing nothing counts
  // as success, not failure.
  EXPECT_EQ(run.results, std::vector<int>{1});
  EXPECT_EQ(run.bytes, c.expected);
}

// The row names become test names, so each has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, PclObjectTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PclAttributes, LineAndFillTypesAreRememberedAcrossObjects) {
  auto solidFill = Rectangle(MakeBrush(kBrushSolid));
  auto hatchFill = Rectangle(MakeBrush(kBrushHatched, 0, kHatchCross));
  auto hollow = Rectangle(MakeBrush(kBrushHollow));
  auto dashed = MakeLine(Pt(1, 2), Pt(3, 4), kPenDash);
  auto solidAgain = Rectangle(MakeBrush(kBrushSolid));
  // The order is what is tested. The dashed line changes LT and leaves FT alone; the last
  // rectangle equals the first, but needs LT and FT2 again because LT2 and FT0 are in force by
  // then.
  const PclRun run = EmitPcl(
      {&solidFill.header, &hatchFill.header, &hollow.header, &dashed.header, &solidAgain.header});
  // Same pen style: no LT, but FT whenever the fill changes; SP1 for every
  // visible fill; a hollow rectangle is an outline (EA).
  EXPECT_EQ(run.bytes,
            "SP1;LT;FT2;PU10,20;RA30,40;"
            "SP1;FT4;PU10,20;RA30,40;"
            "FT0;PU10,20;EA30,40;"
            "LT2;PU1,2;PD3,4;PU3,4;"
            "SP1;LT;FT2;PU10,20;RA30,40;");
}

TEST(PclCoordinates, AreTakenFromTheDrawingsMinimumCorner) {
  auto line = MakeLine(Pt(100, 200), Pt(300, 400));
  // The minimum corner 50,50 is subtracted from each point: 100,200 becomes 50,150 and 300,400
  // becomes 250,350.
  EXPECT_EQ(EmitPcl({&line.header}, 251, 0, Pt(50, 50)).bytes, "LT;PU50,150;PD250,350;PU250,350;");
}

// Calls the fill step directly with a pen and no brush, so the SP1 and FT2 seen when a whole path
// object is written are absent and only the pen's LT comes first.
TEST(PclFilledPath, WalksTheOutlineBetweenPolygonModeBrackets) {
  // The curve ends at 300.5,600.5 and the last point is a line back to the origin, which gives the
  // closing PD0,0. At t = 0.5 the curve is at 150.5,300.5, expected as 150,300.
  PointRecord p[5] = {kStraightCurve[0], kStraightCurve[1], kStraightCurve[2], kStraightCurve[3],
                      Pt(0, 0)};
  uint8_t t[5] = {kPathMoveTo, kPathBezierTo, kPathBezierTo, kPathBezierTo,
                  kPathLineTo | kPathCloseFigure};
  PathRecord path{5, p, t};
  const PenRecord pen = MakePen(kPenSolid);
  TempPath file(".pcl");
  PclWriterContext context;
  ASSERT_EQ(OpenWriterOutput(&context.out, file.path().c_str()), 1);
  // All zero, so the origin is 0,0 and coordinates go out unshifted.
  VecDrawing bounds{};
  InitPclWriterContext(&context, &bounds, 251, 0);
  EXPECT_EQ(WritePclFilledPath(&context, &path, &pen), 1);
  // The output has to be closed before the file is read back, so that everything written has
  // reached it.
  EXPECT_EQ(CloseWriterOutput(&context.out, 1), 1);
  // Curves inside fills go in three points (t = 0, 0.5, 1) from the point before.
  EXPECT_EQ(ReadWholeFile(file.path()),
            "LT;PM0;PM1;PU0,0;PD0,0;PU0,0;PD150,300;PU150,300;PD300,600;PU300,600;PD0,0;"
            "PM1;PM2;FP;");
}

}  // namespace
