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
  const int32_t length = state->hpglTextLength;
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

int InterpretHpgl(PclInterpreter* state, const char* text) {
  const int32_t length = state->hpglTextLength > 0 ? state->hpglTextLength : 0;
  KernelBlock<char> labelText = AllocKernelBlock<char>(static_cast<size_t>(length) + 1);
  if (!labelText) return kNoMemory;
  std::memset(labelText.get(), 0, static_cast<size_t>(length) + 1);
  HpglInstruction ins{};
  ins.text = labelText.get();
  int result = VecArrayInit(&ins.params, sizeof(double), 1024, kParamArrayTag);
  if (result == 1) {
    ResetHpgl(state, ResetKind::kHpglEntry);
    state->hpglEntered = 1;
    result = RunInstructions(state, text, &ins);
    VecArrayFree(&ins.params);
  }
  return result;
}

void EnterHpglMode(PclInterpreter* state, int32_t mode) {
  state->hpglEntryMode = mode;
  if (state->hpglCursorSaved) return;  // a second entry before the return keeps the first place
  state->hpglCursorSaved = true;
  state->hpglCursorX = state->cursorX;
  state->hpglCursorY = state->cursorY;
}

void ReturnToPcl(PclInterpreter* state, int32_t mode) {
  if (!state->hpglCursorSaved) return;  // no plot ran: nothing to return from
  state->hpglCursorSaved = false;
  if (mode == 1 && IsEmbeddedHpgl(state)) {
    CursorFromPenPosition(state);
    return;
  }
  state->cursorX = state->hpglCursorX;
  state->cursorY = state->hpglCursorY;
}

void ReleaseHpglState(PclInterpreter* state) {
  HpglState& hpgl = state->hpgl;
  KernelFree(hpgl.pointBuffer);
  hpgl.pointBuffer = nullptr;
  hpgl.pointCapacity = 0;
  ReleasePolygon(state);
  ReleaseHpglFill(state);
  hpgl.fillKind = kBrushHollow;
  hpgl.fillHatch = 0;
}

void ReleaseHpglFill(PclInterpreter* state) {
  HpglState& hpgl = state->hpgl;
  if (hpgl.fillKind != kBrushPattern) return;
  if (hpgl.fillHatch != 0) DeleteObject(hpgl.fillHatch);
  hpgl.fillKind = kBrushSolid;
  hpgl.fillHatch = 0;
}
