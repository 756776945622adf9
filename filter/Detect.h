// Deciding whether an open file is a plain HP-GL/2 plot file, a PCL stream,
// or neither.
#pragma once

#include <cstdint>

struct PclInterpreter;

// 1 = recognised (plainHpglFile set to 1 or 0), 0 = not recognised, -1 = out
// of memory while counting PCL commands.
[[nodiscard]] int ProbeFormat(PclInterpreter* state, int fileHandle);
// Weighted count of HP-GL/2 mnemonics in the first `limit` bytes (stops at a
// zero byte).
[[nodiscard]] int CountHpglMnemonics(const uint8_t* bytes, int limit);
// A buffer that starts with escape sequences, at least one of them a complete
// PCL command, followed by ESC % # B: a PCL job that enters HP-GL/2.
bool StartsAsPclJobEnteringHpgl(const uint8_t* bytes, int length);
