// PJL lines: "@PJL <command> <variable> = <value>". Only the end of the job,
// the paper and orientation it sets and the language it enters matter;
// keywords are told apart by the sum of their bytes (signed), spaces left out
// of variables and values.
#include <cstring>

#include "pcl/PclInterpreter.h"

namespace {

enum : int {
  kSumEoj = 222,
  kSumEnter = 382,
  kSumLanguage = 580,
  kSumPcl = 223,
  kSumHpgl = 299,
  kSumHpgl2 = 349,
  kSumPostScript = 795,
  kSumPcl3Gui = 503,
  kSumPclXl = 387,
};

// Byte sums of PJL words, as the line is read.
constexpr int Sum(const char* word) {
  int sum = 0;
  for (; *word; ++word) sum += *word;
  return sum;
}

// The papers a PJL SET PAPER names, with their page-size codes.
struct PjlPaper {
  int sum;
  int32_t code;
};
constexpr PjlPaper kPjlPapers[] = {
    {Sum("LETTER"), 2}, {Sum("LEGAL"), 3}, {Sum("A4"), 26},
    {Sum("A3"), 27},    {Sum("EXECUTIVE"), 1}, {Sum("LEDGER"), 6},
};

// PJL SET PAPER and ORIENTATION choose the job's paper, as a page-size or
// orientation command would before the first page.
void SetPaper(PclInterpreter* state, int variable, int value) {
  if (variable == Sum("PAPER")) {
    for (const PjlPaper& paper : kPjlPapers)
      if (paper.sum == value) state->pageSizeCode = paper.code;
  } else if (variable == Sum("ORIENTATION")) {
    if (value == Sum("PORTRAIT")) state->pjlOrientation = 0;
    if (value == Sum("LANDSCAPE")) state->pjlOrientation = 1;
    state->orientation = state->pjlOrientation;
  } else {
    return;
  }
  if (state->pageSizeCode != 0) ComputePageGeometry(state);
}

enum class LineState { kSeeking, kCommand, kVariable, kValue };

int SignedByte(char c) { return static_cast<int8_t>(c); }

void Evaluate(PclInterpreter* state, int command, int variable, int value) {
  if (command == kSumEoj) {
    state->eojSeen = 1;
    return;
  }
  if (command == Sum("SET")) {
    SetPaper(state, variable, value);
    return;
  }
  if (command != kSumEnter) return;
  state->pclLevel = value == kSumPcl3Gui ? 3 : 5;
  if (variable == kSumLanguage) {
    // PCL3GUI is a PCL dialect: the job is PCL, not a plot.
    if (value == kSumPcl || value == kSumPcl3Gui) {
      state->plotJob = false;
      SelectDefaultPaper(state);
    } else {
      if (value == kSumHpgl || value == kSumHpgl2) state->plotJob = true;
      if (value == kSumPostScript) state->postScriptJob = 1;
      // PCL XL is a binary language of its own, not PCL text.
      if (value == kSumPclXl) state->pclXlJob = 1;
    }
  }
  state->pjlLanguageSet = 1;
}

}  // namespace

// The words only matter by their sums, so they are summed as they are read
// rather than copied; nothing is allocated.
int InterpretPjl(PclInterpreter* state, const char* text) {
  state->eojSeen = 0;
  LineState line = LineState::kSeeking;
  bool quoted = false;
  int command = 0;
  int variable = 0;
  int value = 0;
  for (const char* p = text; *p; ++p) {
    switch (line) {
      case LineState::kSeeking:
        if (std::strncmp(p, "@PJL ", 5) == 0) {
          p += 4;
          line = LineState::kCommand;
        }
        break;
      case LineState::kCommand:
        if (*p == ' ') line = LineState::kVariable;
        else if (*p == '\n') { line = LineState::kSeeking; command = 0; }
        else command += SignedByte(*p);
        break;
      case LineState::kVariable:
        if (*p == '=') {
          quoted = p[1] == '"';
          line = LineState::kValue;
        } else if (*p != ' ') {
          variable += SignedByte(*p);
        }
        break;
      case LineState::kValue:
        if (*p == '\r') {
          ++p;
          if (!*p) return 1;
        }
        if (*p == '\n' || *p == '\r') {
          Evaluate(state, command, variable, value);
          quoted = false;
          line = LineState::kSeeking;
          command = variable = value = 0;
        } else if (!quoted && *p != ' ') {
          value += SignedByte(*p);
        }
        break;
    }
  }
  return 1;
}
