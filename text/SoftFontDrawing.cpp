// A text run drawn glyph by glyph from the current downloaded font, each
// glyph a raster object at the cursor.
#include <cmath>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "host/vector/Vector.h"
#include "pcl/PageSink.h"
#include "pcl/PclInterpreter.h"
#include "text/SoftFonts.h"
#include "text/Text.h"

namespace {

// Glyph pixels are taken at the resolution of the unit of measure.
struct GlyphScale {
  double units;     // PCL units per dot (1 when the state holds no usable scale)
  int32_t whole;    // the same truncated: vertical offsets divide by it
};

GlyphScale CurrentScale(const PclInterpreter* state) {
  double units = std::isfinite(state->unitScale) && state->unitScale > 0 ? state->unitScale : 1.0;
  return {units, ToInt32(units)};
}

// Vertical offsets divide by the truncated scale; below one unit per dot
// (a unit of measure under 300 per inch) that would be 0, so the exact scale
// is used instead.
int32_t VerticalDots(int32_t pixels, const GlyphScale& scale) {
  if (scale.whole >= 1) return pixels / scale.whole;
  return ToInt32(pixels / scale.units);
}

SoftGlyph* FindGlyph(SoftFont* font, uint8_t code) {
  for (SoftGlyph* glyph = font->firstGlyph; glyph; glyph = glyph->next)
    if (glyph->code == code) return glyph;
  return nullptr;
}

// 1 placed (or, off the requested page, would be), 0 not placed, -1 out of
// memory.
int PlaceGlyph(PclInterpreter* state, const SoftGlyph& glyph, double extraOffset,
               const GlyphScale& scale) {
  if (!OfferToPage(state)) return kOk;
  if (EnsurePclLayer(state) != 1) return 0;
  RasterObject object;
  std::memset(&object, 0, sizeof(object));
  VecInitObject(&object);
  object.header.size = sizeof(RasterObject);
  object.header.kind = kKindRaster;
  object.corner.x = state->cursorX + glyph.leftOffset + extraOffset;
  object.corner.y = state->pageHeightDots - (state->cursorY + VerticalDots(glyph.descent, scale));
  object.opposite.x = object.corner.x + glyph.bitmap.width / scale.units;
  object.opposite.y = state->pageHeightDots -
                      (state->cursorY - VerticalDots(glyph.bitmap.height - glyph.descent, scale));
  object.bitmap = glyph.bitmap;
  object.bitmap.palette[1] = state->colour.foreground;  // set pixels in the text's colour
  VecObjectRef reference;
  const int added = AddToPage(state, kKindRaster, &object, 0, &reference);
  if (added == kNoMemory) return kNoMemory;
  return added == kOk ? kOk : 0;
}

}  // namespace

// Runs on every page so that the page is marked and the cursor moves alike
// whichever page is requested; objects are made on the requested page only.
int DrawSoftFontGlyphs(PclInterpreter* state, uint8_t* segment, int32_t length) {
  if (length <= 0) return 2;
  const FontHeaderEntry* header = FindFontHeader(state, state->text.currentFontId);
  int32_t spaceWidth = header ? header->logFont.lfWidth : 0;
  GlyphScale scale = CurrentScale(state);
  double extraOffset = 0;
  bool drawn = false;
  for (int32_t i = 0; i < length && segment[i] != 0; ++i) {
    SoftFont* font = state->text.softFont.currentSoftFont;
    if (!font) break;
    SoftGlyph* glyph = FindGlyph(font, segment[i]);
    if (glyph) {
      if (glyph->hasBitmap && glyph->bitmap.width > 0 && glyph->bitmap.height > 0) {
        int placed = PlaceGlyph(state, *glyph, extraOffset, scale);
        if (placed < 0) return kNoMemory;
        if (placed == 0) continue;
        drawn = true;
        if (glyph->deltaX != 0) {
          state->cursorX += glyph->deltaX / (scale.units * 4);
        } else {
          extraOffset += std::trunc(glyph->bitmap.width / scale.units) + glyph->leftOffset;
        }
      } else if (glyph->deltaX != 0) {
        // A blank character (a space, typically) still advances.
        state->cursorX += glyph->deltaX / (scale.units * 4);
      }
      continue;
    }
    // No glyph: a few box-drawing bytes become their ASCII look-alikes for
    // the fallback text object.
    switch (segment[i]) {
      case 0xB3:
        segment[i] = 0x7C;
        break;
      case 0xC4:
        segment[i] = 0x5F;
        break;
      case 0x27:
        extraOffset = 45;
        break;
      case 0x20:
        state->cursorX += spaceWidth / 2;
        break;
      default:
        break;
    }
  }
  return drawn ? 1 : 2;
}

int DrawSoftFontText(PclInterpreter* state, const uint8_t* segment, int32_t length) {
  if (length <= 0) return 2;
  auto* copy = static_cast<uint8_t*>(KernelAlloc(static_cast<size_t>(length)));
  if (!copy) return kNoMemory;
  std::memcpy(copy, segment, length);
  int result = DrawSoftFontGlyphs(state, copy, length);
  KernelFree(copy);
  return result;
}
