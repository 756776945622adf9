#include "cli/RgbImage.h"

#include <cairo.h>
#include <png.h>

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

// True when every pixel is a shade of grey: most printed pages are, and a
// grey PNG is a third of the data to compress.
bool IsGrey(const RgbImage& image) {
  for (int y = 0; y < image.height; ++y) {
    const uint32_t* row = image.Row(y);
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = row[x];
      if (((p >> 16) & 0xFF) != (p & 0xFF) || ((p >> 8) & 0xFF) != (p & 0xFF)) return false;
    }
  }
  return true;
}

// Compressing dominates the time of a PNG page; a low zlib level with the
// Sub filter keeps files small for pages of text, lines and halftones at a
// fraction of the default's cost.
std::string WritePng(const RgbImage& image, const char* fileName) {
  std::FILE* out = std::fopen(fileName, "wb");
  if (!out) return std::strerror(errno);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(out);
    return "out of memory";
  }
  std::vector<uint8_t> line;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return "write error";
  }
  const bool grey = IsGrey(image);
  png_init_io(png, out);
  png_set_IHDR(png, info, image.width, image.height, 8, grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  line.resize(static_cast<size_t>(image.width) * (grey ? 1 : 3));
  for (int y = 0; y < image.height; ++y) {
    const uint32_t* row = image.Row(y);
    if (grey) {
      for (int x = 0; x < image.width; ++x) line[x] = static_cast<uint8_t>(row[x] & 0xFF);
    } else {
      for (int x = 0; x < image.width; ++x) {
        line[3 * x] = (row[x] >> 16) & 0xFF;
        line[3 * x + 1] = (row[x] >> 8) & 0xFF;
        line[3 * x + 2] = row[x] & 0xFF;
      }
    }
    png_write_row(png, line.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  const bool failed = std::ferror(out) != 0;
  if (std::fclose(out) != 0 || failed) return "write error";
  return "";
}

}  // namespace

std::string WriteImage(const RgbImage& image, ImageFormat format, const char* fileName) {
  cairo_surface_flush(image.surface);
  if (format != ImageFormat::kPng) return WritePnm(image, format, fileName);
  return WritePng(image, fileName);
}
