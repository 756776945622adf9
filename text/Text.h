// PCL text: symbol sets, font selection, text runs and downloaded fonts.
#pragma once

#include <cstdint>

#include "host/records/Records.h"
#include "pcl/Reset.h"

struct PclInterpreter;
struct InputStream;
struct FontHeaderEntry;

[[nodiscard]] int SelectSymbolSet(PclInterpreter* state, InputStream* stream);               // ESC ( #X
[[nodiscard]] int SelectSecondarySymbolSet(PclInterpreter* state, InputStream* stream);      // ESC ) #X
[[nodiscard]] int SelectFontAttributes(PclInterpreter* state, InputStream* stream);          // ESC ( s
[[nodiscard]] int SelectSecondaryFontAttributes(PclInterpreter* state, InputStream* stream); // ESC ) s
[[nodiscard]] int SetUnderline(PclInterpreter* state, InputStream* stream);                  // ESC & d
[[nodiscard]] int SetLineTermination(PclInterpreter* state, InputStream* stream);            // ESC & k
// Fills a LOGFONTW from the current PCL font (heights in dots).
int SelectFaceName(PclInterpreter* state, LOGFONTW* font);
// The face name for a typeface number (full or family alone) and spacing
// (0 fixed, 1 proportional, -1 either); unknown numbers give the default face.
void SetTypefaceName(int32_t typeface, int32_t spacing, LOGFONTW* font);
// A text run between commands: split, mapped, placed, cursor moved.
[[nodiscard]] int OutputText(PclInterpreter* state, InputStream* stream, const uint8_t* bytes, int32_t length);
// One line segment (no CR or LF) into at most one text object.
[[nodiscard]] int EmitTextRun(PclInterpreter* state, InputStream* stream, const uint8_t* segment, int32_t length);
// Decodes text bytes in the governing symbol set into `out` (count + 2
// units); the units written.
int32_t MapSymbolSet(PclInterpreter* state, const uint8_t* bytes, int32_t count, char16_t* out);
// Windows weight (100..900) for a PCL stroke weight.
int32_t StrokeWeightToWindowsWeight(int32_t strokeWeight);

// Downloaded fonts (ESC * c #D/#E, ESC ( s #W, ESC ) s #W).
// ESC * c #D: makes `fontId` current, finding or appending its font.
[[nodiscard]] int SelectFontId(PclInterpreter* state, int32_t fontId);
// Uses the first E parameter of the current sequence.
[[nodiscard]] int SelectCharacterCode(PclInterpreter* state, InputStream* stream);
[[nodiscard]] int SelectCharacterCodeValue(PclInterpreter* state, int32_t code);
// ESC ( #X: makes font # current if it exists and switches soft-font text on.
void SelectSoftFontById(PclInterpreter* state, int32_t fontId);
[[nodiscard]] int DownloadGlyph(PclInterpreter* state, InputStream* stream, int32_t length);
[[nodiscard]] int DownloadFontHeader(PclInterpreter* state, InputStream* stream, int32_t length);
void ReleaseSoftFonts(PclInterpreter* state);
// The text group's share of a reset (a printer reset drops the font
// headers), and what it owns at the end of a load.
void ResetText(PclInterpreter* state, ResetKind kind);
void ReleaseText(PclInterpreter* state);
// Releases the font-header array (printer reset, end of load).
void ReleaseFontHeaders(PclInterpreter* state);
// The downloaded header for a font ID, or null.
const FontHeaderEntry* FindFontHeader(const PclInterpreter* state, int32_t fontId);

// Draws a segment with the selected downloaded font: 1 when a glyph was
// drawn, 2 when none was, -1 when out of memory.
[[nodiscard]] int DrawSoftFontText(PclInterpreter* state, const uint8_t* segment, int32_t length);
