// ESC ( s #W: a bitmap character descriptor for the current glyph.
//
// Descriptor (big-endian): 0 format (4), 1 continuation (0), 6-7 left offset,
// 8-9 top offset, 10-11 width, 12-13 height, 14-15 delta X (quarter dots),
// then the rows, ceil(width / 8) bytes each, top row first.
#include "host/kernel/Kernel.h"
#include "pcl/PclInterpreter.h"
#include "text/SoftFonts.h"
#include "text/Text.h"

namespace {

constexpr int32_t kDescriptorSize = 16;

// A glyph whose rows do not fit its width and height, or that has no area,
// is left without a bitmap.
void StoreGlyph(SoftGlyph* glyph, const uint8_t* data, int32_t length) {
  int32_t top = Signed16(data + 8);
  int32_t width = Unsigned16(data + 10);
  int32_t height = Unsigned16(data + 12);
  glyph->deltaX = Signed16(data + 14);
  glyph->descent = height - top;
  if (height == 0) return;  // keeps an earlier bitmap
  if (glyph->hasBitmap) KernelFreeBitmap(&glyph->bitmap);
  glyph->hasBitmap = 0;
  int32_t rowBytes = (width + 7) / 8;
  if (static_cast<int64_t>(rowBytes) * height != length - kDescriptorSize || width == 0) return;
  glyph->leftOffset = Signed16(data + 6);

  const uint32_t palette[2] = {0xFFFFFF, 0x000000};  // index 0 white, 1 black
  int32_t roundedWidth = (width + 7) & ~7;
  if (KernelCreateBitmap(&glyph->bitmap, kBitmapRecordSize, 1, roundedWidth, height, 1, 0, palette,
                         1, 0, 0) != 1) {
    KernelFreeBitmap(&glyph->bitmap);
    return;
  }
  // The bitmap starts cleared, so each row's padding to 32 bits stays zero.
  KernelAccessBitmap(&glyph->bitmap);
  const uint8_t* row = data + kDescriptorSize;
  for (int32_t y = 0; y < height; ++y, row += rowBytes)
    KernelPutBitmapRow(&glyph->bitmap, row, y, rowBytes);
  KernelReleaseBitmap(&glyph->bitmap);
  glyph->bitmap.width = width;
  glyph->hasBitmap = 1;
}

}  // namespace

int DownloadGlyph(PclInterpreter* state, InputStream* stream, int32_t length) {
  uint8_t* data = nullptr;
  int result = ReadPayload(stream, length, &data);
  if (result != 1) return result;
  // Only complete bitmap descriptors (format 4, no continuation) are kept.
  SoftFont* font = state->text.softFont.currentSoftFont;
  if (length >= kDescriptorSize && data[0] == 4 && data[1] == 0 && font && font->currentGlyph)
    StoreGlyph(font->currentGlyph, data, length);
  KernelFree(data);
  return 1;
}
