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

// Command codes returned by TokenizeEscape.
enum PclCommandCode : int {
  kCmdMalformed = 0,
  kCmdEndInSequence = 1,
  kCmdOther = 2,
  kCmdAmpA = 3,   // ESC & a
  kCmdAmpD = 4,   // ESC & d
  kCmdAmpF = 5,   // ESC & f
  kCmdAmpK = 6,   // ESC & k
  kCmdAmpL = 7,   // ESC & l
  kCmdAmpN = 8,   // ESC & n
  kCmdAmpP = 9,   // ESC & p
  kCmdAmpR = 10,  // ESC & r
  kCmdAmpS = 11,  // ESC & s
  kCmdAmpU = 12,  // ESC & u
  kCmdParen = 13,         // ESC ( without group
  kCmdParenF = 14,        // ESC ( f
  kCmdParenS = 15,        // ESC ( s
  kCmdCloseParen = 16,    // ESC ) without group
  kCmdCloseParenS = 17,   // ESC ) s
  kCmdStarB = 18,
  kCmdStarC = 19,
  kCmdStarO = 20,
  kCmdStarP = 21,
  kCmdStarR = 22,
  kCmdStarS = 23,
  kCmdStarT = 24,
  kCmdStarV = 25,
  kCmdStarU = 26,
  kCmdEquals = 27,   // ESC =
  kCmdNine = 28,     // ESC 9
  kCmdReset = 29,    // ESC E
  kCmdY = 30,        // ESC Y
  kCmdZ = 31,        // ESC z
  kCmdUniversalExit = 32,
  kCmdPercent = 33,  // other ESC %
};

[[nodiscard]] int TokenizeEscape(PclInterpreter* state, InputStream* stream);
// Forgets the payloads of the current parameter list; the arena that holds
// them is kept for the next sequence unless it grew large.
void ReleasePayloads(PclInterpreter* state);
// Frees the payload arena (end of the interpretation).
void FreePayloadArena(PclInterpreter* state);
