// Reading a stream byte by byte, as the interpreter does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "host/kernel/Kernel.h"
#include "pcl/InputStream.h"

namespace {

// Writes whole 64 KiB blocks, so a size between multiples is rounded up; the 16 MiB used here is
// exactly 256 blocks.
std::string MakeFile(size_t size) {
  std::string path = "/tmp/pclfilter-bench-input.bin";
  FILE* f = std::fopen(path.c_str(), "wb");
  std::string block(1 << 16, 'x');
  for (size_t done = 0; done < size; done += block.size()) std::fwrite(block.data(), 1, block.size(), f);
  std::fclose(f);
  return path;
}

void BM_ReadByte(benchmark::State& state) {
  const size_t size = 16 << 20;
  const std::string path = MakeFile(size);
  for (auto _ : state) {
    // Opening anew starts each pass at the first byte. The open and close are timed too, but are
    // spread over 16 MiB of reads.
    const int h = KernelOpenFile(path.c_str(), kOpenBinary, 0x100);
    InputStream stream;
    OpenInputStream(&stream, h);
    uint8_t byte = 0;
    unsigned sum = 0;
    while (ReadByte(&stream, &byte) == 1) sum += byte;
    // Using the sum keeps the optimiser from dropping the loop.
    benchmark::DoNotOptimize(sum);
    KernelCloseFile(h);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadByte)->Unit(benchmark::kMillisecond);

}  // namespace
