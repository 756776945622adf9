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
        Case{"ShapeOutsideTheWindowIsDropped", "IW0,0,3386,3386;PU10000,10000;CI100;PU1000,1000;CI100;",
             {"circle (295.334,295.334) r=29.5334 pen=solid/1/000000 brush=hollow/000000"}},
        Case{"WindowCutsAFill",
             "IW0,0,3386,3386;PU1693,1693;PM0;PD6772,1693,6772,6772,1693,6772;PM2;FP;",
             {"path (500,1000) (500,500) (1000,500) (1000,1000) types=6,2,2,3 pen=null/1/000000 "
              "brush=solid/000000"}},
        // The edge keeps what lies inside: its first side and its closing edge.
        Case{"WindowCutsAnEdge",
             "IW0,0,3386,3386;PU1693,1693;PM0;PD6772,1693,6772,6772,1693,6772;PM2;EP;",
             {"path (500,500) (1000,500) (500,1000) (500,500) types=6,2,6,2 pen=solid/1/000000 "
              "brush=hollow/000000"}},
        // Curves are cut where they cross the window's edge and stay curves;
        // the closing edge is cut as a line.
        Case{"WindowCutsACurvedEdge", "IW0,0,3386,3386;PU0,0;PD;PM0;BZ1000,5000,5000,5000,6000,0;PM2;EP;",
             {"path (0,0) (101.66,508.302) (308.302,841.636) (547.652,1000) (1000,0) (0,0) "
              "types=6,4,4,4,6,2 pen=solid/1/000000 brush=hollow/000000"}},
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

// Shapes across the window's edge are cut there, as a plotter's pen stops
// at it: arcs, circles and Beziers keep their curves, fills become polygons
// along the edge, and a shape both filled and edged becomes its cut fill and
// its cut edge.
INSTANTIATE_TEST_SUITE_P(
    Cut, WindowTable,
    ::testing::Values(
        Case{"CircleAcrossTheEdge", "IW0,0,3386,3386;PU0,1693;CI1000;",
             {"path (295.334,500) (295.334,663.108) (163.108,795.334) (1.8084e-14,795.334) "
              "(6.89947e-12,204.666) (163.108,204.666) (295.334,336.892) (295.334,500) "
              "types=6,4,4,4,6,4,4,4 pen=solid/1/000000 brush=hollow/000000"}},
        Case{"ArcLeavingAndComingBack", "IW0,0,3386,3386;PU3000,1693;PD;AA3386,1693,360;",
             {"path (886.001,500) (886.001,437.04) (937.04,386.001) (1000,386.001) (1000,613.999) "
              "(937.04,613.999) (886.001,562.96) (886.001,500) types=6,4,4,4,6,4,4,4 "
              "pen=solid/1/000000 brush=hollow/000000"}},
        Case{"BezierLeavingAndComingBack", "IW0,0,3386,3386;PU0,1000;PD;BZ1000,8000,2386,8000,3000,1000;",
             {"path (0,295.334) (38.6007,565.539) (79.1489,800.428) (120.881,1000) (803.978,1000) "
              "(834.705,800.428) (862.3,565.539) (886.001,295.334) types=6,4,4,4,6,4,4,4 "
              "pen=solid/1/000000 brush=hollow/000000"}},
        Case{"WedgeEdgeOnly", "IW0,0,3386,3386;PU3386,3386;EW1000,0,360;",
             {"path (704.666,1000) (704.666,836.892) (836.892,704.666) (1000,704.666) "
              "types=6,4,4,4 pen=solid/1/000000 brush=hollow/000000"}},
        Case{"RectangleFilled", "IW0,0,3386,3386;PU3000,3000;RA4000,4000;",
             {"path (886.001,1000) (886.001,886.001) (1000,886.001) (1000,1000) types=6,2,2,3 "
              "pen=null/1/000000 brush=solid/000000",
             "path (886.001,886.001) (1000,886.001) (886.001,1000) (886.001,886.001) "
              "types=6,2,6,2 pen=solid/1/000000 brush=hollow/000000"}},
        Case{"CurveWhollyInsideStaysWhole", "IW0,0,3386,3386;PU100,100;PD;BZ200,200,300,200,400,100;",
             {"polybezier (29.5334,29.5334) (59.0667,59.0667) (88.6001,59.0667) (118.133,29.5334) "
              "pen=solid/1/000000"}},
        Case{"CurveWhollyOutsideIsDropped",
             "IW0,0,3386,3386;PU4000,100;PD;BZ4200,200,4300,200,4400,100;", {}}));

// The area a path's figures enclose (shoelace), and whether its points lie in the
// 1000-dot window.
double PathArea(const DumpedObject& path) {
  double area = 0;
  size_t start = 0;
  for (size_t i = 0; i < path.points.size(); ++i) {
    const bool last = i + 1 == path.points.size() || path.types[i + 1] == kPathMoveTo;
    const DumpedPoint a = path.points[i], b = path.points[last ? start : i + 1];
    area += a.x * b.y - b.x * a.y;
    if (last) start = i + 1;
  }
  return std::fabs(area) / 2;
}
bool InWindow(const DumpedObject& object) {
  for (const DumpedPoint& p : object.points)
    if (p.x < -1e-6 || p.x > 1000 + 1e-6 || p.y < -1e-6 || p.y > 1000 + 1e-6) return false;
  return true;
}

// Curved fills across the edge become polygons of the part inside, within a
// small share of the true area: a 90-degree wedge at the window's corner
// keeps its 45 degrees inside, filled apart from its cut edge; a curved
// polygon-mode fill keeps its part left of the window's edge.
TEST(PlotScaling, CurvedFillsAreCutToTheWindow) {
  constexpr double kPi = 3.14159265358979323846;
  const double r = 1000 / kUnits;
  struct FillCase {
    const char* text;
    size_t objects;
    double area;
  } cases[] = {
      {"IW0,0,3386,3386;PU0,0;WG1000,-45,90;", 2, kPi * r * r / 8},
      // A half disc of radius 1000 units about (0,0), of which x >= 0 is inside.
      {"IW0,0,3386,3386;PU-1000,0;PM0;PD;AA0,0,-180;PM2;FP;", 1, kPi * r * r / 4},
  };
  for (const FillCase& c : cases) {
    HpglRun run;
    ASSERT_EQ(run.Run(c.text), 1);
    const std::vector<DumpedObject> objects = run.Objects();
    ASSERT_EQ(objects.size(), c.objects) << c.text;
    EXPECT_EQ(objects[0].kind, kKindPath);
    EXPECT_EQ(objects[0].brushStyle, kBrushSolid);
    EXPECT_EQ(objects[0].penStyle, kPenNull);
    EXPECT_TRUE(InWindow(objects[0])) << c.text;
    EXPECT_NEAR(PathArea(objects[0]), c.area, c.area * 0.002) << c.text;
    if (c.objects == 2) {
      EXPECT_EQ(objects[1].brushStyle, kBrushHollow);
      EXPECT_TRUE(InWindow(objects[1]));
    }
  }
}

// A fill of many curves across the window is cut in few chords to a curve:
// its points stay within 16 a curve (a million in all for fewer curves).
TEST(PlotScaling, CutFillOfManyCurvesIsBounded) {
  constexpr int kCurves = 70000;
  std::string text = "IW0,0,3386,3386;PU-100000,1693;PM0;PD;";
  for (int i = 0; i < kCurves; ++i) text += "BR10,1000000,20,-1000000,30,0,";
  text += ";PM2;FP;";
  HpglRun run;
  ASSERT_EQ(run.Run(text), 1);
  const std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_TRUE(InWindow(objects[0]));
  EXPECT_LE(objects[0].points.size(), 16u * kCurves);
}

// Labels: a character wholly outside is not drawn; one across the edge is
// cut at it, as the pen of a plotter stops there (its glyph outlines, filled
// in the label's colour, take the place of the text); a label wholly inside
// stays text.
TEST(PlotScaling, LabelsAreCutAtTheWindow) {
  HpglRun inside;
  ASSERT_EQ(inside.Run("IW0,0,3386,3386;PU1000,1000;LBin\003;"), 1);
  std::vector<DumpedObject> objects = inside.Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].kind, kKindText);

  HpglRun across;
  ASSERT_EQ(across.Run("IW0,0,3386,3386;SI1,1;PU2800,1000;LBHHHHHHHH\003;"), 1);
  objects = across.Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].kind, kKindPath);
  EXPECT_EQ(objects[0].brushStyle, kBrushSolid);
  EXPECT_TRUE(InWindow(objects[0]));
  double right = 0;
  for (const DumpedPoint& p : objects[0].points) right = std::fmax(right, p.x);
  EXPECT_NEAR(right, 1000, 1e-6);  // the character across the edge is cut there

  HpglRun outside;
  ASSERT_EQ(outside.Run("IW0,0,3386,3386;PU4000,1000;LBout\003;"), 1);
  EXPECT_TRUE(outside.Objects().empty());
}

// A label larger than FreeType sets a font (SI300: an em of more than 65,536
// dots) cut by the window keeps its outline, and so does a label of the same
// face after it: the face once failed for good after the large one, and the
// later cut labels vanished.
TEST(PlotScaling, HugeLabelCutByTheWindowLeavesItsFaceWorking) {
  HpglRun run;
  ASSERT_EQ(run.Run("IW0,0,3386,3386;SI300,300;PU-20000,-20000;LBH\003;"
                    "SI1,1;PU2800,1000;LBHHHHHHHH\003;"),
            1);
  const std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 2u);
  for (const DumpedObject& o : objects) {
    EXPECT_EQ(o.kind, kKindPath);
    EXPECT_GT(o.points.size(), 3u);
    EXPECT_TRUE(InWindow(o));
  }
}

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
