// The HP-GL/2 run loop: parse one instruction at a time and dispatch it.
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/win/Win.h"
#include "hpgl/Hpgl.h"
#include "hpgl/HpglInternal.h"
#include "pcl/Owned.h"
#include "pcl/PclInterpreter.h"

namespace {

constexpr uint32_t kParamArrayTag = 0xaa55aa55;

int RunInstructions(PclInterpreter* state, const char* text, HpglInstruction* ins) {
  const int32_t length = state->hpgl.textLength;
  int32_t position = 0;
  state->hpgl.labelTerminator = kEtx;
  while (position < length && !state->hpgl.pageDone) {
    int consumed = ParseHpglInstruction(state, text + position, ins, position);
    if (consumed == 0 && text[position] == 0) {
      ++position;
      continue;
    }
    if (consumed < 1) return consumed;
    position += consumed;
    int result = DispatchHpglInstruction(state, ins);
    if (result != 1) return result;
  }
  return 1;
}

}  // namespace

int InterpretHpgl(PclInterpreter* state, const char* text, int32_t textLength) {
  state->hpgl.textLength = textLength;
  const int32_t length = textLength > 0 ? textLength : 0;
  KernelBlock<char> labelText = AllocKernelBlock<char>(static_cast<size_t>(length) + 1);
  if (!labelText) return kNoMemory;
  std::memset(labelText.get(), 0, static_cast<size_t>(length) + 1);
  HpglInstruction ins{};
  ins.text = labelText.get();
  int result = VecArrayInit(&ins.params, sizeof(double), 1024, kParamArrayTag);
  if (result == 1) {
    ResetHpgl(state, ResetKind::kHpglEntry);
    state->hpgl.entered = true;
    result = RunInstructions(state, text, &ins);
    VecArrayFree(&ins.params);
  }
  return result;
}

void EnterHpglMode(PclInterpreter* state, int32_t mode) {
  state->hpgl.entryMode = mode;
  if (state->hpgl.returnSaved) return;  // a second entry before the return keeps the first place
  state->hpgl.returnSaved = true;
  state->hpgl.returnX = state->cursorX;
  state->hpgl.returnY = state->cursorY;
}

void ReturnToPcl(PclInterpreter* state, int32_t mode) {
  if (!state->hpgl.returnSaved) return;  // no plot ran: nothing to return from
  state->hpgl.returnSaved = false;
  if (mode == 1 && IsEmbeddedHpgl(state)) {
    CursorFromPenPosition(state);
    return;
  }
  state->cursorX = state->hpgl.returnX;
  state->cursorY = state->hpgl.returnY;
}

void ReleaseHpglState(PclInterpreter* state) {
  HpglState& hpgl = state->hpgl;
  KernelFree(hpgl.pointBuffer);
  hpgl.pointBuffer = nullptr;
  hpgl.pointCapacity = 0;
  ReleasePolygon(state);
  ReleaseRasterFills(state);
  ReleaseHpglFill(state->hpgl);
  hpgl.fillKind = kBrushHollow;
  hpgl.fillHatch = 0;
}

