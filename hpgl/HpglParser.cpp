// The tolerant one-pass HP-GL/2 instruction parser.
//
// An instruction is a two-letter upper-case mnemonic, then decimal numbers
// separated by commas or spaces, ended by ";", the next letter or the end of
// the text. LB, SD and PE carry text instead; IN and DT have readings of their
// own. Nothing malformed is an error: a stray byte is skipped alone, an
// unknown mnemonic with its parameters. Inside PCL an ESC outside a label
// starts a PCL sequence, which HP-GL/2 mode ignores: it is skipped whole.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "hpgl/HpglInternal.h"
#include "hpgl/HpglMnemonics.h"
#include "pcl/PclInterpreter.h"

namespace {

constexpr int kNumberScratch = 255;  // characters of one number
constexpr uint8_t kEsc = 0x1B;

// The characters from the parse position to the end of the HP-GL/2 text;
// everything at or past the end reads as the zero byte.
struct Cursor {
  const uint8_t* chars;
  int32_t remaining;
  bool escapesEnd;  // inside PCL an ESC ends parameters: a sequence starts there

  uint8_t At(int32_t k) const { return k < remaining ? chars[k] : 0; }
  // Whether `k` is at (or past) the zero that ends the text. A zero byte
  // before it is a no-op that is passed over, except in a TD1 label, which
  // draws it.
  bool End(int32_t k) const { return k >= remaining || (k + 1 == remaining && chars[k] == 0); }
};

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Numbers between commas or spaces: an optional sign, then digits with at
// most one decimal point ("+5", ".5", "5." and "-.5" are numbers; there is
// no exponent, so the letter of "1e5" starts the next instruction). The
// digit runs of one field join into one number (the last sign seen
// applies), so "10-20" right after a mnemonic is -1020; a run that follows a
// separator with nothing pending ends at its own end, so " 10-20" is 10
// and -20.
class ParameterScan {
 public:
  explicit ParameterScan(VecArray* params) : params_(params) {}

  // Scans from `k`; on success returns 1 and leaves `k` after the last
  // character consumed.
  int Run(const Cursor& in, int32_t* k) {
    for (;;) {
      uint8_t c = in.At(*k);
      if (in.End(*k) || IsLetter(c) || (c == kEsc && in.escapesEnd)) return Flush();
      if (c == ';') {
        ++*k;
        return Flush();
      }
      if (c == ',' || c == ' ') {
        ++*k;
        if (length_ == 0) {
          armed_ = true;
        } else {
          int result = Flush();
          if (result != 1) return result;
        }
      } else if (c == '-' || c == '+') {
        ++*k;
        negative_ = c == '-';
      } else if (IsDigit(c) || c == '.') {
        while (IsDigit(in.At(*k)) || in.At(*k) == '.') {
          const char digit = static_cast<char>(in.At(*k));
          ++*k;
          // Leading zeros take no room; digits past the scratch are dropped.
          if (digit == '0' && length_ == 1 && digits_[0] == '0') continue;
          if (length_ < kNumberScratch) digits_[length_++] = digit;
        }
        if (armed_) {
          int result = Flush();
          if (result != 1) return result;
        }
      } else {
        ++*k;
      }
    }
  }

 private:
  // Appends the pending number; with nothing pending the flags stay.
  int Flush() {
    if (length_ == 0) return 1;
    double value = ReadNumber();
    if (negative_) value = -value;
    length_ = 0;
    negative_ = false;
    armed_ = false;
    int appended = VecArrayAppend(params_, &value);
    return appended < 0 ? appended : 1;
  }

  // The pending text as a number, whatever the locale: up to a second point
  // ("1.2.3" is 1.2), a lone point 0. Whole numbers of up to 15 digits
  // (nearly every coordinate) are exact in a double and are summed directly.
  double ReadNumber() const {
    if (length_ <= 15) {
      int64_t whole = 0;
      int i = 0;
      for (; i < length_ && IsDigit(static_cast<uint8_t>(digits_[i])); ++i)
        whole = whole * 10 + (digits_[i] - '0');
      if (i == length_) return static_cast<double>(whole);
    }
    double value = 0;
    const auto parsed = std::from_chars(digits_, digits_ + length_, value, std::chars_format::fixed);
    return parsed.ec == std::errc() ? value : 0;
  }

  VecArray* params_;
  char digits_[kNumberScratch];
  int length_ = 0;
  bool negative_ = false;
  bool armed_ = false;
};

int ScanParameters(const Cursor& in, HpglInstruction* ins, int32_t* k) {
  ParameterScan scan(&ins->params);
  return scan.Run(in, k);
}

// Copies LB, SD or AD text from `k` into the text area up to the label
// terminator or the end (a label), or also a double quote or ";" (a font
// definition); the stopping character is consumed unless it is a digit (or
// the end). A terminator that is drawn (DT mode 0) ends the text as its
// last character. Zero bytes are passed over, except in a label with
// transparent data, which draws them; the length copied is returned.
int32_t CopyLabelText(const Cursor& in, uint8_t terminator, char* text, int32_t* k, bool label,
                      bool keepTerminator, bool keepZeros) {
  int32_t length = 0;
  for (;;) {
    uint8_t c = in.At(*k);
    if (in.End(*k)) break;
    if (c == 0) {
      if (label && keepZeros) text[length++] = 0;
      ++*k;
      continue;
    }
    if (c == terminator || (!label && (c == '"' || c == ';'))) {
      if (!IsDigit(c)) ++*k;
      if (c == terminator && keepTerminator) text[length++] = static_cast<char>(c);
      break;
    }
    text[length++] = static_cast<char>(c);
    ++*k;
  }
  text[length] = 0;
  return length;
}

// Copies PE data up to and including the first ";"; false when there is none.
bool CopyEncodedData(const Cursor& in, char* text, int32_t* k) {
  int32_t length = 0;
  for (;;) {
    uint8_t c = in.At(*k);
    if (in.End(*k)) return false;
    if (c == 0) {
      ++*k;
      continue;
    }
    text[length++] = static_cast<char>(c);
    ++*k;
    if (c == ';') return true;
  }
}

// The position of the double quote closing the string opened at `k`, or -1.
int32_t ClosingQuote(const Cursor& in, int32_t k) {
  for (int32_t j = k + 1; !in.End(j); ++j)
    if (in.At(j) == '"') return j;
  return -1;
}

// Skips an unknown mnemonic's parameters: up to the next letter, or past the
// next ";", outside quoted strings (BP's job name). An unclosed quote is an
// ordinary byte, so it cannot swallow the rest of the plot.
int32_t SkipUnknownParameters(const Cursor& in, int32_t k) {
  for (;;) {
    uint8_t c = in.At(k);
    if (in.End(k) || IsLetter(c) || (c == kEsc && in.escapesEnd)) return k;
    if (c == ';') return k + 1;
    if (c == '"') {
      int32_t close = ClosingQuote(in, k);
      if (close > k) k = close;
    }
    ++k;
  }
}

// The length of the PCL sequence at 0 (its ESC included): ESC and one
// character from 0 to ~; or ESC, a group character from ! to /, perhaps a
// second one from ` to ~, then value fields each ended by a letter, lower
// case going on and upper case ending the sequence. A byte that fits none
// ends it before that byte. Data that follows a sequence is not skipped.
int32_t EscapeSequenceLength(const Cursor& in) {
  const uint8_t first = in.At(1);
  if (first >= '0' && first <= '~') return 2;
  if (first < '!' || first > '/') return 1;
  int32_t k = 2;
  if (in.At(k) >= '`' && in.At(k) <= '~') ++k;
  for (;; ++k) {
    const uint8_t c = in.At(k);
    if (c >= '@' && c <= '^') return k + 1;
    if (!(IsDigit(c) || c == '+' || c == '-' || c == '.' || (c >= '`' && c <= '~'))) return k;
  }
}

}  // namespace

int ParseHpglInstruction(PclInterpreter* state, const char* position,
                         HpglInstruction* ins, int32_t index) {
  ins->params.count = 0;
  ins->code = HpglCode::kNone;
  ins->textLength = 0;
  Cursor in{reinterpret_cast<const uint8_t*>(position), state->hpgl.textLength - index,
            IsEmbeddedHpgl(state) != 0};
  if (in.At(0) == 0) return 0;
  if (in.At(0) == kEsc && in.escapesEnd) return EscapeSequenceLength(in);

  HpglCode code = LookUpMnemonic(in.At(0), in.At(1));
  int32_t k = 0;
  if (code == HpglCode::kNone) {
    // A byte that cannot start a mnemonic goes alone, so no instruction
    // after it is lost; two letters that name no instruction go with their
    // parameters.
    if (!IsLetter(in.At(0)) || !IsLetter(in.At(1))) return 1;
    return SkipUnknownParameters(in, 2);
  } else {
    ins->code = code;
    k = 2;
    switch (code) {
      case HpglCode::IN:
        if (in.At(k) == ';') ++k;
        return k;
      case HpglCode::DT:
      case HpglCode::SM:
        // The character after the mnemonic; a mode may follow it (DT t,mode).
        ins->text[0] = static_cast<char>(in.At(k));
        ins->text[1] = 0;
        if (in.At(k) != ';' && in.At(k) != 0) ++k;
        break;
      case HpglCode::LB:
        ins->textLength = CopyLabelText(in, state->hpgl.labelTerminator, ins->text, &k, true,
                                        state->hpgl.terminatorDrawn, state->hpgl.transparentData);
        return k;
      case HpglCode::AD:
      case HpglCode::SD:
        CopyLabelText(in, state->hpgl.labelTerminator, ins->text, &k, false, false, false);
        break;
      case HpglCode::PE:
        if (!CopyEncodedData(in, ins->text, &k)) {
          ins->code = HpglCode::kNone;  // unterminated: dropped with the rest of the text
          return k;
        }
        break;
      default:
        break;
    }
  }
  int result = ScanParameters(in, ins, &k);
  return result == 1 ? k : result;
}

bool HpglNumbersInRange(const HpglInstruction* ins) {
  // How many leading parameters are coordinates or integers (the rest, and
  // other instructions' numbers, are clamped kinds their handlers bound).
  int checked = 0;
  switch (ins->code) {
    case HpglCode::PA: case HpglCode::PD: case HpglCode::PU: case HpglCode::PR:
    case HpglCode::BZ: case HpglCode::BR: case HpglCode::RA: case HpglCode::RR:
    case HpglCode::EA: case HpglCode::ER: case HpglCode::IP: case HpglCode::IW:
      checked = ParamCount(ins);
      break;
    case HpglCode::AA: case HpglCode::AR: checked = 2; break;
    case HpglCode::CI: case HpglCode::WG: case HpglCode::EW: checked = 1; break;
    default: break;
  }
  for (int i = 0; i < std::min(checked, ParamCount(ins)); ++i)
    if (!(std::fabs(Param(ins, i)) < 1073741824.0)) return false;
  return true;
}
