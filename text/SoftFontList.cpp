// Downloaded fonts by ID and their characters by code: ESC * c #D, ESC * c #E,
// ESC ( #X, and the release at the end of a load.
#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "pcl/PclInterpreter.h"
#include "text/Text.h"

namespace {

template <typename T>
T* NewZeroed() {
  auto* record = static_cast<T*>(KernelAlloc(sizeof(T)));
  // Value-initialising leaves the links null, which the list walks below rely on to stop.
  if (record) *record = T{};
  return record;
}

SoftFont* FindSoftFont(SoftFont* head, int32_t fontId) {
  for (SoftFont* font = head; font; font = font->next)
    if (font->fontId == fontId) return font;
  return nullptr;
}

}  // namespace

// Finds or creates the font of this ID and makes it current, so an ID occurs at most once in the
// list.
int SelectFontId(PclInterpreter* state, int32_t fontId) {
  SoftFontState& fonts = state->text.softFont;
  // Set before the allocation, so the new ID stays in force even when kNoMemory is returned; font
  // headers are stored and looked up under it.
  state->text.currentFontId = fontId;
  state->text.softFont.softFontSelected = true;
  if (SoftFont* found = FindSoftFont(fonts.softFonts, state->text.currentFontId)) {
    fonts.currentSoftFont = found;
    return 1;
  }
  SoftFont* font = NewZeroed<SoftFont>();
  if (!font) return kNoMemory;
  font->fontId = state->text.currentFontId;
  if (!fonts.softFonts) {
    fonts.softFonts = font;
  } else {
    SoftFont* tail = fonts.softFonts;
    while (tail->next) tail = tail->next;
    tail->next = font;
  }
  fonts.currentSoftFont = font;
  return 1;
}

// Only the first E parameter counts, because its result is returned at once.
int SelectCharacterCode(PclInterpreter* state, InputStream* /*stream*/) {
  for (int32_t i = 0; i < state->paramCount; ++i)
    if (state->params[i].letter == 'e')
      return SelectCharacterCodeValue(state, ToInt32(state->params[i].value));
  return 1;
}

// Codes are taken modulo 256: ESC * c 321 E selects the glyph of 65.
int SelectCharacterCodeValue(PclInterpreter* state, int32_t code) {
  SoftFont* font = state->text.softFont.currentSoftFont;
  if (!font) return 1;
  // Going through unsigned keeps negative codes defined: -1 selects 255.
  auto byte = static_cast<uint8_t>(static_cast<uint32_t>(code) & 0xFF);
  // Remembers the tail, so a new glyph is appended without a second walk.
  SoftGlyph* last = nullptr;
  for (SoftGlyph* glyph = font->firstGlyph; glyph; glyph = glyph->next) {
    if (glyph->code == byte) {
      font->currentGlyph = glyph;
      return 1;
    }
    last = glyph;
  }
  SoftGlyph* glyph = NewZeroed<SoftGlyph>();
  if (!glyph) return kNoMemory;
  glyph->code = byte;
  if (last) {
    last->next = glyph;
  } else {
    font->firstGlyph = glyph;
  }
  // DownloadGlyph fills whichever glyph is current, so font ID and character code must both be
  // selected before the bitmap arrives. Until then a new glyph has no bitmap.
  font->currentGlyph = glyph;
  return 1;
}

// Unlike SelectFontId, an unknown ID creates nothing and keeps the previous current font, and
// currentFontId is not touched either way.
void SelectSoftFontById(PclInterpreter* state, int32_t fontId) {
  if (SoftFont* found = FindSoftFont(state->text.softFont.softFonts, fontId))
    state->text.softFont.currentSoftFont = found;
  state->text.softFont.softFontSelected = true;
}

void ReleaseSoftFonts(PclInterpreter* state) {
  SoftFont* font = state->text.softFont.softFonts;
  while (font) {
    SoftGlyph* glyph = font->firstGlyph;
    while (glyph) {
      // The link is read before its record is freed.
      SoftGlyph* nextGlyph = glyph->next;
      if (glyph->hasBitmap) KernelFreeBitmap(&glyph->bitmap);
      KernelFree(glyph);
      glyph = nextGlyph;
    }
    SoftFont* nextFont = font->next;
    KernelFree(font);
    font = nextFont;
  }
  state->text.softFont.softFonts = nullptr;
  // This pointer refers into the freed list; null makes DrawSoftFontGlyphs stop and glyph
  // selection do nothing.
  state->text.softFont.currentSoftFont = nullptr;
}

void ReleaseFontHeaders(PclInterpreter* state) {
  KernelFree(state->text.softFont.fontHeaders);
  state->text.softFont.fontHeaders = nullptr;
  // FindFontHeader and StoreHeader loop by this count, so it has to drop together with the array.
  state->text.softFont.fontHeaderCount = 0;
}

// Only a printer reset acts here, and it drops the font headers but keeps the downloaded glyphs,
// which ReleaseText frees.
void ResetText(PclInterpreter* state, ResetKind kind) {
  if (kind != ResetKind::kPrinter) return;
  state->text.currentFontId = 0;
  state->text.crAlsoLf = false;
  state->text.lfAlsoCr = false;
  state->text.utf8Pending.count = 0;
  ReleaseFontHeaders(state);
}

void ReleaseText(PclInterpreter* state) {
  ReleaseSoftFonts(state);
  ReleaseFontHeaders(state);
}
