// The library used from several threads at once, as the tool's page pool
// uses it: loads of different files, and drawings painted, on two threads
// at the same time give what they give on one. Built with ThreadSanitizer by
// scripts/test-tsan.sh, these also show any data race on the tables the
// library shares (open files, pattern bitmaps, fonts).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FilterCalls.h"
#include "host/vector/VecBands.h"
#include "host/vector/Vector.h"
#include "host/win/Win.h"

namespace {

const std::string kFixtures = PCLFILTER_FIXTURE_DIR;

// Files that reach the shared tables: patterns and fills, fonts and text,
// characters from stand-in faces, a downloaded soft font, raster, and a plot.
const char* const kFiles[] = {"fills.pcl", "text.pcl",  "groff-lj4-symbols.pcl", "soft-font.pcl",
                              "raster.pcl", "plot.hpgl", "hpgl-in-pcl.pcl"};

// Runs `a` and `b` at the same time, several rounds so that they overlap.
void Together(const std::function<void()>& a, const std::function<void()>& b) {
  for (int round = 0; round < 3; ++round) {
    std::thread other(b);
    a();
    other.join();
  }
}

TEST(Concurrency, LoadsOfDifferentFilesOnTwoThreads) {
  for (size_t i = 0; i < std::size(kFiles); ++i) {
    const std::string first = kFixtures + "/" + kFiles[i];
    const std::string second = kFixtures + "/" + kFiles[(i + 1) % std::size(kFiles)];
    const LoadResult firstAlone = CallLoad(first, 1, 160, 200);
    const LoadResult secondAlone = CallLoad(second, 1, 160, 200);
    ASSERT_EQ(firstAlone.result, 1) << first;
    ASSERT_EQ(secondAlone.result, 1) << second;
    LoadResult firstTogether, secondTogether;
    Together([&] { firstTogether = CallLoad(first, 1, 160, 200); },
             [&] { secondTogether = CallLoad(second, 1, 160, 200); });
    EXPECT_EQ(firstTogether.result, 1) << first;
    EXPECT_EQ(secondTogether.result, 1) << second;
    EXPECT_TRUE(firstTogether.rgb == firstAlone.rgb) << first;
    EXPECT_TRUE(secondTogether.rgb == secondAlone.rgb) << second;
  }
}

// Loads make and release pattern bitmaps in the one table all threads
// share: each thread keeps finding its own bitmaps behind its handles.
TEST(Concurrency, PatternBitmapTableSharedByThreads) {
  const auto churn = [](uint32_t colour, bool* ok) {
    const uint8_t bits[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    for (int round = 0; round < 200; ++round) {
      uint32_t handles[4];
      for (uint32_t& h : handles) h = CreatePatternBitmap(8, 8, 1, bits, colour, 0xFFFFFF);
      for (uint32_t h : handles) {
        const BitmapRecord* bitmap = GetPatternBitmap(h);
        if (!bitmap || bitmap->palette[1] != colour) *ok = false;
      }
      for (uint32_t h : handles) {
        if (DeleteObject(h) != 1) *ok = false;
      }
    }
  };
  bool firstOk = true, secondOk = true;
  Together([&] { churn(0x0000FF, &firstOk); }, [&] { churn(0x00FF00, &secondOk); });
  EXPECT_TRUE(firstOk);
  EXPECT_TRUE(secondOk);
}

// A drawing painted band by band into one checksum of its pixels.
struct Painted {
  int result = 0;
  uint64_t sum = 0;
};

int SumBand(int, int rows, const uint8_t* pixels, int stride, void* user) {
  auto* sum = static_cast<uint64_t*>(user);
  for (size_t i = 0; i < static_cast<size_t>(rows) * stride; ++i) *sum = *sum * 31 + pixels[i];
  return 1;
}

Painted Paint(VecDrawing* drawing, int threads = 0) {
  Painted painted;
  VecBandBuffer buffer;
  buffer.bandBytes = 16 << 10;  // many bands
  buffer.threads = threads;
  painted.result = VecPaintBands(drawing, 300, 380, &buffer, SumBand, &painted.sum);
  VecFreeBandBuffer(&buffer);
  return painted;
}

struct LoadedDrawing {
  VecDrawing drawing;
  LoadedDrawing() {
    std::memset(&drawing, 0, sizeof(drawing));
    VecInitDrawing(&drawing);
  }
  ~LoadedDrawing() { VecFreeDrawing(&drawing); }
};

TEST(Concurrency, TwoDrawingsPaintedAtOnce) {
  for (size_t i = 0; i < std::size(kFiles); ++i) {
    LoadedDrawing first, second;
    ASSERT_EQ(LoadIntoDrawing(kFixtures + "/" + kFiles[i], 1, &first.drawing), 1) << kFiles[i];
    ASSERT_EQ(LoadIntoDrawing(kFixtures + "/" + kFiles[(i + 1) % std::size(kFiles)], 1,
                              &second.drawing),
              1);
    const Painted firstAlone = Paint(&first.drawing);
    const Painted secondAlone = Paint(&second.drawing);
    ASSERT_EQ(firstAlone.result, 1);
    ASSERT_EQ(secondAlone.result, 1);
    Painted firstTogether, secondTogether;
    Together([&] { firstTogether = Paint(&first.drawing); },
             [&] { secondTogether = Paint(&second.drawing); });
    EXPECT_EQ(firstTogether.sum, firstAlone.sum) << kFiles[i];
    EXPECT_EQ(secondTogether.sum, secondAlone.sum) << kFiles[i];
  }
}

// The bands of one page painted on several threads (rounds that fill all
// of them and a last that does not) give the pixels of one thread, in order;
// pages with texts or images are painted on one thread anyway.
TEST(Concurrency, BandsOfOnePagePaintedAtOnce) {
  for (const char* file : kFiles) {
    LoadedDrawing loaded;
    ASSERT_EQ(LoadIntoDrawing(kFixtures + "/" + file, 1, &loaded.drawing), 1) << file;
    const Painted alone = Paint(&loaded.drawing);
    ASSERT_EQ(alone.result, 1) << file;
    for (int threads : {2, 3, 8}) {
      const Painted together = Paint(&loaded.drawing, threads);
      EXPECT_EQ(together.result, 1) << file;
      EXPECT_EQ(together.sum, alone.sum) << file << " on " << threads << " threads";
    }
  }
}

// A sink that stops the paint stops it with bands still to paint on other
// threads, and its result comes back.
TEST(Concurrency, BandsPaintedAtOnceStopWithTheSink) {
  LoadedDrawing loaded;
  ASSERT_EQ(LoadIntoDrawing(kFixtures + "/plot.hpgl", 1, &loaded.drawing), 1);
  struct Stop {
    int bands = 0;
    static int Take(int, int, const uint8_t*, int, void* user) {
      return ++static_cast<Stop*>(user)->bands == 2 ? 7 : 1;
    }
  } stop;
  VecBandBuffer buffer;
  buffer.bandBytes = 16 << 10;
  buffer.threads = 4;
  EXPECT_EQ(VecPaintBands(&loaded.drawing, 300, 380, &buffer, Stop::Take, &stop), 7);
  EXPECT_EQ(stop.bands, 2);
  VecFreeBandBuffer(&buffer);
}

// A drawing moved out of the walk's hands stays whole, and paints on
// another thread while the walk goes on with the next page.
TEST(Concurrency, WalkedPagesPaintedOnAnotherThread) {
  struct Walk {
    std::vector<std::thread> painters;
    std::vector<Painted> painted = std::vector<Painted>(8);
    std::vector<VecDrawing*> drawings;
  } walk;
  const std::string file = kFixtures + "/pjl-3pages.pcl";
  const auto take = [](int32_t page, VecDrawing* drawing, void* data) -> int32_t {
    auto* w = static_cast<Walk*>(data);
    auto* mine = new VecDrawing();
    std::memset(mine, 0, sizeof(VecDrawing));
    if (VecMoveDrawing(mine, drawing) != 1 || page < 1 || page > 8) return -1;
    w->drawings.push_back(mine);
    Painted* out = &w->painted[page - 1];
    w->painters.emplace_back([mine, out] { *out = Paint(mine); });
    return 1;
  };
  ASSERT_EQ(fltWalkPages(file.c_str(), 1, nullptr, take, &walk), 1);
  for (std::thread& t : walk.painters) t.join();
  ASSERT_EQ(walk.drawings.size(), 3u);
  for (size_t page = 1; page <= 3; ++page) {
    LoadedDrawing alone;
    ASSERT_EQ(LoadIntoDrawing(file, static_cast<int>(page), &alone.drawing), 1);
    EXPECT_EQ(walk.painted[page - 1].result, 1);
    EXPECT_EQ(walk.painted[page - 1].sum, Paint(&alone.drawing).sum) << "page " << page;
  }
  for (VecDrawing* d : walk.drawings) {
    VecFreeDrawing(d);
    delete d;
  }
}

}  // namespace
