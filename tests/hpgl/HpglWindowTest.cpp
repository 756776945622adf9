// The paper and windows of a plot: IW clipping, RO rotation, PS, isotropic SC.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HpglHarness.h"

namespace {

constexpr double kUnits = 3.386;  // plotter units per dot

struct Case {
  const char* name;
  std::string text;
  std::vector<std::string> lines;  // the objects drawn, as DumpDrawing prints them
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WindowTable : public ::testing::TestWithParam<Case> {};

TEST_P(WindowTable, DrawsTheObjects) {
  HpglRun run;
  ASSERT_EQ(run.Run(GetParam().text), 1);
  EXPECT_EQ(run.Lines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Plot, WindowTable,
    ::testing::Values(
        // 3386 plotter units are 1000 dots.
        Case{"WindowCutsALine", "IW0,0,3386,3386;PU-3386,1693;PD6772,1693;",
             {"line (0,500) (1000,500) pen=solid/1/000000"}},
        Case{"WindowCutsAPolylineIntoStretches",
             "IW0,0,3386,3386;PU1693,1693;PD6772,1693,6772,2000,1693,2000;",
             {"line (500,500) (1000,500) pen=solid/1/000000",
              "line (1000,590.667) (500,590.667) pen=solid/1/000000"}},
        Case{"InvertedWindowIsPutRight", "IW3386,3386,0,0;PU1693,-3386;PD1693,6772;",
             {"line (500,0) (500,1000) pen=solid/1/000000"}},
        Case{"ShapeOutsideTheWindowIsDropped", "IW0,0,3386,3386;PU10000,10000;CI100;PU0,0;CI100;",
             {"circle (0,0) r=29.5334 pen=solid/1/000000 brush=hollow/000000"}},
        Case{"WindowCutsAFill",
             "IW0,0,3386,3386;PU1693,1693;PM0;PD6772,1693,6772,6772,1693,6772;PM2;FP;",
             {"path (500,1000) (500,500) (1000,500) (1000,1000) types=6,2,2,3 pen=null/1/000000 "
              "brush=solid/000000"}},
        // The edge keeps what lies inside: its first side and its closing edge.
        Case{"WindowCutsAnEdge",
             "IW0,0,3386,3386;PU1693,1693;PM0;PD6772,1693,6772,6772,1693,6772;PM2;EP;",
             {"path (500,500) (1000,500) (500,1000) (500,500) types=6,2,6,2 pen=solid/1/000000 "
              "brush=hollow/000000"}},
        // Curves reaching into the window stay whole.
        Case{"CurvesAreNotCut", "IW0,0,3386,3386;PU0,0;PD;PM0;BZ1000,5000,5000,5000,6000,0;PM2;EP;",
             {"path (0,0) (295.334,1476.67) (1476.67,1476.67) (1772,0) types=6,4,4,5 "
              "pen=solid/1/000000 brush=hollow/000000"}},
        Case{"LabelOutsideTheWindowIsDropped", "IW0,0,3386,3386;PU10000,10000;LBout\003;", {}},
        Case{"EmptyWindowDrawsNothing", "IW100,100,100,100;PU0,0;PD3386,3386;", {}},
        Case{"WindowWithoutCornersIsNone", "IW0,0,10,10;IW;PU0,0;PD3386,0;",
             {"line (0,0) (1000,0) pen=solid/1/000000"}},
        Case{"InEndsTheWindow", "IW0,0,10,10;IN;PU0,0;PD3386,0;",
             {"line (0,0) (1000,0) pen=solid/1/000000"}},
        Case{"DfEndsTheWindow", "IW0,0,10,10;DF;PU0,0;PD3386,0;",
             {"line (0,0) (1000,0) pen=solid/1/000000"}},
        // Without a paper the system turns about the origin ...
        Case{"Ro90TurnsALine", "RO90;PU0,0;PD3386,0;", {"line (0,0) (0,1000) pen=solid/1/000000"}},
        Case{"Ro180TurnsALine", "RO180;PU0,0;PD3386,0;",
             {"line (0,0) (-1000,0) pen=solid/1/000000"}},
        // ... with one, about the paper, which stays in place.
        Case{"Ro90OnThePaper", "PS6772,3386;RO90;PU0,0;PD3386,0;",
             {"line (2000,0) (2000,1000) pen=solid/1/000000"}},
        Case{"Ro270OnThePaper", "PS6772,3386;RO270;PU0,0;PD3386,0;",
             {"line (0,1000) (0,0) pen=solid/1/000000"}},
        Case{"OtherAnglesAreIgnored", "RO45;PU0,0;PD3386,0;",
             {"line (0,0) (1000,0) pen=solid/1/000000"}},
        Case{"InTurnsBack", "RO90;IN;PU0,0;PD3386,0;", {"line (0,0) (1000,0) pen=solid/1/000000"}},
        // PS puts P1 and P2 on the paper's corners: user units span it.
        Case{"PsSetsP1P2", "PS6772,3386;SC0,10,0,10;PU10,10;PD0,0;",
             {"line (2000,1000) (0,0) pen=solid/1/000000"}},
        // With RO 90, P1 and P2 follow the turned paper: user (10,10) is
        // still the far corner.
        Case{"PsP1P2FollowTheRotation", "PS6772,3386;RO90;SC0,10,0,10;PU0,0;PD10,10;",
             {"line (2000,0) (0,1000) pen=solid/1/000000"}},
        // A window given in user units keeps its place on the page.
        Case{"WindowInUserUnits", "IP0,0,3386,3386;SC0,10,0,10;IW0,0,5,10;SC;PU0,1693;PD3386,1693;",
             {"line (0,500) (500,500) pen=solid/1/000000"}}));

// Inside PCL the window clips too, where its corners land in the picture
// frame (whose default origin is 75 dots in and 150 up).
TEST(PlotScaling, WindowInsidePcl) {
  HpglRun run(false);
  ASSERT_EQ(run.Run("IW0,0,3386,3386;PU-3386,1693;PD6772,1693;"), 1);
  EXPECT_EQ(run.Lines(), std::vector<std::string>{"line (75,650) (1075,650) pen=solid/1/000000"});
}

// A circle stays round under isotropic scaling: its radius in user units is
// the same length along both axes, and the picture is centred in P1-P2.
TEST(PlotScaling, IsotropicCircleStaysRound) {
  HpglRun run;
  ASSERT_EQ(run.Run("IP0,0,8000,4000;SC0,100,0,100,1;PU50,50;CI10;PU50,40;PD50,60;"), 1);
  const std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 2u);
  // 40 plotter units per user unit on both axes; 4000 left over in x, half of it to the left.
  EXPECT_NEAR(objects[0].points[0].x, (2000 + 50 * 40) / kUnits, 1e-6);
  EXPECT_NEAR(objects[0].points[0].y, 50 * 40 / kUnits, 1e-6);
  EXPECT_NEAR(objects[0].radius, 10 * 40 / kUnits, 1e-6);
  const double span = objects[1].points[1].y - objects[1].points[0].y;
  EXPECT_NEAR(span, 2 * objects[0].radius, 1e-6);  // 20 user units up = the diameter
}

// Hostile sizes, windows and scales: nothing but finite coordinates, and the
// run goes on.
TEST(PlotScaling, HostileValuesStayFinite) {
  for (const char* text :
       {"PS1e308,1e308;RO90;PU1e300,1e300;PD0,0;CI1e300;",
        "PS0,0;PS-5;PSnan;IW1e308,1e308,-1e308,-1e308;PU0,0;PD10,10;",
        "IP-1e308,0,1e308,1;SC0,1e-300,0,1,1;PU1,1;PD0,0;CI1;",
        "IP5,5,5,5;SC0,10,0,10,1,1e9,-1e9;PU1,1;PD0,0;",
        "SC0,1e300,0,1e-300,2;RO270;IW0,0,1,1;PU1,1;PD0,0;CI1;",
        "IW0,0,0,0;RO180;PS1;PD1,1,2,2,3,3;WG10,0,90;RA5,5;"}) {
    HpglRun run;
    (void)run.Run(text);
    for (const DumpedObject& object : run.Objects()) {
      for (const DumpedPoint& point : object.points) {
        EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << text;
      }
      EXPECT_TRUE(std::isfinite(object.radius)) << text;
    }
  }
}

}  // namespace
