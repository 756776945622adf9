// HP-GL/2 inside PCL is drawn in its picture frame: the origin at the
// frame's lower left corner, user units across the frame, the plot size
// scaled onto it; the pen and the PCL cursor hand over at ESC % # B / A.
#include <gtest/gtest.h>

#include <string>

#include "CoreFixtures.h"
#include "DrawingDump.h"

namespace {

const std::string E = kEsc;
// A 5 x 4 inch frame anchored at (675, 1050) from the top of the page.
const std::string kFrame = E + "*p600x900Y" + E + "*c3600x2880Y" + E + "*c0T";

struct FrameCase {
  const char* name;
  std::string setup;  // PCL before the plot
  std::string plot;   // what follows ESC %
  double x0, y0, x1, y1;  // the first line, drawing dots (y up)
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class PictureFrame : public ::testing::TestWithParam<FrameCase> {};

// Letter portrait: the default frame starts 75 dots in and half an inch
// down, and is as tall as the page less an inch, so its lower left corner
// is 150 dots above the bottom. 1016 plotter units make 300.06 dots.
INSTANTIATE_TEST_SUITE_P(
    Jobs, PictureFrame,
    ::testing::Values(
        // (A job that sends only a reset before its plot is a plot file.)
        FrameCase{"DefaultFrame", E + "&l0O", "0BIN;SP1;PD1016,0;", 75, 150, 375.06, 150},
        // Anchored at the cursor (675, 1050 from the top), 5 x 4 inches.
        FrameCase{"AnchoredFrame", E + "*p600x900Y" + E + "*c3600x2880Y" + E + "*c0T",
                  "0BIN;SP1;PD1016,0;", 675, 1050, 975.06, 1050},
        // A 10 x 2 inch plot size on that 5 x 4 inch frame halves x and doubles y.
        FrameCase{"PlotSizeScales", E + "*c3600x2880Y" + E + "*c10k2L", "0BIN;SP1;PD1016,1016;",
                  75, 1950, 225, 2550},
        // User units span the frame.
        FrameCase{"UserUnitsSpanTheFrame", E + "*c3600x2880Y", "0BIN;SC0,10,0,10;SP1;PD10,10;", 75,
                  1950, 1575, 3150},
        // ESC % 1 B starts the pen at the cursor; IN would put it at the origin.
        FrameCase{"PenStartsAtTheCursor", E + "*p600x900Y", "1BSP1;PD0,0;", 675, 2250, 75, 150},
        FrameCase{"InPutsThePenAtTheOrigin", E + "*p600x900Y", "1BIN;SP1;PD0,1016;", 75, 150, 75,
                  450.06},
        // A page size change defaults the frame.
        FrameCase{"PaperDefaultsTheFrame", E + "*c3600x2880Y" + E + "&l3A",
                  "0BIN;SP1;PD1016,0;", 75, 150, 375.06, 150},
        // RO turns the plotter units about the 5 x 4 inch frame (675, 1050)
        // to (2175, 2250): the origin moves to the next corner
        // counterclockwise, x runs up, left or down.
        FrameCase{"Rotated90", kFrame, "0BIN;RO90;SP1;PD1016,0;", 2175, 1050, 2175, 1350.06},
        FrameCase{"Rotated180", kFrame, "0BIN;RO180;SP1;PD1016,0;", 2175, 2250, 1874.94, 2250},
        FrameCase{"Rotated270", kFrame, "0BIN;RO270;SP1;PD1016,0;", 675, 2250, 675, 1949.94},
        // P1 and P2 keep their values and turn with the coordinate system:
        // user y 100 lies the frame's height (P2's y) left of the origin.
        FrameCase{"RotationTurnsP1P2", kFrame, "0BIN;RO90;SC0,100,0,100;SP1;PD0,100;", 2175,
                  1050, 975, 1050},
        // IR after RO takes the turned frame: user units span it again.
        FrameCase{"InputPointsInTheTurnedFrame", kFrame,
                  "0BIN;RO90;IR0,0,100,100;SC0,100,0,100;SP1;PD100,100;", 2175, 1050, 675, 2250},
        // The user minimum lies at P1.
        FrameCase{"UserMinimumAtP1", kFrame, "0BIN;SC-100,100,-100,100;SP1;PA0,0;PD100,100;", 1425,
                  1650, 2175, 2250},
        // Isotropic: 40.63 plotter units per user unit on both axes; the
        // 300 dots to spare in x go half to the left, or to the right.
        FrameCase{"IsotropicCentred", kFrame, "0BIN;SC0,100,0,100,1;SP1;PA0,0;PD100,100;", 825, 1050,
                  2025, 2250},
        FrameCase{"IsotropicExplicitHalves", kFrame, "0BIN;SC0,100,0,100,1,50,50;SP1;PA0,0;PD100,100;",
                  825, 1050, 2025, 2250},
        FrameCase{"IsotropicLeftAndTop", kFrame, "0BIN;SC0,100,0,100,1,0,100;SP1;PA0,0;PD100,100;",
                  675, 1050, 1875, 2250},
        // On a 4 x 5 inch frame the spare 300 dots are in y, all below.
        FrameCase{"IsotropicBottomShare",
                  E + "*p600x900Y" + E + "*c2880x3600Y" + E + "*c0T",
                  "0BIN;SC0,100,0,100,1,0,100;SP1;PA0,0;PD100,100;", 675, 1050, 1875, 2250},
        // Point factors 2 and 3 plotter units per user unit, user (10, 20) at P1.
        FrameCase{"PointFactors", kFrame, "0BIN;IP1016,1016;SC10,2,20,3,2;SP1;PA10,20;PD510,220;",
                  975.06, 1350.06, 1270.39, 1527.26},
        // PS does not resize the plot inside PCL.
        FrameCase{"PlotSizeInstructionIgnored", kFrame, "0BIN;PS2000,1000;SC0,10,0,10;SP1;PD10,10;",
                  675, 1050, 2175, 2250}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(PictureFrame, LineLandsInTheFrame) {
  const FrameCase& c = GetParam();
  const Interpreted run = Interpret(Job(E + "E" + c.setup + E + "%" + c.plot + E + "%0A" + E + "E"));
  ASSERT_EQ(run.result, 1);
  const auto objects = DumpDrawing(run.state->drawing);
  ASSERT_FALSE(objects.empty());
  ASSERT_GE(objects[0].points.size(), 2u);
  EXPECT_NEAR(objects[0].points[0].x, c.x0, 0.01);
  EXPECT_NEAR(objects[0].points[0].y, c.y0, 0.01);
  EXPECT_NEAR(objects[0].points[1].x, c.x1, 0.01);
  EXPECT_NEAR(objects[0].points[1].y, c.y1, 0.01);
}

// ESC % 1 A puts the PCL cursor where the pen stands; ESC % 0 A returns it
// to where it stood when the plot began.
TEST(PictureFrameReturn, CursorFollowsThePenOnlyWhenAsked) {
  const std::string start = E + "E" + E + "*p600x900Y" + E + "%1BIN;PU1016,1016;";
  const Interpreted toPen = Interpret(Job(start + E + "%1A"));
  ASSERT_EQ(toPen.result, 1);
  EXPECT_NEAR(toPen.state->cursorX, 75 + 300.06, 0.01);
  EXPECT_NEAR(toPen.state->cursorY, 3300 - 150 - 300.06, 0.01);
  const Interpreted back = Interpret(Job(start + E + "%0A"));
  ASSERT_EQ(back.result, 1);
  EXPECT_DOUBLE_EQ(back.state->cursorX, 675);
  EXPECT_DOUBLE_EQ(back.state->cursorY, 1050);
}

}  // namespace
