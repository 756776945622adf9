/*
 * Sets up interpreter states on the kernel heap and runs bytes through them by way of a temporary
 * file. Interpret hangs a drawing on the state, and StateDeleter frees both, so Texts and
 * CountKind work only while the Interpreted still holds its state.
 */
#include "CoreFixtures.h"

#include <cstring>

#include "DrawingDump.h"
#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"

// The drawing is reached through the state, so the state goes last. States straight from NewState
// have no drawing, hence the check.
void StateDeleter::operator()(PclInterpreter* state) const {
  CleanUpState(state);
  if (state->drawing) {
    VecFreeDrawing(state->drawing);
    KernelFree(state->drawing);
  }
  KernelFree(state);
}

StatePtr NewState() {
  auto* state = static_cast<PclInterpreter*>(KernelAlloc(sizeof(PclInterpreter)));
  std::memset(state, 0, sizeof(PclInterpreter));
  return StatePtr(state);
}

StreamFile::StreamFile(const std::string& bytes) : file_(bytes) {
  handle_ = KernelOpenFile(file_.path().c_str(), kOpenBinary, 0);
  OpenInputStream(&stream_, handle_);
}

// Runs before the members are destroyed, so the handle is closed while file_ still exists.
StreamFile::~StreamFile() { KernelCloseFile(handle_); }

int StreamFile::NextByte() {
  uint8_t byte = 0;
  // Bytes come back as 0 to 255, so 0xFF cannot be mistaken for -1.
  return ReadByte(&stream_, &byte) == 1 ? byte : -1;
}

std::string Job(const std::string& pcl) { return kEsc + "%-12345X" + std::string(40, ' ') + pcl; }

Interpreted Interpret(const std::string& bytes, int requestedPage, bool countAll) {
  Interpreted out;
  out.state = NewState();
  PclInterpreter* state = out.state.get();
  auto* drawing = static_cast<VecDrawing*>(KernelAlloc(sizeof(VecDrawing)));
  std::memset(drawing, 0, sizeof(VecDrawing));
  // Must follow the memset, which would wipe the flags.
  drawing->flags = kModuleDrawingFlags;
  VecInitDrawing(drawing);
  state->drawing = drawing;
  state->requestedPage = requestedPage;
  state->countAllPages = countAll ? 1 : 0;
  TempFile file(bytes);
  const int handle = KernelOpenFile(file.path().c_str(), kOpenBinary, 0);
  out.result = RunInterpreter(state, &out.info, handle);
  KernelCloseFile(handle);
  return out;
}

std::string Texts(const Interpreted& run) {
  std::string joined;
  for (const DumpedObject& o : DumpDrawing(run.state->drawing)) {
    if (o.kind != kKindText) continue;
    if (!joined.empty()) joined += "|";
    joined += o.text;
  }
  return joined;
}

int CountKind(const Interpreted& run, int kind) {
  int count = 0;
  for (const DumpedObject& o : DumpDrawing(run.state->drawing)) count += o.kind == kind;
  return count;
}
