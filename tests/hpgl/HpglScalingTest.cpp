// SC, IP, IR and the transform from plotter or user units to dots.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "HpglHarness.h"
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

// One instruction as its code and numbers, not as HP-GL text. An empty `params` stands for the
// instruction written without parameters, which for SC means a return to plotter units.
struct Step {
  HpglCode code;
  std::vector<double> params;
};

// The table fills this by position, so a field added or moved here shifts the values of each row.
struct Case {
  const char* name;
  // True for a plain plot file, false for HP-GL inside PCL, where the test also marks the frame as
  // anchored.
  bool plain;
  double anchorX, anchorY;
  std::vector<Step> steps;
  PointRecord in;
  // 1 means the point was mapped. With another value `x` and `y` are not compared, so such a row
  // can hold zeros there.
  int result;  // of the transform
  double x, y;
};
// gtest finds this by its name and argument type and prints the case's name in failures instead of
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TransformTable : public ::testing::TestWithParam<Case> {};

// The anchor goes into the state first, then the steps run in order, since a later SC replaces the
// scaling of an earlier one.
TEST_P(TransformTable, MapsThePoint) {
  const Case& c = GetParam();
  HpglRun run(c.plain);
  run.state()->frameAnchorX = c.anchorX;
  run.state()->frameAnchorY = c.anchorY;
  run.state()->frameAnchored = !c.plain;
  for (const Step& step : c.steps) {
    // Each step must report 1, even the SC with the empty range 5 to 5: that error only shows as
    // -9 when a point is transformed.
    ASSERT_EQ(ApplyInstruction(run.state(), step.code, step.params), 1);
  }
  // The transform overwrites the points it is given, so it works on a copy of the const case.
  PointRecord point = c.in;
  ASSERT_EQ(TransformHpglPoints(run.state(), &point, 1), c.result);
  if (c.result != 1) return;
  EXPECT_NEAR(point.x, c.x, 1e-6);
  EXPECT_NEAR(point.y, c.y, 1e-6);
}

const double kNan = std::numeric_limits<double>::quiet_NaN();
using C = HpglCode;

// Without scaling 3.386 plotter units make one dot, so 3386 gives 1000; the whole page is 2480 x
// 3507 dots. Isotropic example: 4000 x 6000 units for 10 x 10 allow 400 and 600 per user unit; 400
// wins, y uses 4000 of its 6000, and 25 % of the spare 2000 puts 500 below. Point factors count
// from P1: x = 10 with minimum 5 and factor 2 lies (10 - 5) * 2 = 10 units right of it, and P2
// plays no part. Results beyond reach stop at 1e9 dots.
INSTANTIATE_TEST_SUITE_P(
    Scaling, TransformTable,
    ::testing::Values(
        Case{"NoScaleIsPlotterUnits", true, 0, 0, {}, {3386, 0, 0, 0}, 1, 1000, 0},
        Case{"NoScaleAddsTheXAnchorOnly", true, 50, 70, {}, {3386, 3386, 0, 0}, 1, 1050, 1000},
        Case{"UserUnitsWithFullPageP1P2", true, 0, 0,
             {{C::IP, {0, 0, 8128, 10160}}, {C::SC, {0, 100, 0, 100}}}, {100, 100, 0, 0}, 1,
             8128 / 3.386, 10160 / 3.386},
        Case{"UserUnitsHalfP1P2", true, 0, 0,
             {{C::IP, {0, 0, 4064, 5080}}, {C::SC, {0, 100, 0, 100}}}, {100, 100, 0, 0}, 1,
             4064 / 3.386, 5080 / 3.386},
        Case{"UserUnitsFromP1", true, 0, 0,
             {{C::IP, {1000, 2000, 5000, 4000}}, {C::SC, {0, 10, 0, 10}}}, {5, 5, 0, 0}, 1,
             3000 / 3.386, 3000 / 3.386},
        Case{"UserUnitsWithoutP1P2SpanWholePage", true, 0, 0, {{C::SC, {0, 100, 0, 100}}},
             {50, 50, 0, 0}, 1, 1240, 1753.5},
        Case{"UserMinimumMapsToP1", true, 0, 0, {{C::SC, {50, 150, 0, 100}}},
             {100, 0, 0, 0}, 1, 1240, 0},
        Case{"FractionalMaximumKeepsScalingOn", true, 0, 0, {{C::SC, {0, 0.5, 0, 2.5}}},
             {0.25, 1.25, 0, 0}, 1, 1240, 1753.5},
        Case{"AllZeroRangesAreZeroToOne", true, 0, 0, {{C::SC, {0, 0, 0, 0}}}, {3386, 0, 0, 0},
             1, 1000, 0},
        Case{"EmptyXRangeFails", true, 0, 0, {{C::SC, {5, 5, 0, 10, 0}}}, {1, 1, 0, 0}, -9, 0, 0},
        Case{"PointFactors", true, 100, 0, {{C::SC, {0, 2, 0, 3, 2}}}, {10, 10, 0, 0}, 1,
             100 + 10 / (3.386 / 2), 10 / (3.386 / 3)},
        Case{"TooFewParametersBackToPlotterUnits", true, 0, 0,
             {{C::SC, {0, 100, 0, 100}}, {C::SC, {}}}, {3386, 0, 0, 0}, 1, 1000, 0},
        Case{"InvertedRangeMirrorsAPlainFile", true, 0, 0, {{C::SC, {0, 10, 10, 0}}},
             {0, 2, 0, 0}, 1, 0, 3507 * 8 / 10.0},
        // Isotropic: the smaller scale (x: 4000 units for 10) on both axes,
        // the 2000 units left in y shared out 25 below, 75 above.
        Case{"IsotropicKeepsUnitsSquare", true, 0, 0,
             {{C::IP, {0, 0, 4000, 6000}}, {C::SC, {0, 10, 0, 10, 1, 50, 25}}}, {10, 10, 0, 0}, 1,
             4000 / 3.386, (500 + 4000) / 3.386},
        Case{"IsotropicCentresByDefault", true, 0, 0,
             {{C::IP, {0, 0, 6000, 4000}}, {C::SC, {0, 10, 0, 10, 1}}}, {0, 0, 0, 0}, 1,
             1000 / 3.386, 0},
        Case{"PointFactorsFromP1", true, 0, 0,
             {{C::IP, {100, 200, 300, 400}}, {C::SC, {5, 2, 0, 3, 2}}}, {10, 10, 0, 0}, 1,
             (100 + 5 * 2) / 3.386, (200 + 10 * 3) / 3.386},
        // Inside PCL user units span the picture frame (by default as tall as
        // the page less an inch), y down from its top when flipped.
        Case{"FlipInsidePcl", false, 0, 40, {{C::SC, {0, 10, 10, 0}}}, {0, 5, 0, 0}, 1, 0,
             3507 - 3207 * 5 / 10.0 - 40},
        Case{"InsidePclTheOriginIsTheFramesLowerLeft", false, 300, 600, {}, {3386, 3386, 0, 0}, 1,
             1300, 3507 - 600 - 3207 + 1000},
        Case{"HugeCoordinatesStayFinite", true, 0, 0, {}, {1e300, -1e300, 0, 0}, 1, 1e9, -1e9},
        Case{"NotANumberBecomesZero", true, 0, 0, {}, {kNan, kNan, 0, 0}, 1, 0, 0},
        Case{"HugePointFactorStaysFinite", true, 0, 0, {{C::SC, {0, 1e300, 0, 1e300, 2}}},
             {1e300, -5, 0, 0}, 1, 1e9, -1e9}));

// The two functions must undo each other at any one scale. With 4064 units for 100 user units, one
// user unit is 40.64 plotter units, so 10 make 406.4 units or about 120 dots. The y scale would be
// 50.8, so the expected value shows that x sets the length.
TEST(HpglScaling, LengthAndInverseWidth) {
  HpglRun run;
  EXPECT_NEAR(ScaleHpglLength(run.state(), 338.6), 100, 1e-9);
  EXPECT_NEAR(UnscaleHpglWidth(run.state(), 100), 338.6, 1e-9);
  ASSERT_EQ(ApplyInstruction(run.state(), HpglCode::IP, {0, 0, 4064, 5080}), 1);
  ASSERT_EQ(ApplyInstruction(run.state(), HpglCode::SC, {0, 100, 0, 100}), 1);
  EXPECT_NEAR(ScaleHpglLength(run.state(), 10), 406.4 / 3.386, 1e-9);
  EXPECT_NEAR(UnscaleHpglWidth(run.state(), 406.4 / 3.386), 10, 1e-9);
}

TEST(HpglScaling, InputP1P2) {
  HpglRun run;
  HpglState& hpgl = run.hpgl();
  // A minimum other than zero, so that the reset by IP can be seen below.
  hpgl.scaleMin = HpglPoint(7, 8);
  ASSERT_EQ(ApplyInstruction(run.state(), HpglCode::IP, {}), 1);
  EXPECT_DOUBLE_EQ(hpgl.scaleP2.x, 400);
  EXPECT_DOUBLE_EQ(hpgl.scaleP2.y, 400);
  EXPECT_DOUBLE_EQ(hpgl.scaleMin.x, 0);
  EXPECT_DOUBLE_EQ(hpgl.scaleMin.y, 0);
  // The third number has no y to go with it, so it does not reach P2: x stays 400 instead of
  // becoming 30.
  ASSERT_EQ(ApplyInstruction(run.state(), HpglCode::IP, {10, 20, 30}), 1);  // P2 kept
  EXPECT_DOUBLE_EQ(hpgl.scaleP1.x, 10);
  EXPECT_DOUBLE_EQ(hpgl.scaleP2.x, 400);

  run.state()->frameWidth = 7200;
  run.state()->frameHeight = 10080;
  // Setting both points directly gives a known span of 1000, which the next IR has to carry along.
  hpgl.scaleP1 = HpglPoint(0, 0);
  hpgl.scaleP2 = HpglPoint(1000, 1000);
  // IR takes percentages of the frame: 50 % of 7200 x 10080 is (3600, 5040). P2 is not given, so
  // it moves with P1 and keeps the span, ending at (4600, 6040).
  ASSERT_EQ(ApplyInstruction(run.state(), HpglCode::IR, {50, 50}), 1);
  EXPECT_DOUBLE_EQ(hpgl.scaleP1.x, 3600);
  EXPECT_DOUBLE_EQ(hpgl.scaleP1.y, 5040);
  EXPECT_DOUBLE_EQ(hpgl.scaleP2.x, 4600);
  EXPECT_DOUBLE_EQ(hpgl.scaleP2.y, 6040);
  // Without parameters P2 goes to the far corner of the frame, whatever span was there before.
  ASSERT_EQ(ApplyInstruction(run.state(), HpglCode::IR, {}), 1);
  EXPECT_DOUBLE_EQ(hpgl.scaleP2.x, 7200);
  EXPECT_DOUBLE_EQ(hpgl.scaleP2.y, 10080);
}

// Inside PCL an inverted y range turns y over; once scaling is off (here by
// point factors with a zero maximum), plotter units run up from the frame's
// bottom again.
TEST(HpglScaling, InvertedRangeTurnsYOverOnlyWhileScaling) {
  HpglRun run(false);
  // Reads the state anew on each call, so the same `v` can land elsewhere after another SC.
  const auto y = [&run](double v) {
    PointRecord point = HpglPoint(0, v);
    EXPECT_EQ(TransformHpglPoints(run.state(), &point, 1), 1);
    return static_cast<double>(point.y);
  };
  // Taken before any SC, this is where plotter unit 0 lies; the later checks measure from it.
  const double bottom = y(0);
  // The range runs from 10 down to 0, so user 10 now lies at the bottom and 0 above it.
  ASSERT_EQ(ApplyInstruction(run.state(), HpglCode::SC, {0, 10, 10, 0}), 1);
  EXPECT_EQ(run.hpgl().scalingOn, 1);
  EXPECT_NEAR(y(10), bottom, 1e-9);
  EXPECT_GT(y(0), bottom);
  ASSERT_EQ(ApplyInstruction(run.state(), HpglCode::SC, {0, 10, 0, 10}), 1);
  EXPECT_NEAR(y(0), bottom, 1e-9);
  // Turned over again on purpose: without this the next step would start from an upright axis and
  // could not show that switching scaling off also ends the inversion.
  ASSERT_EQ(ApplyInstruction(run.state(), HpglCode::SC, {0, 10, 10, 0}), 1);
  ASSERT_EQ(ApplyInstruction(run.state(), HpglCode::SC, {0, 0, 0, 3, 2}), 1);
  EXPECT_EQ(run.hpgl().scalingOn, 0);
  // The plain 3.386 units per dot must be back, otherwise 3386 units would not come out as 1000
  // dots above the bottom.
  EXPECT_EQ(run.hpgl().unitsPerDotX, 3.386);
  EXPECT_NEAR(y(3386), bottom + 1000, 1e-9);
}

}  // namespace
