// For fixtures that reach every subsystem, fail allocation k for every k of a
// whole identify / save / load / render / page-walk cycle: each run must report -1 (or
// its normal result when the failed allocation was optional), release
// everything and never crash.
#include <gtest/gtest.h>

#include <string>

#include "FilterCalls.h"
#include "TempFile.h"
#include "host/kernel/Kernel.h"
#include "host/win/Win.h"

namespace {

// The save results stay 0 when no drawing was cached, which is how a skipped save looks.
struct Cycle {
  int info = 0;
  int load = 0;
  int walk = 0;
  int savePcl = 0;
  int saveHpgl = 0;
};

int32_t PCLF_STDCALL TakePage(int32_t, VecDrawing*, void*) { return 1; }

Cycle RunCycle(const std::string& path, const std::string& out) {
  Cycle c;
  const int file = KernelOpenFile(path.c_str(), kOpenBinary, 0x100);
  auto request = ZeroRecord<InfoRequest>();
  auto options = ZeroRecord<LoadOptions>();
  FileInfo info{};
  options->optionFlags = kOptionCountAllPages;
  request->fileHandle = file;
  request->fileInfo = &info;
  request->loadOptions = options.get();
  request->pageNumber = 1;
  c.info = fltInfo(request.get());
  // The file can be closed here because the saves below work from the cached drawing.
  KernelCloseFile(file);
  if (options->cachedDrawing) {
    auto save = ZeroRecord<SaveRequest>();
    save->fileName = out.c_str();
    save->saveEnabled = 1;
    save->drawing = options->cachedDrawing->drawing;
    save->formatCode = kFormatPcl;
    c.savePcl = fltSave(save.get());
    save->formatCode = kFormatHpgl;
    c.saveHpgl = fltSave(save.get());
  }
  // Freed only after both saves, which borrow the drawing inside it. The call is also made when
  // nothing was cached, with a null pointer.
  fltFreeData(options->cachedDrawing, 0);
  c.load = CallLoad(path, 1, 24, 32).result;
  c.walk = fltWalkPages(path.c_str(), 1, nullptr, TakePage, nullptr);
  return c;
}

bool Acceptable(int result, int normal) { return result == normal || result == -1; }

class AllocationSweep : public ::testing::TestWithParam<const char*> {};

TEST_P(AllocationSweep, EveryFailureIsReportedAndReleased) {
  const std::string path = std::string(PCLFILTER_FIXTURE_DIR) + "/" + GetParam();
  TempPath out(".out");
  const long before = KernelAllocationCount();
  const Cycle normal = RunCycle(path, out.path());
  // A run without failures measures how many allocations a cycle makes, which sets the range of k.
  const long allocations = KernelAllocationCount() - before;
  ASSERT_GT(allocations, 0);
  // Taken after the normal run, so blocks that the first cycle allocates once and keeps do not
  // count as leaks.
  const long live = KernelLiveBlocks();
  const int patterns = LivePatternBitmaps();
  for (long k = 1; k <= allocations; ++k) {
    KernelFailAllocationAfter(k);
    const Cycle c = RunCycle(path, out.path());
    // Disarmed at once, so a failure that was never reached cannot strike outside the cycle.
    KernelFailAllocationAfter(0);
    ASSERT_TRUE(Acceptable(c.info, normal.info)) << "allocation " << k << ": info " << c.info;
    ASSERT_TRUE(Acceptable(c.load, normal.load)) << "allocation " << k << ": load " << c.load;
    ASSERT_TRUE(Acceptable(c.walk, normal.walk)) << "allocation " << k << ": walk " << c.walk;
    // When info failed, the saves may have been skipped, and their 0 would be neither the normal
    // result nor -1.
    if (c.info == 1 && normal.info == 1) {
      ASSERT_TRUE(Acceptable(c.savePcl, normal.savePcl)) << "allocation " << k;
      ASSERT_TRUE(Acceptable(c.saveHpgl, normal.saveHpgl)) << "allocation " << k;
    }
    // Compared after every k, so the message names the very allocation whose failure path leaks.
    ASSERT_EQ(KernelLiveBlocks(), live) << "leak after failing allocation " << k;
    ASSERT_EQ(LivePatternBitmaps(), patterns) << "pattern leak after failing allocation " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AllocationSweep,
                         ::testing::Values("text.pcl", "raster.pcl", "fills.pcl", "hpgl-in-pcl.pcl",
                                           "macro.pcl", "soft-font.pcl", "pjl-3pages.pcl",
                                           "plot.hpgl"),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // "pjl-3pages.pcl" becomes "pjl_3pages_pcl".
                           std::string name = info.param;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
