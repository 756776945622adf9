// Real producers' plot files and PCL jobs with HP-GL/2, loaded end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "DrawingDump.h"
#include "FilterCalls.h"
#include "TempFile.h"
#include "filter/Detect.h"
#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "pcl/PclInterpreter.h"

namespace {

struct Loaded {
  int result = 0;
  std::vector<DumpedObject> objects;
  std::map<int, int> kinds;  // kind -> count
};

// Probes and interprets page 1 the way fltLoad does, on a drawing of its own.
Loaded LoadFirstPage(const std::string& path) {
  Loaded out;
  auto* state = static_cast<PclInterpreter*>(KernelAlloc(sizeof(PclInterpreter)));
  std::memset(state, 0, sizeof(PclInterpreter));
  VecDrawing drawing{};
  VecInitDrawing(&drawing);
  state->drawing = &drawing;
  state->requestedPage = 1;
  FileInfo info{};
  const int file = KernelOpenFile(path.c_str(), kOpenBinary, 0x100);
  if (ProbeFormat(file, &state->probedPlot) == 1) out.result = RunInterpreter(state, &info, file);
  KernelCloseFile(file);
  out.objects = DumpDrawing(&drawing);
  for (const DumpedObject& object : out.objects) ++out.kinds[object.kind];
  CleanUpState(state);
  VecFreeDrawing(&drawing);
  KernelFree(state);
  return out;
}

struct Case {
  const char* file;
  std::map<int, int> atLeast;  // kind -> minimum count
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.file; }

class ProducerFiles : public ::testing::TestWithParam<Case> {};

TEST_P(ProducerFiles, LoadWithTheirLineWorkFillsAndLabels) {
  const std::string path = CorpusFile(GetParam().file);
  if (path.empty()) GTEST_SKIP() << "corpus not present";
  Loaded loaded = LoadFirstPage(path);
  ASSERT_EQ(loaded.result, 1);
  for (const auto& [kind, minimum] : GetParam().atLeast)
    EXPECT_GE(loaded.kinds[kind], minimum) << "kind " << kind;
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, ProducerFiles,
    ::testing::Values(
        // Their lines and arcs are polygons, edged (EP) or filled (FP).
        Case{"plotutils-graph-hpgl2_lorenz.hpgl", {{kKindPath, 350}}},
        Case{"plotutils-pic2plot-hpgl2_shapes.hpgl",
             {{kKindPath, 220}, {kKindCircle, 2}, {kKindPie, 1}, {kKindRectangle, 2}}},
        Case{"gnuplot-pcl5_lines.pcl",
             {{kKindCircle, 200}, {kKindRectangle, 200}, {kKindPath, 20}, {kKindText, 20}}},
        Case{"gnuplot-pcl5_multipage-5p.pcl", {{kKindPath, 10}, {kKindText, 20}}},
        Case{"groff-lj4_pic-shapes.pcl",
             {{kKindLine, 100}, {kKindCircle, 3}, {kKindArc, 2}, {kKindPie, 2}}}));

// groff places each shape by the PCL cursor and draws it in relative moves
// of 1/1200 inch. Its CI480 at the cursor (4170, 1100) must be a circle of
// 120 dots whose centre stands to the text "serv", set at the cursor
// (3964, 1136), as the two cursor positions do: 51.5 dots right, 9 dots up.
TEST(ProducerFiles, ShapesInsidePclStandAtTheCursor) {
  const std::string path = CorpusFile("groff-lj4_pic-shapes.pcl");
  if (path.empty()) GTEST_SKIP() << "corpus not present";
  Loaded loaded = LoadFirstPage(path);
  ASSERT_EQ(loaded.result, 1);
  const DumpedObject* text = nullptr;
  const DumpedObject* circle = nullptr;
  for (const DumpedObject& object : loaded.objects) {
    if (object.kind == kKindText && object.text == "serv") text = &object;
    if (object.kind == kKindCircle && !circle) circle = &object;
  }
  ASSERT_TRUE(text && circle);
  EXPECT_NEAR(circle->radius, 120, 0.1);
  EXPECT_NEAR(circle->points[0].x - text->points[0].x, 51.5, 0.01);
  EXPECT_NEAR(circle->points[0].y - text->points[0].y, 9, 0.01);
}

}  // namespace

// Failing each allocation of a plot file's load in turn: the load either
// reports out of memory or builds the whole plot (a plot cut short by memory
// must not pass for success).
TEST(HpglPlotFile, OutOfMemoryNeverPassesForAWholePlot) {
  const std::string path = std::string(PCLFILTER_FIXTURE_DIR) + "/plot.hpgl";
  alignas(8) uint8_t block[kVecDrawingSize] = {};
  auto* drawing = reinterpret_cast<VecDrawing*>(block);
  const long before = KernelAllocationCount();
  VecInitDrawing(drawing);
  ASSERT_EQ(LoadIntoDrawing(path, 1, drawing), 1);
  const std::string normal = DumpLines(drawing);
  VecFreeDrawing(drawing);
  const long allocations = KernelAllocationCount() - before;
  for (long k = 1; k <= allocations; ++k) {
    std::memset(block, 0, sizeof(block));
    if (VecInitDrawing(drawing) != 1) continue;
    KernelFailAllocationAfter(k);
    const int result = LoadIntoDrawing(path, 1, drawing);
    KernelFailAllocationAfter(0);
    if (result == 1) EXPECT_EQ(DumpLines(drawing), normal) << "allocation " << k;
    else EXPECT_EQ(result, -1) << "allocation " << k;
    VecFreeDrawing(drawing);
  }
}

// A NUL byte is a no-op in plot data, in a plain plot file and in HP-GL/2
// inside PCL alike: what follows it is still drawn.
TEST(HpglPlotFile, NulBytesDoNotEndThePlot) {
  const std::string jobs[] = {
      std::string("IN;SP1;PA0,0;PD1000,0;") + std::string(1, '\0') + "PA1000,1000;LBab\x03",
      std::string("\x1b" "E\x1b%0BIN;SP1;PA0,0;PD1000,0;") + std::string(1, '\0') +
          "PA1000,1000;LBab\x03\x1b%0A\x1b" "E",
  };
  for (const std::string& job : jobs) {
    TempFile file(job, job[0] == '\x1b' ? ".pcl" : ".hpgl");
    alignas(8) uint8_t block[kVecDrawingSize] = {};
    auto* drawing = reinterpret_cast<VecDrawing*>(block);
    VecInitDrawing(drawing);
    ASSERT_EQ(LoadIntoDrawing(file.path(), 1, drawing), 1);
    const std::string lines = DumpLines(drawing);
    VecFreeDrawing(drawing);
    EXPECT_NE(lines.find("ab"), std::string::npos) << lines;
  }
}
