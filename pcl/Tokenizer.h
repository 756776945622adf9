// Reads one PCL escape sequence (after its ESC). The sequence reader needs
// nothing but its own record, so that detection can tokenize without an
// interpreter; TokenizeEscape adds what the sequence does to the state.
#pragma once

#include <cstdint>

struct PclInterpreter;
struct InputStream;
struct PclCommand;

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

// The last escape sequence read. Zero-filled before the first.
struct PclSequence {
  bool twoCharCommand;
  uint8_t commandChar;
  uint8_t groupChar;
  const PclCommand* command;  // its row; set by the reader
  int32_t paramCount;
  PclParam* params;        // grows as a sequence needs it
  int32_t paramCapacity;
  uint8_t* payloadArena;   // payloads of the sequence, back to back
  int32_t payloadArenaUsed;
  int32_t payloadArenaCapacity;
  bool outOfMemory;        // the reader's code 0 came from a failed allocation
  // Set before a sequence whose payloads nobody will read (a page only
  // counted): they are skipped unread and their data stays null. The first
  // parameter that is no payload clears it (a compression method may need
  // the data after it).
  bool payloadsUnwanted;
  // What an ESC ( or ESC ) sequence says of symbol sets: the font it
  // addresses (-1 none, 0 primary, 1 secondary) and a designation (ESC ( 8U).
  int8_t addressedFont;
  bool setDesignated;
  int32_t designatedSet;
};

// Reads the sequence after an ESC into `sequence`; the result as TokenizeEscape's.
[[nodiscard]] int ReadSequence(PclSequence* sequence, InputStream* stream);
// ReadSequence, then what the sequence does before its handler runs: symbol
// set designations go to the text group. (A reset ends its page in its
// handler, once the image it interrupts is written to that page.)
[[nodiscard]] int TokenizeEscape(PclInterpreter* state, InputStream* stream);
// A lone row transfer after an ESC whose data nobody reads (ESC * b # W or
// # V: up to seven digits, held in the input window): consumed with its
// data unread, bypassing the general reader, for counting raster jobs. False
// with nothing consumed for any other sequence.
[[nodiscard]] bool SkipRowTransfer(InputStream* stream, uint8_t* letter, int32_t* count);
// The same for the sequence that comes next, its ESC included.
[[nodiscard]] bool SkipNextRowTransfer(InputStream* stream, uint8_t* letter, int32_t* count);
// Forgets the payloads of the current parameter list; the arena that holds
// them is kept for the next sequence unless it grew large.
void ReleasePayloads(PclSequence* sequence);
// Frees the payload arena (end of the interpretation).
void FreePayloadArena(PclSequence* sequence);
// Frees the parameter list and the payload arena.
void FreeSequence(PclSequence* sequence);
