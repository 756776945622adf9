// Interpreting plot text: time per PD coordinate, for one long PD and for
// many short ones, at several sizes (the complexity fit shows it is linear).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "hpgl/Hpgl.h"
#include "pcl/PclInterpreter.h"

namespace {

// Two fixed recurrences supply the coordinates, so every run measures the same text. The first
// pair is 5007,1003: (5000 * 31 + 7) % 10000 and (5000 * 17 + 3) % 7000.
std::string PlotText(int64_t coordinates, int64_t perInstruction) {
  std::string text = "IN;SP1;PU0,0;";
  char pair[32];
  int x = 5000, y = 5000;
  for (int64_t done = 0; done < coordinates;) {
    text += "PD";
    for (int64_t i = 0; i < perInstruction && done < coordinates; ++i, ++done) {
      x = (x * 31 + 7) % 10000;
      y = (y * 17 + 3) % 7000;
      // The comma leads each pair but the first after PD, so the parameter list has neither a
      // leading nor a trailing comma.
      std::snprintf(pair, sizeof pair, i ? ",%d,%d" : "%d,%d", x, y);
      text.append(pair, std::strlen(pair));
    }
    text += ";\n";
  }
  return text;
}

// Each iteration gets a fresh interpreter and drawing, built and torn down with the clock stopped,
// so objects left by one pass can't slow the next.
void Interpret(benchmark::State& run, int64_t perInstruction) {
  const std::string text = PlotText(run.range(0), perInstruction);
  for (auto _ : run) {
    run.PauseTiming();
    auto* state = static_cast<PclInterpreter*>(KernelAlloc(sizeof(PclInterpreter)));
    std::memset(state, 0, sizeof(PclInterpreter));
    VecDrawing drawing{};
    VecInitDrawing(&drawing);
    state->drawing = &drawing;
    state->plotJob = true;
    state->pageCount = state->requestedPage = 1;
    state->pageWidthDots = 2480;
    state->pageHeightDots = 3507;
    state->hpgl.unitsPerDotX = state->hpgl.unitsPerDotY = 3.386;
    // The count includes the terminating NUL that c_str() supplies.
    const int32_t length = static_cast<int32_t>(text.size()) + 1;
    run.ResumeTiming();
    benchmark::DoNotOptimize(InterpretHpgl(state, text.c_str(), length));
    run.PauseTiming();
    // The interpreter's plot state is released while the drawing it points to still exists; the
    // block holding that state goes last.
    ReleaseHpglState(state);
    VecFreeDrawing(&drawing);
    KernelFree(state);
    run.ResumeTiming();
  }
  run.SetComplexityN(run.range(0));
  run.SetItemsProcessed(run.iterations() * run.range(0));
  run.SetBytesProcessed(run.iterations() * static_cast<int64_t>(text.size()));
}

// INT64_MAX never limits the inner loop, so one PD takes every coordinate.
void BM_HpglOneLongPolyline(benchmark::State& run) { Interpret(run, INT64_MAX); }
void BM_HpglShortPolylines(benchmark::State& run) { Interpret(run, 200); }

BENCHMARK(BM_HpglOneLongPolyline)
    ->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HpglShortPolylines)
    ->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
