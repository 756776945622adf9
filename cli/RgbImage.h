// A rendered page: R, G, B bytes per pixel, top row first, that the row
// callback fills and the writers read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct RgbImage {
  int width = 0;
  int height = 0;
  std::unique_ptr<uint8_t[]> pixels;

  // White image of the given size; false when it cannot be allocated.
  bool Create(int imageWidth, int imageHeight);
  uint8_t* Row(int y) { return pixels.get() + static_cast<size_t>(y) * width * 3; }
  const uint8_t* Row(int y) const { return pixels.get() + static_cast<size_t>(y) * width * 3; }
};

// Image file formats the tool writes from pixels.
enum class ImageFormat { kPng, kPpm, kPgm, kPbm };

// Writes `image` to `fileName`; "" on success, else the reason.
std::string WriteImage(const RgbImage& image, ImageFormat format, const char* fileName);
