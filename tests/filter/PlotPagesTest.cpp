// Pages of plain plot files (PG), the paper PS gives them, and roll-plotter
// jobs that open in HP-GL/2 and return to PCL for their page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingDump.h"
#include "FilterCalls.h"
#include "TempFile.h"
#include "host/records/FilterRecords.h"
#include "host/vector/Vector.h"

namespace {

const std::string kEsc = "\x1b";

std::vector<DumpedObject> PageObjects(const std::string& path, int page) {
  VecDrawing drawing{};
  drawing.flags = 0x2002;
  VecInitDrawing(&drawing);
  EXPECT_EQ(LoadIntoDrawing(path, page, &drawing), 1) << "page " << page;
  std::vector<DumpedObject> objects = DumpDrawing(&drawing);
  VecFreeDrawing(&drawing);
  return objects;
}

struct PageCase {
  const char* name;
  std::string text;
  int pages;
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PlotPageTable : public ::testing::TestWithParam<PageCase> {};

TEST_P(PlotPageTable, CountsThePages) {
  // Padding keeps every fixture long enough to be recognised.
  TempFile file(GetParam().text + std::string(48, ' '), ".hpgl");
  const InfoResult info = CallInfo(file.path());
  ASSERT_EQ(info.result, 1);
  EXPECT_EQ(info.info.format, kFormatHpgl);
  EXPECT_EQ(info.info.pageCount, GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(
    Plot, PlotPageTable,
    ::testing::Values(
        PageCase{"NoPgIsOnePage", "IN;SP1;PU0,0;PD1000,1000;", 1},
        PageCase{"ThreePages", "IN;SP1;PU0,0;PD1000,0;PG;PD0,1000;PG;CI200;", 3},
        // A page advance with nothing drawn since the last makes no page.
        PageCase{"TrailingPgAddsNoPage", "IN;SP1;PU0,0;PD1000,0;PG;PD0,1000;PG;", 2},
        PageCase{"PgAfterPgAddsNoPage", "IN;SP1;PU0,0;PD1000,0;PG;PG;PG1;PD0,1000;", 2},
        PageCase{"PenMovesAloneMakeNoPage", "IN;SP1;PU0,0;PD1000,0;PG;PU500,500;PG;", 1}));

// Each page holds what was drawn on it, and the plotter's settings carry on
// across the page advance.
TEST(PlotPages, EachPageHasItsOwnContent) {
  TempFile file("IN;SP1;PW1;PU0,0;PD3386,0;PG;PU0,0;PD0,3386;PG;PU0,0;CI338.6;PG;" +
                    std::string(40, ' '),
                ".hpgl");
  ASSERT_EQ(CallInfo(file.path()).info.pageCount, 3);
  const std::vector<DumpedObject> first = PageObjects(file.path(), 1);
  const std::vector<DumpedObject> second = PageObjects(file.path(), 2);
  const std::vector<DumpedObject> third = PageObjects(file.path(), 3);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(first[0].Line().rfind("line (0,0) (1000,0)", 0), 0u) << first[0].Line();
  EXPECT_EQ(second[0].Line().rfind("line (0,0) (0,1000)", 0), 0u) << second[0].Line();
  EXPECT_EQ(third[0].kind, kKindCircle);
  EXPECT_EQ(second[0].penWidth, first[0].penWidth);  // PW still in force
}

int32_t PCLF_STDCALL CollectPage(int32_t, VecDrawing* drawing, void* data) {
  static_cast<std::vector<std::string>*>(data)->push_back(DumpLines(drawing));
  return 1;
}

// A walk over the pages hands over each as its own load builds it.
TEST(PlotPages, WalkHandsOverEachPage) {
  TempFile file("IN;SP1;PU0,0;PD3386,0;PG;SP2;PD0,3386;PG;PU0,0;CI338.6;PG;" + std::string(40, ' '),
                ".hpgl");
  std::vector<std::string> walked;
  ASSERT_EQ(fltWalkPages(file.path().c_str(), 1, nullptr, CollectPage, &walked), 1);
  ASSERT_EQ(walked.size(), 3u);
  for (int page = 1; page <= 3; ++page) {
    std::string loaded;
    for (const DumpedObject& object : PageObjects(file.path(), page)) loaded += object.Line() + "\n";
    EXPECT_EQ(walked[page - 1], loaded) << "page " << page;
  }
}

// Counting pages stays linear: thousands of page advances.
TEST(PlotPages, ManyPages) {
  std::string text = "IN;SP1;";
  for (int i = 0; i < 20000; ++i) text += "PU0,0;PD10,10;PG;";
  TempFile file(text, ".hpgl");
  EXPECT_EQ(CallInfo(file.path()).info.pageCount, 20000);
  EXPECT_EQ(PageObjects(file.path(), 19999).size(), 1u);
}

// PS is the plot's paper and so its box, whatever is drawn on it.
TEST(PlotPages, PlotSizeIsTheBox) {
  for (const auto& [text, width, height] :
       {std::tuple{"IN;PS6772,3386;SP1;PU100,100;PD200,200;", 2000.0, 1000.0},
        std::tuple{"IN;PS3386;SP1;PU100,100;PD200,200;", 1000.0, 1000.0}}) {
    TempFile file(std::string(text) + std::string(40, ' '), ".hpgl");
    VecDrawing drawing{};
    drawing.flags = 0x2002;
    VecInitDrawing(&drawing);
    ASSERT_EQ(LoadIntoDrawing(file.path(), 1, &drawing), 1);
    const PointRecord minimum = drawing.boundsMin, maximum = drawing.boundsMax;
    EXPECT_NEAR(minimum.x, 0, 1e-6) << text;
    EXPECT_NEAR(minimum.y, 0, 1e-6) << text;
    EXPECT_NEAR(maximum.x, width, 1e-6) << text;
    EXPECT_NEAR(maximum.y, height, 1e-6) << text;
    VecFreeDrawing(&drawing);
  }
}

// What IW clips is white where the window ends.
TEST(PlotPages, WindowLeavesWhiteOutside) {
  TempFile file("IN;PS3386,3386;IW0,0,1693,3386;SP1;PW2;PU0,1693;PD3386,1693;" +
                    std::string(40, ' '),
                ".hpgl");
  const LoadResult load = CallLoad(file.path(), 1, 100, 100);
  ASSERT_EQ(load.result, 1);
  ASSERT_EQ(load.width, 100);
  auto red = [&](int x, int y) { return load.rgb[(static_cast<size_t>(y) * load.width + x) * 3]; };
  EXPECT_LT(red(25, 50), 128);   // inside the window: the line
  EXPECT_EQ(red(75, 50), 255);   // outside: white
}

// An HP RTL roll-plotter job: it opens in HP-GL/2, returns to PCL and sends
// its page as raster rows.
std::string RollJob(const std::string& between) {
  std::string rows = kEsc + "*t75R" + kEsc + "*r1A";
  for (int i = 0; i < 8; ++i) rows += kEsc + "*b2W" + std::string("\xff\x0f", 2);
  rows += kEsc + "*rC";
  return kEsc + "%1BBPIN;SP1;PU1000,1000;PD3000,1000,3000,3000;" + kEsc + "%1A" + between + rows +
         kEsc + "E";
}

int CountKind(const std::vector<DumpedObject>& objects, int kind) {
  int count = 0;
  for (const DumpedObject& object : objects) count += object.kind == kind;
  return count;
}

TEST(RollPlotterJob, KeepsThePlotAndItsRaster) {
  TempFile file(RollJob(""), ".rtl");
  const InfoResult info = CallInfo(file.path());
  ASSERT_EQ(info.result, 1);
  EXPECT_EQ(info.info.format, kFormatPcl);
  ASSERT_EQ(info.info.pageCount, 1);
  const std::vector<DumpedObject> objects = PageObjects(file.path(), 1);
  EXPECT_EQ(CountKind(objects, kKindPolyline), 1);
  EXPECT_EQ(CountKind(objects, kKindRaster), 1);
}

// A reset after drawing prints the plot's page, as PCL does; the raster is
// the next page.
TEST(RollPlotterJob, ResetAfterThePlotEjectsIt) {
  TempFile file(RollJob(kEsc + "E"), ".rtl");
  ASSERT_EQ(CallInfo(file.path()).info.pageCount, 2);
  EXPECT_EQ(CountKind(PageObjects(file.path(), 1), kKindPolyline), 1);
  EXPECT_EQ(CountKind(PageObjects(file.path(), 2), kKindRaster), 1);
}

// Plot files that return to PCL only to reset, or to end the job, stay plot files.
TEST(RollPlotterJob, PlotEndingInPclResetStaysAPlot) {
  for (const std::string& tail :
       {kEsc + "%0A" + kEsc + "E", kEsc + "%0A" + kEsc + "E\r\n" + kEsc + "%-12345X@PJL EOJ\r\n",
        kEsc + "%0A" + kEsc + "E" + kEsc + "%0BPU0,0;PD10,10;" + kEsc + "%0A"}) {
    TempFile file(kEsc + "%-1BIN;SP1;PU0,0;PD1000,1000;PU2000,0;PD3000,0;" + tail, ".plt");
    const InfoResult info = CallInfo(file.path());
    ASSERT_EQ(info.result, 1);
    EXPECT_EQ(info.info.format, kFormatHpgl);
    EXPECT_EQ(info.info.pageCount, 1);
  }
}

}  // namespace
