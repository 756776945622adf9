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
