#include "filter/Detect.h"

#include <cstring>

#include "host/kernel/Kernel.h"
#include "pcl/Commands.h"
#include "pcl/InputStream.h"
#include "host/records/Result.h"
#include "pcl/Tokenizer.h"

namespace {

const uint8_t kEsc = 0x1B;

bool Equals(const uint8_t* bytes, const char* text) {
  return std::memcmp(bytes, text, std::strlen(text)) == 0;
}

// Counts recognised PCL commands over the first twenty sequences read.
int CountPclCommands(int fileHandle) {
  PclSequence sequence{};
  InputStream stream;
  OpenInputStream(&stream, fileHandle);
  int commands = 0;
  for (int call = 0; call < 20 && commands < 3 && !sequence.outOfMemory; ++call) {
    (void)ReadSequence(&sequence, &stream);  // what counts is the row it names
    ReleasePayloads(&sequence);
    if (sequence.command->flags & kCountsForProbe) ++commands;
  }
  const bool outOfMemory = sequence.outOfMemory;
  FreeSequence(&sequence);
  if (outOfMemory) return kNoMemory;
  return commands >= 3 ? 1 : 0;
}

int PclTests(bool* plot, int fileHandle, int64_t size) {
  *plot = false;
  KernelSeekFile(fileHandle, 0, kSeekSet);
  uint8_t first = 0;
  if (KernelReadFile(fileHandle, &first, 1) != 1) return 0;
  uint8_t tail[8];
  if (first == kEsc) {
    if (KernelReadFile(fileHandle, tail, 8) == 8 && std::memcmp(tail, "%-12345X", 8) == 0) return 1;
    return CountPclCommands(fileHandle);
  }
  if (size >= 1202) {
    // A job with a preamble of its own: the universal exit at offset 1200.
    KernelSeekFile(fileHandle, 1200, kSeekSet);
    uint8_t esc = 0;
    return KernelReadFile(fileHandle, &esc, 1) == 1 && esc == kEsc &&
           KernelReadFile(fileHandle, tail, 8) == 8 && std::memcmp(tail, "%-12345X", 8) == 0;
  }
  return CountPclCommands(fileHandle);
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Skips a parameterised sequence's body from `i` (just after its parameterised
// character). Returns the index after its terminator, or -1 when the buffer
// ends first or the sequence breaks off.
int SkipParameters(const uint8_t* bytes, int length, int i) {
  if (i < length && bytes[i] >= 0x60 && bytes[i] <= 0x7E) ++i;  // group character
  while (i < length) {
    const uint8_t c = bytes[i];
    if (IsDigit(c) || c == '.' || c == '+' || c == '-') {
      ++i;
    } else if (c >= 0x40 && c <= 0x5E) {
      return i + 1;  // terminator
    } else if (c >= 0x60 && c <= 0x7E) {
      ++i;  // combined form goes on
    } else {
      return -1;
    }
  }
  return -1;
}

bool IsNumberByte(uint8_t c) { return IsDigit(c) || c == '-' || c == '+'; }

// ESC E resets, then ESC % # B as the first command.
bool OpensInHpgl(const uint8_t* bytes, int length) {
  int i = 0;
  while (i + 1 < length && bytes[i] == kEsc && bytes[i + 1] == 'E') i += 2;
  if (i + 1 >= length || bytes[i] != kEsc || bytes[i + 1] != '%') return false;
  i += 2;
  while (i < length && IsNumberByte(bytes[i])) ++i;
  return i < length && bytes[i] == 'B';
}

// Whether, after a return to PCL (ESC % # A), a PCL command follows: any
// escape sequence but a reset (ESC E), a universal exit or another ESC % #.
// Bytes in between (PJL lines, line ends) do not count. One pass over the
// file, stopping at the first such command.
bool PclFollowsPlot(int fileHandle) {
  enum class Scan { kHpgl, kHpglEsc, kHpglPercent, kPcl, kPclEsc, kPclPercent };
  Scan scan = Scan::kHpgl;
  uint8_t chunk[8192];
  KernelSeekFile(fileHandle, 0, kSeekSet);
  for (;;) {
    const int got = KernelReadFile(fileHandle, chunk, sizeof chunk);
    if (got <= 0) return false;
    for (int i = 0; i < got; ++i) {
      const uint8_t c = chunk[i];
      switch (scan) {
        case Scan::kHpgl: if (c == kEsc) scan = Scan::kHpglEsc; break;
        case Scan::kHpglEsc: scan = c == '%' ? Scan::kHpglPercent : Scan::kHpgl; break;
        case Scan::kHpglPercent:
          if (!IsNumberByte(c)) scan = c == 'A' ? Scan::kPcl : Scan::kHpgl;
          break;
        case Scan::kPcl: if (c == kEsc) scan = Scan::kPclEsc; break;
        case Scan::kPclEsc:
          if (c == '%') scan = Scan::kPclPercent;
          else if (c == 'E') scan = Scan::kPcl;
          else if (c != kEsc) return true;
          break;
        case Scan::kPclPercent:
          if (!IsNumberByte(c)) scan = c == 'B' ? Scan::kHpgl : Scan::kPcl;
          break;
      }
    }
  }
}

}  // namespace

bool StartsAsPclJobEnteringHpgl(const uint8_t* bytes, int length) {
  bool commandSeen = false;
  int i = 0;
  while (i < length) {
    if (IsSpace(bytes[i])) {
      ++i;
      continue;
    }
    if (bytes[i] != kEsc || i + 1 >= length) return false;
    const uint8_t c = bytes[i + 1];
    if (c == 'E') {
      i += 2;
    } else if (c == '.') {
      // Plotter device control: ESC . letter, parameters up to ':' for the
      // ones that take them.
      i += 3;
      int j = i;
      while (j < length && (IsDigit(bytes[j]) || bytes[j] == ';')) ++j;
      if (j < length && bytes[j] == ':') i = j + 1;
    } else if (c == '&' || c == '*' || c == '(' || c == ')') {
      const int next = SkipParameters(bytes, length, i + 2);
      if (next < 0) return false;
      commandSeen = true;
      i = next;
    } else if (c == '%') {
      int j = i + 2;
      while (j < length && (IsDigit(bytes[j]) || bytes[j] == '-' || bytes[j] == '+')) ++j;
      return commandSeen && j < length && bytes[j] == 'B';
    } else {
      return false;
    }
  }
  return false;
}

int ProbeFormat(int fileHandle, bool* plot, bool* pclAfterPlot) {
  if (pclAfterPlot) *pclAfterPlot = false;
  uint8_t buffer[81];
  KernelSeekFile(fileHandle, 0, kSeekSet);
  if (KernelReadFile(fileHandle, buffer, 40) < 40) return 0;
  if (Equals(buffer, "QZANN") || Equals(buffer, "G04")) return 0;

  const int64_t size = KernelSeekFile(fileHandle, 0, kSeekEnd);
  KernelSeekFile(fileHandle, 0, kSeekSet);
  const int n = size < 80 ? static_cast<int>(size) : 80;
  const int got = KernelReadFile(fileHandle, buffer, n);
  if (got < n || n < 40) return PclTests(plot, fileHandle, size);
  buffer[n] = 0;

  if (Equals(buffer + 1, "%-12345X")) return PclTests(plot, fileHandle, size);
  // A PCL job that sets up its page and then enters HP-GL/2 is still a PCL
  // job, however many mnemonics its first bytes hold.
  if (buffer[0] == kEsc && StartsAsPclJobEnteringHpgl(buffer, n)) {
    *plot = false;
    return 1;
  }
  // A roll-plotter job opens in HP-GL/2 and returns to PCL to send its page.
  if (OpensInHpgl(buffer, n) && PclFollowsPlot(fileHandle)) {
    *plot = false;
    if (pclAfterPlot) *pclAfterPlot = true;
    return 1;
  }
  const bool plotFile = Equals(buffer + 1, "%B") || Equals(buffer, "IN;BEGMF \"HDI HP-GL/2") ||
                        Equals(buffer, "BEGMF \"HDI HP-GL/2") ||
                        CountHpglMnemonics(buffer, buffer[0] == kEsc ? 78 : 58) > 5;
  if (plotFile) {
    *plot = true;
    return 1;
  }
  return PclTests(plot, fileHandle, size);
}
