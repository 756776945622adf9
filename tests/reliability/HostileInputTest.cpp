// Crafted files that try to make the interpreter loop, re-read or allocate
// without bound: each ends with a clear result, in memory bounded by the
// limits the README states.
#include <gtest/gtest.h>

#include <string>

#include "FilterCalls.h"
#include "TempFile.h"
#include "host/kernel/Kernel.h"

namespace {

const std::string E = "\x1b";
const std::string kJob = E + "%-12345X@PJL ENTER LANGUAGE = PCL\r\n" + E + "E";

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// An adaptive-compression block: one row, then a duplicate-row command that
// asks for 65535 copies of it.
std::string AmplifiedRows() {
  std::string block = std::string("\x00\x00\x10", 3) + std::string(16, '\xAA');
  block += std::string("\x05\xFF\xFF", 3);
  return E + "*r16384S" + E + "*r1A" + E + "*b5M" + E + "*b" + std::to_string(block.size()) + "W" +
         block;
}

struct Case {
  const char* name;
  std::string bytes;
  int info;  // expected fltInfo result
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HostileInput : public ::testing::TestWithParam<Case> {};

TEST_P(HostileInput, EndsWithItsResultInBoundedMemory) {
  TempFile file(GetParam().bytes);
  const size_t size = GetParam().bytes.size();
  const long live = KernelLiveBlocks();
  KernelResetPeakBytes();
  const InfoResult info = CallInfo(file.path());
  EXPECT_EQ(info.result, GetParam().info);
  const LoadResult load = CallLoad(file.path(), 1, 16, 16);
  EXPECT_EQ(load.result, GetParam().info);
  EXPECT_EQ(KernelLiveBlocks(), live);
  // The stated bound: 64 times the file, plus 512 MiB for one page's raster
  // images and the drawing's copies of them.
  EXPECT_LE(KernelPeakBytes(), 64 * size + (size_t{512} << 20)) << KernelPeakBytes();
}

INSTANTIATE_TEST_SUITE_P(
    Crafted, HostileInput,
    ::testing::Values(
        // A wedge whose start angle is too large for a step of 90 degrees to
        // move it: measuring its extent (outside a PJL job, the drawing's
        // bounds come from its content) must still end.
        Case{"WedgeAtAHugeAngle",
             E + "E" + E + "&l1O" + E + "%1BIN;PA1000,1000;WG300," + std::string(60, '5') + ",120;" +
                 E + "%0A",
             1},
        // Found by fuzzing: colour models change within one raster image (a CID,
        // adaptive rows, planes): planes made for one model were read as another's.
        Case{"ColourModelChangesWithinAnImage",
             std::string(
                 "\x1B\x45\x1B\x2A\x72\x2D\x34\x55\x1B\x2A\x72\x31\x68\x36\x53\x1B\x2A\x72\x31\x41\x1B\x2A\x62\x39"
                 "\x6D\x32\x56\x1B\x45\x1B\x2A\x76\x36\x57\x00\x03\x08\x08\x08\x08\x1B\x2A\x72\x34\x53\x1B\x2A\x72"
                 "\x31\x41\x1B\x2A\x62\x35\x6D\x39\x57\x00\x00\x03\xFF\x00\x00\x05\x00\x02\x1B\x2A\x62\x33\x6D\x2F"
                 "\x00\x00\x00\x00\x00\x1B\x2A\x72\x43\x1B\x2A\x76\x35\x57\x00\x01\x04\x08\x08\x08\x1B\x2A\x62\x31"
                 "\x57\x12\x00\x80\x1B\x2A\x80\x1B\x2A\x62\x32\x56\x01\xFF\x1B\x2A\x62\x30\x56\x1B\x2A\x62\x33\x57"
                 "\x80\x0F\x00\x1B\x2A\x62\x32\x6D\x32\x57\x01\xF0\x1B\x2A\x72\x43\x1B\x2A\x76\x32\x35\x35\x61\x30"
                 "\x62\x31\x32\x38\x63\x35\x49\x1B\x2A\x76\x35\x53\x1B\x2A\x70\x30\x50\x72\x43\x1B\x2A\x76\x32\x35"
                 "\x35\x61\x30\x62\x31\x32\x63\x39\x30\x61\x39\x30\x62\x30\x50\x1B\x2A\x1B\x2A\x76\x36\x57\x07\x09"
                 "\x70\x31\x50\x41\x09\x00\x42\x00\x1B\x26\x00\x70\x31\x43\x0C\x0C",
                 208),
             1},
        Case{"SelfCallingMacro",
             kJob + E + "&f1Y" + E + "&f0X" + "loop" + E + "&f1Y" + E + "&f3X" + E + "&f1X" + E +
                 "&f1Y" + E + "&f3X" + "end",
             1},
        Case{"MutuallyCallingMacros",
             kJob + E + "&f1Y" + E + "&f0X" + E + "&f2Y" + E + "&f3X" + E + "&f1X" + E + "&f2Y" +
                 E + "&f0X" + E + "&f1Y" + E + "&f3X" + E + "&f1X" + Repeat(E + "&f1Y" + E + "&f3X", 50),
             1},
        Case{"TwoGigabytePayloadLength", kJob + E + "*r1A" + E + "*b2000000000W" + "abc", 1},
        Case{"NegativePayloadLength", kJob + E + "*b-5W" + "abc" + E + "(s-2000000000W", 1},
        Case{"BillionPixelRasterWidth",
             kJob + E + "*r1000000000S" + E + "*r1A" + Repeat(E + "*b20W" + std::string(20, '\xFF'), 100) +
                 E + "*rB",
             1},
        Case{"AmplifiedAdaptiveRows", kJob + Repeat(AmplifiedRows(), 40) + E + "*rB", 1},
        Case{"HugeAnnouncedRasterHeight", kJob + E + "*r2000000000T" + E + "*r1A" + E + "*b2W\xFF\xFF" + E + "*rB", 1},
        Case{"FontHeaderLongerThanTheFile", kJob + E + ")s1000000000W" + "xx", 1},
        Case{"HugeUserPattern", kJob + E + "*c1g2000000000W" + "xx", 1},
        Case{"LongHpglParameterList",
             kJob + E + "%1BIN;PD" + Repeat("1,", 200000) + "1;" + E + "%0A", 1},
        Case{"HugeHpglNumbers", kJob + E + "%1BIN;SC-1e308,1e308,-1e308,1e308;PD1e300,1e300;CI1e300;" + E + "%0A", 1},
        Case{"LongLabel", kJob + E + "%1BIN;LB" + std::string(300000, 'x') + E + "%0A", 1},
        Case{"LabelOfLineBreaksAndBackspaces",
             kJob + E + "%1BIN;DI1,1;LB" + Repeat("x\r\ny\b\x0e\x0f", 50000) + E + "%0A", 1},
        Case{"LongFontDefinition",
             kJob + E + "%1BIN;SD" + Repeat("4,1e300,,x,4,", 100000) + "4;LBx\x03" + E + "%0A", 1},
        Case{"EncodedPolylineRun", kJob + E + "%1BIN;PE" + Repeat("<=_p4O?3", 20000) + ";" + E + "%0A", 1},
        Case{"ManyParameters", kJob + E + "*p" + Repeat("1x", 100000) + "1Y" + "text", 1},
        Case{"DeepCursorStack", kJob + Repeat(E + "&f0S", 100000) + Repeat(E + "&f1S", 100000), 1},
        Case{"OverlappingBeziers", "IN;SP1;PD;PA10,10;PD;BZ" + Repeat("1,2,3,4,5,6,", 300000), 1},
        Case{"ManyMacroIds", kJob + Repeat(E + "&f1Y" + E + "&f0X" + E + "&f1X", 1) +
                                 [] {
                                   std::string s;
                                   for (int i = 0; i < 5000; ++i)
                                     s += "\x1b&f" + std::to_string(i) + "Y\x1b&f0Xa\x1b&f1X";
                                   return s;
                                 }(),
             1}),
    [](const auto& info) { return std::string(info.param.name); });

// Paths that cross themselves again and again in a few dots: a single stroke
// or fill of them would cost the square of their length (minutes); they
// render, with ink along the diagonal where the lines run and none in the
// corners away from it.
struct Scribble {
  const char* name;
  std::string bytes;
};
void PrintTo(const Scribble& c, std::ostream* os) { *os << c.name; }

class SelfCrossing : public ::testing::TestWithParam<Scribble> {};

TEST_P(SelfCrossing, RendersItsInk) {
  TempFile file(GetParam().bytes);
  const LoadResult load = CallLoad(file.path(), 1, 24, 24);
  ASSERT_EQ(load.result, 1);
  auto dark = [&](int x, int y) { return load.rgb[(static_cast<size_t>(y) * 24 + x) * 3] < 128; };
  for (int i = 4; i < 20; ++i) EXPECT_TRUE(dark(i, 23 - i)) << i;
  EXPECT_FALSE(dark(0, 0));
  EXPECT_FALSE(dark(23, 23));
}

const std::string kTriangles = "IN;SP1;PA10,10;PM0;PD" + Repeat("1,2,5,6,3,1,", 300000) + "1,2;PM2;";

INSTANTIATE_TEST_SUITE_P(
    Crafted, SelfCrossing,
    ::testing::Values(
        Scribble{"Beziers", "IN;SP1;PD;PA10,10;PD;BZ" + Repeat("1,2,3,4,5,6,", 300000)},
        // Filled and edged: the fill of the self-cancelling triangles is empty
        // under the even-odd rule, the edge draws the ink.
        Scribble{"FilledPolygon", kTriangles + "FP;EP;"},
        Scribble{"EdgedPolygon", kTriangles + "EP;"},
        Scribble{"Polyline", "IN;SP1;PA10,10;PD" + Repeat("1,2,5,6,3,1,", 300000) + "1,2;"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

