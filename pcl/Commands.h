// The PCL command table: one row per escape sequence the interpreter knows,
// with its handler and what the tokenizer, the main loop and the probe must
// do around it. Adding a command is one row in pcl/Commands.cpp and its
// handler.
#pragma once

#include <cstdint>

struct PclInterpreter;
struct InputStream;

using PclCommandHandler = int (*)(PclInterpreter* state, InputStream* stream);

enum PclCommandFlags : uint32_t {
  kEndsRaster = 1 << 0,        // a pending raster image becomes an object first
  kFailedEndFails = 1 << 1,    // ... and any failure there is the command's result (out of memory always is)
  kCountsForProbe = 1 << 2,    // the probe counts it as evidence of PCL
  kCountsForPlotFile = 1 << 3, // seen outside a language-declaring PJL job, the file is no plot file
  kPayloadInV = 1 << 4,        // a V value announces data bytes the tokenizer reads
  kPayloadInW = 1 << 5,        // the same for W
  kSkipsPayload = 1 << 6,      // a W value announces data bytes that are read and dropped before the handler runs
  kCountsAsPcl = kCountsForProbe | kCountsForPlotFile,
};

struct PclCommand {
  uint8_t command;  // the character after ESC
  uint8_t group;    // group character of a parameterised sequence, 0 for none
  PclCommandHandler handler;  // null: read, not interpreted
  uint32_t flags;
};

// The row of ESC command [group]: null when there is none.
const PclCommand* FindPclCommand(uint8_t command, uint8_t group);
// What a sequence without a row is: it still counts for the plot-file decision.
extern const PclCommand kUnknownPclCommand;
// What the tokenizer leaves for results that are no command (malformed,
// ended, the language switches ESC % and the universal exit).
extern const PclCommand kNoPclCommand;

// Runs a command: the raster policy, a skipped payload, then its handler.
[[nodiscard]] int RunPclCommand(PclInterpreter* state, InputStream* stream,
                                const PclCommand* command);
