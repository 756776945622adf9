// Texts of a PCL job as PCL text: font selection, cursor, characters.
#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "host/win/Win.h"
#include "writers/PclWriter.h"
#include "writers/TypefaceNames.h"
#include "writers/WriterRules.h"

namespace {

constexpr int kFaceNameLength = 32;
constexpr int kDefaultTypeface = 4099;  // Courier
constexpr double kPointsPerDot = 0.24;  // 72 / 300

int FaceLength(const char16_t* face) {
  int n = 0;
  while (n < kFaceNameLength && face[n]) ++n;
  return n;
}

// A face of n characters matches a name when the first n bytes of their
// little-endian UTF-16 forms agree, the name's terminator included: about the
// first half of the face decides ("Courier New" matches "Courier").
bool FaceMatches(const char16_t* face, int faceLength, const char16_t* name) {
  for (int b = 0; b < faceLength; ++b) {
    const int shift = (b & 1) * 8;
    // The name's terminator always differs from a character of the face, so
    // the walk never passes it.
    if (((face[b / 2] >> shift) & 0xFF) != ((name[b / 2] >> shift) & 0xFF)) return false;
  }
  return true;
}

// The typeface number of the first table name the face matches, or 0.
int LookUpTypeface(const char16_t* face, int faceLength) {
  for (const TypefaceName* entry = TypefaceNameTable; entry->name; ++entry) {
    char16_t name[64];
    if (MultiByteToWideChar(CP_ACP, 0, entry->name, -1, name, 64) == 0) continue;
    if (FaceMatches(face, faceLength, name)) return entry->typeface;
  }
  return 0;
}

int TextLength(const char16_t* text) {
  int n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

}  // namespace

int TypefaceOfFace(const char16_t* face) { return LookUpTypeface(face, FaceLength(face)); }

int WritePclText(const TextObject* object, PclWriterContext* context) {
  const double height = TextSize(*object);
  const int32_t x = PclX(context, object->position.x);
  const int32_t y =
      ToInt32(context->pageHeight - static_cast<double>(PclY(context, object->position.y)));
  const char16_t* face = object->font.logFont.lfFaceName;
  const int faceLength = FaceLength(face);
  const char16_t* text = object->text;
  const int length = TextLength(text);

  int size = ToInt32(height * kPointsPerDot * context->scaleY);
  // A lone percent sign in Courier New prints a quarter smaller.
  if (length == 1 && text[0] == u'%' && FaceMatches(face, faceLength, u"Courier New"))
    size = ToInt32(size * 0.75);
  if (size == 0) size = 1;

  int typeface = LookUpTypeface(face, faceLength);
  if (typeface == 0) {
    if (!context->keepText && !(length > 0 && text[0] == u' ')) return 2;
    typeface = kDefaultTypeface;
  }
  const int strokeWeight = object->font.logFont.lfWeight == 700 ? 3 : 0;
  const int style = object->font.logFont.lfItalic == 1 ? 1 : 0;

  char* ansi = nullptr;
  if (length > 0) {
    ansi = static_cast<char*>(KernelAlloc(length));
    if (!ansi) return kNoMemory;
    WideCharToMultiByte(CP_ACP, 0, text, length, ansi, length, nullptr, nullptr);
  }
  int result = WriteFormatted(&context->out, "\033%%A\033(s1p%dv%ds%db%dT\033*p%dx%dY", size, style,
                              strokeWeight, typeface, x, y);
  if (result == 1 && length > 0) result = WriteBytes(&context->out, ansi, length);
  KernelFree(ansi);
  const int back = WriteFormatted(&context->out, "\033%%1B");
  return result != 1 ? result : back;
}
