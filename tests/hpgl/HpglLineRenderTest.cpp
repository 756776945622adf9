// Lines and fills as rendered: fill rules, line types and their dashes, user
// line types, ends and joins, widths; measured in pixels of a Letter page
// rendered 1200 pixels tall (109 dpi). 40 plotter units are a millimetre.
#include <gtest/gtest.h>

#include <string>

#include "FilterCalls.h"
#include "TempFile.h"

namespace {

constexpr int kSize = 1200;

LoadResult Render(const std::string& hpgl) {
  // A PCL job (Letter paper) around the plot, so that the page is the paper.
  TempFile file("\x1b" "E\x1b&l2A\x1b%0BIN;SP1;" + hpgl + "\x1b%0A\x1b" "E", ".pcl");
  return CallLoad(file.path(), 1, kSize, kSize);
}

bool Inked(const LoadResult& page, int x, int y, int below = 160) {
  if (x < 0 || y < 0 || x >= page.width || y >= page.height) return false;
  return page.rgb[(static_cast<size_t>(y) * page.width + x) * 3] < below;
}

int InkCount(const LoadResult& page, int below = 160) {
  int count = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) count += Inked(page, x, y, below);
  return count;
}

// The row holding the most ink (the middle of a horizontal line).
int InkiestRow(const LoadResult& page) {
  int best = -1, most = 0;
  for (int y = 0; y < page.height; ++y) {
    int count = 0;
    for (int x = 0; x < page.width; ++x) count += Inked(page, x, y);
    if (count > most) {
      most = count;
      best = y;
    }
  }
  return best;
}

// Runs of ink along a row: the dashes a horizontal line shows.
int InkRuns(const LoadResult& page, int y) {
  int runs = 0;
  for (int x = 0; x < page.width; ++x) runs += Inked(page, x, y) && !Inked(page, x - 1, y);
  return runs;
}

// First and last inked columns of a row.
std::pair<int, int> InkSpan(const LoadResult& page, int y) {
  int first = -1, last = -1;
  for (int x = 0; x < page.width; ++x)
    if (Inked(page, x, y)) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

// The inked rows of a column.
int InkHeight(const LoadResult& page, int x) {
  int count = 0;
  for (int y = 0; y < page.height; ++y) count += Inked(page, x, y);
  return count;
}

// A pentagram drawn in one figure: its middle is wound twice, so the
// even-odd rule leaves it empty and the non-zero rule fills it.
TEST(HpglLineRender, FillRuleOfASelfOverlappingStar) {
  const std::string star =
      "PA4000,8000;PM0;PD5176,4382,2098,6618,5902,6618,2824,4382,4000,8000;PM2;";
  struct Case {
    const char* fill;
    bool middleInked;
  };
  const Case cases[] = {{"FP;", false}, {"FP0;", false}, {"FP1;", true}};
  // The star's middle, found by a short line drawn through it.
  const LoadResult marker = Render("PW1;PA3960,6000;PD4040,6000;");
  const int row = InkiestRow(marker);
  ASSERT_GE(row, 0);
  const int column = (InkSpan(marker, row).first + InkSpan(marker, row).second) / 2;
  for (const Case& c : cases) {
    const LoadResult page = Render(star + c.fill);
    ASSERT_EQ(page.result, 1);
    EXPECT_EQ(Inked(page, column, row), c.middleInked) << c.fill;
    EXPECT_TRUE(Inked(page, column, row - 80)) << c.fill;  // inside the top arm
  }
}

// Dashes along a 157.5 mm line with 15 mm patterns (round ends, so that
// dots show): ten and a half patterns, each with its dashes and dots, and
// the first dash of the eleventh.
TEST(HpglLineRender, EveryLineTypeHasItsDashes) {
  struct Case {
    const char* lineType;
    int dashes;
  };
  const Case cases[] = {
      {"LT;", 1},          {"LT1,15,1;", 11},  {"LT2,15,1;", 11}, {"LT3,15,1;", 11},
      {"LT4,15,1;", 21},   {"LT5,15,1;", 21},  {"LT6,15,1;", 31}, {"LT7,15,1;", 31},
      {"LT8,15,1;", 31},
      {"LT-2,15,1;", 11},  // adaptive: whole patterns and a dash
      {"LT-6,15,1;", 31},
      {"LT-2,14,1;", 12},  // 10.75 patterns: eleven, stretched, and a dash
      {"LT2,15,1;LT;", 1},        // solid again
      {"LT2,15,1;LT;LT99;", 11},  // and back
      {"LT2,15,1;LT9;", 11},      // out of range: kept
      {"LT2,15,1;LT3,0,1;", 11},  // a length of no size: kept
      {"UL2,10,10,10,70;LT2,15,1;", 22},  // a user pattern in place of type 2
      {"UL2,10,10,10,70;UL2;LT2,15,1;", 11},
      {"UL2,10,10,10,70;UL;LT2,15,1;", 11},
      {"UL2,1,-1;LT2,15,1;", 11},  // a negative entry: refused
      {"UL2,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1;LT2,15,1;", 11},  // 21 entries
      {"IP0,0,6000,8000;LT2,6;", 11},  // 6 % of a 250 mm diagonal
  };
  for (const Case& c : cases) {
    const LoadResult page =
        Render(std::string("PW0.5;LA1,4;") + c.lineType + "PA1000,5000;PD7300,5000;");
    ASSERT_EQ(page.result, 1) << c.lineType;
    EXPECT_EQ(InkRuns(page, InkiestRow(page)), c.dashes) << c.lineType;
  }
}

// An adaptive pattern begins and ends with a dash on each line; a fixed one
// runs on and ends where the pattern stands (here in a gap).
TEST(HpglLineRender, AdaptivePatternsEndWithADash) {
  const std::string line = "PW0.5;PA1000,5000;PD6880,5000;";  // 147 mm
  const LoadResult solid = Render(line);
  const int row = InkiestRow(solid);
  const std::pair<int, int> span = InkSpan(solid, row);
  const LoadResult fixed = Render("LT2,10,1;" + line);
  const LoadResult adaptive = Render("LT-2,10,1;" + line);
  EXPECT_EQ(InkSpan(adaptive, row), span);
  EXPECT_EQ(InkSpan(fixed, row).first, span.first);
  EXPECT_LT(InkSpan(fixed, row).second, span.second - 5);  // 2 mm into a gap
}

// Beziers carry the patterns as lines do: along a straight Bezier the same
// dashes as along the line, an adaptive pattern stretched to end with a
// dash at its end; along an arch (BR) as many dashes as its length holds.
TEST(HpglLineRender, BeziersCarryLineTypes) {
  const std::string line = "PW0.5;PA1000,5000;PD6880,5000;";  // 147 mm
  const std::string curve = "PW0.5;PA1000,5000;PD;BZ2960,5000,4920,5000,6880,5000;";
  const LoadResult solid = Render(line);
  const int row = InkiestRow(solid);
  const std::pair<int, int> span = InkSpan(solid, row);
  for (const char* type : {"LT2,10,1;", "LT-2,10,1;", "LT-6,14,1;", "LT4,10,1;"}) {
    const LoadResult straight = Render(type + line);
    const LoadResult bezier = Render(type + curve);
    ASSERT_EQ(bezier.result, 1);
    EXPECT_EQ(InkRuns(bezier, row), InkRuns(straight, row)) << type;
    EXPECT_GT(InkRuns(bezier, row), 10) << type;
    EXPECT_EQ(InkSpan(bezier, row).first, span.first) << type;
    if (type[2] == '-') {
      EXPECT_EQ(InkSpan(bezier, row).second, span.second) << type;
    }
  }
  // An arch 80 mm across and 60 mm high: its dashes are apart, and about
  // half of its solid ink is left.
  const std::string arch = "PW0.5;PA2000,4000;PD;BR0,3200,3200,3200,3200,0;";
  const int solidInk = InkCount(Render(arch));
  const int dashedInk = InkCount(Render("LT-2,10,1;" + arch));
  EXPECT_GT(dashedInk, solidInk * 4 / 10);
  EXPECT_LT(dashedInk, solidInk * 6 / 10);
}

// MC merges what is drawn with the page: a white pen (pen 0 inside PCL)
// XORed over a black square turns it white and the paper beside it black,
// and twice it leaves the page as it was; with MC1 (AND) the white pen
// leaves the black; MC0 paints over again. Lines merge as fills do.
TEST(HpglLineRender, MergeControlCombinesWithThePage) {
  const std::string black = "PA1000,1000;RA3000,3000;";
  const std::string white = "SP0;PA2000,1000;RA4000,3000;SP1;";
  const std::string line = "SP0;PW5;PA2000,2000;PD4000,2000;SP1;";
  struct Case {
    const char* merge;
    std::string more;
    bool left, overlap, right;  // inked: black only, both, white only
  } cases[] = {
      {"", white, true, false, false},
      {"MC1,90;", white, true, false, true},
      {"MC1,90;", white + white, true, true, false},
      {"MC1;", white, true, true, false},
      {"MC1;MC0;", white, true, false, false},
      {"MC1,90;", line, true, false, true},
  };
  for (const Case& c : cases) {
    const LoadResult page = Render(black + c.merge + c.more);
    ASSERT_EQ(page.result, 1) << c.merge;
    const LoadResult marker = Render("PA1000,2000;PD4000,2000;");
    const int row = InkiestRow(marker);
    const std::pair<int, int> span = InkSpan(marker, row);
    const int third = (span.second - span.first) / 3;
    EXPECT_EQ(Inked(page, span.first + third / 2, row), c.left) << c.merge << c.more;
    EXPECT_EQ(Inked(page, span.first + third * 3 / 2, row), c.overlap) << c.merge << c.more;
    EXPECT_EQ(Inked(page, span.first + third * 5 / 2, row), c.right) << c.merge << c.more;
  }
}

// Line ends reach past the end by half the width (square, round) or not at
// all (butt); joins fill the outer corner fully (miter), by a quarter disc
// (round) or by a triangle (bevel, and a miter past its limit).
TEST(HpglLineRender, EndsAndJoins) {
  const std::string line = "PW4;PA2000,5000;PD6000,5000;";  // 100 mm
  const LoadResult plain = Render("LA1,1;" + line);
  const std::pair<int, int> plainSpan = InkSpan(plain, InkiestRow(plain));
  const int butt = plainSpan.second - plainSpan.first;
  const double millimetre = butt / 100.0;
  for (const char* cap : {"LA1,2;", "LA1,3;", "LA1,4;"}) {
    const LoadResult page = Render(cap + line);
    const std::pair<int, int> span = InkSpan(page, InkiestRow(page));
    EXPECT_NEAR(span.second - span.first, butt + 4 * millimetre, 2) << cap;
  }
  const std::string corner = "PW8;PA2000,3000;PD6000,3000,6000,7000;";
  const int miter = InkCount(Render("LA2,1;" + corner));
  const int round = InkCount(Render("LA2,4;" + corner));
  const int bevel = InkCount(Render("LA2,5;" + corner));
  const int limited = InkCount(Render("LA2,1,3,1;" + corner));
  const double quarter = 16 * millimetre * millimetre;  // (half the width) squared
  EXPECT_NEAR(miter - bevel, 0.5 * quarter, 0.15 * quarter);
  EXPECT_NEAR(round - bevel, 0.285 * quarter, 0.15 * quarter);
  EXPECT_NEAR(limited, bevel, 0.05 * quarter);
  EXPECT_EQ(InkCount(Render("LA2,1;LA;" + corner)), miter);
}

// PW in millimetres (WU0) and in percent of the P1-P2 diagonal (WU1).
TEST(HpglLineRender, WidthsUnderEveryWidthUnit) {
  constexpr double kPixelsPerMm = kSize / 279.4;
  struct Case {
    const char* width;
    double millimetres;
  };
  const Case cases[] = {
      {"PW1;", 1},
      {"PW3;", 3},
      {"WU0;PW2;", 2},
      {"IP0,0,6000,8000;WU1;PW1;", 2.5},  // 1 % of 250 mm
      {"IP0,0,6000,8000;WU1;PW2;WU0;", 5},  // WU alone leaves the widths
      {"PW2;PW4,2;", 2},  // another pen's
  };
  for (const Case& c : cases) {
    const LoadResult page = Render(std::string(c.width) + "PA1000,5000;PD7000,5000;");
    EXPECT_NEAR(InkHeight(page, page.width / 2), c.millimetres * kPixelsPerMm, 1.6) << c.width;
  }
}

// FT 3 and 4 with a spacing (current units) and an angle: lines 10 mm apart
// across a 100 mm square, counted along its middle row and column.
TEST(HpglLineRender, HatchSpacingAndAngle) {
  struct Case {
    const char* fill;
    int across, down;  // runs along the row, down the column
  };
  const Case cases[] = {
      {"FT3,400,0;", 0, 10},  // horizontal lines
      {"FT3,400,90;", 10, 0},
      {"FT4,400,0;", 10, 10},
      {"FT4,800,90;", 5, 5},
      {"FT3,400,45;", 7, 7},  // 10 mm apart, 14.1 mm along the axes
  };
  for (const Case& c : cases) {
    const LoadResult page = Render(std::string("PW0.3;") + c.fill + "PA2000,3000;RR3980,3980;");
    ASSERT_EQ(page.result, 1) << c.fill;
    const LoadResult frame = Render("PA2000,3000;EA5980,6980;");
    const std::pair<int, int> columns = InkSpan(frame, InkiestRow(frame));
    const int middleX = (columns.first + columns.second) / 2;
    int top = -1, bottom = -1;
    for (int y = 0; y < frame.height; ++y)
      if (Inked(frame, middleX, y)) {
        if (top < 0) top = y;
        bottom = y;
      }
    const int middleY = (top + bottom) / 2;
    // Inside the rectangle's edge.
    int across = 0, down = 0;
    for (int x = columns.first + 3; x <= columns.second - 3; ++x)
      across += Inked(page, x, middleY) && !Inked(page, x - 1, middleY);
    for (int y = top + 3; y <= bottom - 3; ++y)
      down += Inked(page, middleX, y) && !Inked(page, middleX, y - 1);
    EXPECT_NEAR(across, c.across, 1) << c.fill;
    EXPECT_NEAR(down, c.down, 1) << c.fill;
  }
}

// Hostile patterns: dashes of almost no length on long lines (a plot twenty
// metres wide, and a page crossed a thousand times), huge entries and
// lengths, render in bounded time as something sensible.
TEST(HpglLineRender, HostilePatternsStayBounded) {
  std::string zigzag = "PA0,0;PD";
  for (int i = 0; i < 1000; ++i) zigzag += i % 2 ? "0,0," : "8000,8000,";
  zigzag.back() = ';';
  struct Case {
    std::string hpgl;
    bool plain;
  };
  const std::string tiny = "0.000000001", huge = "999999999999999999999999";
  const Case cases[] = {
      {"LT2," + tiny + ",1;PA-400000,-400000;PD400000,400000;", true},
      {"LT-2," + tiny + ",1;PA-400000,-400000;PD400000,400000,-400000,-399000;", true},
      {"LT2," + tiny + ",1;" + zigzag, false},
      {"LT-8," + tiny + ",1;" + zigzag, false},
      {"UL1," + huge + "," + huge + ";LT1," + huge + ",1;PA1000,5000;PD7000,5000;", false},
      {"UL1," + tiny + ",1;LT1,5,1;PA1000,5000;PD7000,5000;", false},
      {"LA3," + huge + ",1,4,2,4;PW" + huge + ";PA1000,5000;PD7000,5000;", false},
  };
  for (const Case& c : cases) {
    LoadResult page;
    if (c.plain) {
      TempFile file("IN;SP1;" + c.hpgl, ".hpgl");
      page = CallLoad(file.path(), 1, 400, 400);
    } else {
      page = Render(c.hpgl);
    }
    EXPECT_EQ(page.result, 1) << c.hpgl.substr(0, 40);
    EXPECT_GT(InkCount(page, 250), 0) << c.hpgl.substr(0, 40);  // dashes finer than a pixel are grey
  }
}

}  // namespace
