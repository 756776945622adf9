// Fixtures of the interpreter-core tests: a zeroed state on the heap, the
// tokenizer over given bytes, and whole streams run through the main loop.
#pragma once

#include <memory>
#include <string>

#include "TempFile.h"
#include "pcl/InputStream.h"
#include "pcl/PclInterpreter.h"

struct StateDeleter {
  void operator()(PclInterpreter* state) const;
};
using StatePtr = std::unique_ptr<PclInterpreter, StateDeleter>;

// Zero-filled, as the entry points allocate it; cleaned up on release.
StatePtr NewState();

// An input stream over bytes held in a temporary file.
class StreamFile {
 public:
  explicit StreamFile(const std::string& bytes);
  ~StreamFile();
  InputStream* stream() { return &stream_; }
  // The next byte the main loop would read, or -1 at the end.
  int NextByte();

 private:
  TempFile file_;
  int handle_;
  InputStream stream_{};
};

const std::string kEsc = "\x1b";

// A job the probe accepts at once (universal exit, then 40 bytes of PJL
// white space), so fixtures of any length count as PCL.
std::string Job(const std::string& pcl);

struct Interpreted {
  int result = 0;
  StatePtr state;
  FileInfo info{};
};

// Runs the main loop over bytes as fltInfo does (after a PCL verdict of the
// probe), on a drawing of its own; the state is left for inspection.
Interpreted Interpret(const std::string& bytes, int requestedPage = 1, bool countAll = true);

// The texts of the text objects a run built, in drawing order, joined by
// "|"; and the number of objects of one kind.
std::string Texts(const Interpreted& run);
int CountKind(const Interpreted& run, int kind);
