// Every PCL page is its paper, the paper in force when it is ejected; its
// first text or image lands where a printer puts it. Plain plot files are
// as big as what they draw, below the origin too.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CoreFixtures.h"
#include "DrawingDump.h"
#include "FilterCalls.h"
#include "TempFile.h"

namespace {

const std::string E = kEsc;
const std::string kFont = E + "(10U" + E + "(s0p10h12v0s0b3T";

struct BoxCase {
  const char *name;
  std::string bytes;
  int page;
  double width, height;  // the page's bounds, dots
  int objects;
  double x,
      top;  // the first object's point: from the left, from the paper's top
};
void PrintTo(const BoxCase &c, std::ostream *os) { *os << c.name; }

class PageBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(PageBox, PageIsItsPaperAndTheFirstObjectLandsOnIt) {
  const BoxCase &c = GetParam();
  const Interpreted run = Interpret(E + "E" + kFont + c.bytes, c.page);
  ASSERT_EQ(run.result, 1);
  const PointRecord minimum = run.state->drawing->boundsMin;  // copies: the fields are packed
  const PointRecord maximum = run.state->drawing->boundsMax;
  EXPECT_EQ(minimum.x, 0);
  EXPECT_EQ(minimum.y, 0);
  EXPECT_EQ(maximum.x, c.width);
  EXPECT_EQ(maximum.y, c.height);
  const auto objects = DumpDrawing(run.state->drawing);
  ASSERT_EQ(static_cast<int>(objects.size()), c.objects);
  if (objects.empty()) return;
  EXPECT_DOUBLE_EQ(objects[0].points[0].x, c.x);
  EXPECT_DOUBLE_EQ(c.height - objects[0].points[0].y, c.top);
}

// Text starts at the logical page's left edge (75 dots in portrait, 60 in
// landscape) on the first line: the half-inch top margin plus 3/4 of a line.
const std::string kImage = E + "*t300R" + E + "*r1A" + E + "*b1W\xff" + E + "*rB";
INSTANTIATE_TEST_SUITE_P(
    Jobs, PageBox,
    ::testing::Values(
        BoxCase{"NoPaperIsLetter", E + "&k0GHi", 1, 2550, 3300, 1, 75, 187.5},
        BoxCase{"A4", E + "&l26AHi", 1, 2480, 3507, 1, 75, 187.5},
        BoxCase{"Letter", E + "&l2AHi", 1, 2550, 3300, 1, 75, 187.5},
        BoxCase{"Legal", E + "&l3AHi", 1, 2550, 4200, 1, 75, 187.5},
        BoxCase{"LandscapeLetter", E + "&l2a1OHi", 1, 3300, 2550, 1, 60, 187.5},
        BoxCase{"NoTopMargin", E + "&l2a0EHi", 1, 2550, 3300, 1, 75, 37.5},
        BoxCase{"ImageAtTheCursor", E + "&l2A" + kImage, 1, 2550, 3300, 1, 75, 187.5},
        BoxCase{"FirstOfTwoPapers", E + "&l26AOne\f" + E + "&l3ATwo", 1, 2480, 3507, 1, 75, 187.5},
        BoxCase{"SecondOfTwoPapers", E + "&l26AOne\f" + E + "&l3ATwo", 2, 2550, 4200, 1, 75, 187.5},
        // A page size command ejects the marked page, which keeps its paper.
        BoxCase{"SizeCommandEjects", E + "&l2AOne" + E + "&l26ATwo", 1, 2550, 3300, 1, 75, 187.5},
        // A reset prints the page it interrupts, on its landscape paper.
        BoxCase{"ResetEjects", E + "&l2a1OOne" + E + "E" + E + "&l2ATwo", 1, 3300, 2550, 1, 60,
                187.5},
        // The inset follows an orientation sent after a registration shift.
        BoxCase{"LandscapeKeepsTheShift", E + "&l72U" + E + "&l1O\rHi", 1, 3300, 2550, 1, 90, 187.5},
        BoxCase{"BlankPage", E + "&l3A\f" + E + "E", 1, 2550, 4200, 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// PJL chooses the job's paper and the orientation a reset returns to.
TEST(PageBox, PjlPaperAndOrientation) {
  const std::string pjl = E + "%-12345X@PJL SET PAPER=LEGAL\r\n@PJL SET ORIENTATION=LANDSCAPE\r\n";
  struct {
    std::string bytes;
    double width, height;
  } cases[] = {
      {"@PJL ENTER LANGUAGE=PCL\r\n" + E + "EHi", 4200, 2550},
      {"@PJL ENTER LANGUAGE=PCL\r\n" + E + "E" + E + "&l0OHi", 2550, 4200},
      {"@PJL ENTER LANGUAGE=PCL\r\n" + E + "E" + E + "&l26AHi", 3507, 2480},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.bytes);
    const Interpreted run = Interpret(pjl + c.bytes);
    ASSERT_EQ(run.result, 1);
    const PointRecord maximum = run.state->drawing->boundsMax;  // a copy: the field is packed
    EXPECT_EQ(maximum.x, c.width);
    EXPECT_EQ(maximum.y, c.height);
  }
}

// Share of the rendered pixels in one quarter of the picture that are ink.
bool InkIn(const LoadResult &load, int quarterX, int quarterY) {
  for (int y = quarterY * load.height / 2; y < (quarterY + 1) * load.height / 2; ++y)
    for (int x = quarterX * load.width / 2; x < (quarterX + 1) * load.width / 2; ++x)
      if (load.rgb[(static_cast<size_t>(y) * load.width + x) * 3] < 128) return true;
  return false;
}

TEST(PageBox, BlankPageRendersWhiteAtItsSize) {
  const TempFile job(
      E + "E" + kFont + E + "&l0O" + E + "&u300D" + E + "&k0G" + E + "&l3A\f" + E + "E", ".pcl");
  const InfoResult info = CallInfo(job.path());
  ASSERT_EQ(info.result, 1);
  EXPECT_EQ(info.info.pageCount, 1);
  EXPECT_NEAR(double(info.info.width) / info.info.height, 2550.0 / 4200, 0.01);
  const LoadResult load = CallLoad(job.path(), 1, 255, 420);
  ASSERT_EQ(load.result, 1);
  ASSERT_EQ(load.width, 255);
  ASSERT_EQ(load.height, 420);
  for (uint8_t v : load.rgb) ASSERT_EQ(v, 255);
}

// Both strokes of the cross run through the origin; every quarter has ink.
TEST(PageBox, PlotBelowTheOriginIsWhole) {
  const TempFile plot("IN;SP1;PU-2000,-2000;PD2000,2000;PU-2000,2000;PD2000,-2000;", ".hpgl");
  const LoadResult load = CallLoad(plot.path(), 1, 200, 200);
  ASSERT_EQ(load.result, 1);
  EXPECT_NEAR(double(load.width) / load.height, 1.0, 0.02);
  for (int quarter = 0; quarter < 4; ++quarter)
    EXPECT_TRUE(InkIn(load, quarter % 2, quarter / 2)) << "quarter " << quarter;
}

// Every page of every public PCL job is a paper: Letter, A4 or Legal, either
// way round. (grid, origins and owl2, a reset and HP-GL/2 or set-up the probe
// does not count, are read as plain plot files.)
TEST(PageBox, CorpusPagesArePapers) {
  const char *files[] = {
      "ghostpcl-examples_fills.pcl",
      "ghostpcl-examples_fonts.pcl",
      "ghostpcl-examples_gl-chars.pcl",
      "ghostpcl-examples_grashopp.pcl",
      "ghostpcl-examples_lineprinter.pcl",
      "ghostpcl-examples_opaque.pcl",
      "ghostpcl-examples_owl.pcl",
      "ghostpcl-examples_pattern.pcl",
      "gnuplot-pcl5_lines.pcl",
      "gnuplot-pcl5_multipage-5p.pcl",
      "groff-lj4_letter-mm.pcl",
      "groff-lj4_pic-shapes.pcl",
      "gs-cdj550-150dpi_escher.pcl",
      "gs-cljet5-150dpi_snowflak.pcl",
      "gs-ljet4-600dpi_tiger.pcl",
      "gs-ljet4pjl-300dpi_annots.pcl",
      "gs-pjxl300-150dpi_tiger.pcl",
      "imagemagick-pcl_tiger.pcl",
      "netpbm-pbmtolj-300dpi-packbits_alphabet.pcl",
  };
  const double papers[][2] = {{2550, 3300}, {2480, 3507}, {2550, 4200}};
  for (const char *file : files) {
    const std::string path = CorpusFile(file);
    if (path.empty()) GTEST_SKIP() << "corpus not present";
    const InfoResult info = CallInfo(path);
    ASSERT_EQ(info.result, 1) << file;
    for (int page = 1; page <= info.info.pageCount; ++page) {
      SCOPED_TRACE(testing::Message() << file << " page " << page);
      VecDrawing drawing;
      std::memset(&drawing, 0, sizeof drawing);
      ASSERT_EQ(VecInitDrawing(&drawing), 1);
      ASSERT_EQ(LoadIntoDrawing(path, page, &drawing), 1);
      const PointRecord minimum = drawing.boundsMin, maximum = drawing.boundsMax;
      EXPECT_EQ(minimum.x, 0);
      EXPECT_EQ(minimum.y, 0);
      bool paper = false;
      for (const auto &p : papers)
        paper = paper || (maximum.x == p[0] && maximum.y == p[1]) ||
                (maximum.x == p[1] && maximum.y == p[0]);
      EXPECT_TRUE(paper) << maximum.x << " x " << maximum.y;
      VecFreeDrawing(&drawing);
    }
  }
}

}  // namespace
