// Fixtures of the text tests: a zeroed interpreter state with a parameter
// list to fill, an input stream over given bytes, and downloaded-font
// payloads.
#pragma once

#include <cstdlib>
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

  // Reset as a load starts, on a Letter page (ESC & l 2 A): the
  // expectations are in its dots.
  TextTestState() {
    ResetForLoad(state.get());
    state->requestedPage = 1;
    SetParams({{'a', 2}});
    if (PageSetupCommand(state.get(), nullptr) != 1) std::abort();
    SetParams({});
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

inline void Put16(std::string& bytes, size_t at, int value) {
  bytes[at] = static_cast<char>((value >> 8) & 0xFF);
  bytes[at + 1] = static_cast<char>(value & 0xFF);
}

// A bitmap character descriptor (format 4) followed by its rows; without
// rows given, every pixel is set.
inline std::string GlyphDescriptor(int left, int top, int width, int height, int deltaX,
                                   const std::string* rows = nullptr) {
  std::string d(16, '\0');
  d[0] = 4;
  d[2] = 14;
  d[3] = 1;
  Put16(d, 6, left);
  Put16(d, 8, top);
  Put16(d, 10, width);
  Put16(d, 12, height);
  Put16(d, 14, deltaX);
  return d + (rows ? *rows : std::string(static_cast<size_t>((width + 7) / 8 * height), '\xFF'));
}

// A 64-byte font header.
inline std::string FontHeader(int format, int cellWidth, int quarterDots, const std::string& name) {
  std::string h(64, '\0');
  Put16(h, 0, 64);
  h[2] = static_cast<char>(format);
  Put16(h, 8, cellWidth);
  Put16(h, 18, quarterDots);
  h.replace(48, name.size(), name);
  return h;
}

// Releases the page object list that text runs appended to.
inline void FreePageObjects(PclInterpreter* state) {
  for (PageObjectNode* node = state->pageObjectsHead; node;) {
    PageObjectNode* next = node->next;
    KernelFree(node);
    node = next;
  }
  state->pageObjectsHead = state->pageObjectsTail = nullptr;
}
