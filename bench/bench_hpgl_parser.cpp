// The HP-GL/2 instruction parser alone, on a plot of line work.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

// A fixed seed drives a walk of -40 to 40 units per step, which keeps neighbouring points close.
// Pairs come in hundreds, so a count that isn't a multiple of 100 is rounded up; 100000 gives 1000
// PD instructions.
std::string PlotText(int coordinates) {
  std::mt19937 rng(5);
  std::string text = "IN;SP1;PU0,0;";
  int x = 5000, y = 5000;
  for (int done = 0; done < coordinates; done += 100) {
    text += "PD";
    for (int i = 0; i < 100; ++i) {
      x += static_cast<int>(rng() % 81) - 40;
      y += static_cast<int>(rng() % 81) - 40;
      text.append(std::to_string(x)).append(",").append(std::to_string(y)).append(i < 99 ? "," : ";");
    }
  }
  return text;
}

PclInterpreter* NewState(VecDrawing* drawing, const std::string& text) {
  auto* state = static_cast<PclInterpreter*>(KernelAlloc(sizeof(PclInterpreter)));
  std::memset(state, 0, sizeof(PclInterpreter));
  std::memset(drawing, 0, sizeof(VecDrawing));
  VecInitDrawing(drawing);
  state->drawing = drawing;
  state->pageCount = 1;
  state->requestedPage = 1;
  state->plotJob = true;
  PrinterReset(state, nullptr);  // the defaults a load starts from
  // Set after PrinterReset, so the reset can't change it; the length counts the terminating NUL.
  state->hpgl.textLength = static_cast<int32_t>(text.size()) + 1;
  return state;
}

// The state still points at the drawing, so it is cleaned up first and its memory freed last.
void FreeState(PclInterpreter* state, VecDrawing* drawing) {
  CleanUpState(state);
  VecFreeDrawing(drawing);
  KernelFree(state);
}

void BM_ParseInstructions(benchmark::State& bench) {
  const std::string text = PlotText(100000);
  VecDrawing drawing;
  PclInterpreter* state = NewState(&drawing, text);
  HpglInstruction ins{};
  VecArrayInit(&ins.params, sizeof(double), 64, 0);
  // Room for the whole plot and a NUL, so one buffer serves every instruction in the loop, however
  // long.
  ins.text = static_cast<char*>(KernelAlloc(text.size() + 1));
  for (auto _ : bench) {
    int32_t index = 0;
    for (;;) {
      // The return value is the number of characters consumed. It moves both the text pointer and
      // the index to the next instruction, and zero or less ends the pass.
      const int used = ParseHpglInstruction(state, text.c_str() + index, &ins, index);
      if (used <= 0) break;
      index += used;
    }
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * text.size());
  KernelFree(ins.text);
  VecArrayFree(&ins.params);
  FreeState(state, &drawing);
}
BENCHMARK(BM_ParseInstructions)->Unit(benchmark::kMillisecond);


}  // namespace
