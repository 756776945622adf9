// Two loads of different files on two threads at once share nothing mutable:
// each builds and renders exactly what it builds alone (run under
// ThreadSanitizer too).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "DrawingDump.h"
#include "FilterCalls.h"
#include "host/vector/Vector.h"

namespace {

// Pattern handles are unique in the process, so dumps are compared without
// them (brush=pattern/colour/pN).
std::string WithoutHandles(std::string dump) {
  for (size_t at = dump.find("brush=pattern/"); at != std::string::npos;
       at = dump.find("brush=pattern/", at + 1)) {
    const size_t end = dump.find_first_of(" \n", at);
    const size_t slash = dump.rfind('/', end);
    dump.erase(slash + 1, end - slash - 1);
  }
  return dump;
}

struct Outcome {
  std::string dump;
  std::vector<uint8_t> rgb;
  bool operator==(const Outcome&) const = default;
};

Outcome LoadAndRender(const std::string& path) {
  Outcome out;
  alignas(8) uint8_t block[kVecDrawingSize] = {};
  auto* drawing = reinterpret_cast<VecDrawing*>(block);
  VecInitDrawing(drawing);
  if (LoadIntoDrawing(path, 1, drawing) == 1) out.dump = WithoutHandles(DumpLines(drawing));
  VecFreeDrawing(drawing);
  const LoadResult load = CallLoad(path, 1, 96, 96);
  if (load.result == 1) out.rgb = load.rgb;
  return out;
}

TEST(ParallelLoads, TwoFilesOnTwoThreadsLoadAsAlone) {
  const std::string dir = std::string(PCLFILTER_FIXTURE_DIR) + "/";
  const std::string files[2][2] = {{dir + "fills.pcl", dir + "soft-font.pcl"},
                                   {dir + "hpgl-in-pcl.pcl", dir + "raster.pcl"}};
  Outcome alone[2][2];
  for (int t = 0; t < 2; ++t)
    for (int f = 0; f < 2; ++f) {
      alone[t][f] = LoadAndRender(files[t][f]);
      ASSERT_FALSE(alone[t][f].dump.empty()) << files[t][f];
    }
  bool same[2] = {true, true};
  auto run = [&](int t) {
    for (int i = 0; i < 10; ++i)
      for (int f = 0; f < 2; ++f) same[t] = same[t] && LoadAndRender(files[t][f]) == alone[t][f];
  };
  std::thread a(run, 0);
  std::thread b(run, 1);
  a.join();
  b.join();
  EXPECT_TRUE(same[0]);
  EXPECT_TRUE(same[1]);
}

}  // namespace
