// The built-in symbol-set tables: 256 UTF-16 code units each, indexed by the
// text byte; 0xFFFF marks a byte without a character and is passed on as is.
#pragma once

#include <cstdint>

#include "text/TextState.h"

inline constexpr uint16_t kNoCharacter = 0xFFFF;

extern const uint16_t kSymbolSetLatin1[256];             // 0N
extern const uint16_t kSymbolSetLegal[256];              // 1U
extern const uint16_t kSymbolSetIso88592[256];           // 2N
extern const uint16_t kSymbolSetPsMath[256];             // 5M
extern const uint16_t kSymbolSetIso88599[256];           // 5N
extern const uint16_t kSymbolSetWindowsLatin5[256];      // 5T
extern const uint16_t kSymbolSetMicrosoftPublishing[256];// 6J
extern const uint16_t kSymbolSetDesktop[256];            // 7J
extern const uint16_t kSymbolSetMath8[256];              // 8M
extern const uint16_t kSymbolSetRoman8[256];             // 8U
extern const uint16_t kSymbolSetWindows31Latin2[256];    // 9E
extern const uint16_t kSymbolSetWindows30Latin1[256];    // 9U
extern const uint16_t kSymbolSetPsText[256];             // 10J
extern const uint16_t kSymbolSetPc8[256];                // 10U
extern const uint16_t kSymbolSetPc8DanishNorwegian[256]; // 11U
extern const uint16_t kSymbolSetPc850[256];              // 12U
extern const uint16_t kSymbolSetPiFont[256];             // 15U
extern const uint16_t kSymbolSetPc852[256];              // 17U
extern const uint16_t kSymbolSetSymbol[256];             // 19M
extern const uint16_t kSymbolSetWindows31Latin1[256];    // 19U

// Symbol set 18N is UTF-8: not a table but a decoder.
inline constexpr int32_t kSymbolSetUtf8 = 18 * 32 + ('N' - 64);

// The table a symbol-set ID selects; Roman-8 for every ID without its own
// (UTF-8 included: it has none).
const uint16_t* SymbolSetTable(int32_t id);

// UTF-8 to UTF-16: `out` holds count + 2 units. With `pending`, an
// unfinished sequence at the end is kept there and the one kept before is
// finished first; without, it gives U+FFFD. Control bytes give 0xFFFF.
// Returns the units written.
int32_t DecodeUtf8(const uint8_t* bytes, int32_t count, char16_t* out, Utf8Pending* pending);

// Bytes in symbol set `id` to UTF-16 (`out`: count + 2 units); the units
// written.
int32_t DecodeSymbolSetText(int32_t id, const uint8_t* bytes, int32_t count, char16_t* out,
                            Utf8Pending* pending);
