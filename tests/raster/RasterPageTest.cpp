// Whole small pages through the filter: raster and fill objects as a host sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DrawingDump.h"
#include "FilterCalls.h"
#include "RasterFixture.h"
#include "TempFile.h"

using namespace std::string_literals;

namespace {

std::vector<DumpedObject> LoadPage(const std::string& pcl, int page = 1) {
  TempFile file(pcl, ".pcl");
  VecDrawing drawing;
  std::memset(&drawing, 0, sizeof drawing);
  VecInitDrawing(&drawing);
  EXPECT_EQ(LoadIntoDrawing(file.path(), page, &drawing), 1);
  std::vector<DumpedObject> objects = DumpDrawing(&drawing);
  VecFreeDrawing(&drawing);
  return objects;
}

std::vector<int> Kinds(const std::vector<DumpedObject>& objects) {
  std::vector<int> kinds;
  for (const auto& o : objects) kinds.push_back(o.kind);
  return kinds;
}

// Under transparent patterns the image goes to the bottom, black fills stay
// above it and a white fill disappears.
TEST(RasterPage, TransparentStretchPutsImagesBelowBlackFills) {
  const std::string pcl = "\x1b" "E\x1b*t300R\x1b*p100x100Y\x1b*c50a50b1P"
                          "\x1b*r1A\x1b*b1W\xFF\x1b*rB"
                          "\x1b*p100x300Y\x1b*c20a20b0P"s;
  const auto objects = LoadPage(pcl);
  ASSERT_EQ(Kinds(objects), (std::vector<int>{kKindRaster, kKindRectangle}));
  EXPECT_EQ(objects[1].brushColor, 0u);
}

// Opaque objects keep their order and come after the transparent stretch.
TEST(RasterPage, OpaqueObjectsKeepTheirOrder) {
  const std::string pcl = "\x1b" "E\x1b*t300R\x1b*v1O\x1b*c50a50b1P"
                          "\x1b*r1A\x1b*b1W\xFF\x1b*rB\x1b*c20a20b0P"s;
  const auto objects = LoadPage(pcl);
  ASSERT_EQ(Kinds(objects), (std::vector<int>{kKindRectangle, kKindRaster, kKindRectangle}));
  EXPECT_EQ(objects[0].brushColor, 0xFFFFFFu);
}

// A rectangle or image on a page that is not loaded leaves no object but
// still makes that page count.
TEST(RasterPage, FillsAndImagesCountPagesWithoutObjects) {
  const std::string pcl = "\x1b" "E\x1b*c10a10b0P\x1b" "E\x1b*r1A\x1b*b1W\xFF\x1b*rB\x1b" "E"
                          "\x1b*c30a30b0P"s;
  EXPECT_EQ(Kinds(LoadPage(pcl, 1)), (std::vector<int>{kKindRectangle}));
  EXPECT_EQ(Kinds(LoadPage(pcl, 2)), (std::vector<int>{kKindRaster}));
  TempFile file(pcl, ".pcl");
  EXPECT_EQ(CallInfo(file.path()).info.pageCount, 3);
}

// A reset returns the compression method to unencoded: the same row reads
// as PackBits before and as plain bytes after one.
TEST(RasterPage, ResetReturnsCompressionToUnencoded) {
  const std::string image = "\x1b*t300R\x1b*r1A\x1b*b3W\x01\xff"s + '\0' + "\x1b*rB";
  const std::vector<int> packBits(8, 1);  // a literal run of two: ff 00
  std::vector<int> unencoded(16, 1);     // 01 ff (00 trimmed)
  std::fill(unencoded.begin(), unencoded.begin() + 7, 0);
  const struct {
    const char* name;
    std::string bytes;
    std::vector<int> row;
  } cases[] = {
      {"kept by the image", "\x1b" "E\x1b*b2M" + image, packBits},
      {"kept across the end of an image", "\x1b" "E\x1b*b2M\x1b*r1A\x1b*rB" + image, packBits},
      {"reset", "\x1b" "E\x1b*b2M\x1b" "E" + image, unencoded},
      {"reset from adaptive", "\x1b" "E\x1b*b5M\x1b" "E" + image, unencoded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file("\x1b%-12345X" + c.bytes, ".pcl");
    VecDrawing drawing{};
    VecInitDrawing(&drawing);
    ASSERT_EQ(LoadIntoDrawing(file.path(), 1, &drawing), 1);
    const std::vector<RasterSeen> rasters = RastersOf(&drawing);
    VecFreeDrawing(&drawing);
    ASSERT_EQ(rasters.size(), 1u);
    EXPECT_EQ(rasters[0].pixels.at(0), c.row);
  }
}

}  // namespace
