// The raster row decoders on rows shaped like a 600-dpi page's.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "raster/RasterDecode.h"

namespace {

constexpr int kRowBytes = 620;  // 4960 pixels

// Up to eight stretches of 1 to 60 bytes on a blank row, about two thirds of their bytes solid
// 0xFF. This gives the encoders blank gaps, repeats and literal bytes to work on; the seed makes
// it repeatable.
std::vector<uint8_t> DrawingLikeRow(unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> row(kRowBytes, 0);
  for (int k = 0; k < 8; ++k) {
    const int a = static_cast<int>(rng() % kRowBytes);
    // A stretch that starts near the right edge is cut at the row's end.
    const int b = std::min(kRowBytes, a + static_cast<int>(rng() % 60) + 1);
    for (int x = a; x < b; ++x) row[x] = (rng() % 3) ? 0xFF : static_cast<uint8_t>(rng());
  }
  return row;
}

// Emits pairs of repeat count less one and value: AA AA AA BB becomes 02 AA 00 BB. The limit of
// 255 lets one pair cover 256 bytes.
std::vector<uint8_t> RunLength(const std::vector<uint8_t>& row) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < row.size();) {
    size_t j = i;
    while (j + 1 < row.size() && row[j + 1] == row[i] && j - i < 255) ++j;
    out.push_back(static_cast<uint8_t>(j - i));
    out.push_back(row[i]);
    i = j + 1;
  }
  return out;
}

std::vector<uint8_t> PackBits(const std::vector<uint8_t>& row) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < row.size();) {
    size_t j = i;
    while (j + 1 < row.size() && row[j + 1] == row[i] && j - i < 127) ++j;
    if (j > i) {
      // A repeat of n bytes, 2 to 128, has control byte 257 - n: three equal bytes give 254.
      out.push_back(static_cast<uint8_t>(257 - (j - i + 1)));
      out.push_back(row[i]);
      i = j + 1;
      continue;
    }
    while (j + 1 < row.size() && row[j + 1] != row[j] && j - i < 127) ++j;
    // A literal run has its length less one as control byte. The scan stops on the first byte of a
    // repeat and takes it along: AA BB CC CC becomes 02 AA BB CC, then 00 CC.
    out.push_back(static_cast<uint8_t>(j - i));
    out.insert(out.end(), row.begin() + i, row.begin() + j + 1);
    i = j + 1;
  }
  return out;
}

// Delta row against a row that differs in a few places.
std::vector<uint8_t> DeltaRow(const std::vector<uint8_t>& seed, const std::vector<uint8_t>& row) {
  std::vector<uint8_t> out;
  int last = 0;
  for (int i = 0; i < kRowBytes;) {
    if (seed[i] == row[i]) {
      ++i;
      continue;
    }
    int j = i;
    while (j < kRowBytes && j - i < 8 && seed[j] != row[j]) ++j;
    // Offsets count unchanged bytes since the end of the previous replacement, not from the start
    // of the row.
    int offset = i - last;
    const int count = j - i;
    // The top three bits hold the count less one, hence at most eight bytes per command; the low
    // five hold the offset. Three bytes after a gap of 5 give 0x45.
    out.push_back(static_cast<uint8_t>(((count - 1) << 5) | std::min(offset, 31)));
    // 31 in the low bits announces more offset bytes, so a gap of exactly 31 still needs a zero
    // after it. A gap of 300 leaves 269, sent as 255 and 14; a byte below 255 ends the offset.
    if (offset >= 31) {
      offset -= 31;
      while (offset >= 255) out.push_back(255), offset -= 255;
      out.push_back(static_cast<uint8_t>(offset));
    }
    out.insert(out.end(), row.begin() + i, row.begin() + j);
    last = j;
    i = j;
  }
  return out;
}

using Decoder = int32_t (*)(const uint8_t*, int32_t, uint8_t*, int32_t);

void Run(benchmark::State& state, Decoder decode, const std::vector<uint8_t>& data,
         const std::vector<uint8_t>& seed) {
  std::vector<uint8_t> row(kRowBytes);
  for (auto _ : state) {
    // Delta row decoding changes the row in place, so the seed is restored before each pass; that
    // copy is timed for all the decoders.
    row = seed;
    benchmark::DoNotOptimize(decode(data.data(), static_cast<int32_t>(data.size()), row.data(), kRowBytes));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRowBytes);
}

const std::vector<uint8_t> kRow = DrawingLikeRow(1);
const std::vector<uint8_t> kZeros(kRowBytes, 0);

void BM_Unencoded(benchmark::State& s) { Run(s, DecodeUnencoded, kRow, kZeros); }
void BM_RunLength(benchmark::State& s) { Run(s, DecodeRunLength, RunLength(kRow), kZeros); }
void BM_PackBits(benchmark::State& s) { Run(s, DecodePackBits, PackBits(kRow), kZeros); }
void BM_DeltaRow(benchmark::State& s) {
  const std::vector<uint8_t> next = DrawingLikeRow(2);
  // The seed row must be the one the delta was built against, here kRow.
  Run(s, DecodeDeltaRow, DeltaRow(kRow, next), kRow);
}
BENCHMARK(BM_Unencoded);
BENCHMARK(BM_RunLength);
BENCHMARK(BM_PackBits);
BENCHMARK(BM_DeltaRow);

}  // namespace
