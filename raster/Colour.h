// PCL colour: the palette, the foreground colour and colour raster rows
// (raster/, the command handlers that set the model and HP-GL/2 palettes).
#pragma once

#include <cstdint>

#include "pcl/Reset.h"

struct PclInterpreter;
struct ColourState;

// ESC * r # U: 1 black and white, 3 RGB, -3 CMY (-4 KCMY planes as drivers send).
void SimpleColour(PclInterpreter* state, int32_t mode);
// ESC * v # W data: colour space, encoding, bits per index and per primary.
// Counts the model cannot take leave it as it was.
void ConfigureColour(PclInterpreter* state, const uint8_t* data, int32_t length);
// ESC * v # A / # B / # C components, # I assigns them to an index, # S
// selects the foreground.
void SetColourComponent(PclInterpreter* state, int32_t which, double value);
void AssignPaletteEntry(PclInterpreter* state, int32_t index);
void SelectForeground(PclInterpreter* state, int32_t index);
// HP-GL/2's NP and PC: a palette of 2^bits entries, an entry's colour; each
// makes the job a colour job.
void SetPaletteBits(PclInterpreter* state, int32_t bits);
void SetPaletteColour(PclInterpreter* state, int32_t index, uint32_t colour);
// ESC * p # P: 0 pushes the palette, 1 pops it.
void PushPopPalette(PclInterpreter* state, int32_t operation);
// ESC & p # S: makes the palette kept under `id` the active one (the active
// one is kept under its own ID); ignored for the active ID or an unknown one.
void SelectPalette(PclInterpreter* state, int32_t id);
// ESC & p # I: the ID palette control works on.
void SetPaletteControlId(PclInterpreter* state, int32_t id);
// ESC & p # C: 0 deletes every kept palette (the active one becomes black
// and white, ID 0), 1 empties the stack, 2 deletes the palette of the control
// ID, 6 copies the active palette to the control ID.
void PaletteControl(PclInterpreter* state, int32_t operation);
// The foreground colour (black unless a colour job chose another).
uint32_t ForegroundColour(const PclInterpreter* state);
// Colour of palette entry `index` (wrapped to the palette's size).
uint32_t PaletteColour(const PclInterpreter* state, int32_t index);
// Colour (0x00BBGGRR) of a direct-by-pixel pixel's three bytes.
uint32_t DirectPixelColour(const ColourState& c, const uint8_t* px);
// True when rows decode into 24-bit pixels rather than 1-bit ones.
bool ColourRows(const PclInterpreter* state);
void ResetColour(PclInterpreter* state, ResetKind kind);

// ESC * b # V (endsRow false) and # W (true) in a colour image: one plane
// decoded with `method`; the last plane composes the row.
[[nodiscard]] int TransferColourPlane(PclInterpreter* state, int32_t method, const uint8_t* data,
                                      int32_t length, bool endsRow);
// Composes the row again from the planes as they stand (adaptive method's
// duplicate rows); `blank` clears the planes first (its empty rows).
[[nodiscard]] int RepeatColourRow(PclInterpreter* state, bool blank);
// Bytes per stored colour row (24-bit pixels, whole 32-bit words).
int32_t ColourRowStride(double width);
void ReleaseColourPlanes(PclInterpreter* state);
