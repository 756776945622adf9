// Texts of a plot file as HP-GL/2 labels, for hosts that keep text as text.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/win/Win.h"
#include "writers/HpglWriter.h"
#include "writers/PclWriter.h"
#include "writers/WriterRules.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPointsPerUnit = 72.0 / 1016;
constexpr int kCourier = 4099;
constexpr int kLetterGothic = 4102;
constexpr int kWindowsLatin1 = 629;  // symbol set 19U: the bytes of CP_ACP

// A decimal with at most four places and no trailing zeros.
void Decimal(double value, char (&text)[32]) {
  if (!std::isfinite(value)) value = 0;
  std::snprintf(text, sizeof(text), "%.4f", value);
  char* end = text;
  while (*end) ++end;
  while (end[-1] == '0') *--end = 0;
  if (end[-1] == '.') *--end = 0;
  if (text[0] == '-' && text[1] == '0' && text[2] == 0) text[0] = '0', text[1] = 0;
}

int LabelOrigin(int32_t flags) {
  if (flags & kTextAlignCenter) return 4;
  if (flags & kTextAlignRight) return 7;
  return 1;
}

// SD: the face's typeface, its spacing (pitch for the fixed faces), height
// in points, posture and stroke weight. The height field gives the size
// exactly; SI is written only for stretched characters (WriteStretch).
int WriteFont(HpglWriterContext* context, const TextObject* text, double heightUnits) {
  int typeface = TypefaceOfFace(text->font.logFont.lfFaceName);
  if (typeface == 0) typeface = kCourier;
  const bool fixed = typeface == kCourier || typeface == kLetterGothic;
  const double points = heightUnits * kPointsPerUnit;
  char height[32], pitch[32], font[sizeof(context->labelFont)];
  Decimal(points, height);
  Decimal(points > 0 ? 120 / points : 10, pitch);  // ten per inch at 12 points
  const int style = text->font.logFont.lfItalic == 1 ? 1 : 0;
  const int weight = text->font.logFont.lfWeight == 700 ? 3 : 0;
  if (fixed) {
    std::snprintf(font, sizeof(font), "SD1,%d,2,0,3,%s,4,%s,5,%d,6,%d,7,%d;", kWindowsLatin1,
                  pitch, height, style, weight, typeface);
  } else {
    std::snprintf(font, sizeof(font), "SD1,%d,2,1,4,%s,5,%d,6,%d,7,%d;", kWindowsLatin1, height,
                  style, weight, typeface);
  }
  if (std::strcmp(font, context->labelFont) == 0) return 1;
  std::strcpy(context->labelFont, font);
  return WriteBytes(&context->out, font, static_cast<int>(std::strlen(font)));
}

// SI when the characters are stretched (the text's em is `second` wide, not
// its height): the nominal character's width, an em's width over 1.905, and
// the face's cap height, in centimetres. SI alone when they are not and an
// SI is in force, which gives back SD's size.
int WriteStretch(HpglWriterContext* context, const TextObject* text, double heightUnits) {
  constexpr double kUnitsPerCentimetre = 400, kEmsPerCharWidth = 1.905;
  const double emWidth = HpglUnits(context, text->second);
  char size[sizeof context->labelSize] = "";
  if (std::isfinite(text->second) && text->second > 0 && heightUnits > 0 &&
      std::fabs(emWidth - heightUnits) > heightUnits * 1e-3) {
    double capPerEm = 0.7;
    if (VecMeasureCapHeight(text, &capPerEm) != 1 || !(capPerEm > 0)) capPerEm = 0.7;
    char width[32], height[32];
    Decimal(emWidth / kEmsPerCharWidth / kUnitsPerCentimetre, width);
    Decimal(heightUnits * capPerEm / kUnitsPerCentimetre, height);
    std::snprintf(size, sizeof size, "SI%s,%s;", width, height);
  }
  if (std::strcmp(size, context->labelSize) == 0) return 1;
  const bool wasSized = context->labelSize[0] != 0;
  std::strcpy(context->labelSize, size);
  if (!size[0]) return wasSized ? WriteFormatted(&context->out, "SI;") : 1;
  return WriteFormatted(&context->out, "%s", size);
}

int WriteDirection(HpglWriterContext* context, const TextObject* text) {
  const double degrees = text->font.logFont.lfEscapement / 10.0;
  if (degrees == context->labelDirection) return 1;
  context->labelDirection = degrees;
  char run[32], rise[32];
  Decimal(std::cos(degrees * kPi / 180), run);
  Decimal(std::sin(degrees * kPi / 180), rise);
  return WriteFormatted(&context->out, "DI%s,%s;", run, rise);
}

}  // namespace

int WriteHpglLabel(HpglWriterContext* context, const TextObject* text) {
  int length = 0;
  if (text->text)
    while (text->text[length]) ++length;
  if (length == 0) return 1;
  char* ansi = static_cast<char*>(KernelAlloc(length));
  if (!ansi) return kNoMemory;
  WideCharToMultiByte(CP_ACP, 0, text->text, length, ansi, length, nullptr, nullptr);
  // The terminator would end the label early.
  for (int i = 0; i < length; ++i)
    if (ansi[i] == '\x03') ansi[i] = ' ';

  const double height = HpglUnits(context, TextSize(*text));
  int result = WriteHpglAttributes(context, &text->pen, nullptr);
  if (result == 1) result = WriteFont(context, text, height);
  if (result == 1) result = WriteStretch(context, text, height);
  if (result == 1) result = WriteDirection(context, text);
  const int origin = LabelOrigin(text->flags);
  if (result == 1 && origin != context->labelOrigin) {
    context->labelOrigin = origin;
    result = WriteFormatted(&context->out, "LO%d;", origin);
  }
  if (result == 1)
    result = WriteFormatted(&context->out, "PU%d,%d;LB", HpglX(context, text->position.x),
                            HpglY(context, text->position.y));
  if (result == 1) result = WriteBytes(&context->out, ansi, length);
  if (result == 1) result = WriteBytes(&context->out, "\x03", 1);
  KernelFree(ansi);
  return result;
}
