// The built-in symbol-set tables: 256 UTF-16 code units each, indexed by the
// text byte; 0xFFFF marks a byte without a character and is passed on as is.
#pragma once

#include <cstdint>

inline constexpr uint16_t kNoCharacter = 0xFFFF;

extern const uint16_t kSymbolSetLatin1[256];             // 0N
extern const uint16_t kSymbolSetLegal[256];              // 1U
extern const uint16_t kSymbolSetRoman8[256];             // 8U
extern const uint16_t kSymbolSetWindows30Latin1[256];    // 9U
extern const uint16_t kSymbolSetPc8[256];                // 10U
extern const uint16_t kSymbolSetPc8DanishNorwegian[256]; // 11U
extern const uint16_t kSymbolSetPc850[256];              // 12U
extern const uint16_t kSymbolSetPiFont[256];             // 15U
extern const uint16_t kSymbolSetPc852[256];              // 17U
extern const uint16_t kSymbolSetSymbol[256];             // 19M
extern const uint16_t kSymbolSetWindows31Latin1[256];    // 19U

// The table a symbol-set ID selects; Roman-8 for every ID without its own.
const uint16_t* SymbolSetTable(int32_t id);
