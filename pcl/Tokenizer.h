// Reads one PCL escape sequence (after its ESC) into the interpreter state.
#pragma once

#include <cstdint>

struct PclInterpreter;
struct InputStream;

enum : int { kMaxPclParams = 5255, kMaxPclValueLength = 254 };

struct PclParam {
  uint8_t letter;  // parameter character, 0x40-0x5E folded to lower case
  double value;    // 0 without digits
  // Payload of ESC * b v/w and ESC * g w, else null. Owned by the
  // interpreter (its payload arena or the input window): valid until
  // ReleasePayloads, and handlers of these sequences must not read the stream.
  const uint8_t* data;
  int32_t isSigned;  // '+' or '-' appeared
};

// What TokenizeEscape returns: one of these, or the code of a table row
// (PclCommandCode of its key) whose handler the main loop runs.
enum PclTokenCode : int {
  kCmdMalformed = 0,
  kCmdEndInSequence = 1,
  kCmdOther = 2,          // a sequence no handler interprets
  kCmdUniversalExit = 32,
  kCmdPercent = 33,       // other ESC %
};

constexpr int PclCommandCode(uint8_t command, uint8_t group) {
  return 0x10000 | command << 8 | group;
}
// Names of the codes of some rows.
inline constexpr int kCmdAmpA = PclCommandCode('&', 'a');
inline constexpr int kCmdAmpD = PclCommandCode('&', 'd');
inline constexpr int kCmdAmpF = PclCommandCode('&', 'f');
inline constexpr int kCmdAmpK = PclCommandCode('&', 'k');
inline constexpr int kCmdAmpL = PclCommandCode('&', 'l');
inline constexpr int kCmdAmpN = PclCommandCode('&', 'n');
inline constexpr int kCmdAmpP = PclCommandCode('&', 'p');
inline constexpr int kCmdAmpR = PclCommandCode('&', 'r');
inline constexpr int kCmdAmpS = PclCommandCode('&', 's');
inline constexpr int kCmdAmpU = PclCommandCode('&', 'u');
inline constexpr int kCmdParen = PclCommandCode('(', 0);
inline constexpr int kCmdParenF = PclCommandCode('(', 'f');
inline constexpr int kCmdParenS = PclCommandCode('(', 's');
inline constexpr int kCmdCloseParen = PclCommandCode(')', 0);
inline constexpr int kCmdCloseParenS = PclCommandCode(')', 's');
inline constexpr int kCmdStarB = PclCommandCode('*', 'b');
inline constexpr int kCmdStarC = PclCommandCode('*', 'c');
inline constexpr int kCmdStarO = PclCommandCode('*', 'o');
inline constexpr int kCmdStarP = PclCommandCode('*', 'p');
inline constexpr int kCmdStarR = PclCommandCode('*', 'r');
inline constexpr int kCmdStarS = PclCommandCode('*', 's');
inline constexpr int kCmdStarT = PclCommandCode('*', 't');
inline constexpr int kCmdStarV = PclCommandCode('*', 'v');
inline constexpr int kCmdStarU = PclCommandCode('*', 'u');
inline constexpr int kCmdEquals = PclCommandCode('=', 0);
inline constexpr int kCmdNine = PclCommandCode('9', 0);
inline constexpr int kCmdReset = PclCommandCode('E', 0);
inline constexpr int kCmdY = PclCommandCode('Y', 0);
inline constexpr int kCmdZ = PclCommandCode('z', 0);

[[nodiscard]] int TokenizeEscape(PclInterpreter* state, InputStream* stream);
// Forgets the payloads of the current parameter list; the arena that holds
// them is kept for the next sequence unless it grew large.
void ReleasePayloads(PclInterpreter* state);
// Frees the payload arena (end of the interpretation).
void FreePayloadArena(PclInterpreter* state);
