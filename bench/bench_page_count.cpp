// Page counting (fltInfo with all pages counted) of a large raster job, set
// against reading the same bytes: the interpreter should stay close to the
// cost of moving the bytes, not pay per byte for calls.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "filter/pclfilter.h"
#include "host/kernel/Kernel.h"

namespace {

const char* kPath = "/tmp/pclfilter-bench-pages.pcl";

// 20 Letter pages, each 3300 rows of 300 bytes sent uncompressed (ESC * b W),
// ended by form feeds: about 20 MB.
size_t MakeRasterJob() {
  FILE* f = std::fopen(kPath, "wb");
  std::string header = "\x1b%-12345X@PJL ENTER LANGUAGE = PCL\r\n\x1b" "E\x1b&l2A\x1b*t300R";
  std::fwrite(header.data(), 1, header.size(), f);
  size_t size = header.size();
  std::string row = "\x1b*b300W" + std::string(300, '\x5a');
  for (int page = 0; page < 20; ++page) {
    const std::string start = "\x1b*p0x0Y\x1b*r1A";
    std::fwrite(start.data(), 1, start.size(), f);
    size += start.size();
    for (int r = 0; r < 3300; ++r) std::fwrite(row.data(), 1, row.size(), f);
    size += 3300 * row.size();
    const std::string end = "\x1b*rB\f";
    std::fwrite(end.data(), 1, end.size(), f);
    size += end.size();
  }
  std::fclose(f);
  return size;
}

// state.range(0): the option flags, with kOptionPageBoxOnly as `info` counts
// (no page built, every row's data passed over).
void BM_CountPagesOfRasterJob(benchmark::State& state) {
  const size_t size = MakeRasterJob();
  for (auto _ : state) {
    const int file = KernelOpenFile(kPath, kOpenBinary, 0x100);
    auto request = std::make_unique<InfoRequest>();
    auto options = std::make_unique<LoadOptions>();
    std::memset(request.get(), 0, sizeof(InfoRequest));
    std::memset(options.get(), 0, sizeof(LoadOptions));
    FileInfo info{};
    options->optionFlags = static_cast<int32_t>(state.range(0));
    request->fileHandle = file;
    request->fileInfo = &info;
    request->loadOptions = options.get();
    request->pageNumber = 1;
    if (fltInfo(request.get()) != 1 || info.pageCount != 20) state.SkipWithError("wrong count");
    KernelCloseFile(file);
    fltFreeData(options->cachedDrawing, 0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_CountPagesOfRasterJob)
    ->Arg(kOptionCountAllPages)
    ->Arg(kOptionCountAllPages | kOptionPageBoxOnly)
    ->Unit(benchmark::kMillisecond);

// The floor: the same file read in blocks.
void BM_ReadRasterJob(benchmark::State& state) {
  const size_t size = MakeRasterJob();
  std::string buffer(1 << 16, '\0');
  for (auto _ : state) {
    const int file = KernelOpenFile(kPath, kOpenBinary, 0x100);
    unsigned sum = 0;
    for (int n; (n = KernelReadFile(file, buffer.data(), static_cast<int>(buffer.size()))) > 0;)
      sum += static_cast<unsigned char>(buffer[n - 1]);
    benchmark::DoNotOptimize(sum);
    KernelCloseFile(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_ReadRasterJob)->Unit(benchmark::kMillisecond);

}  // namespace
