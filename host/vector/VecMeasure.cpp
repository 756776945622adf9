// Text layout and measuring: glyphs from the font's unhinted reference size,
// scaled to the text's em, so measured and painted advances agree exactly.
#include <cmath>
#include <cstring>

#include "host/vector/VecText.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The code points of a UTF-16 text: lone surrogates become U+FFFD,
// noncharacters are left out.
template <typename Visit>
void ForEachCodePoint(const char16_t* text, size_t length, Visit visit) {
  for (size_t i = 0; i < length; ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    // Noncharacters (the 0xFFFF a symbol set gives a byte without a
    // character) take neither ink nor room; Cairo would refuse the whole text.
    if ((c & 0xFFFE) == 0xFFFE || (c >= 0xFDD0 && c <= 0xFDEF)) continue;
    if (!visit(c)) return;
  }
}

// UTF-16 to UTF-8 in a kernel block.
char* ToUtf8(const char16_t* text, size_t length, int* bytes) {
  auto* out = static_cast<char*>(KernelAlloc(length * 3 + 1));
  if (!out) return nullptr;
  size_t n = 0;
  // Four bytes only for two units: at most three per unit.
  ForEachCodePoint(text, length, [&](uint32_t c) { return n += VecEncodeUtf8(c, out + n), true; });
  out[n] = 0;
  *bytes = static_cast<int>(n);
  return out;
}

// Glyphs from the font's table of characters: positions add up advances as
// the font's own text-to-glyphs does, so both give the same run. kVecOk, or
// 0 when a character is not in the table or the font lacks it (stand-ins
// are found the slow way), or kVecNoMemory.
int ShapeFromTable(const VecFont* font, const char16_t* text, size_t length, VecGlyphRun* run) {
  int count = 0;
  ForEachCodePoint(text, length, [&](uint32_t) { return ++count, true; });
  if (count == 0) return 0;
  run->glyphs = static_cast<cairo_glyph_t*>(KernelAlloc(count * sizeof(cairo_glyph_t)));
  if (!run->glyphs) return kVecNoMemory;
  double x = 0, lastAdvance = 0;
  int n = 0;
  ForEachCodePoint(text, length, [&](uint32_t c) {
    VecGlyphInfo glyph;
    if (!VecFontGlyph(font, c, &glyph) || (glyph.index == 0 && c >= 0x20)) return false;
    run->glyphs[n].index = glyph.index;
    run->glyphs[n].x = x;
    run->glyphs[n].y = 0;
    x += glyph.advance;
    lastAdvance = glyph.advance;
    ++n;
    return true;
  });
  if (n != count) {
    KernelFree(run->glyphs);
    run->glyphs = nullptr;
    return 0;
  }
  run->kernelBlock = true;
  run->count = count;
  run->advance = run->glyphs[count - 1].x + lastAdvance;
  return kVecOk;
}

double GlyphAdvance(const VecFont* font, unsigned long index) {
  cairo_glyph_t glyph{index, 0, 0};
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(font->reference, &glyph, 1, &extents);
  return extents.x_advance;
}

// The next code point of UTF-8 text (well formed: ToUtf8 made it).
uint32_t NextCodePoint(const char** s) {
  const auto* p = reinterpret_cast<const uint8_t*>(*s);
  uint32_t c = p[0];
  int length = 1;
  if (c >= 0xF0) c &= 0x07, length = 4;
  else if (c >= 0xE0) c &= 0x0F, length = 3;
  else if (c >= 0xC0) c &= 0x1F, length = 2;
  for (int i = 1; i < length; ++i) c = (c << 6) | (p[i] & 0x3F);
  *s += length;
  return c;
}

// Characters without a glyph in the text's font are taken from a face that
// has them, and the glyphs after them move by the stand-in's advance. Cairo
// gives one glyph per character, so glyphs and characters pair up.
int SubstituteMissing(const VecFont* font, const char* utf8, VecGlyphRun* run) {
  const char* s = utf8;
  double shift = 0;
  for (int i = 0; i < run->count; ++i) {
    const char* character = s;
    const uint32_t c = NextCodePoint(&s);
    cairo_glyph_t& glyph = run->glyphs[i];
    glyph.x += shift;
    // Controls are no character: no face will have them.
    if (glyph.index != 0 || c < 0x20) continue;
    const VecFont* standIn = VecFallbackFont(font, c);
    if (!standIn) continue;
    cairo_glyph_t* found = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(standIn->reference, 0, 0, character,
                                         static_cast<int>(s - character), &found, &count,
                                         nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
      continue;
    const unsigned long index = count == 1 ? found[0].index : 0;
    cairo_glyph_free(found);
    if (index == 0) continue;
    if (!run->fonts) {
      run->fonts = static_cast<const VecFont**>(KernelAlloc(sizeof(VecFont*) * run->count));
      if (!run->fonts) return kVecNoMemory;
      for (int j = 0; j < run->count; ++j) run->fonts[j] = font;
    }
    shift += GlyphAdvance(standIn, index) - GlyphAdvance(font, 0);
    glyph.index = index;
    run->fonts[i] = standIn;
  }
  return kVecOk;
}

int Shape(const VecFont* font, const char16_t* text, VecGlyphRun* run) {
  std::memset(run, 0, sizeof(*run));
  const size_t length = VecTextLength(text);
  if (!font || length == 0) return kVecOk;
  const int shaped = ShapeFromTable(font, text, length, run);
  if (shaped != 0) return shaped;
  int bytes = 0;
  char* utf8 = ToUtf8(text, length, &bytes);
  if (!utf8) return kVecNoMemory;
  const cairo_status_t status = cairo_scaled_font_text_to_glyphs(
      font->reference, 0, 0, utf8, bytes, &run->glyphs, &run->count, nullptr, nullptr, nullptr);
  if (status != CAIRO_STATUS_SUCCESS) {
    KernelFree(utf8);
    run->glyphs = nullptr;
    run->count = 0;
    return status == CAIRO_STATUS_NO_MEMORY ? kVecNoMemory : kVecOk;
  }
  const int substituted = SubstituteMissing(font, utf8, run);
  KernelFree(utf8);
  if (substituted != kVecOk) {
    VecFreeGlyphRun(run);
    return substituted;
  }
  if (run->count > 0) {
    const int last = run->count - 1;
    run->advance = run->glyphs[last].x +
                   GlyphAdvance(run->fonts ? run->fonts[last] : font, run->glyphs[last].index);
  }
  return kVecOk;
}

}  // namespace

void VecFreeGlyphRun(VecGlyphRun* run) {
  if (!run) return;
  if (run->kernelBlock) {
    KernelFree(run->glyphs);
  } else {
    cairo_glyph_free(run->glyphs);
  }
  KernelFree(run->fonts);
  run->kernelBlock = false;
  run->glyphs = nullptr;
  run->fonts = nullptr;
  run->count = 0;
}

int VecLayoutText(const TextObject* text, VecTextLayout* layout, VecGlyphRun* run) {
  if (!text || !layout) return kVecBadArgument;
  std::memset(layout, 0, sizeof(*layout));
  layout->font = VecFindFont(&text->font.logFont);
  const VecFont* font = layout->font;
  const double cell = font ? font->ascent + font->descent : 1.15;
  const double height = text->height != 0 ? text->height : text->font.logFont.lfHeight;
  double em = height < 0 ? -height : height / cell;
  if (!std::isfinite(em) || em < 0) em = 0;
  layout->emSize = em;
  layout->emWidth = text->second > 0 && std::isfinite(text->second) ? text->second : em;
  layout->ascent = (font ? font->ascent : 0.9) * em;
  layout->descent = (font ? font->descent : 0.25) * em;
  VecGlyphRun local;
  VecGlyphRun* glyphs = run ? run : &local;
  const int r = Shape(font, text->text, glyphs);
  if (r != kVecOk) return r;
  layout->advance = glyphs->advance * layout->emWidth / kVecReferenceEm;
  if (!run) VecFreeGlyphRun(&local);
  if (text->flags & kTextAlignRight) {
    layout->startX = -layout->advance;
  } else if (text->flags & kTextAlignCenter) {
    layout->startX = -layout->advance / 2;
  }
  layout->angle = text->font.logFont.lfEscapement / 10.0 * kPi / 180;
  return kVecOk;
}

int VecTextCorners(const TextObject* text, double corners[8]) {
  VecTextLayout layout;
  const int r = VecLayoutText(text, &layout);
  if (r != kVecOk) return r;
  const double c = std::cos(layout.angle), s = std::sin(layout.angle);
  const double along[4] = {layout.startX, layout.startX + layout.advance,
                           layout.startX + layout.advance, layout.startX};
  const double up[4] = {-layout.descent, -layout.descent, layout.ascent, layout.ascent};
  for (int i = 0; i < 4; ++i) {
    corners[2 * i] = text->position.x + along[i] * c - up[i] * s;
    corners[2 * i + 1] = text->position.y + along[i] * s + up[i] * c;
  }
  return kVecOk;
}

int VecMeasureText(VecDrawing* /*drawing*/, const TextObject* text, double* width) {
  if (!text || !width) return kVecBadArgument;
  VecTextLayout layout;
  const int r = VecLayoutText(text, &layout);
  if (r == kVecOk) *width = layout.advance;
  return r;
}

int VecMeasureCapHeight(const TextObject* text, double* capPerEm) {
  if (!text || !capPerEm) return kVecBadArgument;
  const VecFont* font = VecFindFont(&text->font.logFont);
  *capPerEm = font ? font->capHeight : 0.7;
  return kVecOk;
}
