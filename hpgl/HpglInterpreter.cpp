// The HP-GL/2 run loop: parse one instruction at a time and dispatch it.
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/win/Win.h"
#include "hpgl/Hpgl.h"
#include "hpgl/HpglInternal.h"
#include "pcl/Owned.h"
#include "pcl/PclInterpreter.h"

namespace {

// Runs a plot as a resumable job: opening allocates one instruction record and resets the state,
// each continue call runs to the end of a page or of the text, and closing frees the buffers. The
// read position lives in the run, while the text length and page flag live in the shared state.
// Entry and return save and restore the PCL cursor around plots.
constexpr uint32_t kParamArrayTag = 0xaa55aa55;

// Up to the end of the text or of a page.
int RunInstructions(PclInterpreter* state, const char* text, HpglInstruction* ins,
                    int32_t* position) {
  const int32_t length = state->hpgl.textLength;
  state->hpgl.pageDone = false;
  while (*position < length && !state->hpgl.pageDone) {
    int consumed = ParseHpglInstruction(state, text + *position, ins, *position);
    // A zero byte inside the text is stepped over, as only the length ends the loop.
    if (consumed == 0 && text[*position] == 0) {
      ++*position;
      continue;
    }
    // A 0 here would never advance the position, so it ends the run like a failure.
    if (consumed < 1) return consumed;
    *position += consumed;
    if (!HpglNumbersInRange(ins)) continue;
    // The position is already past this instruction, so one that ends the page is not repeated by
    // the next call.
    int result = DispatchHpglInstruction(state, ins);
    if (result != 1) return result;
  }
  return 1;
}

}  // namespace

int OpenHpglRun(PclInterpreter* state, HpglPageRun* run, const char* text, int32_t textLength) {
  *run = HpglPageRun{};
  run->text = text;
  state->hpgl.textLength = textLength;
  const int32_t length = textLength > 0 ? textLength : 0;
  KernelBlock<HpglInstruction> ins = AllocKernelBlock<HpglInstruction>(sizeof(HpglInstruction));
  KernelBlock<char> labelText = AllocKernelBlock<char>(static_cast<size_t>(length) + 1);
  if (!ins || !labelText) return kNoMemory;
  std::memset(labelText.get(), 0, static_cast<size_t>(length) + 1);
  *ins = HpglInstruction{};
  if (VecArrayInit(&ins->params, sizeof(double), 1024, kParamArrayTag) != 1) return kNoMemory;
  // Ownership passes to the run only after the last step that can fail.
  ins->text = labelText.release();
  run->instruction = ins.release();
  ResetHpgl(state, ResetKind::kHpglEntry);
  state->hpgl.entered = true;
  state->hpgl.labelTerminator = kEtx;
  return 1;
}

int ContinueHpglRun(PclInterpreter* state, HpglPageRun* run) {
  return RunInstructions(state, run->text, run->instruction, &run->position);
}

bool HpglRunFinished(const PclInterpreter* state, const HpglPageRun* run) {
  // Meaningful after a continue call: with 100 bytes, a page ending at 60 leaves more to run, one
  // ending at 100 does not.
  return !state->hpgl.pageDone || run->position >= state->hpgl.textLength;
}

void CloseHpglRun(HpglPageRun* run) {
  // Null after a failed open or an earlier close.
  if (run->instruction) {
    VecArrayFree(&run->instruction->params);
    KernelFree(run->instruction->text);
    KernelFree(run->instruction);
  }
  *run = HpglPageRun{};
}

int InterpretHpgl(PclInterpreter* state, const char* text, int32_t length) {
  HpglPageRun run;
  int result = OpenHpglRun(state, &run, text, length);
  if (result == 1) result = ContinueHpglRun(state, &run);
  CloseHpglRun(&run);
  return result;
}

void EnterHpglMode(PclInterpreter* state, int32_t mode) {
  // Taken from every entry, even when the saved place is kept.
  state->hpgl.entryMode = mode;
  if (state->hpgl.returnSaved) return;  // a second entry before the return keeps the first place
  state->hpgl.returnSaved = true;
  state->hpgl.returnX = state->cursorX;
  state->hpgl.returnY = state->cursorY;
}

void ReturnToPcl(PclInterpreter* state, int32_t mode) {
  if (!state->hpgl.returnSaved) return;  // no plot ran: nothing to return from
  state->hpgl.returnSaved = false;
  // Only mode 1 inside PCL carries the pen position over; otherwise the saved cursor comes back.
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
  // Cleared with the capacity, so the state claims no room in a freed buffer.
  hpgl.pointBuffer = nullptr;
  hpgl.pointCapacity = 0;
  ReleasePolygon(state);
  ReleaseRasterFills(state);
  ReleaseHpglFill(state->hpgl);
  hpgl.fillKind = kBrushHollow;
  hpgl.fillHatch = 0;
}

