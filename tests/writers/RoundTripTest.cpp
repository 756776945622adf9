// A page loaded by this library, saved by each writer and loaded again,
// renders recognisably. The writers and readers are not inverses (fills,
// colours and invisible lines are lost on the way), so the test compares
// pictures as ink maps, not objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "DrawingDump.h"
#include "FilterCalls.h"
#include "TempFile.h"
#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"

namespace {

constexpr int kWidth = 248;
constexpr int kHeight = 351;

// Ink: luminance below 160.
struct InkMap {
  int width = 0, height = 0;
  std::vector<uint8_t> ink;
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<size_t>(y) * width + x];
  }
  int Count() const { return static_cast<int>(std::count(ink.begin(), ink.end(), 1)); }
};

int Luminance(uint32_t c) {
  return ((c & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + ((c >> 16) & 0xFF) * 114) / 1000;
}

// Share of `a`'s ink within a pixel of `b`'s ink, `b` shifted by (dx, dy).
double Covered(const InkMap& a, const InkMap& b, int dx, int dy) {
  int hits = 0, total = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (!a.At(x, y)) continue;
      ++total;
      bool near = false;
      for (int v = -1; v <= 1 && !near; ++v)
        for (int u = -1; u <= 1 && !near; ++u) near = b.At(x + u - dx, y + v - dy);
      hits += near;
    }
  return total ? static_cast<double>(hits) / total : 1.0;
}

struct Agreement {
  double precision = 0, recall = 0;
};

// Best agreement over shifts of up to ten pixels (a hundred dots): a reloaded
// job's positions count from the logical page, a quarter inch in from the
// paper's edge.
Agreement Compare(const InkMap& ours, const InkMap& reference) {
  Agreement best;
  double bestF1 = -1;
  for (int dy = -10; dy <= 10; ++dy)
    for (int dx = -10; dx <= 10; ++dx) {
      const Agreement a{Covered(ours, reference, -dx, -dy), Covered(reference, ours, dx, dy)};
      const double f1 =
          a.precision + a.recall > 0 ? 2 * a.precision * a.recall / (a.precision + a.recall) : 0;
      if (f1 > bestF1) bestF1 = f1, best = a;
    }
  return best;
}

// A page's drawing, as fltInfo caches it for the host.
class LoadedPage {
 public:
  explicit LoadedPage(const std::string& path) : options_(ZeroRecord<LoadOptions>()) {
    const int file = KernelOpenFile(path.c_str(), kOpenBinary, 0x100);
    if (file < 0) return;
    auto info = ZeroRecord<InfoRequest>();
    FileInfo fileInfo{};
    info->fileHandle = file;
    info->fileInfo = &fileInfo;
    info->loadOptions = options_.get();
    info->pageNumber = 1;
    result_ = fltInfo(info.get());
    KernelCloseFile(file);
  }
  ~LoadedPage() { fltFreeData(options_->cachedDrawing, 0); }
  VecDrawing* drawing() const {
    return result_ == 1 && options_->cachedDrawing ? options_->cachedDrawing->drawing : nullptr;
  }

 private:
  std::unique_ptr<LoadOptions> options_;
  int result_ = 0;
};

int Save(VecDrawing* drawing, const std::string& output, int32_t format) {
  auto save = ZeroRecord<SaveRequest>();
  save->fileName = output.c_str();
  save->saveEnabled = 1;
  save->drawing = drawing;
  save->formatCode = format;
  return fltSave(save.get());
}

// Paints the part of the drawing inside (minimum, maximum) into a bitmap of
// kWidth x kHeight pixels.
InkMap Render(VecDrawing* drawing, PointRecord minimum, PointRecord maximum) {
  InkMap map{kWidth, kHeight, std::vector<uint8_t>(kWidth * kHeight)};
  BitmapRecord bitmap;
  if (KernelCreateBitmap(&bitmap, kBitmapRecordSize, 24, kWidth, kHeight, 1, 0, nullptr, 1, 0, 0) !=
      1)
    return map;
  KernelClearBitmap(&bitmap, 0);
  KernelDeviceContext* dc = KernelGetBitmapDC(&bitmap);
  VecSetDrawingBounds(drawing, &minimum, &maximum);
  VecUpdateView(drawing, 0);
  VecResetView(drawing, 0);
  drawing->view = {0, 0, kWidth, kHeight};
  const int32_t origin[2] = {0, 0};
  VecSetViewOffset(drawing, origin);
  VecPaintDrawing(dc, drawing, 1);
  KernelReleaseBitmapDC(dc);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      map.ink[y * kWidth + x] = Luminance(KernelGetPixel(&bitmap, x, y)) < 160;
  KernelFreeBitmap(&bitmap);
  return map;
}

struct Case {
  const char* file;  // a fixture, or a corpus file
  bool corpus;
  int32_t format;
  double precision, recall;  // lower limits
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.file << " as " << c.format; }

class RoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(RoundTrip, SavedPageRendersLikeTheOriginal) {
  const Case& c = GetParam();
  const std::string input =
      c.corpus ? CorpusFile(c.file) : std::string(PCLFILTER_FIXTURE_DIR) + "/" + c.file;
  if (input.empty()) GTEST_SKIP() << "corpus not present";
  LoadedPage original(input);
  ASSERT_NE(original.drawing(), nullptr);
  TempPath output(c.format == 137 ? ".plt" : ".pcl");
  ASSERT_EQ(Save(original.drawing(), output.path(), c.format), 1);
  LoadedPage again(output.path());
  ASSERT_NE(again.drawing(), nullptr);

  // Both pictures over the same area: the A4 page in dots for a PCL job,
  // each drawing's own extent from the origin for a plot file (scaled to
  // plotter units; a plot has no paper, so a PCL page's paper is not kept).
  PointRecord minimum = PointRecord{0, 0, 0, 0}, maximum = PointRecord{2480, 3507, 0, 0};
  if (c.format == 137) {
    VecSetDrawingBounds(original.drawing(), nullptr, nullptr);
    minimum = original.drawing()->boundsMin, maximum = original.drawing()->boundsMax;
    minimum.x = std::min(minimum.x, 0.0), minimum.y = std::min(minimum.y, 0.0);
  }
  const InkMap before = Render(original.drawing(), minimum, maximum);
  if (c.format == 137) minimum = again.drawing()->boundsMin, maximum = again.drawing()->boundsMax;
  const InkMap after = Render(again.drawing(), minimum, maximum);
  ASSERT_GT(before.Count(), 50) << "the original page shows too little to compare";
  const Agreement a = Compare(after, before);
  EXPECT_GE(a.precision, c.precision) << "ink " << after.Count() << " vs " << before.Count();
  EXPECT_GE(a.recall, c.recall) << "ink " << after.Count() << " vs " << before.Count();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RoundTrip,
    // Limits some 0.1 below what the pages measure; closer for the jobs
    // written from the two shapes files, whose fills must come back.
    ::testing::Values(Case{"text.pcl", false, 251, 0.8, 0.8},
                      Case{"hpgl-in-pcl.pcl", false, 251, 0.85, 0.8},
                      Case{"plot.hpgl", false, 251, 0.85, 0.9},
                      Case{"plot.hpgl", false, 137, 0.9, 0.9},
                      Case{"hpgl-in-pcl.pcl", false, 137, 0.9, 0.9},
                      Case{"groff-lj4_pic-shapes.pcl", true, 251, 0.85, 0.85},
                      Case{"groff-lj4_pic-shapes.pcl", true, 137, 0.8, 0.9},
                      Case{"ghostpcl-examples_owl.pcl", true, 251, 0.7, 0.55},
                      Case{"netpbm-pbmtolj-300dpi-packbits_alphabet.pcl", true, 251, 0.9, 0.9},
                      Case{"imagemagick-pcl_tiger.pcl", true, 251, 0.9, 0.85},
                      Case{"plotutils-pic2plot-hpgl2_shapes.hpgl", true, 251, 0.97, 0.97},
                      Case{"plotutils-pic2plot-hpgl2_shapes.hpgl", true, 137, 0.8, 0.9}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name + (info.param.format == 137 ? "_AsPlot" : "_AsPcl");
    });

// Where both formats have the object, it comes back as that object: the
// plot's circle, rectangle and label through a PCL job, its lines through
// both writers.
TEST(RoundTripObjects, ShapesAndTextsSurviveWhereTheFormatsHaveThem) {
  LoadedPage original(std::string(PCLFILTER_FIXTURE_DIR) + "/plot.hpgl");
  ASSERT_NE(original.drawing(), nullptr);
  auto kinds = [](VecDrawing* drawing) {
    std::vector<int> seen;
    for (const DumpedObject& o : DumpDrawing(drawing)) seen.push_back(o.kind);
    return seen;
  };
  ASSERT_EQ(kinds(original.drawing()),
            (std::vector<int>{kKindPolyline, kKindCircle, kKindLine, kKindRectangle, kKindText}));
  TempPath job(".pcl"), plot(".plt");
  ASSERT_EQ(Save(original.drawing(), job.path(), 251), 1);
  ASSERT_EQ(Save(original.drawing(), plot.path(), 137), 1);

  LoadedPage fromJob(job.path());
  ASSERT_NE(fromJob.drawing(), nullptr);
  const std::vector<DumpedObject> back = DumpDrawing(fromJob.drawing());
  const DumpedObject circle = DumpDrawing(original.drawing())[1];
  int circles = 0, rectangles = 0, texts = 0, lines = 0;
  for (const DumpedObject& o : back) {
    if (o.kind == kKindCircle) {
      ++circles;
      EXPECT_NEAR(o.radius, circle.radius, 1.0);
    }
    rectangles += o.kind == kKindRectangle;
    lines += o.kind == kKindLine || o.kind == kKindPolyline;
    if (o.kind == kKindText) {
      ++texts;
      EXPECT_EQ(o.text, "plot label");
    }
  }
  EXPECT_EQ(circles, 1);
  EXPECT_EQ(rectangles, 1);
  EXPECT_EQ(texts, 1);
  EXPECT_GE(lines, 2);

  // The plot file: lines, the circle, the rectangle; the text as traced lines.
  LoadedPage fromPlot(plot.path());
  ASSERT_NE(fromPlot.drawing(), nullptr);
  int plotCircles = 0, plotLines = 0, plotTexts = 0;
  for (const DumpedObject& o : DumpDrawing(fromPlot.drawing())) {
    plotCircles += o.kind == kKindCircle;
    plotLines += o.kind == kKindLine || o.kind == kKindPolyline;
    plotTexts += o.kind == kKindText;
  }
  EXPECT_EQ(plotCircles, 1);
  EXPECT_GT(plotLines, 20);
  EXPECT_EQ(plotTexts, 0);
}

}  // namespace
