// Pen moves, polylines and Bezier curves: the objects they make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HpglHarness.h"
#include "pcl/PclInterpreter.h"

namespace {

using Lines = std::vector<std::string>;

// Pen 1 black, pen 2 red, pen 3 green.
void WithPenTable(HpglRun* run) {
  uint32_t* colours = run->state()->loadOptions.penColors;
  colours[1] = 0;
  colours[2] = 0x0000FF;
  colours[3] = 0x00FF00;
}

struct Case {
  const char* name;
  std::string text;
  Lines expected;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LineWorkTable : public ::testing::TestWithParam<Case> {};

// 3386 plotter units are 1000 dots.
TEST_P(LineWorkTable, MakesTheObjects) {
  const Case& c = GetParam();
  HpglRun run;
  WithPenTable(&run);
  ASSERT_EQ(run.Run(c.text), 1);
  EXPECT_EQ(run.Lines(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    PenMoves, LineWorkTable,
    ::testing::Values(
        Case{"PenDownAloneDrawsNothing", "PD;", {}},
        Case{"AbsoluteMoveAfterPenDownDrawsALine", "PD;PA3386,0;",
             {"line (0,0) (1000,0) pen=solid/1/000000"}},
        Case{"PenUpMovesOnly", "PA3386,3386,6772,6772;PD3386,0;",
             {"line (2000,2000) (1000,0) pen=solid/1/000000"}},
        Case{"TwoPairsMakeAPolyline", "PD3386,0,3386,3386;",
             {"polyline (0,0) (1000,0) (1000,1000) pen=solid/1/000000"}},
        Case{"RelativePairsFollowEachOther", "PA3386,3386;PR;PD3386,0,0,3386;",
             {"polyline (1000,1000) (2000,1000) (2000,2000) pen=solid/1/000000"}},
        Case{"RelativePenUpAddsEveryPair", "PR;PU3386,3386,3386,3386;PA;PD0,0;",
             {"line (2000,2000) (0,0) pen=solid/1/000000"}},
        Case{"TrailingOddParameterIgnored", "PD3386,0,5;",
             {"line (0,0) (1000,0) pen=solid/1/000000"}},
        Case{"LineTypeAndPenWidthInThePen", "LT2;PD3386,0;LT;PD0,0;",
             {"line (0,0) (1000,0) pen=dash/1/000000", "line (1000,0) (0,0) pen=solid/1/000000"}},
        Case{"PlainFileTakesThePenTableColour", "SP2;PD3386,0;SP3;PD0,0;",
             {"line (0,0) (1000,0) pen=solid/1/0000FF", "line (1000,0) (0,0) pen=solid/1/00FF00"}},
        Case{"BezierNeedsGroupsOfThree", "PD;BZ1,1,2,2,3,3,4,4;BZ1,1,2,2;", {}},
        Case{"BezierOfThreePairs", "PD;BZ0,3386,3386,3386,3386,0;",
             {"polybezier (0,0) (0,1000) (1000,1000) (1000,0) pen=solid/1/000000"}},
        Case{"BezierOfSixPairs", "PD;BZ0,0,0,0,0,0,0,0,0,0,3386,0;PA0,0;",
             {"polybezier (0,0) (0,0) (0,0) (0,0) (0,0) (0,0) (1000,0) pen=solid/1/000000",
              "line (1000,0) (0,0) pen=solid/1/000000"}},
        Case{"RelativeBezierGroupsFollowTheLastEnd",
             "PA338.6,338.6;PD;BR0,0,33.86,33.86,67.72,0,33.86,0,67.72,33.86,101.58,0;",
             {"polybezier (100,100) (100,100) (110,110) (120,100) (130,100) (140,110) (150,100) "
              "pen=solid/1/000000"}},
        Case{"BezierWithPenUpOnlyMoves", "BZ0,0,0,0,3386,0;PD0,0;",
             {"line (1000,0) (0,0) pen=solid/1/000000"}}));

TEST(HpglLineWork, PenTableColoursComeFromTheHost) {
  HpglRun run;
  WithPenTable(&run);
  ASSERT_EQ(run.Run("SP2;PD3386,0;"), 1);
  EXPECT_EQ(run.Lines(), Lines{"line (0,0) (1000,0) pen=solid/1/0000FF"});
}

TEST(HpglLineWork, InsidePclThePenColourIsTheCurrentPen) {
  HpglRun run(false);
  WithPenTable(&run);
  ASSERT_EQ(run.Run("IN;SP2;PA0,0;PD3386,0;"), 1);
  // The origin is the default picture frame's lower left corner.
  EXPECT_EQ(run.Lines(), Lines{"line (75,150) (1075,150) pen=solid/1/000000"});
}

TEST(HpglLineWork, InsidePclPenZeroIsWhite) {
  HpglRun run(false);
  ASSERT_EQ(run.Run("IN;PA0,0;SP0;PD3386,0;LBa\x03SP1;PD0,0;"), 1);
  std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0].penColor, 0xFFFFFFu);
  EXPECT_EQ(objects[1].penColor, 0xFFFFFFu);
  EXPECT_EQ(objects[2].penColor, 0u);
}

// Inside PCL the pen and the PCL cursor stand for the same place on the
// page: after ESC % 1 B the pen starts at the cursor, in whatever units the
// plot uses, and relative moves carry the cursor along; IN puts it at the
// origin, the default picture frame's lower left corner.
TEST(HpglLineWork, PenStartsAtThePclCursor) {
  HpglRun run(false);
  run.state()->cursorX = 300;
  run.state()->cursorY = 600;
  run.state()->hpgl.entryMode = 1;
  ASSERT_EQ(run.Run("PD0,0;IN;PD0,0;"), 1);
  // Point factors 0.8465 make 4 units a dot; the negative y range turns y down the page.
  ASSERT_EQ(run.Run("SC0,0.8465,0,-0.8465,2;PR;PD400,0,0,400;"), 1);
  std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0].Line(), "line (300,2907) (75,150) pen=solid/1/000000");
  EXPECT_EQ(objects[1].Line(), "line (75,150) (75,150) pen=solid/1/000000");
  objects.erase(objects.begin());
  ASSERT_EQ(objects[1].points.size(), 3u);
  const double expected[3][2] = {{300, 2907}, {400, 2907}, {400, 2807}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(objects[1].points[i].x, expected[i][0], 1e-6) << i;
    EXPECT_NEAR(objects[1].points[i].y, expected[i][1], 1e-6) << i;
  }
}

TEST(HpglLineWork, RelativeMovesInsidePclCarryTheCursor) {
  HpglRun run(false);
  run.state()->cursorX = 100;
  run.state()->cursorY = 200;
  run.state()->hpgl.entryMode = 1;
  ASSERT_EQ(run.Run("PR33.86,-67.72;"), 1);  // 10 dots right, 20 dots down the page
  EXPECT_NEAR(run.state()->cursorX, 110, 1e-9);
  EXPECT_NEAR(run.state()->cursorY, 220, 1e-9);
  ASSERT_EQ(run.Run("PA0,0;PD5,5;"), 1);  // absolute moves leave the cursor
  EXPECT_NEAR(run.state()->cursorX, 110, 1e-9);
}

// A change of scaling does not move the pen on the page.
TEST(HpglLineWork, ScalingKeepsThePenInPlace) {
  HpglRun run;
  ASSERT_EQ(run.Run("PA3386,3386;SC0,2,0,2,2;PD0,0;IP0,0,100,100;SC0,100,0,100;PD;PR0,0;"), 1);
  EXPECT_EQ(run.Lines(), (Lines{"line (1000,1000) (0,0) pen=solid/1/000000",
                                "line (0,0) (0,0) pen=solid/1/000000"}));
}

}  // namespace
