// The escape-sequence tokenizer: ESC X two-character commands and
// ESC <parameterised char> [group] {value letter}* <terminator> sequences,
// including the combined form (lower-case letters keep the sequence going).
#include "pcl/Tokenizer.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "pcl/Commands.h"
#include "pcl/InputStream.h"
#include "pcl/PclInterpreter.h"

namespace {

const uint8_t kEsc = 0x1B;
const int kFirstParamCapacity = 32;
const int32_t kKeptArenaBytes = 1 << 20;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsTerminator(uint8_t c) { return c >= 0x40 && c <= 0x5E; }

// The digits of a value, parsed as a 32-bit float whatever the locale says
// about decimal points. Too large for a float: the largest float.
double ParseValue(const char* text, int length, bool negative, bool pointSeen) {
  // Whole numbers of up to seven digits are exact in a float.
  if (!pointSeen && length <= 7) {
    int32_t whole = 0;
    for (int i = 0; i < length; ++i) whole = whole * 10 + (text[i] - '0');
    return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
  }
  float value = 0.0f;
  const auto parsed = std::from_chars(text, text + length, value, std::chars_format::fixed);
  if (parsed.ec == std::errc::result_out_of_range) value = FLT_MAX;
  else if (parsed.ec != std::errc()) value = 0.0f;
  return negative ? -static_cast<double>(value) : static_cast<double>(value);
}

// Makes room for one more parameter. Every parameter consumes at least one
// byte of input, so the list never outgrows the file.
bool ReserveParam(PclSequence* sequence) {
  if (sequence->paramCount < sequence->paramCapacity) return true;
  const int32_t capacity = sequence->paramCapacity ? sequence->paramCapacity * 2 : kFirstParamCapacity;
  void* grown = KernelRealloc(sequence->params, sizeof(PclParam) * static_cast<size_t>(capacity));
  if (!grown) return false;
  sequence->params = static_cast<PclParam*>(grown);
  std::memset(sequence->params + sequence->paramCapacity, 0,
              sizeof(PclParam) * static_cast<size_t>(capacity - sequence->paramCapacity));
  sequence->paramCapacity = capacity;
  return true;
}

bool IsPayloadParam(const PclCommand* row, uint8_t letter) {
  if (!row) return false;
  return (letter == 'v' && (row->flags & kPayloadInV)) || (letter == 'w' && (row->flags & kPayloadInW));
}

// Room for `count` more payload bytes in the arena. Payloads already read
// in this sequence move with it.
bool ReservePayload(PclSequence* sequence, int32_t count) {
  const int64_t need = int64_t{sequence->payloadArenaUsed} + count;
  if (need <= sequence->payloadArenaCapacity) return true;
  const int64_t capacity = std::max<int64_t>({need, int64_t{sequence->payloadArenaCapacity} * 2, 4096});
  if (capacity > INT32_MAX) return false;
  auto* grown = static_cast<uint8_t*>(KernelAlloc(static_cast<size_t>(capacity)));
  if (!grown) return false;
  uint8_t* old = sequence->payloadArena;
  if (old) {
    std::memcpy(grown, old, static_cast<size_t>(sequence->payloadArenaUsed));
    // Only the sequence's last parameter can sit in the input window, and it
    // is read after every arena payload.
    for (int32_t i = 0; i < sequence->paramCount; ++i)
      if (sequence->params[i].data) sequence->params[i].data = grown + (sequence->params[i].data - old);
    KernelFree(old);
  }
  sequence->payloadArena = grown;
  sequence->payloadArenaCapacity = static_cast<int32_t>(capacity);
  return true;
}

// Reads the payload of a raster or image transfer. The last parameter of a
// sequence is read in place when the input window holds it (nothing reads
// the stream before its handler runs); others are copied into the arena;
// unwanted ones are passed over unread. A length past the end of the file
// is a short read: nothing is allocated for it and the rest of the file is
// consumed.
int ReadPayload(PclSequence* sequence, InputStream* stream, double value, bool last,
                const uint8_t** data) {
  const int32_t count = ToInt32(value);
  if (count <= 0) return 1;
  if (count > BytesLeftInFile(stream)) {
    SeekInputStream(stream, stream->size);
    return kEndOfStream;
  }
  if (sequence->payloadsUnwanted) {
    SeekInputStream(stream, InputStreamPosition(stream) + count);
    return 1;
  }
  if (last) {
    if (const uint8_t* block = ReadBlockInPlace(stream, count)) {
      *data = block;
      return 1;
    }
  }
  if (!ReservePayload(sequence, count)) return kNoMemory;
  uint8_t* buffer = sequence->payloadArena + sequence->payloadArenaUsed;
  const int r = ReadBlock(stream, buffer, count);
  if (r != 1) return r;
  sequence->payloadArenaUsed += count;
  *data = buffer;
  return 1;
}

// ESC ( and ESC ) without a group character designate a symbol set: up to
// five digits and a letter form its identifier (8U -> 277). False when the
// file ends inside the digits.
bool ReadSymbolSetDesignation(PclSequence* sequence, InputStream* stream, uint8_t first) {
  int number = 0;
  int digits = 0;
  uint8_t t = first;
  while (IsDigit(t)) {
    number = number * 10 + (t - '0');
    if (++digits == 5) break;
    if (ReadByte(stream, &t) != 1) return false;
  }
  if (t >= 'a' && t <= 'z') t = static_cast<uint8_t>(t - 32);
  if (t == 'X') {
    // Font selection by ID: the number is read again as a parameter.
    for (int i = 0; i < digits; ++i) UnreadByte(stream);
  } else {
    sequence->setDesignated = true;
    sequence->designatedSet = 32 * number + (t - 64);
  }
  UnreadByte(stream);
  return true;
}

// The token of a finished sequence; the row it names (or the unknown row)
// is left in sequence->command for the main loop and the probe.
// `row` is the sequence's row, null for none.
int Classify(PclSequence* sequence, const PclCommand* row) {
  if (!sequence->twoCharCommand && sequence->commandChar == '%') {
    if (sequence->paramCount == 1 && sequence->params[0].letter == 'x' &&
        sequence->params[0].value == -12345.0)
      return kCmdUniversalExit;
    if (!sequence->groupChar) return kCmdPercent;
  }
  sequence->command = row ? row : &kUnknownPclCommand;
  return row && row->handler ? PclCommandCode(row->command, row->group) : kCmdOther;
}

// The value letter pairs of a parameterised sequence, up to its terminator,
// an ESC (pushed back for the main loop) or the end of the stream.
int ReadParameters(PclSequence* sequence, InputStream* stream) {
  const PclCommand* row = FindPclCommand(sequence->commandChar, sequence->groupChar);
  char text[kMaxPclValueLength + 1];
  int length = 0;
  bool isSigned = false;
  bool negative = false;
  bool pointSeen = false;
  for (;;) {
    uint8_t b = 0;
    int r = ReadByte(stream, &b);
    if (b == kEsc) {
      UnreadByte(stream);
      if (r == 1) return Classify(sequence, row);
    }
    if (r != 1) return kCmdEndInSequence;
    if (b == '%' && sequence->commandChar == '%') {
      r = ReadByte(stream, &b);
      if (r != 1) return kCmdEndInSequence;
    }
    if (IsDigit(b) || b == '.') {
      if (b == '.') {
        if (pointSeen) return kCmdMalformed;
        pointSeen = true;
      }
      if (length == kMaxPclValueLength) return kCmdMalformed;
      text[length++] = static_cast<char>(b);
      continue;
    }
    if (b == '+' || b == '-') {
      isSigned = true;
      negative = b == '-';
      continue;
    }
    if (!ReserveParam(sequence)) {
      sequence->outOfMemory = true;
      return kCmdMalformed;
    }
    PclParam& param = sequence->params[sequence->paramCount];
    param.letter = IsTerminator(b) ? static_cast<uint8_t>(b + 32) : b;
    param.value = length ? ParseValue(text, length, negative, pointSeen) : 0.0;
    param.data = nullptr;
    param.isSigned = isSigned ? 1 : 0;
    ++sequence->paramCount;
    if (IsPayloadParam(row, param.letter))
      r = ReadPayload(sequence, stream, param.value, IsTerminator(b), &param.data);
    else
      sequence->payloadsUnwanted = false;  // a compression method, say, may need the data after it
    length = 0;
    isSigned = negative = pointSeen = false;
    if (r == kEndOfStream) return kCmdEndInSequence;
    if (r == kNoMemory) sequence->outOfMemory = true;
    if (r != 1) return kCmdMalformed;
    if (IsTerminator(b)) return Classify(sequence, row);
  }
}

}  // namespace

int ReadSequence(PclSequence* sequence, InputStream* stream) {
  sequence->command = &kNoPclCommand;
  sequence->addressedFont = -1;
  sequence->setDesignated = false;
  uint8_t c = 0;
  if (ReadByte(stream, &c) != 1) return kCmdEndInSequence;
  sequence->commandChar = c;
  if (c >= 0x30 && c <= 0x7E) {
    sequence->twoCharCommand = true;
    return Classify(sequence, FindPclCommand(c, 0));
  }
  if (c < 0x21 || c > 0x2F) return Classify(sequence, nullptr);

  sequence->twoCharCommand = false;
  sequence->groupChar = 0;
  sequence->paramCount = 0;
  if (c == '(' || c == ')') sequence->addressedFont = c == ')' ? 1 : 0;
  uint8_t g = 0;
  if (ReadByte(stream, &g) != 1) return kCmdEndInSequence;
  if (g >= 0x60 && g <= 0x7E) {
    sequence->groupChar = g;
  } else if (c == '(' || c == ')') {
    if (!ReadSymbolSetDesignation(sequence, stream, g)) return kCmdEndInSequence;
  } else {
    UnreadByte(stream);
  }
  return ReadParameters(sequence, stream);
}

int TokenizeEscape(PclInterpreter* state, InputStream* stream) {
  const int code = ReadSequence(state, stream);
  if (state->addressedFont >= 0) AddressFont(state->text, state->addressedFont == 1);
  if (state->setDesignated) DesignateSymbolSet(state->text, state->designatedSet);
  return code;
}

bool SkipRowTransfer(InputStream* stream, uint8_t* letter, int32_t* count) {
  const uint8_t* at = stream->window + stream->windowPos;
  // No further than ReadByte would read: `remaining` may end first.
  const int32_t available = std::min(stream->windowFill - stream->windowPos, stream->remaining);
  if (available < 3 || at[0] != '*' || at[1] != 'b') return false;
  int32_t n = 2;
  int32_t value = 0;
  while (n < available && n < 9 && IsDigit(at[n])) value = value * 10 + (at[n++] - '0');
  if (n >= available || (at[n] != 'W' && at[n] != 'V')) return false;
  const int32_t length = n + 1;
  // Data past the end of the file is left to the general reader's short read.
  if (value > BytesLeftInFile(stream) - length) return false;
  *letter = static_cast<uint8_t>(at[n] + 32);
  *count = value;
  stream->remaining -= length;
  SeekInputStream(stream, InputStreamPosition(stream) + length + value);
  return true;
}

bool SkipNextRowTransfer(InputStream* stream, uint8_t* letter, int32_t* count) {
  // The ESC as ReadByte would take it, given back unless a transfer follows.
  if (stream->windowPos >= stream->windowFill || stream->remaining < 1 ||
      stream->window[stream->windowPos] != kEsc)
    return false;
  ++stream->windowPos;
  --stream->remaining;
  if (SkipRowTransfer(stream, letter, count)) return true;
  --stream->windowPos;
  ++stream->remaining;
  return false;
}

void ReleasePayloads(PclSequence* sequence) {
  for (int32_t i = 0; i < sequence->paramCount && i < sequence->paramCapacity; ++i)
    sequence->params[i].data = nullptr;
  sequence->payloadArenaUsed = 0;
  // One huge combined sequence should not hold its memory for the rest of
  // the file.
  if (sequence->payloadArenaCapacity > kKeptArenaBytes) FreePayloadArena(sequence);
}

void FreePayloadArena(PclSequence* sequence) {
  KernelFree(sequence->payloadArena);
  sequence->payloadArena = nullptr;
  sequence->payloadArenaUsed = 0;
  sequence->payloadArenaCapacity = 0;
}

void FreeSequence(PclSequence* sequence) {
  ReleasePayloads(sequence);
  FreePayloadArena(sequence);
  KernelFree(sequence->params);
  sequence->params = nullptr;
  sequence->paramCapacity = 0;
  sequence->paramCount = 0;
}
