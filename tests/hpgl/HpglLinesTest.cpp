// What LT, UL and LA put into the pen records of lines, and RF patterns as
// FT 11 fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HpglHarness.h"
#include "host/win/Win.h"
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

PenRecord PenAfter(const std::string& text) {
  HpglRun run;
  EXPECT_EQ(run.Run(text), 1) << text;
  PenRecord pen;
  SetHpglPen(run.state(), &pen);
  return pen;
}

// The pen's dash entries as lengths in drawing units.
std::vector<double> Dashes(const PenRecord& pen) {
  std::vector<double> dashes;
  for (int i = 0; i < (pen.dashCount & ~kDashAdaptive); ++i) dashes.push_back(pen.dashes[i] * pen.dashUnit);
  return dashes;
}

void ExpectDashes(const PenRecord& pen, const std::vector<double>& expected, const std::string& text) {
  const std::vector<double> dashes = Dashes(pen);
  ASSERT_EQ(dashes.size(), expected.size()) << text;
  for (size_t i = 0; i < dashes.size(); ++i) EXPECT_NEAR(dashes[i], expected[i], 0.5) << text << " " << i;
}

// 25.4 mm are 300 dots; P1-P2 of 10160 x 0 plotter units is a 3000-dot diagonal.
TEST(HpglLines, PatternsAndTheirLengths) {
  struct Case {
    std::string text;
    std::vector<double> dashes;
    bool adaptive;
  };
  const Case cases[] = {
      {"LT2,25.4,1;", {150, 150}, false},
      {"LT-2,25.4,1;", {150, 150}, true},
      {"LT4,25.4,1;", {240, 30, 0, 30}, false},
      {"IP0,0,10160,0;LT6,10;", {150, 30, 30, 30, 30, 30}, false},  // 10 % of 3000 dots
      {"IP0,0,10160,0;LT3;", {84, 36}, false},                     // the default 4 %
      {"LT3,25.4,1;LT3;", {210, 90}, false},                       // the length stays
      {"UL3,1,3;LT-3,25.4,1;", {75, 225}, true},                   // entries of their sum
      {"UL3,1,3;UL3;LT3,25.4,1;", {210, 90}, false},
      {"LT0;", {}, false},
      {"LT2,25.4,1;LT;", {}, false},
      {"LT2,25.4,1;LT;LT99;", {150, 150}, false},
      {"LT2,25.4,1;DF;", {}, false},
      {"LT2,25.4,1;IN;", {150, 150}, false},  // IN keeps the line type
      {"LT2,25.4,1;LT2,-1,1;", {150, 150}, false},
      {"LT2,25.4,1;LT-9;", {150, 150}, false},
  };
  for (const Case& c : cases) {
    const PenRecord pen = PenAfter(c.text);
    ExpectDashes(pen, c.dashes, c.text);
    EXPECT_EQ((pen.dashCount & kDashAdaptive) != 0, c.adaptive) << c.text;
  }
}

TEST(HpglLines, EndsJoinsAndMiterLimit) {
  struct Case {
    const char* text;
    uint8_t cap, join, miterLimit;
  };
  const Case cases[] = {
      {"", kCapButt, kJoinMiter, 0},
      {"LA1,2;", kCapSquare, kJoinMiter, 0},
      {"LA1,3;", kCapRound, kJoinMiter, 0},  // triangular
      {"LA1,4,2,4;", kCapRound, kJoinRound, 0},
      {"LA2,3;", kCapButt, kJoinRound, 0},   // triangular
      {"LA2,5;", kCapButt, kJoinBevel, 0},
      {"LA2,6;", kCapButt, kJoinBevel, 0},   // none
      {"LA3,10;", kCapButt, kJoinMiter, 10},
      {"LA3,0.5;", kCapButt, kJoinMiter, 1},
      {"LA3,99999;", kCapButt, kJoinMiter, 255},
      {"LA1,9,2,0;", kCapButt, kJoinMiter, 0},  // out of range: kept
      {"LA1,4,2,4,3,10;LA;", kCapButt, kJoinMiter, 0},
      {"LA1,4,2,4,3,10;DF;", kCapButt, kJoinMiter, 0},
      {"LA1,4,2;", kCapRound, kJoinMiter, 0},  // a kind without a value
  };
  for (const Case& c : cases) {
    const PenRecord pen = PenAfter(c.text);
    EXPECT_EQ(pen.cap, c.cap) << c.text;
    EXPECT_EQ(pen.join, c.join) << c.text;
    EXPECT_EQ(pen.miterLimit, c.miterLimit) << c.text;
  }
}

// RF patterns become two-colour pattern bitmaps; bad definitions leave no
// pattern, and every bitmap goes back.
TEST(HpglLines, RasterFillPatterns) {
  struct Case {
    const char* text;
    int32_t kind;
    int width, height;
  };
  const Case cases[] = {
      {"RF1,3,2,0,1,0,2,0,2;FT11,1;", kBrushPattern, 3, 2},
      {"RF8,1,1,1;FT11,8,1;", kBrushPattern, 1, 1},
      {"RF1,2,2;FT11,1;", kBrushPattern, 2, 2},  // pens left out are 0
      {"RF1,3,2,1;RF1;FT11,1;", kBrushHollow, 0, 0},
      {"RF1,3,2,1;RF;FT11,1;", kBrushHollow, 0, 0},
      {"RF1,256,1,1;FT11,1;", kBrushHollow, 0, 0},
      {"RF9,1,1,1;FT11,9;", kBrushHollow, 0, 0},
      {"RF1,0,1;FT11,1;", kBrushHollow, 0, 0},
      {"RF1,1,1,1;DF;FT11,1;", kBrushHollow, 0, 0},
  };
  const int before = LivePatternBitmaps();
  for (const Case& c : cases) {
    {
      HpglRun run;
      ASSERT_EQ(run.Run(c.text), 1) << c.text;
      EXPECT_EQ(run.hpgl().fillKind, c.kind) << c.text;
      if (c.kind == kBrushPattern) {
        const BitmapRecord* bitmap = GetPatternBitmap(run.hpgl().fillHatch);
        ASSERT_NE(bitmap, nullptr) << c.text;
        EXPECT_EQ(bitmap->width, c.width) << c.text;
        EXPECT_EQ(bitmap->height, c.height) << c.text;
      }
    }
    EXPECT_EQ(LivePatternBitmaps(), before) << c.text;
  }
}

}  // namespace
