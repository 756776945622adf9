/*
 * Sets up an interpreter state with an empty drawing, feeds HP-GL/2 text to the interpreter and
 * reads the drawn objects back as records or lines. Both blocks belong to the HpglRun, so repeated
 * runs continue on the same state and drawing. ApplyInstruction bypasses the parser and works on a
 * state its caller supplies.
 */
#include "HpglHarness.h"

#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "hpgl/Hpgl.h"
#include "pcl/PclInterpreter.h"

HpglRun::HpglRun(bool plain) {
  state_ = static_cast<PclInterpreter*>(KernelAlloc(sizeof(PclInterpreter)));
  std::memset(state_, 0, sizeof(PclInterpreter));
  drawing_ = static_cast<VecDrawing*>(KernelAlloc(sizeof(VecDrawing)));
  std::memset(drawing_, 0, sizeof(VecDrawing));
  VecInitDrawing(drawing_);
  state_->drawing = drawing_;
  ResetForLoad(state_);  // an A4 page
  state_->requestedPage = 1;
  state_->plotJob = plain;
}

HpglRun::~HpglRun() {
  ReleaseHpglState(state_);
  VecFreeDrawing(drawing_);
  KernelFree(drawing_);
  KernelFree(state_);
}

HpglState& HpglRun::hpgl() { return state_->hpgl; }

int HpglRun::Run(const std::string& text) {
  // The length includes the terminating NUL, so "IN;" passes 4. Text after an embedded NUL is not
  // interpreted.
  return InterpretHpgl(state_, text.c_str(), static_cast<int32_t>(std::strlen(text.c_str())) + 1);
}

std::vector<DumpedObject> HpglRun::Objects() { return DumpDrawing(drawing_); }

std::vector<std::string> HpglRun::Lines() {
  std::vector<std::string> lines;
  for (const DumpedObject& object : DumpDrawing(drawing_)) lines.push_back(object.Line());
  return lines;
}

int ApplyInstruction(PclInterpreter* state, HpglCode code, std::vector<double> values,
                     const char* text) {
  // The instruction only points into this copy and into values, so both must outlive the dispatch.
  std::string buffer(text);
  buffer.push_back('\0');
  HpglInstruction ins{};
  ins.code = code;
  ins.params.data = values.data();
  ins.params.count = static_cast<int32_t>(values.size());
  ins.text = buffer.data();
  return DispatchHpglInstruction(state, &ins);
}
