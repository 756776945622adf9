#include "cli/RgbImage.h"

#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

RgbImage::~RgbImage() {
  if (surface) cairo_surface_destroy(surface);
}

bool RgbImage::Create(int imageWidth, int imageHeight) {
  if (surface) cairo_surface_destroy(surface);
  surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, imageWidth, imageHeight);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    surface = nullptr;
    return false;
  }
  width = imageWidth;
  height = imageHeight;
  cairo_surface_flush(surface);
  for (int y = 0; y < height; ++y) {
    uint32_t* row = Row(y);
    for (int x = 0; x < width; ++x) row[x] = 0xFFFFFF;
  }
  cairo_surface_mark_dirty(surface);
  return true;
}

uint32_t* RgbImage::Row(int y) {
  unsigned char* data = cairo_image_surface_get_data(surface);
  return reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) *
                                                cairo_image_surface_get_stride(surface));
}

const uint32_t* RgbImage::Row(int y) const { return const_cast<RgbImage*>(this)->Row(y); }

namespace {

int Grey(uint32_t pixel) {
  const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return (299 * r + 587 * g + 114 * b + 500) / 1000;
}

// Binary PPM (P6), PGM (P5) or PBM (P4; ink where the grey is below half).
std::string WritePnm(const RgbImage& image, ImageFormat format, const char* fileName) {
  std::FILE* out = std::fopen(fileName, "wb");
  if (!out) return std::strerror(errno);
  const char* magic = format == ImageFormat::kPpm ? "P6" : format == ImageFormat::kPgm ? "P5" : "P4";
  if (format == ImageFormat::kPbm) {
    std::fprintf(out, "%s\n%d %d\n", magic, image.width, image.height);
  } else {
    std::fprintf(out, "%s\n%d %d\n255\n", magic, image.width, image.height);
  }
  std::vector<uint8_t> line;
  for (int y = 0; y < image.height; ++y) {
    const uint32_t* row = image.Row(y);
    line.clear();
    if (format == ImageFormat::kPpm) {
      for (int x = 0; x < image.width; ++x) {
        line.push_back((row[x] >> 16) & 0xFF);
        line.push_back((row[x] >> 8) & 0xFF);
        line.push_back(row[x] & 0xFF);
      }
    } else if (format == ImageFormat::kPgm) {
      for (int x = 0; x < image.width; ++x) line.push_back(static_cast<uint8_t>(Grey(row[x])));
    } else {
      line.assign((image.width + 7) / 8, 0);
      for (int x = 0; x < image.width; ++x) {
        if (Grey(row[x]) < 128) line[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      }
    }
    std::fwrite(line.data(), 1, line.size(), out);
  }
  const bool failed = std::ferror(out) != 0;
  if (std::fclose(out) != 0 || failed) return "write error";
  return "";
}

}  // namespace

std::string WriteImage(const RgbImage& image, ImageFormat format, const char* fileName) {
  if (format != ImageFormat::kPng) return WritePnm(image, format, fileName);
  cairo_surface_flush(image.surface);
  const cairo_status_t status = cairo_surface_write_to_png(image.surface, fileName);
  if (status != CAIRO_STATUS_SUCCESS) return cairo_status_to_string(status);
  return "";
}
