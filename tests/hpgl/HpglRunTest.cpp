// The run loop, page selection and marking, and hostile input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HpglHarness.h"
#include "host/kernel/Kernel.h"
#include "pcl/PclInterpreter.h"

namespace {

TEST(HpglRunLoop, PageEndsAPlainPlotFile) {
  HpglRun plain;
  ASSERT_EQ(plain.Run("PD3386,0;PG;PD0,0;"), 1);
  EXPECT_EQ(plain.Objects().size(), 1u);
  EXPECT_EQ(plain.hpgl().pageDone, 1);

  HpglRun embedded(false);
  ASSERT_EQ(embedded.Run("PD3386,0;PG;PD0,0;"), 1);
  EXPECT_EQ(embedded.Objects().size(), 2u);

  HpglRun behindPjl;
  behindPjl.state()->viaPjl = 1;
  ASSERT_EQ(behindPjl.Run("PD3386,0;PG;PD0,0;"), 1);
  EXPECT_EQ(behindPjl.Objects().size(), 2u);
}

TEST(HpglRunLoop, SeparatorsAndUnknownCharactersMakeNothing) {
  HpglRun run;
  EXPECT_EQ(run.Run(";;, ,\r\n\x7f\xff zz 12 ,;"), 1);
  EXPECT_TRUE(run.Objects().empty());
  EXPECT_EQ(run.state()->hpgl.entered, 1);
  EXPECT_EQ(run.state()->pageHasContent, 0);
}

TEST(HpglRunLoop, EntryDefaultsApplyOnEveryEntry) {
  HpglRun run;
  ASSERT_EQ(run.Run("SP3;PD;FT10,50;PM0;PD1,1;"), 1);
  ASSERT_EQ(run.Run(""), 1);
  EXPECT_EQ(run.hpgl().selectedPen, 1);
  EXPECT_EQ(run.hpgl().penDown, 0);
  // The default fill is solid in the selected pen; polygon mode is left.
  EXPECT_EQ(run.hpgl().fillKind, kBrushSolid);
  EXPECT_EQ(run.hpgl().fillFromPen, 1);
  EXPECT_EQ(run.hpgl().polygonMode, 0);
}

// Every instruction that would draw marks the page, also on pages whose
// objects are not wanted; only the requested page gets objects.
TEST(HpglPages, DrawingOnAnotherPageMarksItWithoutObjects) {
  const char* drawing[] = {
      "PD3386,0;",       "PD;PA3386,0;",  "PD;PR3386,0;",     "PD;BZ1,1,2,2,3,3;",
      "PE\xC3\xC3;",     "PE\xC3\xC3\xC3\xC3;", "AA10,0,90;", "AR10,0,90;",
      "CI10;",           "WG10,0,90;",    "EW10,0,90;",       "RA10,10;",
      "RR10,10;",        "EA10,10;",      "ER10,10;",         "LBtext\x03",
  };
  for (const char* text : drawing) {
    HpglRun run;
    run.state()->requestedPage = 2;
    ASSERT_EQ(run.Run(text), 1) << text;
    EXPECT_TRUE(run.Objects().empty()) << text;
    EXPECT_EQ(run.state()->pageHasContent, 1) << text;
  }
  const char* quiet[] = {"PU3386,0;", "PA3386,0;", "BZ1,1,2,2,3,3;", "PE<\xC3\xC3;",
                         "LB\x03",    "CI1,2,3;",  "SP2;LT1;FT1;"};
  for (const char* text : quiet) {
    HpglRun run;
    run.state()->requestedPage = 2;
    ASSERT_EQ(run.Run(text), 1) << text;
    EXPECT_EQ(run.state()->pageHasContent, 0) << text;
  }
}

TEST(HpglPages, StateStillMovesOnAnotherPage) {
  HpglRun run;
  run.state()->requestedPage = 2;
  ASSERT_EQ(run.Run("PD3386,0;AA0,0,180;CF;LBab\x03PE\xC3\xC3\xC3\xC3\xC3\xC3;"), 1);
  EXPECT_EQ(run.hpgl().charFillOnce, 0);
  // The arc turned the pen to (-3386, 0), the label advanced it, and the
  // three encoded segments of (2, 2) each moved it on.
  const double x = run.hpgl().penPosition.x;  // a copy: the field is packed
  EXPECT_GT(x, -3386 + 6 + 1);
  EXPECT_NEAR(run.hpgl().penPosition.y, 6, 1e-6);
}

// A coordinate beyond +-(2^30 - 1) makes its instruction ignored, as a
// plotter does, pen moves included; numbers of clamped kinds (an arc's
// sweep) are bounded by their instructions instead.
TEST(HpglNumbers, CoordinatesBeyondReachIgnoreTheirInstruction) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"PU0,0;PD1073741824,0;PD3386,0;", {"line (0,0) (1000,0) pen=solid/1/000000"}},
      {"PU0,0;PD-1073741823.5,0;", {"line (0,0) (-3.17112e+08,0) pen=solid/1/000000"}},
      {"PU0,0;PU1073741824,5;PD3386,0;", {"line (0,0) (1000,0) pen=solid/1/000000"}},
      {"PU0,0;PD1e3,0;PD3386,0;", {"line (0,0) (1000,0) pen=solid/1/000000"}},  // no exponent
      {"PU0,0;PD3386,0,99999999999,0;", {}},
      {"PU3386,0;CI2000000000;CI3386;", {"circle (1000,0) r=1000 pen=solid/1/000000 brush=hollow/000000"}},
      {"PU0,0;PD;AA0,3386,1e12;",  // no exponent: a sweep of 1
       {"arc (0,1000) r=1000 start=270 sweep=1 pen=solid/1/000000"}},
      {"PU0,0;PD;AR0,3386,36000000000;", {"arc (0,1000) r=1000 start=270 sweep=3.6e+10 pen=solid/1/000000"}},
  };
  for (const Case& c : cases) {
    HpglRun run;
    ASSERT_EQ(run.Run(c.text), 1) << c.text;
    EXPECT_EQ(run.Lines(), c.lines) << c.text;
  }
}

TEST(HpglHostile, HugeNumbersGiveBoundedObjects) {
  HpglRun run;
  const std::string nines(300, '9');
  ASSERT_EQ(run.Run("PD" + nines + ",-" + nines + ";CI" + nines + ";SC0," + nines + ",0,1,2;PD1,1;"),
            1);
  for (const DumpedObject& object : run.Objects()) {
    for (const DumpedPoint& point : object.points) {
      EXPECT_LE(std::abs(point.x), 1e9);
      EXPECT_LE(std::abs(point.y), 1e9);
    }
    EXPECT_LE(std::abs(object.radius), 1e9);
  }
}

TEST(HpglHostile, LongPolylinesAndEncodedRunsStayLinear) {
  HpglRun run;
  std::string text = "PD";
  for (int i = 0; i < 200000; ++i) text += "1,2,";
  text += ";PE";
  text += std::string(200000, '?');  // continuation digits that never finish
  text += ";PE";
  for (int i = 0; i < 100000; ++i) text += "\xC3\xC1";
  text += ";";
  ASSERT_EQ(run.Run(text), 1);
  std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].points.size(), 200001u);
  EXPECT_EQ(objects[1].points.size(), 200000u);
}

// Every allocation the interpreter makes may fail: the run then reports -1
// and leaves nothing behind.
TEST(HpglHostile, AllocationFailuresAreReportedAndLeakNothing) {
  const std::string text =
      "IN;SP2;PD3386,0,0,3386,5,5;BZ1,1,2,2,3,3;PE\xC3\xC3\xC3\xC3\xC3\xC3;"
      "AA0,0,90;CI5;WG5,0,90;RA10,10;FT3;LBlabel\x03PR1,1;";
  long failAt = 1;
  for (; failAt < 200; ++failAt) {
    const long before = KernelLiveBlocks();
    int result = 0;
    {
      HpglRun run;
      KernelFailAllocationAfter(failAt);
      result = run.Run(text);
      KernelFailAllocationAfter(0);
    }
    EXPECT_EQ(KernelLiveBlocks(), before) << failAt;
    if (result == 1) break;
    EXPECT_EQ(result, -1) << failAt;
  }
  EXPECT_GT(failAt, 5);  // the sweep reached the later allocations
  EXPECT_LT(failAt, 200);
}

}  // namespace
