// Images that abut tile the page at every resolution: strips a driver cuts
// with Y offsets render as the one image they stand for, and separate
// images neither part nor overlap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FilterCalls.h"
#include "TempFile.h"

namespace {

const std::string E = "\x1b";

// 64 groups of three 50 % grey rows and a blank one, 64 pixels wide, at
// `dpi`: the blank rows skipped by ESC * b 1 Y, or sent as rows.
std::string GreyJob(int dpi, bool skipped) {
  std::string job = E + "E" + E + "*p300x300Y" + E + "*t" + std::to_string(dpi) + "R" + E + "*r1A";
  for (int group = 0; group < 64; ++group) {
    for (int row = 0; row < 3; ++row)
      job += E + "*b8W" + std::string(8, row % 2 ? '\x55' : '\xaa');
    job += skipped ? E + "*b1Y" : E + "*b8W" + std::string(8, '\0');
  }
  return job + E + "*rB" + E + "E";
}

LoadResult Render(const std::string& job, int dpi) {
  const TempFile file(job, ".pcl");
  return CallLoad(file.path(), 1, 2550 * dpi / 300, 3300 * dpi / 300);
}

TEST(RasterTiling, StripsRenderAsTheImageTheyStandFor) {
  for (int source : {300, 600}) {
    for (int dpi : {75, 100, 150, 300}) {
      SCOPED_TRACE(testing::Message() << source << " dpi image at " << dpi << " dpi");
      const LoadResult one = Render(GreyJob(source, false), dpi);
      const LoadResult strips = Render(GreyJob(source, true), dpi);
      ASSERT_EQ(one.result, 1);
      ASSERT_EQ(strips.result, 1);
      EXPECT_TRUE(one.rgb == strips.rgb);
    }
  }
}

// Ink rows of column x.
std::vector<int> InkRows(const LoadResult& load, int x) {
  std::vector<int> rows;
  for (int y = 0; y < load.height; ++y)
    if (load.rgb[(static_cast<size_t>(y) * load.width + x) * 3] < 128) rows.push_back(y);
  return rows;
}

// Two black images of two 300-dpi rows each, one right under the other: at
// any resolution together they cover four dots' worth of rows, without a
// white row between them or a row painted twice over.
TEST(RasterTiling, AbuttingImagesMeetExactly) {
  const std::string image = E + "*r1A" + E + "*b2W\xff\xff" + E + "*b2W\xff\xff" + E + "*rC";
  const std::string job =
      E + "E" + E + "*t300R" + E + "*p300x301Y" + image + E + "*p300x303Y" + image + E + "E";
  for (int dpi : {75, 150, 300}) {
    SCOPED_TRACE(testing::Message() << dpi << " dpi");
    const LoadResult load = Render(job, dpi);
    ASSERT_EQ(load.result, 1);
    const std::vector<int> rows = InkRows(load, 380 * dpi / 300);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back() - rows.front() + 1, static_cast<int>(rows.size()));  // no gap
    EXPECT_EQ(static_cast<int>(rows.size()), 4 * dpi / 300);
  }
}

}  // namespace
