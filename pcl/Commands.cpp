// The rows of the PCL command table.
#include "pcl/Commands.h"

#include "host/kernel/Numbers.h"
#include "pcl/InputStream.h"
#include "pcl/PclInterpreter.h"
#include "host/records/Result.h"
#include "raster/Raster.h"
#include "text/Text.h"

namespace {

constexpr uint32_t kCommand = kEndsRaster | kCountsAsPcl;
constexpr uint32_t kCheckedCommand = kCommand | kFailedEndFails;
constexpr uint32_t kSkippingCommand = kCommand | kSkipsPayload;

constexpr PclCommand kCommands[] = {
    {'&', 'a', CursorCommand, kCommand},
    {'&', 'd', SetUnderline, kCommand},
    {'&', 'f', MacroCommand, kCommand},
    {'&', 'k', SetLineTermination, kCommand},
    {'&', 'l', PageSetupCommand, kCommand},
    {'&', 'n', IgnoreCommand, kSkippingCommand},
    {'&', 'p', PaletteControlCommand, kCommand},
    {'&', 'r', IgnoreCommand, kCommand},
    {'&', 's', IgnoreCommand, kCommand},
    {'&', 'u', UnitOfMeasureCommand, kCommand},
    {'(', 0, SelectSymbolSet, kCommand},
    {'(', 'f', IgnoreCommand, kCommand},
    {'(', 's', SelectFontAttributes, kCheckedCommand},
    {')', 0, SelectSecondarySymbolSet, kCommand},
    {')', 's', SelectSecondaryFontAttributes, kCheckedCommand},
    // Raster transfers and control end images themselves, row by row.
    {'*', 'b', RasterTransferCommand, kCountsAsPcl | kPayloadInV | kPayloadInW},
    {'*', 'c', RectangleCommand, kCheckedCommand},
    {'*', 'g', nullptr, kCountsForPlotFile | kPayloadInW},
    // Printer tuning (viewing illuminant, colour lookup tables, dither
    // matrices): the data is consumed, nothing changes.
    {'*', 'i', IgnoreCommand, kSkippingCommand},
    {'*', 'l', IgnoreCommand, kSkippingCommand},
    {'*', 'm', IgnoreCommand, kSkippingCommand},
    {'*', 'o', IgnoreCommand, kSkippingCommand},
    {'*', 'p', PositionAndPaletteCommand, kCommand},
    {'*', 'r', RasterControlCommand, kCountsAsPcl},
    {'*', 's', IgnoreCommand, kCommand},
    {'*', 't', RasterResolutionCommand, kCheckedCommand},
    {'*', 'u', IgnoreCommand, kCommand},
    {'*', 'v', PatternControlCommand, kCheckedCommand},
    {'=', 0, IgnoreCommand, kCommand},
    {'9', 0, IgnoreCommand, kCommand},
    // A reset is not taken for evidence of PCL: plot files start with one.
    // It ends an image as ESC * r B does, so the rows land on the page the
    // reset ends.
    {'E', 0, PrinterReset, kEndsRaster},
    {'Y', 0, IgnoreCommand, kCommand},
    {'z', 0, IgnoreCommand, kCommand},
};

// The W data of a sequence, read and dropped up to the end of the stream.
void SkipPayload(PclInterpreter* state, InputStream* stream) {
  for (int32_t i = 0; i < state->paramCount; ++i) {
    if (state->params[i].letter != 'w') continue;
    int32_t count = ToInt32(state->params[i].value);
    for (uint8_t byte = 0; count > 0; --count)
      if (ReadByte(stream, &byte) != 1) return;
  }
}

}  // namespace

const PclCommand kUnknownPclCommand = {0, 0, nullptr, kCountsForPlotFile};
const PclCommand kNoPclCommand = {0, 0, nullptr, 0};

namespace {

// Rows by command character and group: every sequence of a job looks one
// up, raster rows among them. Groups are 0 or 0x60-0x7E; the first row of a
// pair wins, as in the table.
struct CommandIndex {
  const PclCommand* rows[128][32] = {};
  CommandIndex() {
    for (const PclCommand& row : kCommands) {
      if (row.command >= 128 || (row.group != 0 && (row.group < 0x60 || row.group > 0x7E)))
        continue;
      const PclCommand*& slot = rows[row.command][row.group ? row.group - 0x60 + 1 : 0];
      if (!slot) slot = &row;
    }
  }
};

const CommandIndex kIndex;

}  // namespace

const PclCommand* FindPclCommand(uint8_t command, uint8_t group) {
  if (command < 128 && (group == 0 || (group >= 0x60 && group <= 0x7E)))
    return kIndex.rows[command][group ? group - 0x60 + 1 : 0];
  for (const PclCommand& row : kCommands)
    if (row.command == command && row.group == group) return &row;
  return nullptr;
}

int RunPclCommand(PclInterpreter* state, InputStream* stream, const PclCommand* command) {
  if (command->flags & kEndsRaster) {
    const int ended = FlushRaster(state);
    if (ended == kNoMemory || (ended != kOk && (command->flags & kFailedEndFails))) return ended;
  }
  if (command->flags & kSkipsPayload) SkipPayload(state, stream);
  return command->handler ? command->handler(state, stream) : kOk;
}
