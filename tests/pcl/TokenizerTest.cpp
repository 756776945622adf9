#include <gtest/gtest.h>

#include <cfloat>
#include <optional>
#include <string>
#include <vector>

#include "CoreFixtures.h"
#include "host/kernel/Kernel.h"
#include "pcl/Tokenizer.h"

namespace {

struct Param {
  char letter;
  double value;
  int isSigned = 0;
  std::optional<std::string> data = std::nullopt;
};

struct Case {
  const char* name;
  std::string bytes;  // what follows the ESC
  int code;
  std::vector<Param> params;
  int nextByte = -1;  // what the main loop reads next; -1: the end
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TokenizerTable : public ::testing::TestWithParam<Case> {};

TEST_P(TokenizerTable, CodeParametersAndPosition) {
  const Case& c = GetParam();
  StatePtr state = NewState();
  StreamFile file(c.bytes);
  EXPECT_EQ(TokenizeEscape(state.get(), file.stream()), c.code);
  if (c.code != kCmdMalformed) {
    ASSERT_EQ(state->paramCount, static_cast<int>(c.params.size()));
    for (size_t i = 0; i < c.params.size(); ++i) {
      const PclParam& got = state->params[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(got.letter, c.params[i].letter);
      EXPECT_EQ(got.value, c.params[i].value);
      EXPECT_EQ(got.isSigned, c.params[i].isSigned);
      if (c.params[i].data) {
        ASSERT_NE(got.data, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.data), c.params[i].data->size()), *c.params[i].data);
      } else {
        EXPECT_EQ(got.data, nullptr);
      }
    }
    EXPECT_EQ(file.NextByte(), c.nextByte);
  }
  ReleasePayloads(state.get());
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, TokenizerTable,
    ::testing::Values(
        Case{"Orientation", "&l1O", kCmdAmpL, {{'o', 1}}},
        Case{"CombinedRectangle", "*c5a6B", kCmdStarC, {{'a', 5}, {'b', 6}}},
        Case{"RelativePlus", "*p+30X", kCmdStarP, {{'x', 30, 1}}},
        Case{"RelativeMinus", "*p-30Y", kCmdStarP, {{'y', -30, 1}}},
        Case{"SignInsideValue", "&a12-3H", kCmdAmpA, {{'h', -123, 1}}},
        Case{"DecimalValue", "&l6.25C", kCmdAmpL, {{'c', 6.25}}},
        Case{"NoDigits", "&l.O", kCmdAmpL, {{'o', 0}}},
        Case{"SinglePrecision", "&a123456789H", kCmdAmpA, {{'h', 123456792}}},
        Case{"ExponentIsALetter", "&l1e3D", kCmdAmpL, {{'e', 1}, {'d', 3}}},
        Case{"TwoDecimalPoints", "&l1.5.2D", kCmdMalformed, {}},
        Case{"ValueOf254Digits", "&l" + std::string(254, '1') + "D", kCmdAmpL, {{'d', static_cast<double>(FLT_MAX)}}},
        Case{"ValueOf255Digits", "&l" + std::string(255, '1') + "D", kCmdMalformed, {}},
        Case{"EndInsideSequence", "&l1", kCmdEndInSequence, {}},
        Case{"EndRightAfterEsc", "", kCmdEndInSequence, {}},
        Case{"EscInsideParameters", "&l1o\x1b" "E", kCmdAmpL, {{'o', 1}}, 0x1B},
        Case{"NoCommandOfItsOwn", "!1Z", kCmdOther, {{'z', 1}}},
        Case{"UpperCaseGroupIsNoGroup", "&L", kCmdOther, {{'l', 0}}},
        Case{"FoldedTerminators", "&l1@", kCmdAmpL, {{'`', 1}}},
        Case{"HighByteAfterEsc", "\x80", kCmdOther, {}, -1},
        Case{"UniversalExit", "%-12345X@", kCmdUniversalExit, {{'x', -12345, 1}}, '@'},
        Case{"EnterHpgl", "%0B", kCmdPercent, {{'b', 0}}},
        Case{"OtherPercent", "%1A", kCmdPercent, {{'a', 1}}},
        Case{"FontAttributes", "(s0p12h10v0s0b3T", kCmdParenS,
             {{'p', 0}, {'h', 12}, {'v', 10}, {'s', 0}, {'b', 0}, {'t', 3}}},
        Case{"RasterTransfer", "*b4Wabcd!", kCmdStarB, {{'w', 4, 0, "abcd"}}, '!'},
        Case{"CombinedTransfers", "*b2wxy3Wabc", kCmdStarB, {{'w', 2, 0, "xy"}, {'w', 3, 0, "abc"}}},
        Case{"PlaneTransfer", "*b2Vxy", kCmdStarB, {{'v', 2, 0, "xy"}}},
        Case{"ImagePayload", "*g3Wabc", kCmdOther, {{'w', 3, 0, "abc"}}},
        Case{"EmptyPayload", "*b0WQ", kCmdStarB, {{'w', 0}}, 'Q'},
        Case{"NegativePayload", "*b-5WQ", kCmdStarB, {{'w', -5, 1}}, 'Q'},
        Case{"PayloadPastTheEnd", "*b100Wab", kCmdEndInSequence, {{'w', 100}}},
        // Payloads are read in place where the input window holds them, else
        // copied: the one that crosses the window's end, and one larger than it.
        Case{"PayloadAcrossTheWindowEdge", "*b16370w" + std::string(16370, 'p') + "10W0123456789!",
             kCmdStarB, {{'w', 16370, 0, std::string(16370, 'p')}, {'w', 10, 0, "0123456789"}}, '!'},
        Case{"PayloadLargerThanTheWindow", "*b40000W" + std::string(20000, 'a') + std::string(20000, 'b') + "!",
             kCmdStarB, {{'w', 40000, 0, std::string(20000, 'a') + std::string(20000, 'b')}}, '!'},
        Case{"OtherDataIsLeftToHandlers", "*c3Wabc", kCmdStarC, {{'w', 3}}, 'a'},
        Case{"TwoCharacterCommands", "9", kCmdNine, {}},
        Case{"Equals", "=", kCmdEquals, {}},
        Case{"Reset", "E", kCmdReset, {}},
        Case{"DisplayFunctions", "Y", kCmdY, {}},
        Case{"SelfTest", "z", kCmdZ, {}},
        Case{"OtherTwoCharacter", "A", kCmdOther, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Symbol-set designations form their identifier from the digits and letter.
TEST(TokenizerSymbolSets, DesignationIdentifiers) {
  struct {
    std::string bytes;
    int code;
    int32_t primary, secondary;
  } cases[] = {
      {"(8U", kCmdParen, 277, 0},
      {")8U", kCmdCloseParen, 0, 277},
      {"(10U", kCmdParen, 341, 0},
      {"(0N", kCmdParen, 14, 0},
      {"(8u\x1b", kCmdParen, 277, 0},  // lower case goes on to the next ESC
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    StatePtr state = NewState();
    StreamFile file(c.bytes);
    EXPECT_EQ(TokenizeEscape(state.get(), file.stream()), c.code);
    EXPECT_EQ(state->text.primarySymbolSet, c.primary);
    EXPECT_EQ(state->text.secondarySymbolSet, c.secondary);
    EXPECT_EQ(state->text.symbolSetSecondaryFlag, c.bytes[0] == ')' ? 1 : 0);
  }
}

// The sequence reader alone (as detection uses it) records what a sequence
// says of symbol sets and leaves the designation to TokenizeEscape; an
// escape that ends the file says nothing.
TEST(TokenizerSymbolSets, ReaderRecordsDesignationsWithoutAnInterpreter) {
  struct {
    std::string bytes;
    int code;
    int addressed;
    bool designated;
    int32_t set;
  } cases[] = {
      {"(8U", kCmdParen, 0, true, 277},    {")0N", kCmdCloseParen, 1, true, 14},
      {"(s1P", kCmdParenS, 0, false, 0},   {"(3X", kCmdParen, 0, false, 0},
      {"&l0O", kCmdAmpL, -1, false, 0},    {"", kCmdEndInSequence, -1, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    PclSequence sequence{};
    sequence.addressedFont = 5;  // stale values of an earlier sequence
    sequence.setDesignated = true;
    StreamFile file(c.bytes);
    EXPECT_EQ(ReadSequence(&sequence, file.stream()), c.code);
    EXPECT_EQ(sequence.addressedFont, c.addressed);
    EXPECT_EQ(sequence.setDesignated, c.designated);
    if (c.designated) {
      EXPECT_EQ(sequence.designatedSet, c.set);
    }
    FreeSequence(&sequence);
  }
}

TEST(TokenizerSymbolSets, FontIdIsReadAsAParameter) {
  StatePtr state = NewState();
  StreamFile file("(3X");
  EXPECT_EQ(TokenizeEscape(state.get(), file.stream()), kCmdParen);
  ASSERT_EQ(state->paramCount, 1);
  EXPECT_EQ(state->params[0].letter, 'x');
  EXPECT_EQ(state->params[0].value, 3.0);
  EXPECT_EQ(state->text.primarySymbolSet, 0);
}

// A reset reads nothing past its E and counts no page: its handler ends the
// page, once the image the reset interrupts is on it (the page counts of
// resets are checked through whole streams).
TEST(TokenizerReset, LeavesThePageToItsHandler) {
  struct {
    std::string bytes;
    int content;
  } cases[] = {{"E\x1b&l0O", 1}, {"E\x1b&l0O", 0}, {"E", 1}, {"Etext", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    StatePtr state = NewState();
    state->pageCount = 1;
    state->pageHasContent = c.content;
    StreamFile file(c.bytes);
    EXPECT_EQ(TokenizeEscape(state.get(), file.stream()), kCmdReset);
    EXPECT_EQ(state->pageCount, 1);
    EXPECT_EQ(file.NextByte(), c.bytes.size() > 1 ? static_cast<uint8_t>(c.bytes[1]) : -1);
  }
}

// A driver may send a page as one combined sequence of thousands of row
// transfers; the list grows and keeps every parameter in order.
TEST(TokenizerLongSequences, SixThousandCombinedTransfers) {
  std::string bytes = "*b";
  for (int i = 0; i < 6000; ++i) bytes += "1w" + std::string(1, static_cast<char>('a' + i % 26));
  bytes += "1Wz";
  StatePtr state = NewState();
  StreamFile file(bytes);
  ASSERT_EQ(TokenizeEscape(state.get(), file.stream()), kCmdStarB);
  ASSERT_EQ(state->paramCount, 6001);
  for (int i = 0; i < 6000; ++i) {
    ASSERT_NE(state->params[i].data, nullptr);
    ASSERT_EQ(state->params[i].data[0], 'a' + i % 26) << i;
  }
  EXPECT_EQ(state->params[6000].data[0], 'z');
  ReleasePayloads(state.get());
}

// The row transfers of a page only counted: a lone ESC * b # W or # V in
// the input window is taken whole, its data passed over; anything else is
// left untouched for the general reader.
TEST(TokenizerUnreadRows, LoneTransfersAreSkippedWhole) {
  const std::string big(20000, '\x1b');
  struct {
    const char* name;
    std::string bytes;  // what follows the ESC
    bool skipped;
    uint8_t letter;
    int32_t count;
    int nextByte;  // after the transfer; else the first byte, untouched
  } cases[] = {
      {"Row", "*b4Wa\x1b" "bc!", true, 'w', 4, '!'},
      {"Plane", "*b2Vxy!", true, 'v', 2, '!'},
      {"Empty", "*b0W!", true, 'w', 0, '!'},
      {"NoDigits", "*bW!", true, 'w', 0, '!'},
      {"SevenDigits", "*b0000003Wabc!", true, 'w', 3, '!'},
      {"DataLargerThanTheWindow", "*b20000W" + big + "!", true, 'w', 20000, '!'},
      {"DataToTheLastByte", "*b3Wabc", true, 'w', 3, -1},
      {"EightDigits", "*b00000003Wabc", false, 0, 0, '*'},
      {"Signed", "*b+3Wabc", false, 0, 0, '*'},
      {"Point", "*b3.0Wabc", false, 0, 0, '*'},
      {"Combined", "*b2m3Wabc", false, 0, 0, '*'},
      {"LowerCaseGoesOn", "*b3wabc", false, 0, 0, '*'},
      {"OtherTerminator", "*b2M", false, 0, 0, '*'},
      {"OtherGroup", "*c3Wabc", false, 0, 0, '*'},
      {"UpperCaseGroup", "*B3Wabc", false, 0, 0, '*'},
      {"DataPastTheEnd", "*b4Wabc", false, 0, 0, '*'},
      {"EndInsideTheSequence", "*b12", false, 0, 0, '*'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StreamFile file(c.bytes);
    uint8_t first = 0;
    ASSERT_EQ(ReadByte(file.stream(), &first), 1);  // fills the window
    UnreadByte(file.stream());
    uint8_t letter = 0;
    int32_t count = -1;
    ASSERT_EQ(SkipRowTransfer(file.stream(), &letter, &count), c.skipped);
    if (c.skipped) {
      EXPECT_EQ(letter, c.letter);
      EXPECT_EQ(count, c.count);
    }
    EXPECT_EQ(file.NextByte(), c.nextByte);
  }
}

// Only what the window holds and ReadByte may still read is taken: a
// transfer across the window's end, or past the stream's count (a macro's
// end), goes to the general reader.
TEST(TokenizerUnreadRows, StopsAtTheWindowAndTheCount) {
  const std::string row = "*b3Wabc";
  // "*b3" the window's last bytes, "W" the next window's first.
  StreamFile across(std::string(kInputWindowSize - 3, 'x') + row + "!");
  InputStream* stream = across.stream();
  uint8_t byte = 0;
  ASSERT_EQ(ReadByte(stream, &byte), 1);
  SeekInputStream(stream, kInputWindowSize - 3);
  uint8_t letter = 0;
  int32_t count = 0;
  EXPECT_FALSE(SkipRowTransfer(stream, &letter, &count));
  EXPECT_EQ(InputStreamPosition(stream), kInputWindowSize - 3);

  StreamFile counted(row + "!");
  ASSERT_EQ(ReadByte(counted.stream(), &byte), 1);
  UnreadByte(counted.stream());
  counted.stream()->remaining = 3;
  EXPECT_FALSE(SkipRowTransfer(counted.stream(), &letter, &count));
  counted.stream()->remaining = 4;
  EXPECT_TRUE(SkipRowTransfer(counted.stream(), &letter, &count));
  EXPECT_EQ(counted.stream()->remaining, 0);
  EXPECT_EQ(InputStreamPosition(counted.stream()), static_cast<int64_t>(row.size()));
}

// Rows that follow one another are taken with their ESC; the first other
// sequence is left whole, its ESC included, as is an ESC past the count.
TEST(TokenizerUnreadRows, NextRowsTakeTheirEscape) {
  StreamFile file("*b1Wa\x1b*b2Vbc\x1b&l0O");
  InputStream* stream = file.stream();
  uint8_t byte = 0;
  ASSERT_EQ(ReadByte(stream, &byte), 1);
  UnreadByte(stream);
  uint8_t letter = 0;
  int32_t count = 0;
  ASSERT_TRUE(SkipRowTransfer(stream, &letter, &count));
  ASSERT_TRUE(SkipNextRowTransfer(stream, &letter, &count));
  EXPECT_EQ(letter, 'v');
  EXPECT_EQ(count, 2);
  const int32_t remaining = stream->remaining;
  EXPECT_FALSE(SkipNextRowTransfer(stream, &letter, &count));
  EXPECT_EQ(stream->remaining, remaining);
  EXPECT_EQ(file.NextByte(), 0x1B);

  StreamFile ending("*b1Wa\x1b*b1Wb");
  ASSERT_EQ(ReadByte(ending.stream(), &byte), 1);
  UnreadByte(ending.stream());
  ASSERT_TRUE(SkipRowTransfer(ending.stream(), &letter, &count));
  ending.stream()->remaining = 0;
  EXPECT_FALSE(SkipNextRowTransfer(ending.stream(), &letter, &count));
  EXPECT_EQ(InputStreamPosition(ending.stream()), 5);
}

// Unwanted payloads in the general reader stay unread (null data) until a
// parameter that is no payload (a compression method) comes before them.
TEST(TokenizerUnreadRows, GeneralReaderSkipsUnwantedPayloads) {
  struct {
    const char* name;
    std::string bytes;
    std::vector<bool> read;  // per parameter: data present
  } cases[] = {
      {"Planes", "*b2vxy1vz3Wabc!", {false, false, false}},
      {"AfterAMethod", "*b2vxy5m3Wabc!", {false, false, true}},
      {"SignedCount", "*b+3Wabc!", {false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StatePtr state = NewState();
    state->payloadsUnwanted = true;
    StreamFile file(c.bytes);
    ASSERT_EQ(TokenizeEscape(state.get(), file.stream()), kCmdStarB);
    ASSERT_EQ(state->paramCount, static_cast<int>(c.read.size()));
    for (size_t i = 0; i < c.read.size(); ++i)
      EXPECT_EQ(state->params[i].data != nullptr, c.read[i]) << i;
    EXPECT_EQ(file.NextByte(), '!');
    ReleasePayloads(state.get());
  }
}

// A length far past the end of the file is a short read, not an allocation.
TEST(TokenizerLongSequences, HugePayloadLengthAllocatesNothing) {
  StatePtr state = NewState();
  StreamFile file("*b2000000000Wab");
  const long before = KernelAllocationCount();
  EXPECT_EQ(TokenizeEscape(state.get(), file.stream()), kCmdEndInSequence);
  EXPECT_LE(KernelAllocationCount() - before, 1);  // the parameter list only
  EXPECT_EQ(state->params[0].data, nullptr);
}

}  // namespace
