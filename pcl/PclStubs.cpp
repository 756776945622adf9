// Placeholder bodies until the interpreter core lands.
#include "pcl/PclInterpreter.h"
#include "pcl/Tokenizer.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

// Reports success without reading the file or changing state.
int RunInterpreter(PclInterpreter* state, FileInfo* fileInfo, int fileHandle) { return 1; }
int EnsurePclLayer(PclInterpreter* state) { return 1; }
int AddPageFrame(PclInterpreter* state, VecObjectRef* reference) { return 1; }
int ReorderPageObjects(PclInterpreter* state) { return 1; }
// Links no node, so the list stays as it was and the reference is not read.
int AppendPageObject(PclInterpreter* state, const VecObjectRef* reference, int32_t kind,
                     uint32_t colour) { return 1; }
int CleanUpState(PclInterpreter* state) { return 1; }
// Gives every sequence the same class and consumes nothing from the stream.
int TokenizeEscape(PclInterpreter* state, InputStream* stream) { return kCmdOther; }
void ReleasePayloads(PclInterpreter* state) {}
