// ESC * c: rectangle size and fill, pattern identifier and download, the
// downloaded-font letters, the HP-GL/2 picture frame and plot size. ESC * v: pattern
// type and transparency.
#include <algorithm>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "host/vector/Vector.h"
#include "host/win/Win.h"
#include "pcl/InputStream.h"
#include "pcl/PageSink.h"
#include "pcl/PclInterpreter.h"
#include "raster/AreaFill.h"
#include "raster/Colour.h"
#include "raster/Raster.h"
#include "raster/RasterImage.h"
#include "text/Text.h"

namespace {

double UnitScale(const PclInterpreter* state) {
  return state->unitScale > 0 ? state->unitScale : 1.0;
}

// PCL units to dots. Sizes are unsigned; a negative one draws nothing rather
// than wrapping to a size of four billion units.
double RectangleUnits(const PclInterpreter* state, double value) {
  return std::max(0, ToInt32(value)) / UnitScale(state);
}

// Reads the `length` data bytes that follow a command into a new buffer;
// -6 without allocating when the stream ends before them.
int ReadCommandData(InputStream* stream, int32_t length, uint8_t** data) {
  *data = nullptr;
  const int64_t position = InputStreamPosition(stream);
  if (position < 0 || length > stream->size - position) {
    SeekInputStream(stream, stream->size);  // where a short read would leave it
    return kEndOfStream;
  }
  auto* buffer = static_cast<uint8_t*>(KernelAlloc(length > 0 ? length : 1));
  if (!buffer) return kNoMemory;
  if (int result = ReadBlock(stream, buffer, length); result != 1) {
    KernelFree(buffer);
    return result;
  }
  *data = buffer;
  return 1;
}

// ESC * v # W configure image data: colour space, pixel encoding, bits per
// index, bits per primary (a longer form's reference values are not used).
int ConfigureImageData(PclInterpreter* state, InputStream* stream, int32_t length) {
  if (length <= 0) return 1;
  uint8_t* data = nullptr;
  if (int result = ReadCommandData(stream, length, &data); result != 1) return result;
  ConfigureColour(state, data, length);
  KernelFree(data);
  return 1;
}

}  // namespace

void ResetRaster(PclInterpreter* state, ResetKind kind) {
  if (kind != ResetKind::kPrinter) return;
  state->raster.patternTransparent = false;
  state->raster.patternType = 0;
  RasterState& r = state->raster;
  r.rasterResolution = 75;
  r.rasterWidth = 6000;
  r.rasterHeight = -1;
  r.rasterActive = false;
  r.compressionMethod = 0;  // rows after a reset are unencoded until ESC * b # M
  ResetColour(state, kind);  // back to 1-bit rows
}

void ReleaseRaster(PclInterpreter* state) {
  ReleaseRasterData(state);
  ReleasePatterns(state);
}

int FillRectangle(PclInterpreter* state, int32_t patternType) {
  if (!OfferToPage(state)) return kOk;
  ReleasePatternBitmaps(state);
  PclPatternBrush& pattern = state->raster.pclPattern;
  int result = 1;
  switch (patternType) {
    case 0: pattern = {kBrushSolid, ForegroundColour(state), 0}; break;
    case 1: pattern = {kBrushSolid, 0xFFFFFF, 0}; break;
    case 3: MakeHatchBrush(state); break;
    case 4: {
      uint32_t brush[3] = {static_cast<uint32_t>(pattern.kind), pattern.colour, pattern.handle};
      result = MakeUserPatternBrush(state, state->raster.patternId, brush);
      pattern = {static_cast<int32_t>(brush[0]), brush[1], brush[2]};
      break;
    }
    default: result = MakeShadingBrush(state); break;  // 2, and any other type
  }
  if (result != 1) return result;

  RectangleObject object;
  std::memset(&object, 0, sizeof object);
  object.header.size = sizeof object;
  object.header.kind = kKindRectangle;
  // The rectangle spans from the cursor along the print direction's axes.
  const double x = state->cursorX, y = state->cursorY, page = state->pageHeightDots;
  const PagePlace from = PlaceOnPage(state, x, y);
  const PagePlace to = PlaceOnPage(state, x + state->raster.rectWidth, y + state->raster.rectHeight);
  object.corner = {std::min(from.x, to.x), page - std::min(from.y, to.y), 0, 0};
  object.opposite = {std::max(from.x, to.x), page - std::max(from.y, to.y), 0, 0};
  object.pen.size = sizeof(PenRecord);
  object.pen.style = kPenSolid;
  // A pattern's edge is drawn in the colour its ink has.
  object.pen.color = pattern.kind == kBrushPattern ? ForegroundColour(state) : pattern.colour;
  object.brush.size = sizeof(BrushRecord);
  object.brush.style = pattern.kind;
  object.brush.color = pattern.colour;
  object.brush.hatch = pattern.handle;
  VecObjectRef reference{};
  return AddToPage(state, kKindRectangle, &object, pattern.colour, &reference);
}

int DownloadUserPattern(PclInterpreter* state, InputStream* stream, int32_t length) {
  if (length <= 0) return 1;
  const int32_t id = state->raster.patternId;
  if (length > kMaxUserPatternBytes || id < 0 || id > kMaxPatternId) {
    const int64_t end = InputStreamPosition(stream) + length;
    if (end > stream->size) {
      SeekInputStream(stream, stream->size);
      return kEndOfStream;
    }
    SeekInputStream(stream, end);  // read past, not kept
    return 1;
  }
  uint8_t* data = nullptr;
  if (int result = ReadCommandData(stream, length, &data); result != 1) return result;
  for (int32_t i = 0; i < state->raster.userPatternCount; ++i) {
    UserPattern& pattern = state->raster.userPatterns[i];
    if (pattern.identifier == id) {
      KernelFree(pattern.data);
      pattern.length = length;
      pattern.data = data;
      return 1;
    }
  }
  // The array doubles whenever its count reaches a power of two (from 4).
  const int32_t count = state->raster.userPatternCount;
  if (count == 0 || (count >= 4 && (count & (count - 1)) == 0)) {
    const size_t capacity = count == 0 ? 4 : size_t(count) * 2;
    auto* grown = static_cast<UserPattern*>(
        KernelRealloc(state->raster.userPatterns, capacity * sizeof(UserPattern)));
    if (!grown) {
      KernelFree(data);
      return kNoMemory;
    }
    state->raster.userPatterns = grown;
  }
  state->raster.userPatterns[count] = {id, length, data};
  state->raster.userPatternCount = count + 1;
  return 1;
}

int RectangleCommand(PclInterpreter* state, InputStream* stream) {
  int result = kOk;
  for (int32_t i = 0; i < state->paramCount && result == 1; ++i) {
    const PclParam& param = state->params[i];
    switch (param.letter) {
      case 'a': state->raster.rectWidth = RectangleUnits(state, param.value); break;
      case 'b': state->raster.rectHeight = RectangleUnits(state, param.value); break;
      case 'h': state->raster.rectWidth = param.value * 300 / 720; break;   // decipoints
      case 'v': state->raster.rectHeight = param.value * 300 / 720; break;
      case 'd': result = SelectFontId(state, ToInt32(param.value)); break;
      case 'e': result = SelectCharacterCode(state, stream); break;
      case 'g': state->raster.patternId = ToInt32(param.value); break;
      case 'p': result = FillRectangle(state, ToInt32(param.value)); break;
      case 't':
        if (param.value != 0) break;
        {
          // The frame's corner stays where the cursor is on the paper.
          const PagePlace anchor = PlaceOnPage(state, state->cursorX, state->cursorY);
          state->frameAnchorX = anchor.x;
          state->frameAnchorY = anchor.y;
          state->frameAnchored = true;
        }
        break;
      case 'w': result = DownloadUserPattern(state, stream, ToInt32(param.value)); break;
      // Frame sizes in decipoints; a new size takes the frame's plot size.
      case 'x':
        state->frameWidth = param.value;
        state->plotWidth = 0;
        break;
      case 'y':
        state->frameHeight = param.value;
        state->plotHeight = 0;
        break;
      // HP-GL/2 plot size in inches, 0 for the frame's.
      case 'k': state->plotWidth = std::max(0.0, param.value) * 1016; break;
      case 'l': state->plotHeight = std::max(0.0, param.value) * 1016; break;
      default: break;  // f (font control) and unknown letters
    }
  }
  return result;
}

// ESC * v # N source transparency, # O pattern transparency, # T pattern type,
// # W configure image data, # A / # B / # C colour components, # I palette
// entry, # S foreground colour.
int PatternControlCommand(PclInterpreter* state, InputStream* stream) {
  int result = kOk;
  for (int32_t i = 0; i < state->paramCount && result == 1; ++i) {
    const PclParam& param = state->params[i];
    switch (param.letter) {
      case 'n':
        if (param.value == 1) state->raster.sourceTransparent = true;
        break;
      case 'o': state->raster.patternTransparent = param.value != 0 ? 1 : 0; break;
      case 't': state->raster.patternType = ToInt32(param.value); break;
      case 'w': result = ConfigureImageData(state, stream, ToInt32(param.value)); break;
      case 'a': SetColourComponent(state, 0, param.value); break;
      case 'b': SetColourComponent(state, 1, param.value); break;
      case 'c': SetColourComponent(state, 2, param.value); break;
      case 'i': AssignPaletteEntry(state, ToInt32(param.value)); break;
      case 's': SelectForeground(state, ToInt32(param.value)); break;
      default: break;
    }
  }
  return result;
}
