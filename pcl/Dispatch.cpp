// The switch from the tokenizer's command codes to the handlers.
#include "pcl/CoreInternal.h"
#include "pcl/PclInterpreter.h"
#include "raster/Raster.h"
#include "text/Text.h"

// Picks one handler by code and returns its result unchanged, with 1 meaning carry on;
// MacroCommand, for instance, can pass back kNoMemory or a failed read. A new command needs a case
// here, or it falls to the default and does nothing.
int DispatchCommand(PclInterpreter* state, InputStream* stream, int code) {
  switch (code) {
    case kCmdAmpA: return CursorCommand(state, stream);
    case kCmdAmpD: return SetUnderline(state, stream);
    case kCmdAmpF: return MacroCommand(state, stream);
    case kCmdAmpK: return SetLineTermination(state, stream);
    case kCmdAmpL: return PageSetupCommand(state, stream);
    case kCmdAmpN:
    case kCmdStarO: return SkipDataCommand(state, stream);
    // These codes share one handler instead of falling to the default, so its result is returned
    // and not a fixed 1.
    case kCmdAmpP:
    case kCmdAmpR:
    case kCmdAmpS:
    case kCmdParenF:
    case kCmdStarS:
    case kCmdStarU:
    case kCmdEquals:
    case kCmdNine:
    case kCmdY:
    case kCmdZ: return IgnoreCommand(state, stream);
    case kCmdAmpU: return UnitOfMeasureCommand(state, stream);
    case kCmdParen: return SelectSymbolSet(state, stream);
    case kCmdParenS: return SelectFontAttributes(state, stream);
    case kCmdCloseParen: return SelectSecondarySymbolSet(state, stream);
    case kCmdCloseParenS: return SelectSecondaryFontAttributes(state, stream);
    case kCmdStarB: return RasterTransferCommand(state, stream);
    case kCmdStarR: return RasterControlCommand(state, stream);
    case kCmdStarT: return RasterResolutionCommand(state, stream);
    case kCmdStarC: return RectangleCommand(state, stream);
    case kCmdStarV: return PatternControlCommand(state, stream);
    case kCmdStarP: return UnitPositionCommand(state, stream);
    case kCmdReset:
      (void)PrinterReset(state, stream);  // its result is not used
      return 1;
    // A code without a case counts as success and reads nothing from the stream. PclStep handles
    // kCmdMalformed, kCmdEndInSequence, kCmdUniversalExit and kCmdPercent in its own switch.
    default: return 1;
  }
}
