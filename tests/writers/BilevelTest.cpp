/*
 * Checks the reduction of 24-bit grey bitmaps to pure black and white, by error diffusion or by a
 * fixed threshold. Each test builds a bitmap with GreyBitmap, converts it in place with
 * ImgPrepareBilevel and, where that succeeds, counts the black pixels through DarkPixels. The
 * conversion replaces the record's contents, so the test frees the bitmap afterwards through the
 * same record.
 */
#include <gtest/gtest.h>

#include "host/image/Image.h"
#include "host/kernel/Kernel.h"

namespace {

// A 24-bit bitmap filled with one grey level, its left half or all of it.
BitmapRecord GreyBitmap(int width, int height, uint8_t level, bool leftHalfOnly = false) {
  BitmapRecord bmp;
  EXPECT_EQ(KernelCreateBitmap(&bmp, kBitmapRecordSize, 24, width, height, 1, 0, nullptr, 1, 0, 0),
            1);
  // The clear has to leave white, because the half-filled bitmap is expected to be white from x =
  // 20 on.
  KernelClearBitmap(&bmp, 0);
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by bytesPerRow because a row can be padded beyond its 3 * width bytes.
    uint8_t* row = bmp.data + y * bmp.bytesPerRow;
    for (int x = 0; x < (leftHalfOnly ? width / 2 : width); ++x)
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = level;
  }
  return bmp;
}

int DarkPixels(const BitmapRecord& bmp) {
  int dark = 0;
  for (int y = 0; y < bmp.height; ++y)
    for (int x = 0; x < bmp.width; ++x) {
      const uint32_t c = KernelGetPixel(&bmp, x, y);
      // Any colour between black and white fails here, so the count also proves that the result is
      // truly two-level.
      EXPECT_TRUE(c == 0 || c == 0xFFFFFF) << x << "," << y;
      dark += c == 0;
    }
  return dark;
}

TEST(ImgPrepareBilevel, BlackAndWhiteStayExactlyAsTheyAre) {
  BitmapRecord bmp = GreyBitmap(40, 10, 0, true);
  ASSERT_EQ(ImgPrepareBilevel(&bmp, kBilevelErrorDiffusion, 0, 0, 0), 1);
  EXPECT_EQ(bmp.bitsPerPixel, 8);
  EXPECT_EQ(bmp.width, 40);
  EXPECT_EQ(bmp.height, 10);
  EXPECT_EQ(DarkPixels(bmp), 200);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(KernelGetPixel(&bmp, 19, y), 0u);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(KernelGetPixel(&bmp, 20, y), 0xFFFFFFu);
  KernelFreeBitmap(&bmp);
}

TEST(ImgPrepareBilevel, ErrorDiffusionKeepsTheToneOfGrey) {
  struct Case {
    uint8_t level;
    double darkShare;
  };
  // The dark share is about 1 - level / 255: level 64 gives 0.749. The tolerance of 0.03 allows
  // some 122 of the 4096 pixels.
  for (const Case& c : {Case{64, 0.75}, Case{128, 0.5}, Case{192, 0.25}}) {
    BitmapRecord bmp = GreyBitmap(64, 64, c.level);
    ASSERT_EQ(ImgPrepareBilevel(&bmp, kBilevelErrorDiffusion, 0, 0, 0), 1);
    EXPECT_NEAR(DarkPixels(bmp) / 4096.0, c.darkShare, 0.03) << int(c.level);
    KernelFreeBitmap(&bmp);
  }
}

TEST(ImgPrepareBilevel, ThresholdModeCutsAtTheGivenLevel) {
  BitmapRecord bmp = GreyBitmap(8, 8, 100);
  // A threshold of 0 selects a default cut, since level 100 comes out black; with 90 given, the
  // same level comes out white.
  ASSERT_EQ(ImgPrepareBilevel(&bmp, kBilevelThreshold, 0, 0, 0), 1);
  EXPECT_EQ(DarkPixels(bmp), 64);
  KernelFreeBitmap(&bmp);
  bmp = GreyBitmap(8, 8, 100);
  ASSERT_EQ(ImgPrepareBilevel(&bmp, kBilevelThreshold, 90, 0, 0), 1);
  EXPECT_EQ(DarkPixels(bmp), 0);
  KernelFreeBitmap(&bmp);
}

TEST(ImgPrepareBilevel, FailureLeavesTheBitmapAlone) {
  BitmapRecord bmp = GreyBitmap(8, 8, 100);
  const uint8_t* data = bmp.data;
  KernelFailAllocationAfter(1);
  EXPECT_EQ(ImgPrepareBilevel(&bmp, kBilevelErrorDiffusion, 0, 0, 0), -1);
  KernelFailAllocationAfter(0);
  // The same data pointer and depth show that the caller still owns the original pixels and must
  // free them.
  EXPECT_EQ(bmp.data, data);
  EXPECT_EQ(bmp.bitsPerPixel, 24);
  KernelFreeBitmap(&bmp);
  BitmapRecord empty{};
  EXPECT_EQ(ImgPrepareBilevel(&empty, kBilevelErrorDiffusion, 0, 0, 0), -1);
}

}  // namespace
