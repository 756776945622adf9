// Placeholder bodies until text output lands.
#include "text/Text.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

const TypefaceName TypefaceNameTable[] = {{nullptr, 0}};
int SelectSymbolSet(PclInterpreter* state, InputStream* stream) { return 1; }
int SelectSecondarySymbolSet(PclInterpreter* state, InputStream* stream) { return 1; }
int SelectFontAttributes(PclInterpreter* state, InputStream* stream) { return 1; }
int SelectSecondaryFontAttributes(PclInterpreter* state, InputStream* stream) { return 1; }
int SetUnderline(PclInterpreter* state, InputStream* stream) { return 1; }
int SetLineTermination(PclInterpreter* state, InputStream* stream) { return 1; }
// Leaves *font untouched: its fields keep whatever the caller put there.
int SelectFaceName(PclInterpreter* state, LOGFONTW* font) { return 1; }
// Takes the whole run as done: no text object, and the cursor stays put even across CR and LF.
int OutputText(PclInterpreter* state, InputStream* stream, const uint8_t* bytes, int32_t length) { return 1; }
int SelectFontId(PclInterpreter* state, InputStream* stream) { return 1; }
int SelectCharacterCode(PclInterpreter* state, InputStream* stream) { return 1; }
// Reads nothing from the stream, so the `length` payload bytes are still ahead of its position on
// return.
int DownloadGlyph(PclInterpreter* state, InputStream* stream, int32_t length) { return 1; }
int DownloadFontHeader(PclInterpreter* state, InputStream* stream, int32_t length) { return 1; }
void ReleaseSoftFonts(PclInterpreter* state) {}
// 2 says no glyph was drawn; 1 would claim the segment was already on the page.
int DrawSoftFontText(PclInterpreter* state, const uint8_t* segment, int32_t length) { return 2; }
