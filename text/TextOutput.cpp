// Text runs: split at CR and LF, one text object per line segment, the cursor
// moved to the measured right edge of each object.
#include <cmath>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "host/vector/Vector.h"
#include "host/win/Win.h"
#include "pcl/Owned.h"
#include "pcl/PageSink.h"
#include "pcl/PclInterpreter.h"
#include "text/SoftFonts.h"
#include "text/Text.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

double LineAdvance(const PclInterpreter* state) { return state->vmi == 0 ? 50.0 : state->vmi; }

// White text under ESC * v 1 T (white fill), until HP-GL/2 has been
// entered; otherwise the foreground colour.
uint32_t TextColour(const PclInterpreter* state) {
  return state->raster.patternType == 1 && !state->hpgl.entered ? kWhite : state->colour.foreground;
}

void BuildTextObject(const PclInterpreter* state, const LOGFONTW& font, char16_t* text,
                     uint32_t colour, TextObject* object) {
  std::memset(object, 0, sizeof(*object));
  VecInitObject(object);
  object->header.size = sizeof(TextObject);
  object->header.kind = kKindText;
  const PagePlace place = PlaceOnPage(state, state->cursorX, state->cursorY);
  object->position.x = place.x;
  object->position.y = state->pageHeightDots - place.y;
  object->text = text;
  object->flags = kTextPcl;
  // A PCL point size is the em of the font: 12-point Courier advances 30
  // dots a character at 10 characters per inch. A negative height tells the
  // library it is the em, not the cell, so text keeps its printed size and
  // the cursor moves as far as a printer moves it.
  object->height = -std::fabs(static_cast<double>(font.lfHeight));
  object->pen.size = sizeof(PenRecord);
  object->pen.width = 1;
  object->pen.color = colour;
  object->font.size = sizeof(LOGFONTW);
  LOGFONTW& logFont = object->font.logFont;
  logFont = font;
  logFont.lfEscapement = ToInt32(state->printDirection * 10.0);
  logFont.lfOrientation = logFont.lfEscapement;
  logFont.lfWeight = state->text.font.weight;
  if (state->text.font.style == 1) logFont.lfItalic = 1;
  logFont.lfUnderline = static_cast<uint8_t>(state->text.font.underline & 0xFF);
  logFont.lfCharSet = 0;
  logFont.lfFaceName[31] = 0;
}

// Adds the object and its page node, then moves the cursor to its right edge.
// Failures end the run quietly: the cursor stays where it was.
// Out of memory is reported; a text the drawing refuses otherwise is dropped.
[[nodiscard]] int AddTextObject(PclInterpreter* state, const TextObject& object, uint32_t colour) {
  VecObjectRef reference;
  const int added = AddToPage(state, kKindText, &object, colour, &reference);
  if (added != kOk) return added == kNoMemory ? kNoMemory : kOk;
  PointRecord first, second;
  if (VecGetObjectExtent(state->drawing, &reference, &first, &second, 0) != 1) return kOk;
  // The extent is the page's: the advance runs along the direction's x.
  const double page = state->pageHeightDots;
  const double a = PlaceInFrame(state, first.x, page - first.y).x;
  const double b = PlaceInFrame(state, second.x, page - second.y).x;
  state->cursorX = std::fmax(a, b);
  state->lastTextWidth = std::fabs(b - a);
  return kOk;
}

}  // namespace

int OutputText(PclInterpreter* state, InputStream* stream, const uint8_t* bytes, int32_t length) {
  int32_t position = 0;
  while (position < length) {
    int32_t end = position;
    while (end < length && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    if (end > position) {
      // NUL bytes carry no character in PCL text: they are dropped.
      KernelBlock<uint8_t> segment = AllocKernelBlock<uint8_t>(static_cast<size_t>(end - position) + 1);
      if (!segment) return kNoMemory;
      int32_t count = 0;
      for (int32_t i = position; i < end; ++i)
        if (bytes[i] != 0) segment.get()[count++] = bytes[i];
      segment.get()[count] = 0;
      // Other failures drop the run, as they always did; out of memory must
      // not pass for a page without its text.
      if (count > 0 && EmitTextRun(state, stream, segment.get(), count) == kNoMemory) return kNoMemory;
    }
    if (end == length) break;
    if (bytes[end] == '\r') {
      state->cursorX = state->leftMargin;
      if (state->text.crAlsoLf) state->cursorY += LineAdvance(state);
    } else {
      state->cursorY += LineAdvance(state);
      if (state->text.lfAlsoCr) state->cursorX = state->leftMargin;
    }
    position = end + 1;
  }
  return 1;
}

int EmitTextRun(PclInterpreter* state, InputStream* /*stream*/, const uint8_t* segment,
                int32_t length) {
  if (length <= 0) return 1;
  if (state->text.softFont.softFontSelected) {
    // The glyph pass may rewrite a few bytes for the fallback text object.
    KernelBlock<uint8_t> copy = AllocKernelBlock<uint8_t>(static_cast<size_t>(length) + 1);
    if (!copy) return kNoMemory;
    std::memcpy(copy.get(), segment, length);
    copy.get()[length] = 0;
    const int drawn = DrawSoftFontGlyphs(state, copy.get(), length);
    // Out of memory is a failure, not a reason to fall back to plain text.
    return drawn == 1 || drawn < 0 ? drawn : EmitPlainTextRun(state, copy.get(), length);
  }
  return EmitPlainTextRun(state, segment, length);
}

int EmitPlainTextRun(PclInterpreter* state, const uint8_t* segment, int32_t length) {
  LOGFONTW font;
  SelectFaceName(state, &font);

  int32_t start = 0;
  while (start < length && segment[start] == ' ') ++start;
  state->cursorX += static_cast<double>(font.lfHeight / 2) * start;
  int32_t end = length;
  while (end > start && segment[end - 1] == ' ') --end;
  int32_t count = end - start;
  if (count == 0) return 1;

  if (!OfferToPage(state)) return kOk;

  // A symbol set may give up to two units more than bytes (UTF-8 held over).
  const size_t units = static_cast<size_t>(count) + 3;
  KernelBlock<char16_t> text = AllocKernelBlock<char16_t>(2 * units);
  if (!text) return kNoMemory;
  std::memset(text.get(), 0, 2 * units);
  const uint8_t* bytes = segment + start;
  MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes), count, text.get(), count);
  if (state->text.primarySymbolSet != 0 || state->text.secondarySymbolSet != 0 ||
      std::memcmp(font.lfFaceName, "Webdings", 8) == 0) {
    const int32_t decoded = MapSymbolSet(state, bytes, count, text.get());
    text.get()[decoded] = 0;
    if (decoded == 0) return 1;  // only the start of a sequence the next run finishes
  }

  uint32_t colour = TextColour(state);
  TextObject object;
  BuildTextObject(state, font, text.get(), colour, &object);
  return AddTextObject(state, object, colour);
}
