// A rendered page held whole: R, G, B bytes per pixel, top row first, for
// hosts that want the pixels rather than a file (the Python module).
#pragma once

#include <cstdint>
#include <memory>

struct RgbImage {
  int width = 0;
  int height = 0;
  std::unique_ptr<uint8_t[]> pixels;

  // Image of the given size, its pixels not set; false when it cannot be
  // allocated.
  bool Create(int imageWidth, int imageHeight);
  uint8_t* Row(int y) { return pixels.get() + static_cast<size_t>(y) * width * 3; }
  const uint8_t* Row(int y) const { return pixels.get() + static_cast<size_t>(y) * width * 3; }
};
