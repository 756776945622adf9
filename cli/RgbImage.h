// A rendered page: a Cairo RGB24 image surface (one 0x00RRGGBB word per
// pixel, top row first) that the row callback fills and the writers read.
#pragma once

#include <cstdint>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

struct RgbImage {
  int width = 0;
  int height = 0;
  cairo_surface_t* surface = nullptr;

  RgbImage() = default;
  ~RgbImage();
  RgbImage(const RgbImage&) = delete;
  RgbImage& operator=(const RgbImage&) = delete;

  // White image of the given size; false when Cairo cannot allocate it.
  bool Create(int imageWidth, int imageHeight);
  uint32_t* Row(int y);
  const uint32_t* Row(int y) const;
};

// Image file formats the tool writes from pixels.
enum class ImageFormat { kPng, kPpm, kPgm, kPbm };

// Writes `image` to `fileName`; "" on success, else the reason.
std::string WriteImage(const RgbImage& image, ImageFormat format, const char* fileName);
