// Runs HP-GL/2 text through the interpreter on a fresh drawing and reads the
// objects back, for the HP-GL/2 tests.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "host/records/Records.h"
#include "hpgl/HpglInternal.h"
#include "hpgl/HpglState.h"

struct PclInterpreter;

// What a test looks at in one object of the drawing.
struct DrawnObject {
  int32_t kind = 0;
  int32_t headerField = 0;
  std::vector<PointRecord> points;  // line ends, polyline points, corners, centre, position
  std::vector<uint8_t> types;       // path point types
  PenRecord pen{};
  BrushRecord brush{};
  double radius = 0, startAngle = 0, sweepAngle = 0;
  std::u16string text;
  int32_t flags = 0;
  double height = 0;
};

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
  std::vector<DrawnObject> Objects();

 private:
  PclInterpreter* state_;
  VecDrawing* drawing_;
};

// An instruction record over given parameters, for calling handlers directly.
struct FakeInstruction {
  FakeInstruction(HpglCode code, std::initializer_list<double> values, const char* text = "");
  FakeInstruction(const FakeInstruction&) = delete;
  FakeInstruction& operator=(const FakeInstruction&) = delete;
  std::vector<double> values;
  std::string textBuffer;
  HpglInstruction ins{};
  const HpglInstruction* operator->() const { return &ins; }
  operator const HpglInstruction*() const { return &ins; }
};
