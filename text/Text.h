// PCL text: symbol sets, font selection, text runs and downloaded fonts.
#pragma once

#include <cstdint>

#include "host/records/Records.h"

struct PclInterpreter;
struct InputStream;

int SelectSymbolSet(PclInterpreter* state, InputStream* stream);               // ESC ( #X
int SelectSecondarySymbolSet(PclInterpreter* state, InputStream* stream);      // ESC ) #X
int SelectFontAttributes(PclInterpreter* state, InputStream* stream);          // ESC ( s
int SelectSecondaryFontAttributes(PclInterpreter* state, InputStream* stream); // ESC ) s
int SetUnderline(PclInterpreter* state, InputStream* stream);                  // ESC & d
int SetLineTermination(PclInterpreter* state, InputStream* stream);            // ESC & k
// Fills a LOGFONTW from the current PCL font (heights in dots).
int SelectFaceName(PclInterpreter* state, LOGFONTW* font);
// A text run between commands: split, mapped, placed, cursor moved.
int OutputText(PclInterpreter* state, InputStream* stream, const uint8_t* bytes, int32_t length);

// Downloaded fonts (ESC * c #D/#E, ESC ( s #W, ESC ) s #W).
int SelectFontId(PclInterpreter* state, InputStream* stream);
int SelectCharacterCode(PclInterpreter* state, InputStream* stream);
int DownloadGlyph(PclInterpreter* state, InputStream* stream, int32_t length);
int DownloadFontHeader(PclInterpreter* state, InputStream* stream, int32_t length);
void ReleaseSoftFonts(PclInterpreter* state);

// Face name -> PCL typeface number, for the PCL writer; closed by {nullptr, 0}.
struct TypefaceName {
  const char* name;
  int32_t typeface;
};
extern const TypefaceName TypefaceNameTable[];
// Draws a segment with the selected downloaded font: 1 when a glyph was
// drawn, 2 when none was, -1 when out of memory.
int DrawSoftFontText(PclInterpreter* state, const uint8_t* segment, int32_t length);
