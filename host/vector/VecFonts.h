// Fonts: the face a LOGFONTW names, found through a substitution table and
// fontconfig, loaded through FreeType, and cached for the whole process
// (fonts are shared, read-only data; the cache is not charged to the kernel
// allocator so that it never counts as a drawing's memory).
#pragma once

#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "host/vector/Vector.h"

// A character's glyph on the reference size.
struct VecGlyphInfo {
  unsigned long index;
  double advance;  // in 1/kVecReferenceEm em
};
struct VecGlyphBlock;  // 256 characters' glyphs

struct VecFont {
  cairo_font_face_t* face;
  cairo_scaled_font_t* reference;  // em 1000, unhinted: layout and measuring
  // Per em:
  double ascent, descent;  // the cell: a positive text height is ascent + descent
  double underlinePosition, underlineThickness;  // position below the baseline
  double strikePosition, strikeThickness;        // position above the baseline
  double capHeight;  // the top of "H" above the baseline
  // Characters' glyphs, each asked once and then read without a lock: every
  // text laid out asks, on every painting thread.
  std::atomic<VecGlyphBlock*>* glyphBlocks;
  std::mutex glyphLock;
  // What a face that stands in for missing characters is chosen by.
  char family[64];
  bool bold, italic;
};

inline constexpr double kVecReferenceEm = 1000;

// The font for a face name, weight and italic byte; null only when no font
// at all can be loaded.
const VecFont* VecFindFont(const LOGFONTW* logFont);

// The glyph of a character as the reference scaled font maps it; false when
// the font cannot tell or the character is past the table.
bool VecFontGlyph(const VecFont* font, uint32_t ucs4, VecGlyphInfo* out);
// The font that draws character `c` when `base` has no glyph for it: the
// first face fontconfig ranks for the base's family and style that has one;
// null when no installed face has it. Cached per base face and block of
// characters.
const VecFont* VecFallbackFont(const VecFont* base, uint32_t c);

// Entries of the process-wide cache: loaded faces and remembered names (for
// leak and bound checks in tests).
void VecFontCacheCounts(int* faces, int* names);

// A code point (below 0x110000) as UTF-8 into out (room for 4): its length.
int VecEncodeUtf8(uint32_t c, char* out);

// The face name as UTF-8 into `out` (capacity bytes). Names that a creator
// copied byte by byte into the UTF-16 field (downloaded fonts do) are read
// back as bytes.
void VecFaceNameToUtf8(const char16_t* faceName, char* out, int capacity);
