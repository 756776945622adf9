/*
 * Packs a raster row by measuring the run at each position: two or more equal bytes become a
 * control and value pair, otherwise a literal stretch is copied up to the next equal neighbours.
 */
#include "writers/RowEncoder.h"

#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/records/Result.h"

namespace {

constexpr int kLongestRun = 128;
constexpr int kLongestLiteral = 127;  // 128 only when it ends the row

int RunLength(const uint8_t* bytes, int count, int start) {
  int run = 1;
  while (start + run < count && run < kLongestRun && bytes[start + run] == bytes[start]) ++run;
  return run;
}

// Bytes that differ from their successor; the row's last byte is always taken.
int LiteralLength(const uint8_t* bytes, int count, int start) {
  int length = 0;
  for (int j = start; j < count; ++j) {
    if (j == count - 1) return length + 1;
    if (bytes[j] == bytes[j + 1] || length == kLongestLiteral) break;
    ++length;
  }
  return length;
}

}  // namespace

int EncodeRowMethod2(const uint8_t* bytes, int count, uint8_t** encoded, int* encodedLength) {
  *encoded = nullptr;
  *encodedLength = 0;
  if (count <= 0) return kOk;
  // Enough for the worst case: a run takes 2 bytes for at least 2, a literal of n takes n + 1, at
  // most 2n.
  auto* out = static_cast<uint8_t*>(KernelAlloc(2 * static_cast<size_t>(count) + 1));
  if (!out) return kNoMemory;
  int used = 0;
  for (int i = 0; i < count;) {
    const int run = RunLength(bytes, count, i);
    if (run >= 2) {
      // A run of 3 gives -2, stored as 254; 257 - 254 is 3 again.
      out[used++] = static_cast<uint8_t>(1 - run);
      out[used++] = bytes[i];
      i += run;
      continue;
    }
    // At least 1, as no run starts here, so the loop advances.
    const int literal = LiteralLength(bytes, count, i);
    out[used++] = static_cast<uint8_t>(literal - 1);
    std::memcpy(out + used, bytes + i, literal);
    used += literal;
    i += literal;
  }
  *encoded = out;
  *encodedLength = used;
  return kOk;
}
