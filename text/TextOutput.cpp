// Text runs: split at CR and LF, one text object per line segment, the cursor
// moved to the measured right edge of each object.
#include <cmath>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "host/vector/Vector.h"
#include "host/win/Win.h"
#include "pcl/PclInterpreter.h"
#include "text/SoftFonts.h"
#include "text/Text.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

double LineAdvance(const PclInterpreter* state) { return state->vmi == 0 ? 50.0 : state->vmi; }

// White text under ESC * v 1 T (white fill), until HP-GL/2 has been entered.
uint32_t TextColour(const PclInterpreter* state) {
  return state->patternType == 1 && state->hpglEntered == 0 ? kWhite : 0;
}

void BuildTextObject(const PclInterpreter* state, const LOGFONTW& font, char16_t* text,
                     uint32_t colour, TextObject* object) {
  std::memset(object, 0, sizeof(*object));
  VecInitObject(object);
  object->header.size = sizeof(TextObject);
  object->header.kind = kKindText;
  object->position.x = state->cursorX;
  object->position.y = state->pageHeightDots - state->cursorY;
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
  logFont.lfWeight = state->font.weight;
  if (state->font.style == 1) logFont.lfItalic = 1;
  logFont.lfUnderline = static_cast<uint8_t>(state->font.underline & 0xFF);
  logFont.lfCharSet = 0;
  logFont.lfFaceName[31] = 0;
}

// Adds the object and its page node, then moves the cursor to its right edge.
// Failures end the run quietly: the cursor stays where it was.
void AddTextObject(PclInterpreter* state, const TextObject& object, uint32_t colour) {
  if (EnsurePclLayer(state) != 1) return;
  VecObjectRef reference;
  if (VecAddObject(state->drawing, 0, kKindText, &object, &reference) != 1) return;
  if (AppendPageObject(state, &reference, kKindText, colour) != 1) return;
  PointRecord first, second;
  if (VecGetObjectExtent(state->drawing, &reference, &first, &second, 0) != 1) return;
  state->cursorX = second.x;
  state->lastTextWidth = std::fabs(second.x - first.x);
}

}  // namespace

int OutputText(PclInterpreter* state, InputStream* stream, const uint8_t* bytes, int32_t length) {
  int32_t position = 0;
  while (position < length) {
    int32_t end = position;
    while (end < length && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    if (end > position) {
      // NUL bytes carry no character in PCL text: they are dropped.
      auto* segment = static_cast<uint8_t*>(KernelAlloc(static_cast<size_t>(end - position) + 1));
      if (!segment) return -1;
      int32_t count = 0;
      for (int32_t i = position; i < end; ++i)
        if (bytes[i] != 0) segment[count++] = bytes[i];
      segment[count] = 0;
      if (count > 0) EmitTextRun(state, stream, segment, count);
      KernelFree(segment);
    }
    if (end == length) break;
    if (bytes[end] == '\r') {
      state->cursorX = state->leftMargin;
      if (state->crAlsoLf == 1) state->cursorY += LineAdvance(state);
    } else {
      state->cursorY += LineAdvance(state);
      if (state->lfAlsoCr == 1) state->cursorX = state->leftMargin;
    }
    position = end + 1;
  }
  return 1;
}

int EmitTextRun(PclInterpreter* state, InputStream* /*stream*/, const uint8_t* segment,
                int32_t length) {
  if (length <= 0) return 1;
  if (state->softFont.softFontSelected == 1) {
    // The glyph pass may rewrite a few bytes for the fallback text object.
    auto* copy = static_cast<uint8_t*>(KernelAlloc(static_cast<size_t>(length) + 1));
    if (!copy) return -1;
    std::memcpy(copy, segment, length);
    copy[length] = 0;
    int drawn = DrawSoftFontGlyphs(state, copy, length);
    // Out of memory is a failure, not a reason to fall back to plain text.
    int result = drawn == 1 || drawn < 0 ? drawn : EmitPlainTextRun(state, copy, length);
    KernelFree(copy);
    return result;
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

  // Marked on every page, so that page counting sees text pages too; the
  // object itself is made only on the requested page.
  state->pageHasContent = 1;
  if (state->pageCount != state->requestedPage) return 1;

  auto* text = static_cast<char16_t*>(KernelAlloc(2 * static_cast<size_t>(count) + 2));
  if (!text) return -1;
  std::memset(text, 0, 2 * static_cast<size_t>(count) + 2);
  const uint8_t* bytes = segment + start;
  MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes), count, text, count);
  if (state->primarySymbolSet != 0 || state->secondarySymbolSet != 0 ||
      std::memcmp(font.lfFaceName, "Webdings", 8) == 0)
    MapSymbolSet(state, bytes, count, text);

  uint32_t colour = TextColour(state);
  TextObject object;
  BuildTextObject(state, font, text, colour, &object);
  AddTextObject(state, object, colour);
  KernelFree(text);
  return 1;
}
