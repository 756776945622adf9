// ESC & f: macros and the cursor stack. A macro is not copied: its
// definition records where the body lies in the file, and a run moves the
// file position back there; the ordinary main loop interprets the body while
// it is read again, up to the stop command ESC & f 1 X.
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "pcl/CoreInternal.h"
#include "pcl/InputStream.h"
#include "pcl/PclInterpreter.h"

namespace {

// The stop command ends a definition when its 1X follows "&f" closely.
const int kStopWindow = 8;

// Bytes all macro runs of a load may re-read: generous for forms run on
// every page, and a linear bound on a file that calls macros over and over.
int64_t ReplayBudget(const InputStream* stream) {
  return 64 * static_cast<int64_t>(stream->size) + (4 << 20);
}

int32_t SaturatingAdd(int32_t a, int64_t b) {
  const int64_t sum = a + b;
  return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

// #Y: the macro with this ID becomes current, appended when new. Past the
// limit on distinct IDs no macro is current.
int SelectMacro(PclInterpreter* state, int32_t id) {
  MacroRecord* last = nullptr;
  for (MacroRecord* m = state->macroList; m; m = m->next) {
    if (m->id == id) {
      state->currentMacro = m;
      return 1;
    }
    last = m;
  }
  if (state->macroCount >= kMaxMacros) {
    state->currentMacro = nullptr;
    return 1;
  }
  auto* macro = static_cast<MacroRecord*>(KernelAlloc(sizeof(MacroRecord)));
  if (!macro) return kNoMemory;
  std::memset(macro, 0, sizeof(MacroRecord));
  macro->id = id;
  if (last) last->next = macro;
  else state->macroList = macro;
  ++state->macroCount;
  state->currentMacro = macro;
  return 1;
}

// #X 0: records the body's start and consumes it up to the stop command.
// `length` counts the body and the stop command without its final X.
int DefineMacro(PclInterpreter* state, InputStream* stream) {
  MacroRecord* macro = state->currentMacro;
  if (!macro) return 1;
  const int64_t start = InputStreamPosition(stream);
  macro->startPos = start > 0 && start <= INT32_MAX ? static_cast<int32_t>(start) : 0;
  int64_t length = 0;
  int64_t n = 0;
  int64_t ampF = -1;  // n at the last "&f"; none yet
  uint8_t previous = 0;
  for (;;) {
    uint8_t b = 0;
    const int r = ReadByte(stream, &b);
    if (r != 1) return r;
    ++n;
    if ((b == 'X' || b == 'x') && previous == '1' && ampF >= 0 && n - ampF <= kStopWindow) break;
    if ((b == 'f' || b == 'F') && previous == '&') ampF = n;
    ++length;
    previous = b;
  }
  macro->length = length <= INT32_MAX ? static_cast<int32_t>(length) : INT32_MAX;
  return 1;
}

// #X 2, 3, 4: runs the current macro now. Two levels may nest; deeper calls
// (a macro running itself included) are ignored.
void RunMacro(PclInterpreter* state, InputStream* stream) {
  MacroRecord* macro = state->currentMacro;
  if (!macro || macro->startPos == 0 || state->macroDepth >= kMaxMacroDepth) return;
  // The replay reads the body and the whole stop command, its X included.
  const int64_t replay = static_cast<int64_t>(macro->length) + 1;
  if (state->macroBytesReplayed + replay > ReplayBudget(stream)) return;
  state->macroBytesReplayed += replay;
  MacroFrame& frame = state->macroFrames[state->macroDepth++];
  frame.startPos = macro->startPos;
  frame.returnPos = InputStreamPosition(stream);
  frame.remaining = stream->remaining;
  frame.running = macro;
  stream->remaining = SaturatingAdd(stream->remaining, replay);
  SeekInputStream(stream, macro->startPos);
}

// #X 1: the end of a body being run; reading goes on after the call with
// the stream's count as it was there, so every byte after the call is read.
void StopMacro(PclInterpreter* state, InputStream* stream) {
  if (state->macroDepth > 0) {
    const MacroFrame& frame = state->macroFrames[--state->macroDepth];
    // A replay that read past its body (a stop hidden in data, say) is
    // charged for what it read, so such runs cannot repeat without bound.
    const int64_t read = InputStreamPosition(stream) - frame.startPos;
    const int64_t charged = static_cast<int64_t>(frame.running->length) + 1;
    if (read > charged) state->macroBytesReplayed += read - charged;
    SeekInputStream(stream, frame.returnPos);
    stream->remaining = frame.remaining;
    if (state->macroDepth > 0) state->currentMacro = state->macroFrames[state->macroDepth - 1].running;
  }
}

// #S 0 pushes the cursor, #S 1 pops it. An empty stack first gets a bottom
// entry holding the cursor, so popping past the pushes returns to it once.
// The depth is limited as on a printer; pushes beyond it are ignored.
void CursorStackCommand(PclInterpreter* state, int32_t value) {
  CursorStack& stack = state->cursorStack;
  if (stack.depth == 0) stack.entries[stack.depth++] = {state->cursorX, state->cursorY};
  if (value == 0) {
    if (stack.depth < kMaxCursorStackDepth)
      stack.entries[stack.depth++] = {state->cursorX, state->cursorY};
  } else if (value == 1) {
    const CursorStack::Entry& top = stack.entries[--stack.depth];
    state->cursorX = top.x;
    state->cursorY = top.y;
    state->lastTextWidth = 0;
  }
}

}  // namespace

int MacroCommand(PclInterpreter* state, InputStream* stream) {
  for (int32_t i = 0; i < state->paramCount; ++i) {
    const PclParam& param = state->params[i];
    const int32_t value = ToInt32(param.value);
    int result = 1;
    switch (param.letter) {
      case 'y':
        result = SelectMacro(state, value);
        break;
      case 'x':
        if (value == 0) result = DefineMacro(state, stream);
        else if (value == 1) StopMacro(state, stream);
        else if (value >= 2 && value <= 4) RunMacro(state, stream);
        break;
      case 's':
        CursorStackCommand(state, value);
        break;
      default:
        break;
    }
    if (result != 1) return result;
  }
  return 1;
}

void ReleaseMacros(PclInterpreter* state) {
  MacroRecord* macro = state->macroList;
  while (macro) {
    MacroRecord* next = macro->next;
    KernelFree(macro);
    macro = next;
  }
  state->macroList = state->currentMacro = nullptr;
  state->macroCount = 0;
  state->macroDepth = 0;
}

void ReleaseCursorStack(PclInterpreter* state) { state->cursorStack.depth = 0; }
