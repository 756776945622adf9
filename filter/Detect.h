// Deciding whether an open file is a plain HP-GL/2 plot file, a PCL stream,
// or neither.
#pragma once

#include <cstdint>

// 1 = recognised (`plot` says whether as a plot file or as PCL), 0 = not
// recognised, -1 = out of memory while counting PCL commands. `pclAfterPlot`,
// when given, says whether a PCL stream opens in HP-GL/2 and returns to PCL
// for its page.
[[nodiscard]] int ProbeFormat(int fileHandle, bool* plot, bool* pclAfterPlot = nullptr);
// Weighted count of HP-GL/2 mnemonics in the first `limit` bytes (stops at a
// zero byte).
[[nodiscard]] int CountHpglMnemonics(const uint8_t* bytes, int limit);
// A buffer that starts with escape sequences, at least one of them a complete
// PCL command, followed by ESC % # B: a PCL job that enters HP-GL/2.
bool StartsAsPclJobEnteringHpgl(const uint8_t* bytes, int length);
