// An interpreter reset as a load starts, on a Letter page, for driving the
// raster and area-fill handlers directly with hand-made parameter lists.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/kernel/Kernel.h"
#include "DrawingDump.h"
#include "host/vector/Vector.h"
#include "pcl/PclInterpreter.h"
#include "raster/Raster.h"
#include "raster/RasterImage.h"

struct RasterFixture {
  PclInterpreter* state;
  VecDrawing drawing;
  std::vector<PclParam> params;
  std::vector<std::string> payloads;  // kept alive while params point at them

  RasterFixture() {
    state = static_cast<PclInterpreter*>(KernelAlloc(sizeof(PclInterpreter)));
    std::memset(state, 0, sizeof(PclInterpreter));
    std::memset(&drawing, 0, sizeof drawing);
    VecInitDrawing(&drawing);
    state->drawing = &drawing;
    ResetForLoad(state);
    state->requestedPage = 1;
    // ESC & l 2 A: the expectations are in a Letter page's dots.
    Params({{'a', 2}});
    EXPECT_EQ(PageSetupCommand(state, nullptr), 1);
    Params({});
  }
  ~RasterFixture() {
    ReleaseRasterData(state);
    ReleasePatterns(state);
    for (PageObjectNode* node = state->pageObjectsHead; node;) {
      PageObjectNode* next = node->next;
      KernelFree(node);
      node = next;
    }
    VecFreeDrawing(&drawing);
    KernelFree(state);
  }
  RasterFixture(const RasterFixture&) = delete;
  RasterFixture& operator=(const RasterFixture&) = delete;

  // Sets the parameter list: letters with values; `payload` goes to the
  // letter written as upper case 'W' (its value becomes the payload length).
  void Params(std::initializer_list<std::pair<char, double>> list, const std::string& payload = "") {
    params.clear();
    payloads.clear();
    payloads.push_back(payload);
    for (auto [letter, value] : list) {
      PclParam p{};
      p.letter = static_cast<uint8_t>(letter | 0x20);
      p.value = value;
      if (letter == 'W') {
        p.value = static_cast<double>(payloads.back().size());
        p.data = reinterpret_cast<uint8_t*>(payloads.back().data());
      }
      params.push_back(p);
    }
    state->params = params.data();
    state->paramCount = static_cast<int32_t>(params.size());
    state->paramCapacity = state->paramCount;
  }

  // ESC * b # W with the given payload.
  int Transfer(const std::string& payload) {
    Params({{'W', 0}}, payload);
    return RasterTransferCommand(state, nullptr);
  }
  int Method(int method) {
    Params({{'m', double(method)}});
    return RasterTransferCommand(state, nullptr);
  }

  int32_t Stride() const { return state->raster.rowStride; }
  int32_t RowsStored() const {
    return Stride() ? state->raster.rasterDataLength / Stride() : 0;
  }
  std::vector<uint8_t> Row(int32_t index) const {
    const uint8_t* row = state->raster.rasterData + size_t(index) * Stride();
    return std::vector<uint8_t>(row, row + Stride());
  }
};

// The raster objects of a drawing with their pixels (1 = black).
struct RasterSeen {
  DumpedPoint corner, opposite;  // plain doubles: PointRecord is packed
  int width, height;
  uint32_t palette[2];
  std::vector<std::vector<int>> pixels;  // [y][x], y = 0 the top row
};

inline std::vector<RasterSeen> RastersOf(VecDrawing* drawing) {
  std::vector<RasterSeen> seen;
  VecEnumObjects(
      drawing,
      [](VecDrawing*, const ObjectHeader* header, void* user) -> int {
        if (header->kind != kKindRaster) return 1;
        const auto* raster = reinterpret_cast<const RasterObject*>(header);
        const BitmapRecord& bmp = raster->bitmap;
        RasterSeen r{{raster->corner.x, raster->corner.y},
                     {raster->opposite.x, raster->opposite.y},
                     bmp.width, bmp.height,
                     {bmp.palette[0], bmp.palette[1]}, {}};
        for (int y = 0; y < bmp.height; ++y) {
          std::vector<int> row(bmp.width);
          for (int x = 0; x < bmp.width; ++x) row[x] = KernelGetPixel(&bmp, x, y) == 0;
          r.pixels.push_back(row);
        }
        static_cast<std::vector<RasterSeen>*>(user)->push_back(r);
        return 1;
      },
      &seen, 0);
  return seen;
}

// Bytes from a string literal with embedded zeros: Bytes("\x01\x00"s).
inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
