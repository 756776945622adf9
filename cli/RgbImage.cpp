#include "cli/RgbImage.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

bool RgbImage::Create(int imageWidth, int imageHeight) {
  pixels.reset();
  width = height = 0;
  if (imageWidth <= 0 || imageHeight <= 0) return false;
  const size_t bytes = static_cast<size_t>(imageWidth) * imageHeight * 3;
  pixels.reset(new (std::nothrow) uint8_t[bytes]);
  if (!pixels) return false;
  std::memset(pixels.get(), 0xFF, bytes);
  width = imageWidth;
  height = imageHeight;
  return true;
}

namespace {

int Grey(const uint8_t* rgb) { return (299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2] + 500) / 1000; }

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
    const uint8_t* row = image.Row(y);
    if (format == ImageFormat::kPpm) {
      std::fwrite(row, 1, static_cast<size_t>(image.width) * 3, out);
      continue;
    }
    line.clear();
    if (format == ImageFormat::kPgm) {
      for (int x = 0; x < image.width; ++x) line.push_back(static_cast<uint8_t>(Grey(row + 3 * x)));
    } else {
      line.assign((image.width + 7) / 8, 0);
      for (int x = 0; x < image.width; ++x) {
        if (Grey(row + 3 * x) < 128) line[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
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
    const uint8_t* p = image.Row(y);
    for (int x = 0; x < image.width; ++x, p += 3)
      if (p[0] != p[1] || p[1] != p[2]) return false;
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
  if (grey) line.resize(static_cast<size_t>(image.width));
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.Row(y);
    if (!grey) {
      png_write_row(png, row);
      continue;
    }
    for (int x = 0; x < image.width; ++x) line[x] = row[3 * x];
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
  if (format != ImageFormat::kPng) return WritePnm(image, format, fileName);
  return WritePng(image, fileName);
}
