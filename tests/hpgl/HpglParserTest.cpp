// The instruction parser: what one call reads at a position.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/vector/Vector.h"
#include "hpgl/HpglInternal.h"
#include "hpgl/HpglMnemonics.h"
#include "pcl/PclInterpreter.h"

namespace {

struct Parsed {
  std::string mnemonic;
  std::vector<double> params;
  int consumed = 0;
  std::string text;  // the text area up to its first zero byte (or PE's ';')
};

// Parses once at the start of `input` (whose length includes every byte of
// the string, which may hold a zero).
Parsed ParseOnce(const std::string& input, uint8_t terminator = kEtx) {
  PclInterpreter state{};
  state.hpgl.textLength = static_cast<int32_t>(std::strlen(input.c_str())) + 1;
  state.hpgl.labelTerminator = terminator;
  std::vector<char> text(input.size() + 2, 0);
  HpglInstruction ins{};
  ins.text = text.data();
  VecArrayInit(&ins.params, sizeof(double), 1024, 0xaa55aa55);
  Parsed out;
  out.consumed = ParseHpglInstruction(&state, input.c_str(), &ins, 0);
  out.mnemonic = HpglMnemonicName(ins.code);
  for (int i = 0; i < ins.params.count; ++i) out.params.push_back(Param(&ins, i));
  out.text = text.data();
  VecArrayFree(&ins.params);
  return out;
}

struct Case {
  const char* input;
  const char* mnemonic;
  std::vector<double> params;
  int consumed;
  const char* text;  // nullptr: not checked
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class ParseTable : public ::testing::TestWithParam<Case> {};

TEST_P(ParseTable, ReadsMnemonicParametersAndLength) {
  const Case& c = GetParam();
  Parsed parsed = ParseOnce(c.input);
  EXPECT_EQ(parsed.mnemonic, c.mnemonic);
  EXPECT_EQ(parsed.params, c.params);
  EXPECT_EQ(parsed.consumed, c.consumed);
  if (c.text) {
    EXPECT_EQ(parsed.text, c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, ParseTable,
    ::testing::Values(
        // Separators and number joining.
        Case{"SP1;", "SP", {1}, 4, nullptr},
        Case{"PA 10 , 20 ;", "PA", {10, 20}, 12, nullptr},
        Case{"PA10,,20;", "PA", {10, 20}, 9, nullptr},
        Case{"PA-5,+7;", "PA", {-5, 7}, 8, nullptr},
        Case{"PA10-20;", "PA", {-1020}, 8, nullptr},
        Case{"PA 10-20;", "PA", {10, -20}, 9, nullptr},
        Case{"PA5,10-20;", "PA", {5, -1020}, 10, nullptr},
        Case{"PA1\t2;", "PA", {12}, 6, nullptr},
        Case{"PA1\x7f" "2;", "PA", {12}, 6, nullptr},  // another byte: the runs join
        Case{"PA 1\x7f" "2;", "PA", {1, 2}, 7, nullptr},
        // Forms producers write.
        Case{"PA.5,5.;", "PA", {0.5, 5}, 8, nullptr},
        Case{"PA-.25,-0.;", "PA", {-0.25, 0}, 11, nullptr},
        Case{"PA--5,-+5;", "PA", {-5, 5}, 10, nullptr},  // the last sign counts
        Case{"PA1E+05,2;", "PA", {1}, 3, nullptr},       // no exponents
        Case{"PA1073741824.5;", "PA", {1073741824.5}, 15, nullptr},  // read; refused when run
        Case{"PA1.2.3,.;", "PA", {1.2, 0}, 10, nullptr},
        Case{"PA007,1234567890123456.5;", "PA", {7, 1234567890123456.5}, 25, nullptr},
        Case{"PA1e5;", "PA", {1}, 3, nullptr},  // the letter starts the next call
        Case{"PD10,20PU", "PD", {10, 20}, 7, nullptr},
        Case{"PD", "PD", {}, 2, nullptr},
        // Unrecognised positions: a byte that cannot start a mnemonic goes
        // alone, an unknown mnemonic with its parameters (to a letter or
        // past a ";", quoted strings skipped whole when they close).
        Case{"e5;", "", {}, 1, nullptr},
        Case{"pa10,20;", "", {}, 8, nullptr},
        Case{"AX1,14;", "", {}, 7, nullptr},
        Case{"AD1,14;", "AD", {}, 7, "1,14"},
        Case{"SM*;PD", "SM", {}, 4, "*"},
        Case{"LBa;b\"c\x03PD", "LB", {}, 8, "a;b\"c"},
        Case{"WQ0PW1;", "", {}, 3, nullptr},
        Case{"BP1,\"Job; PA\";PD", "", {}, 14, nullptr},
        Case{"BP1,\"Job PD", "", {}, 5, nullptr},  // unclosed: the quote is one byte
        Case{"\r\nPD1;", "", {}, 1, nullptr},
        Case{"\nPD1;", "", {}, 1, nullptr},
        Case{";PD1;", "", {}, 1, nullptr},
        Case{" PD1;", "", {}, 1, nullptr},
        Case{"\x7fPD1;", "", {}, 1, nullptr},
        Case{";1,2;", "", {}, 1, nullptr},
        Case{"12,3;PD", "", {}, 1, nullptr},
        Case{"", "", {}, 0, nullptr},
        // Special readings.
        Case{"IN;SP1;", "IN", {}, 3, nullptr},
        Case{"IN1,2;", "IN", {}, 2, nullptr},
        Case{"LBHello\x03PD", "LB", {}, 8, "Hello"},
        Case{"LBa;b\x03", "LB", {}, 6, "a;b"},  // only the terminator ends a label
        Case{"LBsay \"hi\x03", "LB", {}, 10, "say \"hi"},
        Case{"LBto the end", "LB", {}, 12, "to the end"},
        Case{"DT;", "DT", {}, 3, ";"},
        Case{"DT*,1;LB", "DT", {1}, 6, "*"},
        Case{"DTX;", "DT", {}, 4, "X"},  // a letter terminator is not read again
        Case{"SD1,21,2,1,4,12;PD", "SD", {}, 16, "1,21,2,1,4,12"},
        Case{"SD4,12\x03" "5;", "SD", {5}, 9, "4,12"},
        Case{"PE<=?_;PD", "PE", {}, 7, "<=?_;"},
        Case{"PE<=?_", "", {}, 6, nullptr}));  // no closing ';': dropped

// Digits past the 255-character scratch are consumed and dropped.
TEST(ParseHpgl, OverlongNumberIsCutAtTheScratchSize) {
  Parsed parsed = ParseOnce("PA" + std::string(300, '1') + ",2;");
  EXPECT_EQ(parsed.consumed, 305);
  ASSERT_EQ(parsed.params.size(), 2u);
  EXPECT_DOUBLE_EQ(parsed.params[0], 1.1111111111111111e254);
  EXPECT_EQ(parsed.params[1], 2);
}

// Leading zeros take no room in the scratch, so a long run of them still
// reads as its number; a long fraction is read to the scratch's end.
TEST(ParseHpgl, LongDigitRunsKeepTheirValue) {
  EXPECT_EQ(ParseOnce("PA" + std::string(400, '0') + "5,-" + std::string(300, '0') + ".5;").params,
            (std::vector<double>{5, -0.5}));
  const Parsed fraction = ParseOnce("PA1." + std::string(400, '2') + ";");
  ASSERT_EQ(fraction.params.size(), 1u);
  EXPECT_DOUBLE_EQ(fraction.params[0], 1.0 + 2.0 / 9);
  EXPECT_EQ(fraction.consumed, 405);
}

TEST(ParseHpgl, LabelEndsAtTheCurrentTerminator) {
  EXPECT_EQ(ParseOnce("LBab*cd", '*').text, "ab");
  EXPECT_EQ(ParseOnce("LBab*cd", '*').consumed, 5);
  // A digit terminator ends the label but is left for the next call.
  Parsed digit = ParseOnce("LBab1;", '1');
  EXPECT_EQ(digit.text, "ab");
  EXPECT_EQ(digit.consumed, 4);
}

// The mnemonics of a whole text read call by call, as the run loop does,
// each with its parameters ("PD10,10").
std::vector<std::string> ReadAll(const std::string& input) {
  std::vector<std::string> seen;
  size_t at = 0;
  while (at < input.size()) {
    Parsed parsed = ParseOnce(input.substr(at));
    if (parsed.consumed <= 0) break;
    if (!parsed.mnemonic.empty()) {
      std::string item = parsed.mnemonic;
      for (size_t i = 0; i < parsed.params.size(); ++i)
        item += (i ? "," : "") + std::to_string(static_cast<int>(parsed.params[i]));
      seen.push_back(item);
    }
    at += static_cast<size_t>(parsed.consumed);
  }
  return seen;
}

// No valid instruction is lost to the byte or the unknown mnemonic before it.
TEST(ParseHpgl, NothingValidIsLostAfterSkippedBytes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(ReadAll("PU0,0;\r\nPD10,10;"), (V{"PU0,0", "PD10,10"}));
  EXPECT_EQ(ReadAll("LBab\x03;PA10,20;LBc\x03PD5;"), (V{"LB", "PA10,20", "LB", "PD5"}));
  EXPECT_EQ(ReadAll("PU;\n;;\r\n PD1; ,\x7f\xffPA2;"), (V{"PU", "PD1", "PA2"}));
  EXPECT_EQ(ReadAll("WQ0;ZQ8;QQ.5,1;PD3;"), (V{"PD3"}));
  EXPECT_EQ(ReadAll("BP1,\"SP5;\",5,1;IN;PD1;"), (V{"IN", "PD1"}));
  EXPECT_EQ(ReadAll("XX12PD1;e5PU;"), (V{"PD1", "PU"}));
}

}  // namespace
