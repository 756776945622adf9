// Symbol-set selection (ESC ( and ESC ) designations) and byte mapping.
#include "host/kernel/Numbers.h"
#include "pcl/PclInterpreter.h"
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
    {78, kSymbolSetIso88592},         {173, kSymbolSetPsMath},
    {174, kSymbolSetIso88599},        {180, kSymbolSetWindowsLatin5},
    {202, kSymbolSetMicrosoftPublishing}, {234, kSymbolSetDesktop},
    {269, kSymbolSetMath8},           {277, kSymbolSetRoman8},
    {293, kSymbolSetWindows31Latin2}, {309, kSymbolSetWindows30Latin1},
    {330, kSymbolSetPsText},          {341, kSymbolSetPc8},
    {373, kSymbolSetPc8DanishNorwegian}, {405, kSymbolSetPc850},
    {501, kSymbolSetPiFont},          {565, kSymbolSetPc852},
    {621, kSymbolSetSymbol},          {629, kSymbolSetWindows31Latin1},
};

}  // namespace

const uint16_t* SymbolSetTable(int32_t id) {
  for (const SymbolSetEntry& entry : kSymbolSets)
    if (entry.id == id) return entry.table;
  return kSymbolSetRoman8;
}

int32_t DecodeSymbolSetText(int32_t id, const uint8_t* bytes, int32_t count, char16_t* out,
                            Utf8Pending* pending) {
  if (id == kSymbolSetUtf8) return DecodeUtf8(bytes, count, out, pending);
  if (pending) pending->count = 0;
  const uint16_t* table = SymbolSetTable(id);
  for (int32_t i = 0; i < count; ++i) out[i] = table[bytes[i]];
  return count;
}

// Once a secondary set has been designated it governs every run (there is no
// shift-in/shift-out); designating secondary ID 0 hands back to the primary.
// A UTF-8 sequence cut by a command between two runs is finished by the next.
int32_t MapSymbolSet(PclInterpreter* state, const uint8_t* bytes, int32_t count, char16_t* out) {
  const int32_t id =
      state->text.secondarySymbolSet != 0 ? state->text.secondarySymbolSet : state->text.primarySymbolSet;
  return DecodeSymbolSetText(id, bytes, count, out, &state->text.utf8Pending);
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
