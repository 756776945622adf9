// The text and font fields of the interpreter state.
#pragma once

#include <cstdint>

#include "host/records/Records.h"

// The font requested through ESC ( s and ESC ) s. Zero at the start of a load;
// ESC E leaves it alone.
struct FontState {
  int32_t typeface;            // PCL typeface number of the primary font
  int32_t primaryPointSize;    // points, truncated
  int32_t pointSize;           // points that text actually uses
  int32_t secondaryTypeface;
  int32_t secondaryPointSize;
  int32_t weight;              // Windows weight 100..900; 0 until ESC ( s #B
  int32_t style;               // PCL style; 1 = italic
  int32_t underline;           // 1 = on
};

struct SoftGlyph {
  uint8_t code;
  int32_t hasBitmap;
  int32_t deltaX;      // quarter dots
  int32_t descent;     // character height - top offset
  int32_t leftOffset;
  BitmapRecord bitmap; // width = character width, height = character height
  SoftGlyph* next;
};

struct SoftFont {
  int32_t fontId;
  SoftGlyph* firstGlyph;
  SoftGlyph* currentGlyph;
  SoftFont* next;
};

struct FontHeaderEntry {
  int32_t fontId;
  LOGFONTW logFont;
};

// Downloaded fonts and characters.
struct SoftFontState {
  SoftFont* softFonts;        // head of the list
  SoftFont* currentSoftFont;
  FontHeaderEntry* fontHeaders;
  int32_t fontHeaderCount;
  bool softFontSelected;      // 1: text runs go through the downloaded font first
};

// The first bytes of a UTF-8 sequence that a text run ended inside.
struct Utf8Pending {
  uint8_t bytes[4];
  int32_t count;
};

// The text group of the interpreter state.
struct TextState {
  SoftFontState softFont;
  FontState font;
  int32_t currentFontId;
  int32_t primarySymbolSet;
  int32_t secondarySymbolSet;
  Utf8Pending utf8Pending;      // a UTF-8 sequence a command cut in two
  bool symbolSetSecondaryFlag;  // the last ESC ( or ESC ) was ESC )
  bool crAlsoLf;
  bool lfAlsoCr;
};

// The tokenizer's ESC ( / ESC ): which font the sequence addresses.
inline void AddressFont(TextState& text, bool secondary) { text.symbolSetSecondaryFlag = secondary; }
// A symbol set designation (ESC ( 8U) for the addressed font.
inline void DesignateSymbolSet(TextState& text, int32_t identifier) {
  if (text.symbolSetSecondaryFlag) text.secondarySymbolSet = identifier;
  else text.primarySymbolSet = identifier;
}
