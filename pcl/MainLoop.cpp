// The main loop: one pass over a PJL, PCL or plain HP-GL/2 stream, switching
// between PJL text, PCL (text runs and escape sequences) and HP-GL/2 text.
#include <cstring>

#include "hpgl/Hpgl.h"
#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "pcl/Commands.h"
#include "pcl/CoreInternal.h"
#include "pcl/InputStream.h"
#include "pcl/Owned.h"
#include "pcl/PageSink.h"
#include "pcl/PclInterpreter.h"
#include "pcl/TextBuffer.h"
#include "pcl/Tokenizer.h"
#include "raster/Raster.h"
#include "text/Text.h"

namespace {

const uint8_t kEsc = 0x1B;
const uint8_t kFormFeed = 0x0C;

enum class Mode { kPjl, kPcl, kHpgl };

struct Loop {
  PclInterpreter* state;
  FileInfo* fileInfo;
  InputStream stream;
  Mode mode;
  int result;
  bool pclSeen;  // a PCL command outside a language-declaring PJL job
  VecObjectRef* frame;  // the page frame, for handing a plot's pages over
  bool* frameAdded;
  TextBuffer pjl;
  TextBuffer hpgl;
  TextBuffer run;  // the text run being gathered
  bool hpglEscape;  // an ESC in HP-GL/2 text waits for the byte that says what it starts
};

// PJL text runs up to the next ESC, which goes back for PCL mode.
void PjlStep(Loop* loop, uint8_t ch) {
  PclInterpreter* state = loop->state;
  if (ch != kEsc) {
    if (!AppendText(&loop->pjl, ch)) loop->result = kNoMemory;
    return;
  }
  UnreadByte(&loop->stream);
  loop->result = InterpretPjl(state, reinterpret_cast<const char*>(loop->pjl.bytes));
  if (loop->result == 1 && state->eojSeen == 1) state->stopRequested = 1;
  FreeTextBuffer(&loop->pjl);
  if (state->postScriptJob == 1) {
    loop->fileInfo->infoFlags = kInfoPostScriptJob;
    loop->result = kRefused;
    return;
  }
  if (state->pclXlJob == 1) {
    loop->result = kRefused;
    return;
  }
  if (!OpenTextBuffer(&loop->pjl)) loop->result = kNoMemory;
  state->viaPjl = true;
  loop->mode = Mode::kPcl;
}

// The pages of a plain plot file: PG ends one when something was drawn since
// the last (a PG with nothing after it makes no page). Instruction failures
// end the plot without failing the load, unless memory ran out.
int RunPlotPages(Loop* loop, const char* text, int32_t length) {
  PclInterpreter* state = loop->state;
  HpglPageRun run;
  int result = OpenHpglRun(state, &run, text, length);
  int handed = 1;
  while (result == 1) {
    result = ContinueHpglRun(state, &run);
    if (result != 1 || HpglRunFinished(state, &run)) break;
    EndPageIfMarked(state);
    if (state->countAllPages || state->pageCount <= state->requestedPage) continue;
    if (!state->pageHandler) break;
    handed = HandOverPage(state, loop->frame, loop->frameAdded, loop->pclSeen);
    if (handed != 1 || state->stopRequested) break;
  }
  CloseHpglRun(&run);
  if (result == kNoMemory) return kNoMemory;
  return handed == 1 ? kEndOfStream : handed;
}

// A plain HP-GL/2 file is read in one piece and interpreted page by page.
void WholeFileHpgl(Loop* loop) {
  FreeTextBuffer(&loop->hpgl);
  const int handle = loop->stream.fileHandle;
  int64_t size = KernelSeekFile(handle, 0, kSeekEnd);
  if (size < 0) size = 0;
  if (size > INT32_MAX - 1) size = INT32_MAX - 1;
  KernelBlock<char> text = AllocKernelBlock<char>(static_cast<size_t>(size) + 1);
  if (!text) {
    loop->result = kNoMemory;
    return;
  }
  std::memset(text.get(), 0, static_cast<size_t>(size) + 1);
  KernelSeekFile(handle, 0, kSeekSet);
  const int got = KernelReadFile(handle, text.get(), static_cast<int>(size));
  // NUL bytes are no-ops to a plotter (and would end the text): dropped.
  int32_t length = 0;
  for (int32_t i = 0; i < got; ++i)
    if (text.get()[i] != 0) text.get()[length++] = text.get()[i];
  if (length < got) std::memset(text.get() + length, 0, static_cast<size_t>(got - length));
  loop->result = RunPlotPages(loop, text.get(), length + 1);
  loop->mode = Mode::kPcl;
}

// Draws the HP-GL/2 text gathered so far; PCL mode follows.
int EndHpglText(Loop* loop) {
  const char* text = reinterpret_cast<const char*>(loop->hpgl.bytes);
  // Zero bytes stay in the text (a TD1 label draws them); the one after it ends it.
  const int32_t length = loop->hpgl.length + 1;
  int result = InterpretHpgl(loop->state, text, length);
  FreeTextBuffer(&loop->hpgl);
  if (!OpenTextBuffer(&loop->hpgl) && result == 1) result = kNoMemory;
  loop->mode = Mode::kPcl;
  return result;
}

void PclStep(Loop* loop, uint8_t ch);

// HP-GL/2 mode ends only at ESC % (the return to PCL, a new entry, the
// universal exit) and ESC E. Any other ESC stays in the text: inside a label
// it is one of the label's bytes, elsewhere the HP-GL/2 parser passes over
// the PCL sequence it starts, which this mode ignores.
void HpglStep(Loop* loop, uint8_t ch) {
  PclInterpreter* state = loop->state;
  if (state->plotJob && !state->viaPjl) {
    WholeFileHpgl(loop);
    return;
  }
  if (loop->hpglEscape) {
    loop->hpglEscape = false;
    if (ch == '%' || ch == 'E') {
      UnreadByte(&loop->stream);
      loop->result = EndHpglText(loop);
      if (loop->result == 1) PclStep(loop, kEsc);
      return;
    }
    if (!AppendText(&loop->hpgl, kEsc)) {
      loop->result = kNoMemory;
      return;
    }
  }
  if (ch == kEsc) {
    loop->hpglEscape = true;
    return;
  }
  // NUL bytes are kept: the parser passes over them, except in a label with
  // transparent data, which draws them.
  if (!AppendText(&loop->hpgl, ch)) loop->result = kNoMemory;
}

// Gathers a text run from `ch` up to the next ESC; form feeds end it and,
// when an ESC follows them, start a new page. On return the ESC that ended
// the run has been read (result 1), or the result says why not.
void TextRun(Loop* loop, uint8_t ch) {
  PclInterpreter* state = loop->state;
  InputStream* stream = &loop->stream;
  while (loop->result == 1 && ch != kEsc) {
    if (ch == kFormFeed) {
      // Text and form feeds end a raster image; out of memory there ends the load.
      if (FlushRaster(state) == kNoMemory) {
        loop->result = kNoMemory;
        return;
      }
      if (loop->run.length > 0) {
        // Only a failure is looked at here (out of memory must not pass for
        // a page without its text).
        const int output = OutputText(state, stream, loop->run.bytes, loop->run.length);
        FreeTextBuffer(&loop->run);
        if (output != 1) {
          loop->result = output;
          return;
        }
      }
      loop->result = ReadByte(stream, &ch);
      if (loop->result == 1 && ch == kEsc) EndPage(state);
      continue;
    }
    if (!AppendText(&loop->run, ch)) {
      FreeTextBuffer(&loop->run);
      loop->result = kNoMemory;
      return;
    }
    loop->result = ReadByte(stream, &ch);
  }
  if (loop->run.length > 0) {
    loop->result = FlushRaster(state) == kNoMemory
                       ? kNoMemory
                       : OutputText(state, stream, loop->run.bytes, loop->run.length);
  }
  FreeTextBuffer(&loop->run);
}

// From here on the stream is a PCL job: its HP-GL/2 is drawn on the PCL page.
void BecomePclJob(Loop* loop) {
  loop->state->plotJob = false;
  loop->pclSeen = true;
  SelectDefaultPaper(loop->state);
}

// Rows of a page only counted are most of a raster job: lone row transfers
// go to the row code straight, one after another while they follow, with
// their data unread. Nothing they do ends a page or changes what data is
// wanted, ESC * b has no raster policy to apply, and handlers read no
// parameters of sequences before theirs. False when the sequence after the
// ESC just read is no such row.
bool UnreadRows(Loop* loop) {
  PclInterpreter* state = loop->state;
  uint8_t letter = 0;
  int32_t count = 0;
  if (!SkipRowTransfer(&loop->stream, &letter, &count)) return false;
  if (state->pjlLanguageSet == 0) BecomePclJob(loop);
  do {
    loop->result = TransferRow(state, letter, count, nullptr);
  } while (loop->result == 1 && SkipNextRowTransfer(&loop->stream, &letter, &count));
  return true;
}

void PclStep(Loop* loop, uint8_t ch) {
  PclInterpreter* state = loop->state;
  // Until the first PCL command, bytes outside sequences are not text: each
  // is taken for an ESC and the byte after it for a command character.
  if (ch != kEsc && !state->plotJob) {
    TextRun(loop, ch);
    if (loop->result != 1) return;
  }
  // Row data of a page only counted is skipped, not read (the only other
  // payload, ESC * g W, is not interpreted).
  state->payloadsUnwanted = !RowDataNeeded(state);
  if (state->payloadsUnwanted && !state->plotJob && UnreadRows(loop)) return;
  const int code = TokenizeEscape(state, &loop->stream);
  if ((state->command->flags & kCountsForPlotFile) && state->pjlLanguageSet == 0) BecomePclJob(loop);
  switch (code) {
    case kCmdMalformed:
      loop->result = state->outOfMemory ? kNoMemory : 0;
      break;
    case kCmdEndInSequence:
      state->stopRequested = 1;
      break;
    case kCmdUniversalExit:
      loop->mode = Mode::kPjl;
      break;
    case kCmdPercent:
      if (state->paramCount == 1 && state->params[0].letter == 'b') {
        EnterHpglMode(state, ToInt32(state->params[0].value));
        loop->mode = Mode::kHpgl;
      } else if (state->paramCount == 1 && state->params[0].letter == 'a') {
        ReturnToPcl(state, ToInt32(state->params[0].value));
      }
      break;
    default:
      loop->result = RunPclCommand(state, &loop->stream, state->command);
      break;
  }
  ReleasePayloads(state);
}

}  // namespace

int RunInterpreter(PclInterpreter* state, FileInfo* fileInfo, int fileHandle) {
  Loop loop = {};
  loop.state = state;
  loop.fileInfo = fileInfo;
  loop.result = kOk;
  OpenInputStream(&loop.stream, fileHandle);
  loop.mode = state->probedPlot ? Mode::kHpgl : Mode::kPcl;
  state->plotJob = true;

  VecObjectRef frame = {};
  bool frameAdded = AddPageFrame(state, &frame) == 1;
  loop.frame = &frame;
  loop.frameAdded = &frameAdded;
  if (!OpenTextBuffer(&loop.pjl) || !OpenTextBuffer(&loop.hpgl)) {
    FreeTextBuffer(&loop.pjl);
    FreeTextBuffer(&loop.hpgl);
    return kNoMemory;
  }
  ResetForLoad(state);
  std::memcpy(state->hostPenColors, state->loadOptions.penColors, sizeof(state->hostPenColors));
  if (state->probedPclAfterPlot) BecomePclJob(&loop);

  while (loop.result == 1) {
    uint8_t ch = 0;
    loop.result = ReadByte(&loop.stream, &ch);
    if (loop.result != 1) break;
    switch (loop.mode) {
      case Mode::kPjl: PjlStep(&loop, ch); break;
      case Mode::kPcl: PclStep(&loop, ch); break;
      case Mode::kHpgl: HpglStep(&loop, ch); break;
    }
    if (state->stopRequested) break;
    if (state->countAllPages == 0 && state->pageCount > state->requestedPage) {
      if (!state->pageHandler) break;
      loop.result = HandOverPage(state, &frame, &frameAdded, loop.pclSeen);
    }
  }

  // An ESC that ends the stream still ends the HP-GL/2 text before it.
  if (loop.hpglEscape && loop.result == kEndOfStream) {
    const int drawn = EndHpglText(&loop);
    if (drawn != 1) loop.result = drawn;
  }
  FreeTextBuffer(&loop.pjl);
  FreeTextBuffer(&loop.hpgl);
  FreeTextBuffer(&loop.run);
  const int finished = FinishPage(state, &frame, frameAdded, loop.pclSeen);
  int result = loop.result == kEndOfStream ? 1 : loop.result;
  if (result == 1) result = finished;
  // A walk hands over its last page too, unless it was an empty page after a
  // break, which does not count; a handler's early stop is success.
  if (state->pageHandler && result == 1 && !state->pageWalkStopped &&
      state->requestedPage <= state->pageCount) {
    result = state->pageHandler(state->requestedPage, state->drawing, state->pageHandlerData);
    if (result == 0) result = 1;
  }
  return result;
}
