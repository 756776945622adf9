// Raster pages of real drivers: every row lands in an image of the right size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "FilterCalls.h"
#include "RasterFixture.h"
#include "TempFile.h"

namespace {

struct CorpusCase {
  const char* file;
  int page;
  size_t objects;
  double rowsInDots;   // sum of the images' heights
  double widthInDots;  // widest image, at most: the source width rounded up to whole bytes
};

// Rows and image counts come from the files' ESC * b # W and # Y sequences:
// the drivers' Y offsets skip blank rows within one image (white rows of it).
const CorpusCase kCases[] = {
    {"netpbm-pbmtolj-300dpi-packbits_alphabet.pcl", 1, 1, 3508, 2480},
    {"gs-ljet4pjl-300dpi_annots.pcl", 1, 1, 2512, 2552},
    {"gs-ljet4pjl-300dpi_annots.pcl", 6, 1, 1389, 2552},
    {"gs-ljet4-600dpi_tiger.pcl", 1, 1, 6815 / 2.0, 2480},
    {"imagemagick-pcl_tiger.pcl", 1, 1, 789 * 4, 768 * 4},  // 75 dpi: four dots a pixel
};

TEST(RasterCorpus, ImagesHaveTheirRowsAndStayOnThePage) {
  for (const CorpusCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.file << " page " << c.page);
    const std::string path = CorpusFile(c.file);
    if (path.empty()) GTEST_SKIP() << "corpus not present";
    VecDrawing drawing;
    std::memset(&drawing, 0, sizeof drawing);
    ASSERT_EQ(VecInitDrawing(&drawing), 1);
    ASSERT_EQ(LoadIntoDrawing(path, c.page, &drawing), 1);
    const auto rasters = RastersOf(&drawing);
    EXPECT_EQ(rasters.size(), c.objects);
    double rows = 0, widest = 0, left = 1e9, right = -1e9, top = -1e9, bottom = 1e9;
    for (const RasterSeen& r : rasters) {
      // Copies: std::min and std::max must not bind to the packed fields.
      const double x0 = r.corner.x, y0 = r.corner.y, x1 = r.opposite.x, y1 = r.opposite.y;
      rows += y0 - y1;
      widest = std::max(widest, x1 - x0);
      left = std::min(left, x0);
      right = std::max(right, x1);
      top = std::max(top, y0);
      bottom = std::min(bottom, y1);
    }
    EXPECT_DOUBLE_EQ(rows, c.rowsInDots);
    EXPECT_LE(widest, c.widthInDots);
    EXPECT_GT(widest, c.widthInDots / 2);
    // On an A4 or letter page (2550 x 3508 dots at most), below its top
    // edge. Images start at the cursor: the 3072-dot-wide one at column 0,
    // 75 dots in; the A4-tall one of the job that selects no paper on its
    // first line, so that it runs 246 dots past the bottom of its letter page.
    const PointRecord paper = drawing.boundsMax;  // a copy of the packed field
    EXPECT_GE(left, -150);
    EXPECT_LE(right, 3072 + 75);
    EXPECT_LE(top, paper.y + 1);
    EXPECT_GE(bottom, -246);
    VecFreeDrawing(&drawing);
  }
}

}  // namespace
