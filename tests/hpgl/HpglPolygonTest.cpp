// Polygon mode: the figures PM collects and what FP and EP make of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HpglHarness.h"
#include "pcl/PclInterpreter.h"

namespace {

using Lines = std::vector<std::string>;

struct Case {
  const char* name;
  std::string text;
  Lines expected;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PolygonTable : public ::testing::TestWithParam<Case> {};

// 338.6 plotter units are 100 dots; pen 2 of the table is red.
TEST_P(PolygonTable, MakesTheObjects) {
  const Case& c = GetParam();
  HpglRun run;
  run.state()->loadOptions.penColors[2] = 0x0000FF;
  ASSERT_EQ(run.Run(c.text), 1);
  EXPECT_EQ(run.Lines(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Polygons, PolygonTable,
    ::testing::Values(
        // A triangle closed by PM2 with the pen down: FP fills it in the
        // pen, EP edges it with its closing edge.
        Case{"FilledAndEdgedTriangle", "PA0,0;PM0;PD338.6,0,0,338.6;PM2;FP;EP;",
             {"path (0,0) (100,0) (0,100) types=6,2,3 pen=null/1/000000 brush=solid/000000",
              "path (0,0) (100,0) (0,100) types=6,2,3 pen=solid/1/000000 brush=hollow/000000"}},
        // Closed with the pen up (plotters' open outlines): no closing edge.
        Case{"OpenOutlineHasNoClosingEdge", "PA0,0;PM0;PD;PA338.6,0,0,338.6;PU;PM2;EP;",
             {"path (0,0) (100,0) (0,100) types=6,2,2 pen=solid/1/000000 brush=hollow/000000"}},
        // PM1 ends a figure; a pen-up move starts the next one; relative moves.
        Case{"TwoFiguresWithPm1", "PA0,0;PM0;PD;PR338.6,0,0,338.6;PM1;PU;PA677.2,0;PR;PD338.6,0;PM2;EP;",
             {"path (0,0) (100,0) (100,100) (200,0) (300,0) types=6,2,3,6,3 "
              "pen=solid/1/000000 brush=hollow/000000"}},
        // The fill takes the selected pen's colour; FT10 shades it.
        Case{"FillInTheSelectedPen", "SP2;PA0,0;PM0;PD338.6,0,0,338.6;PM2;FP;FT10,50;FP;",
             {"path (0,0) (100,0) (0,100) types=6,2,3 pen=null/1/0000FF brush=solid/0000FF",
              "path (0,0) (100,0) (0,100) types=6,2,3 pen=null/1/0000FF brush=solid/8080FF"}},
        // An arc is chords of its chord angle, and moves the pen.
        Case{"ArcInPolygonMode", "PA677.2,0;PM0;PD;AA338.6,0,90,45;PM2;EP;PA0,0;",
             {"path (200,0) (170.711,70.7107) (100,100) types=6,2,3 pen=solid/1/000000 "
              "brush=hollow/000000",
              "line (100,100) (0,0) pen=solid/1/000000"}},
        // Beziers keep their control points.
        Case{"BezierInPolygonMode", "PA0,0;PM0;PD;BZ0,338.6,338.6,338.6,338.6,0;PM2;EP;",
             {"path (0,0) (0,100) (100,100) (100,0) types=6,4,4,5 pen=solid/1/000000 "
              "brush=hollow/000000"}},
        // Nothing is drawn while the polygon collects; a nested PM0 goes on
        // collecting; FP and EP inside polygon mode, or without a buffer, do nothing.
        Case{"NestedPm0AndEarlyFill", "FP;EP;PA0,0;PM0;PD338.6,0;FP;PM0;PD338.6,338.6;EP;PM2;EP;",
             {"path (0,0) (100,0) (100,100) types=6,2,3 pen=solid/1/000000 brush=hollow/000000"}},
        // IN clears the buffer and leaves polygon mode.
        Case{"InitializeClearsTheBuffer", "PA0,0;PM0;PD338.6,0;IN;FP;EP;PD338.6,0;",
             {"line (100,0) (100,0) pen=solid/1/000000"}}));

// A circle is a closed figure of its own, chords of its chord angle, filled
// by FP; the pen stays at the centre.
TEST(HpglPolygon, CircleIsAClosedFigure) {
  HpglRun run;
  ASSERT_EQ(run.Run("PA338.6,0;PM0;CI338.6,10;PM2;FP;"), 1);
  std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 1u);
  ASSERT_EQ(objects[0].points.size(), 37u);
  EXPECT_EQ(objects[0].types.front(), 6);
  EXPECT_EQ(objects[0].types.back(), 3);
  EXPECT_EQ(objects[0].points.front().x, 200);
  EXPECT_EQ(objects[0].points.back().x, 200);
  EXPECT_NEAR(objects[0].points[18].x, 0, 1e-9);
  EXPECT_EQ(objects[0].brushStyle, kBrushSolid);
  EXPECT_DOUBLE_EQ(run.hpgl().penPosition.x, 338.6);
}

// A buffer of millions of points is bounded: points past the bound are
// dropped, the rest filled.
TEST(HpglPolygon, HugeBufferIsBounded) {
  std::string text = "PA0,0;PM0;PD";
  for (int i = 0; i < 1200000; ++i) text += i % 2 ? "0,10," : "10,0,";
  text += "0,0;PM2;FP;";
  HpglRun run;
  ASSERT_EQ(run.Run(text), 1);
  std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_LE(objects[0].points.size(), 1u << 20);
  EXPECT_GT(objects[0].points.size(), 1000000u);
}

}  // namespace

namespace {

// PW widths in drawing units (300 dots per inch) under WU0 (millimetres) and
// WU1 (percent of the P1-P2 diagonal), per pen and for all pens.
TEST(HpglPenWidth, WidthsAtEachWidthUnit) {
  struct Case {
    const char* text;
    int width;  // of the line drawn last
  };
  const Case cases[] = {
      {"PD338.6,0;", 1},                       // no PW: as before
      {"PW;PD338.6,0;", 4},                    // default 0.35 mm
      {"PW1;PD338.6,0;", 12},                  // 1 mm
      {"WU0;PW0.5;PD338.6,0;", 6},
      {"PW2,3;PD338.6,0;", 1},                 // another pen's width
      {"PW2,3;SP3;PD338.6,0;", 24},
      {"PW2;PW1,3;SP3;PD338.6,0;", 12},
      {"IP0,0,8128,8128;WU1;PW0.0832;PD338.6,0;", 3},  // 11494 units of diagonal
      {"IP0,0,8128,8128;WU1;PW1;PD338.6,0;", 34},
      {"PW99999999999999999999;PD338.6,0;", 10000},  // bounded
      {"PW0;PD338.6,0;", 1},                   // the thinnest line
      {"PW-1;PW2;PW-3;PD338.6,0;", 24},        // a negative width is ignored
      {"PW2;IN;PD338.6,0;", 1},                // IN restores the default
  };
  for (const Case& c : cases) {
    HpglRun run;
    ASSERT_EQ(run.Run(c.text), 1) << c.text;
    std::vector<DumpedObject> objects = run.Objects();
    ASSERT_FALSE(objects.empty()) << c.text;
    EXPECT_EQ(objects.back().penWidth, c.width) << c.text;
  }
}

// Polygons are filled and edged with the widths too.
TEST(HpglPenWidth, PolygonEdgeUsesTheWidth) {
  HpglRun run;
  ASSERT_EQ(run.Run("PW1;PA0,0;PM0;PD338.6,0,0,338.6;PM2;EP;"), 1);
  std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].penWidth, 12);
}

}  // namespace
