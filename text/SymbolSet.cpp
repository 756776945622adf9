// Symbol-set selection (ESC ( and ESC ) designations) and byte mapping.
#include "host/kernel/Numbers.h"
#include "pcl/PclInterpreter.h"
#include "raster/Raster.h"
#include "text/SymbolSetTables.h"
#include "text/Text.h"

namespace {

// ID = 32 x number + (letter - 64), formed by the tokenizer.
struct SymbolSetEntry {
  int32_t id;
  const uint16_t* table;
};

constexpr SymbolSetEntry kSymbolSets[] = {
    {14, kSymbolSetLatin1},           {53, kSymbolSetLegal},
    {277, kSymbolSetRoman8},          {309, kSymbolSetWindows30Latin1},
    {341, kSymbolSetPc8},             {373, kSymbolSetPc8DanishNorwegian},
    {405, kSymbolSetPc850},           {501, kSymbolSetPiFont},
    {565, kSymbolSetPc852},           {621, kSymbolSetSymbol},
    {629, kSymbolSetWindows31Latin1},
};

}  // namespace

const uint16_t* SymbolSetTable(int32_t id) {
  for (const SymbolSetEntry& entry : kSymbolSets)
    if (entry.id == id) return entry.table;
  return kSymbolSetRoman8;
}

// Once a secondary set has been designated it governs every run (there is no
// shift-in/shift-out); designating secondary ID 0 hands back to the primary.
int MapSymbolSet(const PclInterpreter* state, const uint8_t* bytes, int32_t count, char16_t* out) {
  int32_t id = state->text.secondarySymbolSet != 0 ? state->text.secondarySymbolSet : state->text.primarySymbolSet;
  const uint16_t* table = SymbolSetTable(id);
  for (int32_t i = 0; i < count; ++i) out[i] = table[bytes[i]];
  return 1;
}

// ESC ( #X selects downloaded font #; any other letter was already turned
// into the primary ID by the tokenizer.
int SelectSymbolSet(PclInterpreter* state, InputStream* /*stream*/) {
  for (int32_t i = 0; i < state->paramCount; ++i)
    if (state->params[i].letter == 'x') SelectSoftFontById(state, ToInt32(state->params[i].value));
  return 1;
}

// ESC ) #X has no effect; other designations were stored by the tokenizer.
int SelectSecondarySymbolSet(PclInterpreter*, InputStream*) {
  return 1;
}
