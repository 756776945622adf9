// Every file of the public corpus through the tool: info reports the
// expected format and page count, render writes a PNG and an SVG of page 1
// and a PDF of every page, dump gives valid JSON, convert writes a plot file
// and a PCL job. Skipped when the corpus is not next to the checkout.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempFile.h"
#include "ToolRun.h"

namespace {

// Turns manifest rows into parameterised tests and drives the tool through a chain of commands for
// each usable row. ReadManifest supplies the entries before any test body runs, and EntryName
// derives the test names from them. Within a test, info comes first and decides how to go on: a
// refused entry ends after its error check, while the others continue in a temporary directory,
// where the page count is checked again in the PDF and in the dump.
struct CorpusEntry {
  std::string file;
  std::string format;  // "251", "137" or "refused"
  int pages = 0;
};

void PrintTo(const CorpusEntry& entry, std::ostream* out) { *out << entry.file; }

std::vector<CorpusEntry> ReadManifest() {
  std::vector<CorpusEntry> entries;
  std::ifstream in(std::string(PCLFILTER_CORPUS_DIR) + "/MANIFEST.tsv");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream row(line);
    for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
    // The split yields no field after a trailing tab, so a row whose seventh column is empty
    // counts six fields and is skipped here instead of being read out of range.
    if (fields.size() < 7) continue;
    CorpusEntry entry{fields[0], fields[5], std::atoi(fields[6].c_str())};
    entries.push_back(entry);
  }
  return entries;
}

class Corpus : public ::testing::TestWithParam<CorpusEntry> {};

TEST_P(Corpus, EveryCommand) {
#ifdef PCLFILTER_SANITIZED
  GTEST_SKIP() << "whole corpus files are too slow under the sanitizer";
#endif
  const CorpusEntry& entry = GetParam();
  const std::string path = CorpusFile(entry.file);
  if (path.empty()) GTEST_SKIP() << "no corpus";
  const ToolRun info = RunTool({"info", "--json", path});
  if (entry.format == "refused") {
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.err.rfind("pclfilter: " + path + ": ", 0), 0u) << info.err;
    return;
  }
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(JsonProblem(info.out, "assert d[0]['formatCode'] == " + entry.format +
                                      " and d[0]['pages'] == " + std::to_string(entry.pages) +
                                      ", d\n"),
            "");
  TempDir dir;
  ToolRun run = RunTool({"render", path, "-l", "1", "-r", "75", "-o", "p1.png", "-q"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  int w = 0, h = 0;
  EXPECT_TRUE(PngSize(dir.File("p1.png"), &w, &h));
  run = RunTool({"render", path, "-o", "all.pdf", "-q"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string pdf = ReadWholeFile(dir.File("all.pdf"));
  int pages = 0;
  // The search text is also the start of "/Type /Pages", the page tree node. Comparing twelve
  // characters adds 0 for such a node and 1 for a page, so one node and three pages give 3.
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
    pages += pdf.compare(at, 12, "/Type /Pages") != 0;
  }
  EXPECT_EQ(pages, entry.pages);
  run = RunTool({"render", path, "-l", "1", "-o", "p1.svg", "-q"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadWholeFile(dir.File("p1.svg")).find("<svg"), std::string::npos);
  run = RunTool({"dump", path});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(JsonProblem(run.out, "assert d['pages'] == " + std::to_string(entry.pages) + "\n"), "");
  run = RunTool({"convert", path, "-l", "1", "p1.plt", "-q"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  run = RunTool({"convert", path, "-l", "1", "p1.pcl", "-q"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
}

// gtest accepts only letters, digits and underscores in test names, and they must be unique:
// "a-b.pcl" and "a_b.pcl" would both become "a_b_pcl" and clash.
std::string EntryName(const ::testing::TestParamInfo<CorpusEntry>& info) {
  std::string name;
  for (char c : info.param.file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, ::testing::ValuesIn(ReadManifest()), EntryName);
// Without a manifest the entry list is empty, which gtest would otherwise report as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Corpus);

}  // namespace
