// PE: encoded polylines drawn as paths or lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "HpglHarness.h"
#include "pcl/PclInterpreter.h"

namespace {

using Lines = std::vector<std::string>;

// One coordinate in the encoding: sign in the lowest bit, base 64 (or 32)
// digits least significant first, the last one a final digit.
std::string Enc(int value, bool sevenBit = false) {
  // For 3386 the sum is 6772, which gives 6772 % 64 = 52, then 105 % 64 = 41, then 1, so the
  // characters are 115, 104 and 192. Zero skips the loop and becomes the single final character
  // 191.
  unsigned sum = static_cast<unsigned>(std::abs(value)) * 2 + (value < 0 ? 1 : 0);
  const unsigned base = sevenBit ? 32 : 64;
  std::string out;
  while (sum >= base) {
    out.push_back(static_cast<char>(63 + sum % base));
    sum /= base;
  }
  // The final digit has its own range, which is how a reader knows where one number ends and the
  // next begins without a separator.
  out.push_back(static_cast<char>((sevenBit ? 95 : 191) + sum));
  return out;
}

std::string Pair(int x, int y, bool sevenBit = false) { return Enc(x, sevenBit) + Enc(y, sevenBit); }

struct Case {
  const char* name;
  std::string text;
  Lines expected;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EncodedTable : public ::testing::TestWithParam<Case> {};

// The expected coordinates are dots, at 3.386 plotter units each, so 3386 in a program reads back
// as 1000. The pen colour is set before the run because the expected lines contain it.
TEST_P(EncodedTable, MakesTheObjects) {
  const Case& c = GetParam();
  HpglRun run;
  run.state()->loadOptions.penColors[1] = 0x0000FF;
  ASSERT_EQ(run.Run(c.text), 1);
  EXPECT_EQ(run.Lines(), c.expected);
}

// Shared ending of the unfilled path lines. Rows wrap their first literal in std::string because
// two C strings cannot be joined with +.
const char* kPathPen = " pen=solid/0/0000FF brush=hollow/0000FF";

// A lone segment becomes a line and several become one path, which lists both ends of each
// segment: the square's four sides give eight points. "<" lifts the pen and "=" makes coordinates
// absolute for the next pair only. ":" and ">" each take one number, so 2 and 9 never count as
// coordinates. "?" is 63, a continuation digit of zero, so a run of them never finishes a number
// and the pen stays at the origin for the PD that follows.
INSTANTIATE_TEST_SUITE_P(
    EncodedPolylines, EncodedTable,
    ::testing::Values(
        Case{"OneSegmentIsALine", "PE" + Pair(3386, 0) + ";",
             {"line (0,0) (1000,0) pen=solid/1/0000FF"}},
        Case{"ClosedShapeIsAClosedPath",
             "PE" + Pair(3386, 0) + Pair(0, 3386) + Pair(-3386, 0) + Pair(0, -3386) + ";",
             {std::string("path hdr=32 (0,0) (1000,0) (1000,0) (1000,1000) (1000,1000) (0,1000) "
                          "(0,1000) (0,0) types=6,2,2,2,2,2,2,3") + kPathPen}},
        Case{"PenUpMoveStartsANewFigure",
             "PE" + Pair(3386, 0) + "<" + Pair(0, 3386) + Pair(-3386, 0) + ";",
             {std::string("path hdr=32 (0,0) (1000,0) (1000,1000) (0,1000) types=6,2,6,2") +
              kPathPen}},
        // In polygon mode the figures go to the buffer (joined where they
        // meet), which FP fills.
        Case{"PolygonModeCollectsTheFigures",
             "PM0;PE" + Pair(3386, 0) + Pair(0, 3386) + "<" + Pair(3386, 0) + Pair(3386, 0) +
                 Pair(0, 3386) + ";PM2;FP;",
             {"path (0,0) (1000,0) (1000,1000) (2000,1000) (3000,1000) (3000,2000) "
              "types=6,2,2,6,2,2 pen=null/1/0000FF brush=solid/0000FF"}},
        Case{"AbsoluteFlagAppliesToOnePair",
             "PA3386,3386;PE=" + Pair(0, 0) + Pair(3386, 0) + ";",
             {std::string("path hdr=32 (1000,1000) (0,0) (0,0) (1000,0) types=6,2,2,2") + kPathPen}},
        Case{"PenAndFractionNumbersAreSkipped",
             "PE:" + Enc(2) + ">" + Enc(9) + Pair(3386, 0) + ";",
             {"line (0,0) (1000,0) pen=solid/1/0000FF"}},
        Case{"SevenBitMode", "PE7" + Pair(3386, -3386, true) + ";",
             {"line (0,0) (1000,-1000) pen=solid/1/0000FF"}},
        Case{"UnfinishedNumberDrawsNothing", "PE??????;PD;PA3386,0;",
             {"line (0,0) (1000,0) pen=solid/1/0000FF"}},
        Case{"PenUpMoveAloneDrawsNothing", "PE<" + Pair(3386, 0) + ";PD;PA0,0;",
             {"line (1000,0) (0,0) pen=solid/1/0000FF"}}));

}  // namespace
