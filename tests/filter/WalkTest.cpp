// A walk over all pages hands over each page exactly as a load of that page
// alone builds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawingDump.h"
#include "FilterCalls.h"
#include "TempFile.h"
#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"

using namespace std::string_literals;

namespace {

// The two vectors grow together, one entry each per callback, so index i in both describes the
// same delivered page. The walk carries a pointer to this struct as its user data.
struct Walked {
  std::vector<int> pages;
  std::vector<std::string> dumps;
  int stopAfter = 0;  // 0: never
};

// Turns the drawing into text during the callback, so later comparisons need no drawing. Returning
// 1 continues the walk and 0 ends it. The size is tested after the push, so stopAfter = 1 still
// records the first page.
int32_t PCLF_STDCALL Collect(int32_t page, VecDrawing* drawing, void* data) {
  auto* walked = static_cast<Walked*>(data);
  walked->pages.push_back(page);
  walked->dumps.push_back(DumpLines(drawing));
  return walked->stopAfter && static_cast<int>(walked->pages.size()) >= walked->stopAfter ? 0 : 1;
}

// fltLoad of one page into a host drawing, dumped.
std::string LoadPageDump(const std::string& path, int page) {
  VecDrawing drawing{};
  drawing.flags = 0x2002;
  VecInitDrawing(&drawing);
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a failed load
  // the dump is still taken and the drawing freed.
  EXPECT_EQ(LoadIntoDrawing(path, page, &drawing), 1) << path << " page " << page;
  std::string dump = DumpLines(&drawing);
  VecFreeDrawing(&drawing);
  return dump;
}

// A failed ASSERT leaves only this helper, so a caller's loop still goes on to its next file.
void ExpectWalkMatchesLoads(const std::string& path) {
  const InfoResult info = CallInfo(path);
  ASSERT_EQ(info.result, 1) << path;
  Walked walked;
  // Taken after CallInfo and compared straight after the walk, so the difference covers the walk
  // alone and not the page loads below.
  const long live = KernelLiveBlocks();
  ASSERT_EQ(fltWalkPages(path.c_str(), 1, nullptr, Collect, &walked), 1) << path;
  EXPECT_EQ(KernelLiveBlocks(), live);
  // The loop below runs over the pages received, so without this check a walk that ended early
  // would pass.
  ASSERT_EQ(static_cast<int>(walked.pages.size()), info.info.pageCount) << path;
  for (size_t i = 0; i < walked.pages.size(); ++i) {
    EXPECT_EQ(walked.pages[i], static_cast<int>(i) + 1);
    EXPECT_EQ(walked.dumps[i], LoadPageDump(path, walked.pages[i])) << path << " page " << i + 1;
  }
}

TEST(WalkPages, EachPageEqualsItsOwnLoad) {
  for (const char* name : {"pjl-3pages.pcl", "text.pcl", "hpgl-in-pcl.pcl", "raster.pcl",
                           "macro.pcl", "soft-font.pcl", "plot.hpgl"})
    ExpectWalkMatchesLoads(std::string(PCLFILTER_FIXTURE_DIR) + "/" + name);
}

TEST(WalkPages, CorpusMultiPageFiles) {
  for (const char* name : {"gnuplot-pcl5_multipage-5p.pcl", "gs-ljet4pjl-300dpi_annots.pcl"}) {
    const std::string path = CorpusFile(name);
    // GTEST_SKIP returns from the test, so the first absent file also leaves out those after it.
    if (path.empty()) GTEST_SKIP() << "corpus not available";
    ExpectWalkMatchesLoads(path);
  }
}

// Rows of pages that are only counted are passed over unread; every page
// must still count, and be built, as when all pages are read in full. Pages
// are parted by resets, so a row that failed to mark its page would lose it.
TEST(WalkPages, UnreadRowsCountAsReadOnes) {
  const std::string E = "\x1b";
  const auto row = [&](const std::string& data, char letter = 'W') {
    return E + "*b" + std::to_string(data.size()) + letter + data;
  };
  const std::string image = E + "*t300R" + E + "*r64S" + E + "*r1A";
  const std::string reset = E + "*rB" + E + "E";  // the image ends on its page
  const std::string page = reset + image;
  std::string straddling;  // rows across the input window's end
  for (int i = 0; i < 200; ++i) straddling += row(std::string(101, static_cast<char>(i)));
  // Adaptive blocks: {method, 16-bit count} commands, here one unencoded row.
  const std::string block = std::string("\x00\x00\x03", 3) + "\xf0\x0f\xff";
  const struct {
    const char* name;
    std::string bytes;
    int pages;
  } cases[] = {
      {"PackBits rows of odd lengths",
       page + E + "*b2M" + row("\x00\xaa") + row("\x02\x81\x42\x24") + row("\xfe\x55") +
           row("\x01") + page + E + "*b2M" + row("\x80\x00\xff") + page + row("abcde"),
       3},
      {"ESC, form feeds and resets inside data",
       page + row(E + "*b3W" + E + "E\x0c") + row(E) + row("\x0c" + E + "E" + E) + page +
           row(E + "%0BIN;PD;" + E + "%0A"),
       2},
      {"Rows longer than the input window and across its end",
       page + row(std::string(20000, '\x55')) + page + straddling + page + straddling.substr(7),
       3},
      {"Pages with only an adaptive block", page + "A" + page + E + "*b5m6W" + block + page +
           E + "*b5M" + row(block) + page + E + "*b5M" + row("\x00\x00"), 3},
      {"A delta row seeded on a counted page",
       page + E + "*b3M" + row("\x00\xff") + row("\x20\x0f") + page + E + "*b3M" +
           row("\x21\x0f\x0f"), 2},
      {"Rows past the announced height are dropped",
       page + "A" + reset + E + "*r1T" + image + row(std::string(100, 'x')) + page + "B", 2},
      {"Planes of 1-bit images are not taken", page + "A" + page + row("xy", 'V') + page + "B", 2},
      {"Colour planes", reset + E + "*r3U" + image + row("\xff", 'V') + row("\x0f", 'V') +
           row("\xf0") + reset + E + "*r3U" + image + E + "*b2vxy1vz1Wq" + reset + "C", 3},
      {"Rows of a macro run on later pages",
       E + "E" + E + "&f7y0X" + image + row("\xff\x00") + row("\x0f") + E + "*rB" + E + "&f1X" +
           "A" + reset + E + "&f7y3X" + reset + E + "&f7y2X" + "B",
       3},
      {"A row cut short by the end of the file marks nothing", page + "A" + page + E + "*b100Wabc", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file(E + "%-12345X" + c.bytes);
    ExpectWalkMatchesLoads(file.path());
    const InfoResult counted = CallInfo(file.path(), 1, true, true);
    ASSERT_EQ(counted.result, 1);
    EXPECT_EQ(counted.info.pageCount, c.pages);
    EXPECT_EQ(CallInfo(file.path(), c.pages + 1, true).info.pageCount, c.pages);
  }
}

// The sizes ("WxH@bits") of a dump's rasters, in drawing order.
std::vector<std::string> RasterSizes(const std::string& dump) {
  std::vector<std::string> sizes;
  for (size_t at = 0; at < dump.size();) {
    const size_t end = dump.find('\n', at);
    const std::string line = dump.substr(at, end - at);
    if (line.rfind("raster ", 0) == 0) sizes.push_back(line.substr(line.rfind(' ') + 1));
    at = end == std::string::npos ? dump.size() : end + 1;
  }
  return sizes;
}

// A reset ends the image it interrupts as ESC * r B would: its rows stay on
// the page the reset ends, whether the pages are walked or loaded alone, and
// never reach the next page (nor another image's).
TEST(WalkPages, AnImageOpenAtAResetStaysOnItsPage) {
  const std::string E = "\x1b";
  // 16 x 2 and, after trimming its white right half, 8 x 3.
  const std::string first = E + "*t300R" + E + "*r16S" + E + "*r1A" + E + "*b2W\xff\xff" + E +
                            "*b2W\xff\xff";
  const std::string row = "*b2W\xf0"s + '\0';
  const std::string second = E + "*t300R" + E + "*r16S" + E + "*r1A" + E + row + E + row + E + row;
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::vector<std::string>> pages;  // each page's raster sizes
  } cases[] = {
      {"then text", first + E + "E" + "text", {{"16x2@1"}, {}}},
      {"then another image", first + E + "E" + second + E + "*rB", {{"16x2@1"}, {"8x3@1"}}},
      {"then another image left open", first + E + "E" + second, {{"16x2@1"}, {"8x3@1"}}},
      {"then a rectangle", first + E + "E" + E + "*c10a10b0P", {{"16x2@1"}, {}}},
      {"at the end of the file", first + E + "E", {{"16x2@1"}}},
      {"at the end of the job", first + E + "E" + E + "%-12345X@PJL EOJ\r\n" + E + "%-12345X",
       {{"16x2@1"}}},
      {"inside a macro", E + "&f5y0X" + first + E + "E" + E + "&f1X" + E + "&f5y3X" + "text",
       {{"16x2@1"}, {}}},
      {"on a later page", "A\f" + E + "E" + first + E + "E" + "text", {{}, {"16x2@1"}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Text only counts as such after a PCL command.
    TempFile file(E + "%-12345X" + E + "E" + E + "&l0O" + c.bytes);
    const std::string path = file.path();
    ExpectWalkMatchesLoads(path);
    EXPECT_EQ(CallInfo(path, 1, true, true).info.pageCount, static_cast<int>(c.pages.size()));
    for (size_t page = 0; page < c.pages.size(); ++page)
      EXPECT_EQ(RasterSizes(LoadPageDump(path, static_cast<int>(page) + 1)), c.pages[page])
          << "page " << page + 1;
  }
}

// Starting at page 2 of three must give 2 and 3 under their own numbers, not renumbered from 1. A
// stop asked for by the callback is no error: the walk still returns 1.
TEST(WalkPages, FirstPageAndEarlyStop) {
  const std::string path = std::string(PCLFILTER_FIXTURE_DIR) + "/pjl-3pages.pcl";
  Walked fromTwo;
  ASSERT_EQ(fltWalkPages(path.c_str(), 2, nullptr, Collect, &fromTwo), 1);
  EXPECT_EQ(fromTwo.pages, std::vector<int>({2, 3}));
  Walked oneOnly;
  oneOnly.stopAfter = 1;
  ASSERT_EQ(fltWalkPages(path.c_str(), 1, nullptr, Collect, &oneOnly), 1);
  EXPECT_EQ(oneOnly.pages, std::vector<int>({1}));
}

// A negative callback result, unlike 0, must come back unchanged as the walk's own result.
int32_t PCLF_STDCALL Fail(int32_t, VecDrawing*, void*) { return -7; }

TEST(WalkPages, Refusals) {
  TempFile garbage(std::string(100, 'x'));
  Walked walked;
  EXPECT_EQ(fltWalkPages(garbage.path().c_str(), 1, nullptr, Collect, &walked), -9);
  EXPECT_EQ(fltWalkPages("/nonexistent/file.pcl", 1, nullptr, Collect, &walked), -14);
  const std::string path = std::string(PCLFILTER_FIXTURE_DIR) + "/pjl-3pages.pcl";
  EXPECT_EQ(fltWalkPages(path.c_str(), 1, nullptr, Fail, nullptr), -7);
  EXPECT_EQ(fltWalkPages(path.c_str(), 1, nullptr, nullptr, nullptr), -9);
  // Both refused calls above that were given this collector must fail before any page is handed
  // over.
  EXPECT_TRUE(walked.pages.empty());
}

}  // namespace

// Failing each allocation of a walk in turn: the walk either reports out of
// memory or hands over every page as the normal walk does (a page that lost
// objects must not pass for a whole one).
TEST(WalkPages, OutOfMemoryNeverHandsOverAnIncompletePage) {
  const std::string path = std::string(PCLFILTER_FIXTURE_DIR) + "/pjl-3pages.pcl";
  Walked normal;
  const long before = KernelAllocationCount();
  ASSERT_EQ(fltWalkPages(path.c_str(), 1, nullptr, Collect, &normal), 1);
  const long allocations = KernelAllocationCount() - before;
  // The normal walk's count sets the range: with 3 allocations, k runs through 1, 2 and 3, and
  // each is made to fail once.
  for (long k = 1; k <= allocations; ++k) {
    Walked walked;
    KernelFailAllocationAfter(k);
    const int result = fltWalkPages(path.c_str(), 1, nullptr, Collect, &walked);
    // Disarmed before the comparisons and the next round, so a pending failure cannot hit anything
    // but the walk.
    KernelFailAllocationAfter(0);
    if (result != 1) {
      EXPECT_EQ(result, -1) << "allocation " << k;
      continue;
    }
    // Also guards the indexing of normal.dumps below.
    ASSERT_EQ(walked.dumps.size(), normal.dumps.size()) << "allocation " << k;
    for (size_t i = 0; i < walked.dumps.size(); ++i)
      EXPECT_EQ(walked.dumps[i], normal.dumps[i]) << "allocation " << k << " page " << i + 1;
  }
}
