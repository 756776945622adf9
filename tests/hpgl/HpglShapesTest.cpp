// Arcs, circles, wedges and rectangles: the objects they make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HpglHarness.h"
#include "pcl/PclInterpreter.h"

namespace {

using Lines = std::vector<std::string>;

// One row of the table: the plot text is run on a fresh state, and the expected lines are the
// objects it leaves, in drawing order. An empty list means the instructions must draw nothing,
// though the run itself still has to succeed.
struct Case {
  const char* name;
  std::string text;
  Lines expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. It makes a failing row show its name instead of a dump of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ShapeTable : public ::testing::TestWithParam<Case> {};

// 338.6 plotter units are 100 dots. Each case ends with a move that shows
// where the current position was left.
TEST_P(ShapeTable, MakesTheObjects) {
  const Case& c = GetParam();
  HpglRun run;
  // Pen 2 is made white for the SP2 row alone, which expects a white brush but a black outline.
  // The other rows never select pen 2, so this leaves them unaffected.
  run.state()->loadOptions.penColors[2] = 0xFFFFFF;
  ASSERT_EQ(run.Run(c.text), 1);
  EXPECT_EQ(run.Lines(), c.expected);
}

// No name generator is passed, so the tests are numbered by row and inserting one renumbers those
// after it. In the first row the pen starts at 200 dots and the centre is at 100, giving radius
// 100 and start angle 0; the 90-degree sweep ends at (100,100), where the closing PD line begins.
// The arc is expected although no PD comes before it.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTable,
    ::testing::Values(
        Case{"AbsoluteArc", "PA677.2,0;AA338.6,0,90;PD0,0;",
             {"arc (100,0) r=100 start=0 sweep=90 pen=solid/1/000000",
              "line (100,100) (0,0) pen=solid/1/000000"}},
        Case{"RelativeArc", "PA677.2,0;AR-338.6,0,90,5;PD0,0;",
             {"arc (100,0) r=100 start=0 sweep=90 pen=solid/1/000000",
              "line (100,100) (0,0) pen=solid/1/000000"}},
        Case{"ClockwiseArc", "PA677.2,0;AA338.6,0,-90;PD0,0;",
             {"arc (100,0) r=100 start=0 sweep=-90 pen=solid/1/000000",
              "line (100,-100) (0,0) pen=solid/1/000000"}},
        Case{"ArcWithWrongCountIgnored", "PA677.2,0;AA338.6,0;AA1,2,3,4,5;PD0,0;",
             {"line (200,0) (0,0) pen=solid/1/000000"}},
        Case{"CircleIsEdgedOnly", "PA338.6,0;CI338.6;FT1;CI338.6,5;IN;PA0,0;CI338.6;",
             {"circle (100,0) r=100 pen=solid/1/000000 brush=hollow/000000",
              "circle (100,0) r=100 pen=solid/1/000000 brush=hollow/000000",
              "circle (0,0) r=100 pen=solid/1/000000 brush=hollow/000000"}},
        Case{"CircleWithThreeParametersIgnored", "CI1,2,3;", {}},
        // A chord angle is read (a pie is drawn smooth); five parameters are
        // too many.
        Case{"FilledAndEdgedWedges",
             "FT1;TR0;WG338.6,0,90;EW338.6,45,-90;WG338.6,0,90,5;WG338.6,0,90,5,1;PD0,0;",
             {"pie (0,0) r=100 start=0 sweep=90 pen=solid/1/000000 brush=solid/000000",
              "pie (0,0) r=100 start=45 sweep=-90 pen=solid/1/000000 brush=hollow/000000",
              "pie (0,0) r=100 start=0 sweep=90 pen=solid/1/000000 brush=solid/000000",
              "line (0,0) (0,0) pen=solid/1/000000"}},
        Case{"RectangleAfterInitIsFilledInThePen", "IN;RA3386,3386;FT1;RA3386,3386;",
             {"rectangle (0,0) (1000,1000) pen=solid/1/000000 brush=solid/000000",
              "rectangle (0,0) (1000,1000) pen=solid/1/000000 brush=solid/000000"}},
        Case{"RelativeEdgedRectangleKeepsThePosition", "PA3386,3386;ER3386,3386;PD0,0;",
             {"rectangle (1000,1000) (2000,2000) pen=solid/1/000000 brush=hollow/000000",
              "line (1000,1000) (0,0) pen=solid/1/000000"}},
        Case{"RectangleWithTooFewParametersIgnored", "RA1;ER1;RA;", {}},
        // Parameters past the corner are ignored, as plotters do.
        Case{"RectangleWithMoreParametersUsesTheCorner", "RA3386,3386,6772,0;",
             {"rectangle (0,0) (1000,1000) pen=solid/1/000000 brush=solid/000000"}},
        // In polygon mode rectangles and wedges are ignored.
        Case{"RectanglesAndWedgesIgnoredInPolygonMode",
             "PM0;RA3386,3386;ER10,10;WG338.6,0,90;EW338.6,0,90;PM2;FP;", {}},
        Case{"WhiteTablePenOutlinesInBlack", "SP2;FT1;RA3386,3386;",
             {"rectangle (0,0) (1000,1000) pen=solid/1/000000 brush=solid/FFFFFF"}}));

// An arc keeps its turn on the page unless the scaling mirrors the plot.
TEST(HpglShapes, ArcsTurnTheOtherWayOnlyWhenTheScalingMirrors) {
  for (const bool plain : {false, true}) {
    // The four runs share one state, so objects add up and a scaling lasts until the next SC. The
    // third reverses y alone, which mirrors the plot and turns 90 into -90. The fourth sets both
    // axes ascending again before RO90, so that only the rotation is tested.
    HpglRun run(plain);
    ASSERT_EQ(run.Run("IN;PA0,0;AA10,0,90;"), 1);
    ASSERT_EQ(run.Run("SC0,100,0,100;PA0,0;AA10,0,90;"), 1);
    ASSERT_EQ(run.Run("SC0,100,100,0;PA0,0;AA10,0,90;"), 1);
    ASSERT_EQ(run.Run("SC0,100,0,100;RO90;PA0,0;AA10,0,90;"), 1);
    std::vector<DumpedObject> objects = run.Objects();
    // Moves with the pen up add no object, so there is one per arc; the indexing below relies on
    // that count.
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0].sweepAngle, 90) << plain;
    EXPECT_EQ(objects[1].sweepAngle, 90) << plain;
    EXPECT_EQ(objects[2].sweepAngle, -90) << plain;
    EXPECT_EQ(objects[3].sweepAngle, 90) << plain;
  }
}

TEST(HpglShapes, FullTurnEndsAtTheStart) {
  HpglRun run;
  ASSERT_EQ(run.Run("PA677.2,0;AA338.6,0,360;"), 1);
  // The arc starts at 677.2, one radius right of its centre, and must return there; the tolerance
  // only allows for floating-point rounding.
  EXPECT_NEAR(run.hpgl().penPosition.x, 677.2, 1e-9);
  EXPECT_NEAR(run.hpgl().penPosition.y, 0, 1e-9);
}

TEST(HpglShapes, EmptyScaleRangeStopsTheRun) {
  HpglRun run;
  // Both x limits are 5, so the user range has no width to scale by. PD comes after CI to show,
  // through the pen state, that reading stopped before it.
  EXPECT_EQ(run.Run("SC5,5,0,10;CI10;PD;PA3386,0;"), -9);
  EXPECT_TRUE(run.Lines().empty());
  EXPECT_EQ(run.hpgl().penDown, 0);  // the instructions after the failure are not read
}

}  // namespace
