// Releases everything a load can leave in the state, whether the loop ran
// to the end or stopped early. Safe to call more than once.
#include "hpgl/Hpgl.h"
#include "host/kernel/Kernel.h"
#include "pcl/CoreInternal.h"
#include "pcl/PclInterpreter.h"
#include "pcl/Tokenizer.h"
#include "raster/Raster.h"
#include "text/Text.h"

void CleanUpState(PclInterpreter* state) {
  FreeSequence(state);

  ReleaseText(state);
  ReleaseRaster(state);
  ReleaseHpglState(state);
  ReleaseMacros(state);
  ReleaseCursorStack(state);
  ReleasePageObjects(state);
}
