/*
 * Scores how much a buffer looks like HP-GL/2 by adding up the weights of the two-letter mnemonics
 * found in it. The scan moves on one byte at a time, but jumps over label text and encoded
 * polylines, whose bytes could pass for mnemonics.
 */
#include <cstring>

#include "filter/Detect.h"

namespace {

struct Mnemonic {
  char name[3];
  int weight;
};

// The mnemonics a plot file is recognised by; the ones nearly every plot
// starts with weigh more.
const Mnemonic kMnemonics[] = {
    {"AA", 1}, {"AR", 1}, {"BR", 1}, {"BZ", 1},
    {"CF", 1}, {"CI", 1}, {"CP", 1}, {"DF", 1}, {"DI", 1}, {"DR", 1}, {"DT", 1}, {"DV", 1},
    {"EA", 1}, {"ER", 1}, {"EW", 1}, {"FI", 1}, {"FN", 1}, {"FT", 1},
    {"IN", 4}, {"IP", 1}, {"IR", 1}, {"IW", 1}, {"LB", 2}, {"LO", 1}, {"LT", 1},
    {"PA", 1}, {"PC", 1}, {"PD", 1}, {"PE", 1}, {"PG", 1}, {"PM", 1}, {"PR", 1}, {"PU", 1},
    {"PW", 1},
    {"RA", 1}, {"RO", 1}, {"RR", 1}, {"RT", 1}, {"SA", 1}, {"SC", 4}, {"SD", 1}, {"SI", 1},
    {"SL", 1}, {"SP", 2}, {"SR", 1}, {"SS", 1},
    {"TR", 1}, {"VS", 1}, {"WG", 1}, {"WU", 1},
};

// Matching is case-sensitive: "in" scores nothing.
const Mnemonic* Find(uint8_t a, uint8_t b) {
  for (const auto& m : kMnemonics)
    if (static_cast<uint8_t>(m.name[0]) == a && static_cast<uint8_t>(m.name[1]) == b) return &m;
  return nullptr;
}

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigitOrDot(uint8_t c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

// "IN;SP1;PU;" scores 4 + 2 + 1 = 7. Matches may overlap: "SPA" counts as SP and then as PA.
int CountHpglMnemonics(const uint8_t* bytes, int limit) {
  // The buffer is zero-terminated; every look-ahead stops at that zero.
  const int end = static_cast<int>(std::strlen(reinterpret_cast<const char*>(bytes)));
  int i = 0;
  int n = 0;
  bool skipDone = false;
  while (i < end && i < limit) {
    if (const Mnemonic* m = Find(bytes[i], bytes[i + 1])) {
      n += m->weight;
      if (m->name[0] == 'I' && m->name[1] == 'N') {
        skipDone = true;
      } else if (m->name[0] == 'L' && m->name[1] == 'B') {
        i += 2;
        // Stops one byte before the 0x03 that ends the label, or on a quote, and the common ++i
        // then steps on. In "LBPUPD", 0x03, "SP" only LB and SP count, giving 4.
        for (int steps = 0; i + 1 < end && bytes[i + 1] != 0x03 && bytes[i] != '"' && steps < limit;
             ++steps)
          ++i;
        if (i > end) i = end;
        skipDone = true;
      } else if (m->name[0] == 'P' && m->name[1] == 'E') {
        i += 2;
        int steps = 0;
        while (i < end && bytes[i] != ';' && steps < limit) ++i, ++steps;
        // Steps back so that the common ++i lands on the semicolon.
        if (i < end && bytes[i] == ';') --i;
      }
    }
    ++i;
    // Runs at most once, after the first step: it skips to the first letter or past the first
    // semicolon. For "12;IN" it leaves i at 3, on the I.
    if (!skipDone) {
      for (;;) {
        if (i >= end) {
          skipDone = true;
          break;
        }
        const uint8_t c = bytes[i];
        if (c == ';') {
          skipDone = true;
          ++i;
          break;
        }
        if (IsLetter(c)) {
          skipDone = true;
          break;
        }
        if (IsDigitOrDot(c)) {
          while (i < end && IsDigitOrDot(bytes[i])) ++i;
        } else {
          ++i;
        }
      }
    }
  }
  return n;
}
