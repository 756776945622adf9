// ESC ) s #W: a font header becomes the LOGFONTW of its font ID.
//
// Header fields used (big-endian): 2 format, 8-9 cell width (dots),
// 18-19 height (quarter dots), 48 on the font name; format 20 gives its
// resolution at 64-65.
#include <cmath>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "pcl/PclInterpreter.h"
#include "text/SoftFonts.h"
#include "text/Text.h"

namespace {

constexpr int32_t kMinimumHeader = 20;  // up to and including the height field
constexpr int32_t kNameOffset = 48;
constexpr int32_t kMaxNameBytes = 62;   // leaves the face name's last unit zero

bool IsScalable(uint8_t format) { return format == 10 || format == 11 || format == 15; }

// Dots of the drawing (300 per inch). Scalable headers carry no usable height
// (0: the point size decides). Bitmap fonts are taken at the resolution their
// glyphs are placed with: format 20 states it, others follow the unit of
// measure, as the glyph bitmaps do.
int32_t HeaderHeight(const PclInterpreter* state, const uint8_t* data, int32_t length) {
  uint8_t format = data[2];
  if (IsScalable(format)) return 0;
  double dots = Unsigned16(data + 18) / 4.0;
  if (format == 20 && length >= 66 && Unsigned16(data + 64) > 0) {
    dots = dots * 300.0 / Unsigned16(data + 64);
  } else if (std::isfinite(state->unitScale) && state->unitScale > 0) {
    dots /= state->unitScale;
  }
  return RoundToInt32(dots);
}

void BuildHeaderFont(const PclInterpreter* state, const uint8_t* data, int32_t length,
                     LOGFONTW* font) {
  std::memset(font, 0, sizeof(*font));
  font->lfHeight = HeaderHeight(state, data, length);
  uint8_t format = data[2];
  if (!IsScalable(format) && format != 20) font->lfWidth = Unsigned16(data + 8);
  // The name goes in as single bytes, not as UTF-16.
  auto* name = reinterpret_cast<uint8_t*>(font->lfFaceName);
  for (int32_t i = 0; i < kMaxNameBytes && kNameOffset + i < length; ++i) {
    uint8_t byte = data[kNameOffset + i];
    if (byte == 0) break;
    name[i] = byte;
  }
}

int StoreHeader(PclInterpreter* state, const LOGFONTW& font) {
  SoftFontState& fonts = state->text.softFont;
  for (int32_t i = 0; i < fonts.fontHeaderCount; ++i) {
    if (fonts.fontHeaders[i].fontId == state->text.currentFontId) {
      fonts.fontHeaders[i].logFont = font;
      return 1;
    }
  }
  size_t bytes = (static_cast<size_t>(fonts.fontHeaderCount) + 1) * sizeof(FontHeaderEntry);
  auto* grown = static_cast<FontHeaderEntry*>(KernelRealloc(fonts.fontHeaders, bytes));
  if (!grown) return kNoMemory;
  fonts.fontHeaders = grown;
  fonts.fontHeaders[fonts.fontHeaderCount].fontId = state->text.currentFontId;
  fonts.fontHeaders[fonts.fontHeaderCount].logFont = font;
  fonts.fontHeaderCount += 1;
  return 1;
}

}  // namespace

int DownloadFontHeader(PclInterpreter* state, InputStream* stream, int32_t length) {
  uint8_t* data = nullptr;
  int result = ReadPayload(stream, length, &data);
  if (result != 1) return result;
  // A header too short to hold its height is refused.
  if (length >= kMinimumHeader) {
    LOGFONTW font;
    BuildHeaderFont(state, data, length, &font);
    result = StoreHeader(state, font);
  }
  KernelFree(data);
  return result;
}
