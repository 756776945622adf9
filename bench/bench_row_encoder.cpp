// The PCL writer's row encoder (compression method 2).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "host/kernel/Kernel.h"
#include "writers/RowEncoder.h"

namespace {

void BM_EncodeRowMethod2(benchmark::State& state) {
  std::mt19937 rng(4);
  std::vector<uint8_t> row(620, 0);
  for (int k = 0; k < 10; ++k) {
    // A start of at most 599 plus 15 bytes ends at index 613, inside the 620-byte row.
    const int a = static_cast<int>(rng() % 600);
    for (int x = a; x < a + 15; ++x) row[x] = static_cast<uint8_t>(rng());
  }
  for (auto _ : state) {
    // The encoder hands back a new buffer on every call, which the loop must free; that allocation
    // and release count in the measured time.
    uint8_t* encoded = nullptr;
    int length = 0;
    EncodeRowMethod2(row.data(), static_cast<int>(row.size()), &encoded, &length);
    benchmark::DoNotOptimize(length);
    KernelFree(encoded);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * row.size());
}
BENCHMARK(BM_EncodeRowMethod2);

}  // namespace
