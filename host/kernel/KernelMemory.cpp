// Memory of the kernel library, with a failure hook for tests.
#include <malloc.h>

#include <cstdlib>

#include "host/kernel/Kernel.h"

namespace {
// Wraps malloc with per-thread counters and a countdown that makes a chosen allocation fail. Sizes
// come from malloc_usable_size, so byte totals can exceed what callers requested.
thread_local long failCountdown = 0;
thread_local long allocationCount = 0;
thread_local long liveBlocks = 0;
thread_local size_t liveBytes = 0;
thread_local size_t peakBytes = 0;

void Gained(void* block) {
  liveBytes += malloc_usable_size(block);
  if (liveBytes > peakBytes) peakBytes = liveBytes;
}
void Lost(void* block) {
  const size_t size = malloc_usable_size(block);
  // Stops at zero, because a block allocated on another thread was never added to this thread's
  // total.
  liveBytes = size < liveBytes ? liveBytes - size : 0;
}

bool ShouldFail() {
  ++allocationCount;
  // With n = 2 the first call passes and the second fails; the countdown then rests at 0, which is
  // off.
  if (failCountdown > 0 && --failCountdown == 0) return true;
  return false;
}
}  // namespace

void KernelFailAllocationAfter(long n) { failCountdown = n; }
long KernelAllocationCount() { return allocationCount; }
long KernelLiveBlocks() { return liveBlocks; }
size_t KernelPeakBytes() { return peakBytes; }
void KernelResetPeakBytes() { peakBytes = liveBytes; }

void* KernelAlloc(size_t size) {
  if (ShouldFail()) return nullptr;
  void* block = std::malloc(size ? size : 1);
  if (block) {
    ++liveBlocks;
    Gained(block);
  }
  return block;
}

void* KernelRealloc(void* block, size_t size) {
  if (!block) return KernelAlloc(size);
  if (ShouldFail()) return nullptr;
  // Measured beforehand, as realloc may release the old block.
  const size_t before = malloc_usable_size(block);
  void* grown = std::realloc(block, size ? size : 1);
  if (grown) {
    liveBytes = before < liveBytes ? liveBytes - before : 0;
    Gained(grown);
  }
  return grown;
}

void KernelFree(void* block) {
  if (!block) return;
  --liveBlocks;
  Lost(block);
  std::free(block);
}
