// Label text decoded in the symbol set SD names: UTF-8, tables, and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HpglHarness.h"

namespace {

struct LabelCase {
  const char* name;
  std::string program;
  std::string expected;  // the label's text as UTF-8
};

TEST(HpglLabelSymbolSets, SdSymbolSetDecodesTheText) {
  const LabelCase cases[] = {
      {"UTF-8", "SD1,590;LBx\xC2\xB2 \xE2\x80\x94 \xCE\xB1\x03", "x\xC2\xB2 \xE2\x80\x94 \xCE\xB1"},
      {"UTF-8 bad sequences, one U+FFFD each", "SD1,590;LBa\xE2\x80z\xFF\x80\x03",
       "a\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"UTF-8 cut at the end of the label", "SD1,590;LBq\xE2\x80\x03", "q\xEF\xBF\xBD"},
      {"Math-8 Greek", "SD1,269;LBabc\x03", "\xCE\xB1\xCE\xB2\xCE\xB3"},
      {"PC-8", "SD1,341;LB\x82\x03", "\xC3\xA9"},
      {"unknown set reads as Roman-8", "SD1,9999;LB\xC5\x03", "\xC3\xA9"},
      {"no set: Windows Latin 1 as before", "SD4,12;LB\xE9\x03", "\xC3\xA9"},
      {"symbol set with an odd pair count", "SD1,590,4;LB\xC3\xA9\x03", "\xC3\xA9"},
  };
  for (const LabelCase& c : cases) {
    HpglRun run;
    ASSERT_EQ(run.Run(c.program), 1) << c.name;
    std::vector<DumpedObject> objects = run.Objects();
    ASSERT_EQ(objects.size(), 1u) << c.name;
    EXPECT_EQ(objects[0].text, c.expected) << c.name;
  }
}

// A long label of bad bytes: one replacement each, nothing more.
TEST(HpglLabelSymbolSets, LongInvalidUtf8LabelIsBounded) {
  HpglRun run;
  ASSERT_EQ(run.Run("SD1,590;LB" + std::string(20000, '\x80') + "\x03"), 1);
  std::vector<DumpedObject> objects = run.Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].text.size(), 3u * 20000);
}

}  // namespace
