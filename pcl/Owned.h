// Owners of what the host hands out, given back at scope end unless
// released: kernel blocks, and pattern bitmaps (host/win handles).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/kernel/Kernel.h"
#include "host/win/Win.h"

struct KernelFreeDeleter {
  void operator()(void* block) const { KernelFree(block); }
};
// A KernelAlloc block.
template <typename T>
using KernelBlock = std::unique_ptr<T, KernelFreeDeleter>;

template <typename T>
KernelBlock<T> AllocKernelBlock(size_t bytes) {
  return KernelBlock<T>(static_cast<T*>(KernelAlloc(bytes)));
}

// A pattern bitmap handle; 0 holds nothing.
class PatternBitmap {
 public:
  explicit PatternBitmap(uint32_t handle) : handle_(handle) {}
  ~PatternBitmap() {
    if (handle_) DeleteObject(handle_);
  }
  PatternBitmap(const PatternBitmap&) = delete;
  PatternBitmap& operator=(const PatternBitmap&) = delete;
  explicit operator bool() const { return handle_ != 0; }
  [[nodiscard]] uint32_t release() {
    const uint32_t handle = handle_;
    handle_ = 0;
    return handle;
  }

 private:
  uint32_t handle_;
};

// A bitmap record and the pixel data the kernel gave it. Made zeroed, so a
// record whose set-up failed is still safe to free.
struct KernelBitmapDeleter {
  void operator()(BitmapRecord* bitmap) const {
    KernelFreeBitmap(bitmap);
    KernelFree(bitmap);
  }
};
using KernelBitmap = std::unique_ptr<BitmapRecord, KernelBitmapDeleter>;

inline KernelBitmap AllocKernelBitmap() {
  auto* bitmap = static_cast<BitmapRecord*>(KernelAlloc(sizeof(BitmapRecord)));
  if (bitmap) *bitmap = BitmapRecord{};
  return KernelBitmap(bitmap);
}
