// What a load puts into the tables that outlive it comes back out: kernel
// blocks, pattern bitmaps (their handle table is process-wide, so a lost
// bitmap stays reachable and only a count shows it), and the font cache,
// which keeps loaded faces and, up to its bound, the names asked for.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <string>

#include "FilterCalls.h"
#include "TempFile.h"
#include "host/kernel/Kernel.h"
#include "host/vector/VecFonts.h"
#include "host/win/Win.h"

namespace {

using namespace std::string_literals;

const std::string E = "\x1b";

int32_t PCLF_STDCALL TakePage(int32_t, VecDrawing*, void*) { return 1; }

struct Tables {
  long blocks;
  int patterns;
  int faces;
  int names;
  bool operator==(const Tables&) const = default;
};
void PrintTo(const Tables& t, std::ostream* os) {
  *os << t.blocks << " blocks, " << t.patterns << " patterns, " << t.faces << " faces, " << t.names
      << " names";
}

Tables Now() {
  Tables t{KernelLiveBlocks(), LivePatternBitmaps(), 0, 0};
  VecFontCacheCounts(&t.faces, &t.names);
  return t;
}

// Identify, load and render, walk.
void Cycle(const std::string& path) {
  EXPECT_EQ(CallInfo(path).result, 1);
  EXPECT_EQ(CallLoad(path, 1, 16, 16).result, 1);
  EXPECT_EQ(fltWalkPages(path.c_str(), 1, nullptr, TakePage, nullptr), 1);
}

// User pattern 7: 8 x 8 stripes, downloaded with ESC * c 7 G ESC * c # W.
std::string Pattern7() {
  const std::string data = "\x00\x00\x01\x00\x00\x08\x00\x08"s + std::string(8, '\xAA');
  return E + "*c7G" + E + "*c" + std::to_string(data.size()) + "W" + data;
}

const std::string kFill = "IN;SP1;FT22,7;PA100,100;RA500,500;";

struct Case {
  const char* name;
  std::string pcl;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LoadLeak : public ::testing::TestWithParam<Case> {};

// The first cycle may load faces; a second one of the same file adds nothing.
TEST_P(LoadLeak, SecondLoadOfAFileAddsNothing) {
  const std::string job = E + "%-12345X" + std::string(40, ' ') + E + "E" + GetParam().pcl +
                          "text" + E + "E";
  TempFile file(job, ".pcl");
  Cycle(file.path());
  const Tables after = Now();
  Cycle(file.path());
  EXPECT_EQ(Now(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, LoadLeak,
    ::testing::Values(
        Case{"PatternFillThenDF", Pattern7() + E + "%0B" + kFill + "DF;PA0,0;" + E + "%0A"},
        Case{"PatternFillThenIN", Pattern7() + E + "%0B" + kFill + "IN;PA0,0;" + E + "%0A"},
        Case{"PatternFillThenHpglAgain",
             Pattern7() + E + "%0B" + kFill + E + "%0A" + "x" + E + "%0BPA0,0;" + E + "%0A"},
        Case{"PatternFillAtTheEnd", Pattern7() + E + "%0B" + kFill + E + "%0A"},
        Case{"PclPatternRectangle", Pattern7() + E + "*c100a100b7g4P"},
        Case{"DownloadedFontName", E + ")s64W" + std::string(64, '\0') + E + "(s3B"}),
    [](const auto& info) { return std::string(info.param.name); });

// Names come from the files being read: however many a load asks for, the
// cache remembers at most 512.
TEST(FontCache, RemembersABoundedNumberOfNames) {
  for (int i = 0; i < 600; ++i) {
    LOGFONTW font = {};
    const std::string name = "No Such Face " + std::to_string(i);
    for (size_t c = 0; c < name.size(); ++c) font.lfFaceName[c] = static_cast<char16_t>(name[c]);
    ASSERT_NE(VecFindFont(&font), nullptr);
  }
  int faces = 0, names = 0;
  VecFontCacheCounts(&faces, &names);
  EXPECT_LE(names, 512);
  EXPECT_GT(faces, 0);
}

// Heap in use, as the allocator counts it.
size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAllocatorReplaced = true;
#elif defined(__has_feature)
constexpr bool kAllocatorReplaced = __has_feature(address_sanitizer);
#else
constexpr bool kAllocatorReplaced = false;
#endif

// A host loads file after file in one process. Large text at a new size in
// each file must not leave its glyphs' images behind in the renderer's
// process-wide caches, which bound how many glyphs they keep, not how large:
// 150 files of ten glyphs of 210 to 420 pixels to the em left some 150 MB.
TEST(LoadMemory, LargeGlyphsOfManyFilesDoNotPileUp) {
  if (kAllocatorReplaced) GTEST_SKIP() << "the sanitizer's allocator keeps no such count";
  const auto Cycle = [](int i) {
    char size[16];
    std::snprintf(size, sizeof(size), "%.2f", 300 + 2.0 * i);
    const std::string job = E + "%-12345X" + E + "E" + E + "(0N" + E + "(s1p" + size + "v4148T" +
                            "WMB\r\nKAO\r\nQ&Z\r\nH" + E + "E";
    TempFile file(job, ".pcl");
    // Letter at 50 dpi: an em of 300 points is 208 pixels.
    ASSERT_EQ(CallLoad(file.path(), 1, 425, 550).result, 1);
  };
  for (int i = 0; i < 10; ++i) Cycle(i);
  const size_t before = HeapInUse();
  for (int i = 10; i < 160; ++i) Cycle(i);
  const size_t after = HeapInUse();
  EXPECT_LT(after, before + (16u << 20)) << (after - before) / 1024 << " KB more in use";
}

}  // namespace
