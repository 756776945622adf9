#include "cli/ImageWriter.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "cli/Messages.h"
#include "cli/RgbImage.h"
#include "host/records/Result.h"
#include "host/vector/VecBands.h"
#include "host/vector/Vector.h"

namespace {

// A band's pixel: Cairo's RGB24, 0x??RRGGBB.
inline uint8_t Red(uint32_t p) { return static_cast<uint8_t>(p >> 16); }
inline uint8_t Green(uint32_t p) { return static_cast<uint8_t>(p >> 8); }
inline uint8_t Blue(uint32_t p) { return static_cast<uint8_t>(p); }
inline int Grey(uint32_t p) { return (299 * Red(p) + 587 * Green(p) + 114 * Blue(p) + 500) / 1000; }
inline bool IsGrey(uint32_t p) { return Red(p) == Green(p) && Green(p) == Blue(p); }

const uint32_t* BandRow(const uint8_t* pixels, int stride, int y) {
  return reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
}

// Bands of lines, fills and text about the size of a core's cache.
constexpr size_t kBandBytes = 1u << 20;

std::atomic<int> gBandThreads{1};

// What stays allocated from page to page: a band and a row.
struct Scratch {
  Scratch() { bands.bandBytes = kBandBytes; }
  VecBandBuffer bands;
  std::vector<uint8_t> line;
  ~Scratch() { VecFreeBandBuffer(&bands); }
};

// Scratch is lent to a page while it is painted, not kept by each thread:
// there are only as many as pages were ever painted at once, however many
// workers sit idle. A lock per page is not hot.
std::mutex gSpareLock;
std::vector<std::unique_ptr<Scratch>> gSpare;

class LentScratch {
 public:
  LentScratch() {
    {
      std::lock_guard<std::mutex> hold(gSpareLock);
      if (!gSpare.empty()) {
        scratch_ = std::move(gSpare.back());
        gSpare.pop_back();
      }
    }
    if (!scratch_) scratch_ = std::make_unique<Scratch>();
  }
  ~LentScratch() {
    std::lock_guard<std::mutex> hold(gSpareLock);
    try {
      gSpare.push_back(std::move(scratch_));
    } catch (...) {
      // No room in the list: the scratch goes with this page.
    }
  }
  LentScratch(const LentScratch&) = delete;
  LentScratch& operator=(const LentScratch&) = delete;
  Scratch* operator->() { return scratch_.get(); }

 private:
  std::unique_ptr<Scratch> scratch_;
};

// A sink's result that stops the paint: the grey PNG met a coloured pixel.
constexpr int kColourSeen = 2;
constexpr int kWriteFailed = 3;

struct PnmSink {
  std::FILE* out;
  ImageFormat format;
  int width;
  std::vector<uint8_t>* line;
};

// R, G, B bytes of a row. Printed pages are mostly white: four white pixels
// at a time are twelve 0xFF bytes.
void RgbRowPlain(const uint32_t* in, int width, uint8_t* out) {
  constexpr uint64_t kTwoWhite = 0x00FFFFFF00FFFFFFull;
  int x = 0;
  for (; x + 4 <= width; x += 4, out += 12) {
    uint64_t four[2];
    std::memcpy(four, in + x, sizeof(four));
    if ((four[0] & four[1] & kTwoWhite) == kTwoWhite) {
      std::memset(out, 0xFF, 12);
      continue;
    }
    for (int k = 0; k < 4; ++k) {
      out[3 * k] = Red(in[x + k]);
      out[3 * k + 1] = Green(in[x + k]);
      out[3 * k + 2] = Blue(in[x + k]);
    }
  }
  for (; x < width; ++x, out += 3) {
    out[0] = Red(in[x]);
    out[1] = Green(in[x]);
    out[2] = Blue(in[x]);
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels at a time by one byte shuffle; each store of sixteen bytes
// runs four past the twelve it fills, which the next store overwrites.
__attribute__((target("ssse3"))) void RgbRowShuffled(const uint32_t* in, int width, uint8_t* out) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  int x = 0;
  for (; x + 6 <= width; x += 4, out += 12) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(four, order));
  }
  RgbRowPlain(in + x, width - x, out);
}

const bool kShuffle = __builtin_cpu_supports("ssse3");
#endif

void RgbRow(const uint32_t* in, int width, uint8_t* out) {
#if defined(__x86_64__) || defined(__i386__)
  if (kShuffle) return RgbRowShuffled(in, width, out);
#endif
  RgbRowPlain(in, width, out);
}

size_t PnmRowBytes(ImageFormat format, int width) {
  if (format == ImageFormat::kPpm) return static_cast<size_t>(width) * 3;
  if (format == ImageFormat::kPgm) return static_cast<size_t>(width);
  return static_cast<size_t>(width + 7) / 8;
}

int PnmBand(int, int rows, const uint8_t* pixels, int stride, void* user) {
  auto* sink = static_cast<PnmSink*>(user);
  const int width = sink->width;
  std::vector<uint8_t>& line = *sink->line;
  line.resize(PnmRowBytes(sink->format, width));
  for (int y = 0; y < rows; ++y) {
    const uint32_t* in = BandRow(pixels, stride, y);
    uint8_t* out = line.data();
    if (sink->format == ImageFormat::kPpm) {
      RgbRow(in, width, out);
    } else if (sink->format == ImageFormat::kPgm) {
      for (int x = 0; x < width; ++x) out[x] = static_cast<uint8_t>(Grey(in[x]));
    } else {
      // Ink where the grey is below half.
      std::memset(out, 0, line.size());
      for (int x = 0; x < width; ++x) {
        if (Grey(in[x]) < 128) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      }
    }
    if (std::fwrite(out, 1, line.size(), sink->out) != line.size()) return kWriteFailed;
  }
  return 1;
}

// Binary PPM (P6), PGM (P5) or PBM (P4).
std::string WritePnm(VecDrawing* drawing, int width, int height, ImageFormat format,
                     const char* fileName) {
  std::FILE* out = std::fopen(fileName, "wb");
  if (!out) return std::strerror(errno);
  // Rows go out in writes of many rows.
  std::setvbuf(out, nullptr, _IOFBF, 256 << 10);
  const char* magic = format == ImageFormat::kPpm ? "P6" : format == ImageFormat::kPgm ? "P5" : "P4";
  if (format == ImageFormat::kPbm) {
    std::fprintf(out, "%s\n%d %d\n", magic, width, height);
  } else {
    std::fprintf(out, "%s\n%d %d\n255\n", magic, width, height);
  }
  LentScratch scratch;
  scratch->bands.threads = gBandThreads.load(std::memory_order_relaxed);
  PnmSink sink{out, format, width, &scratch->line};
  const int painted = VecPaintBands(drawing, width, height, &scratch->bands, PnmBand, &sink);
  const bool failed = std::ferror(out) != 0 || painted == kWriteFailed;
  if (std::fclose(out) != 0 || failed) return "write error";
  return painted == 1 ? "" : ResultWords(painted);
}

struct PngSink {
  png_structp png;
  bool grey;
  int width;
  std::vector<uint8_t>* line;
};

int PngBand(int, int rows, const uint8_t* pixels, int stride, void* user) {
  auto* sink = static_cast<PngSink*>(user);
  std::vector<uint8_t>& line = *sink->line;
  const int width = sink->width;
  line.resize(static_cast<size_t>(width) * (sink->grey ? 1 : 3));
  for (int y = 0; y < rows; ++y) {
    const uint32_t* in = BandRow(pixels, stride, y);
    if (sink->grey) {
      uint32_t colour = 0;
      for (int x = 0; x < width; ++x) {
        colour |= (in[x] ^ (in[x] >> 8)) & 0xFFFF;
        line[x] = Blue(in[x]);
      }
      if (colour) return kColourSeen;
    } else {
      RgbRow(in, width, line.data());
    }
    png_write_row(sink->png, line.data());
  }
  return 1;
}

// One attempt at the PNG: grey, or RGB. kColourSeen when a grey attempt met
// colour (the file is then rewritten as RGB).
int PaintPng(VecDrawing* drawing, int width, int height, bool grey, std::FILE* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return kNoMemory;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return kWriteFailed;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, width, height, 8, grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Compressing dominates the time of a PNG page; a low zlib level with the
  // Sub filter keeps files small for pages of text, lines and halftones at a
  // fraction of the default's cost.
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  LentScratch scratch;
  scratch->bands.threads = gBandThreads.load(std::memory_order_relaxed);
  PngSink sink{png, grey, width, &scratch->line};
  const int painted = VecPaintBands(drawing, width, height, &scratch->bands, PngBand, &sink);
  if (painted == 1) png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return painted;
}

std::string WritePng(VecDrawing* drawing, int width, int height, const char* fileName) {
  std::FILE* out = std::fopen(fileName, "wb");
  if (!out) return std::strerror(errno);
  // Most printed pages are grey, and a grey PNG is a third of the data to
  // compress; a page found to have colour is painted again as RGB.
  int painted = PaintPng(drawing, width, height, true, out);
  if (painted == kColourSeen) {
    std::fclose(out);
    out = std::fopen(fileName, "wb");
    if (!out) return std::strerror(errno);
    painted = PaintPng(drawing, width, height, false, out);
  }
  const bool failed = std::ferror(out) != 0 || painted == kWriteFailed;
  if (std::fclose(out) != 0 || failed) return "write error";
  return painted == 1 ? "" : ResultWords(painted);
}

}  // namespace

void SetBandThreads(int threads) { gBandThreads.store(std::max(threads, 1)); }

std::string PaintImageFile(VecDrawing* drawing, int width, int height, ImageFormat format,
                           const char* fileName) {
  if (format != ImageFormat::kPng) return WritePnm(drawing, width, height, format, fileName);
  return WritePng(drawing, width, height, fileName);
}

namespace {

int ImageBand(int top, int rows, const uint8_t* pixels, int stride, void* user) {
  auto* image = static_cast<RgbImage*>(user);
  for (int y = 0; y < rows; ++y) RgbRow(BandRow(pixels, stride, y), image->width, image->Row(top + y));
  return 1;
}

}  // namespace

size_t PaintImageBytes(VecDrawing* drawing, int width, int height) {
  // And a row, the encoder's state and the output buffer.
  return VecPaintBandsBytes(drawing, width, height, kBandBytes) + static_cast<size_t>(width) * 4 +
         (1u << 20);
}

int PaintRgbImage(VecDrawing* drawing, RgbImage* image) {
  LentScratch scratch;
  return VecPaintBands(drawing, image->width, image->height, &scratch->bands, ImageBand, image);
}
