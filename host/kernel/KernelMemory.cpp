// Memory of the kernel library, with a failure hook for tests.
#include <cstdlib>

#include "host/kernel/Kernel.h"

namespace {
thread_local long failCountdown = 0;
thread_local long allocationCount = 0;
thread_local long liveBlocks = 0;

bool ShouldFail() {
  ++allocationCount;
  if (failCountdown > 0 && --failCountdown == 0) return true;
  return false;
}
}  // namespace

void KernelFailAllocationAfter(long n) { failCountdown = n; }
long KernelAllocationCount() { return allocationCount; }
long KernelLiveBlocks() { return liveBlocks; }

void* KernelAlloc(size_t size) {
  if (ShouldFail()) return nullptr;
  void* block = std::malloc(size ? size : 1);
  if (block) ++liveBlocks;
  return block;
}

void* KernelRealloc(void* block, size_t size) {
  if (!block) return KernelAlloc(size);
  if (ShouldFail()) return nullptr;
  return std::realloc(block, size ? size : 1);
}

void KernelFree(void* block) {
  if (!block) return;
  --liveBlocks;
  std::free(block);
}
