// Labels as rendered: sizes measured in pixels of a 75-dpi page.
#include <gtest/gtest.h>

#include <string>

#include "FilterCalls.h"
#include "TempFile.h"

namespace {

constexpr int kSize = 600;

// The inked rows (first to last) of the columns from `left` to `right`.
int InkHeight(const LoadResult& page, int left, int right) {
  int first = -1, last = -1;
  for (int y = 0; y < page.height; ++y)
    for (int x = left; x <= right && x < page.width; ++x)
      if (page.rgb[(static_cast<size_t>(y) * page.width + x) * 3] < 128) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return first < 0 ? 0 : last - first + 1;
}

int FirstInkedColumn(const LoadResult& page) {
  for (int x = 0; x < page.width; ++x)
    for (int y = 0; y < page.height; ++y)
      if (page.rgb[(static_cast<size_t>(y) * page.width + x) * 3] < 128) return x;
  return -1;
}

// SI's height is that of the capitals: beside a 1 cm upright line drawn from
// the label's baseline, 1 cm capitals are as tall as the line; a line feed
// under SI moves two cap heights.
TEST(HpglLabelRender, CharacterSizeIsTheCapHeight) {
  struct Case {
    const char* label;
    double centimetres;  // inked height
  };
  const Case cases[] = {
      {"SI0.25,0.5;LBHHH\x03", 0.5},
      {"SI0.5,1.0;LBHHH\x03", 1},
      {"SI1,2;LBHHH\x03", 2},
      {"SI0.5,1.0;LBH\r\nH\x03", 3},
  };
  for (const Case& test : cases) {
    const std::string job = "\x1b" "E\x1b%0BIN;SP1;PA2000,2000;PD2000,2400;PU2100,2000;" +
                            std::string(test.label) + "\x1b%0A\x1b" "E";
    TempFile file(job, ".pcl");
    LoadResult page = CallLoad(file.path(), 1, kSize, kSize);
    ASSERT_EQ(page.result, 1) << test.label;
    const int line = FirstInkedColumn(page);
    ASSERT_GE(line, 0);
    const double centimetre = InkHeight(page, line, line + 1);
    ASSERT_GT(centimetre, 20) << test.label;
    EXPECT_NEAR(InkHeight(page, line + 3, page.width - 1) / centimetre, test.centimetres, 0.06)
        << test.label;
  }
}

// The inked columns from the first to the last one left of `limit`.
int InkWidth(const LoadResult& page, int limit) {
  int first = -1, last = -1;
  for (int x = 0; x < limit && x < page.width; ++x)
    for (int y = 0; y < page.height; ++y)
      if (page.rgb[(static_cast<size_t>(y) * page.width + x) * 3] < 128) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return first < 0 ? 0 : last - first + 1;
}

// SI's width stretches or condenses the characters and their advance: ten
// capitals twice as wide span twice the width at the same height, and CP
// steps by the width. (A tick 30 cm along fixes the plot's extent.)
TEST(HpglLabelRender, CharacterWidthSetsTheAdvance) {
  struct Case {
    const char* label;
    const char* reference;
    double ratio;  // inked width against the reference's
  };
  const Case cases[] = {
      {"SI1,1;LBHHHHHHHHHH\x03", "SI0.5,1;LBHHHHHHHHHH\x03", 2},
      {"SI0.25,1;LBHHHHHHHHHH\x03", "SI0.5,1;LBHHHHHHHHHH\x03", 0.5},
      {"SD7,4148;SS;SI1,1;LBHHHHHHHHHH\x03", "SD7,4148;SS;SI0.5,1;LBHHHHHHHHHH\x03", 2},
      {"SI1,1;LBH\x03" "CP8,0;LBH\x03", "SI0.5,1;LBH\x03" "CP8,0;LBH\x03", 2},
  };
  auto width = [](const std::string& label) {
    const std::string job = "IN;SP1;PU12400,2000;PD12400,2400;PU400,2000;" + label;
    TempFile file(job, ".hpgl");
    LoadResult page = CallLoad(file.path(), 1, kSize, kSize);
    return page.result == 1 ? InkWidth(page, page.width * 9 / 10) : -1;
  };
  for (const Case& test : cases) {
    const double reference = width(test.reference);
    ASSERT_GT(reference, 40) << test.reference;
    EXPECT_NEAR(width(test.label) / reference, test.ratio, 0.05) << test.label;
  }
}

}  // namespace
