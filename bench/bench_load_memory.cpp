// Memory of a host that loads many files in one process: jobs of text at a
// new point size each (10 to 70 points, on Letter at 300 dpi), loaded and
// rendered one after another. Reports the heap in use and the resident size
// after the first tenth of the loads and after all of them; the two should
// stay close, whatever the number of loads.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "filter/pclfilter.h"

namespace {

int32_t PCLF_STDCALL IgnoreRow(FileInfo*, BitmapRecord*, const uint8_t*, int32_t, int32_t,
                               int32_t, void*) {
  return 1;
}

double HeapMB() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1 << 20);
}

double ResidentMB() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * sysconf(_SC_PAGESIZE) / (1 << 20);
}

// Every printable character, ten to a line, at `points`.
std::string TextJob(double points) {
  char size[32];
  std::snprintf(size, sizeof(size), "%.2f", points);
  std::string job = "\x1b%-12345X\x1b" "E\x1b(0N\x1b(s1p" + std::string(size) + "v0s0b4148T";
  for (int c = 33; c < 127; ++c) {
    job += static_cast<char>(c);
    if (c % 10 == 2) job += "\r\n";
  }
  return job + "\f\x1b" "E";
}

void Load(const std::string& path) {
  LoadRequest request;
  FileInfo info;
  std::memset(&request, 0, sizeof(request));
  std::memset(&info, 0, sizeof(info));
  BitmapRecord target{};
  request.fileName = path.c_str();
  request.fileInfo = &info;
  request.targetBitmap = &target;
  request.renderWidth = 2550;
  request.renderHeight = 3300;
  request.rowCallback = IgnoreRow;
  request.pageNumber = 1;
  fltLoad(&request);
}

void LoadsOfTextAtManySizes(benchmark::State& run) {
  char path[] = "/tmp/pclfilter-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    run.SkipWithError("no temporary file");
    return;
  }
  close(fd);
  const int loads = static_cast<int>(run.range(0));
  double heapEarly = 0, residentEarly = 0;
  for (auto _ : run) {
    for (int i = 0; i < loads; ++i) {
      const std::string job = TextJob(10 + 60.0 * i / loads);
      FILE* f = std::fopen(path, "wb");
      if (!f) break;
      std::fwrite(job.data(), 1, job.size(), f);
      std::fclose(f);
      Load(path);
      if (i + 1 == loads / 10) heapEarly = HeapMB(), residentEarly = ResidentMB();
    }
  }
  std::remove(path);
  run.counters["heap_MB_early"] = heapEarly;
  run.counters["heap_MB_end"] = HeapMB();
  run.counters["rss_MB_early"] = residentEarly;
  run.counters["rss_MB_end"] = ResidentMB();
}

}  // namespace

BENCHMARK(LoadsOfTextAtManySizes)->Arg(600)->Iterations(1)->Unit(benchmark::kSecond);
