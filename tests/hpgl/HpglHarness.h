// Runs HP-GL/2 text through the interpreter on a fresh drawing and reads the
// objects back, for the HP-GL/2 tests.
#pragma once

#include <string>
#include <vector>

#include "DrawingDump.h"
#include "host/records/Records.h"
#include "hpgl/HpglInternal.h"
#include "hpgl/HpglState.h"

struct PclInterpreter;

class HpglRun {
 public:
  // A plain plot file (or HP-GL/2 inside PCL) on an A4 page at 300 dpi, page
  // 1 of 1, no scaling, as after a printer reset.
  explicit HpglRun(bool plain = true);
  ~HpglRun();
  HpglRun(const HpglRun&) = delete;
  HpglRun& operator=(const HpglRun&) = delete;

  PclInterpreter* state() { return state_; }
  HpglState& hpgl();
  // Interprets `text` (ended by the string's end); the interpreter's result.
  int Run(const std::string& text);
  std::vector<DumpedObject> Objects();
  // The objects as DumpDrawing's lines.
  std::vector<std::string> Lines();

 private:
  PclInterpreter* state_;
  VecDrawing* drawing_;
};

// Dispatches one instruction with the given parameters and text, as the
// parser would have left them.
int ApplyInstruction(PclInterpreter* state, HpglCode code, std::vector<double> values,
                     const char* text = "");
