// A zeroed interpreter state for text tests, with a parameter list to fill
// and an optional input stream over given bytes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TempFile.h"
#include "host/kernel/Kernel.h"
#include "pcl/InputStream.h"
#include "pcl/PclInterpreter.h"

struct TextTestState {
  std::unique_ptr<PclInterpreter> state = std::make_unique<PclInterpreter>();
  std::vector<PclParam> params;

  TextTestState() {
    state->pageCount = 1;
    state->requestedPage = 1;
    state->unitScale = 1.0;
    state->leftMargin = 60.0;
    state->vmi = 50.0;
    state->pageHeightDots = 3300.0;
  }
  PclInterpreter* operator->() { return state.get(); }
  PclInterpreter* get() { return state.get(); }

  // Parameters as the tokenizer leaves them: letters folded to lower case.
  void SetParams(std::vector<std::pair<char, double>> list) {
    params.clear();
    for (auto& [letter, value] : list) params.push_back(PclParam{static_cast<uint8_t>(letter), value, nullptr, 0});
    state->params = params.data();
    state->paramCount = static_cast<int32_t>(params.size());
  }
};

// An input stream over bytes held in a temporary file.
struct TestStream {
  TempFile file;
  int handle;
  InputStream stream{};
  explicit TestStream(const std::string& bytes) : file(bytes) {
    handle = KernelOpenFile(file.path().c_str(), kOpenBinary, 0);
    OpenInputStream(&stream, handle);
  }
  ~TestStream() { KernelCloseFile(handle); }
  InputStream* get() { return &stream; }
};
