// The font description of PCL text and HP-GL/2 labels.
#include <cstring>

#include "host/kernel/Numbers.h"
#include "pcl/PclInterpreter.h"
#include "text/Text.h"

namespace {

struct LoaderFace {
  int32_t typeface;
  const char16_t* name;
};

// Typeface numbers the loader knows; every other number is drawn as Courier New.
constexpr LoaderFace kLoaderFaces[] = {
    {4101, u"CG Times"},        {4102, u"Letter Gothic"},    {4113, u"CG Omega"},
    {4116, u"Coronet"},         {4140, u"Clarendon Cond"},   {4141, u"ITC Zap Dingbats"},
    {4148, u"Univers"},         {4168, u"Antique Olive"},    {4197, u"Garamond"},
    {4297, u"Marigold"},        {6826, u"Windings"},         {16602, u"Arial"},
    {16686, u"Symbol"},         {16901, u"Times New Roman"}, {31402, u"Winding"},
};
constexpr const char16_t* kDefaultFace = u"Courier New";

const char16_t* LoaderFaceName(int32_t typeface) {
  for (const LoaderFace& face : kLoaderFaces)
    if (face.typeface == typeface) return face.name;
  return kDefaultFace;
}

void CopyFaceName(const char16_t* name, LOGFONTW* font) {
  size_t i = 0;
  for (; name[i] != 0 && i + 1 < 32; ++i) font->lfFaceName[i] = name[i];
  font->lfFaceName[i] = 0;
}

// Points to dots at 300 per inch, truncated (30 points give 124); a size of
// 0 gives 45 dots.
int32_t PointSizeHeight(int32_t pointSize) {
  int32_t height = ToInt32(pointSize * (1.0 / 72.0) * 300.0);
  return height == 0 ? 45 : height;
}

}  // namespace

const FontHeaderEntry* FindFontHeader(const PclInterpreter* state, int32_t fontId) {
  for (int32_t i = 0; i < state->text.softFont.fontHeaderCount; ++i)
    if (state->text.softFont.fontHeaders[i].fontId == fontId) return &state->text.softFont.fontHeaders[i];
  return nullptr;
}

// A downloaded header for the current font ID overrides the typeface choice
// (its face name included); weight, italic and direction are the caller's.
int SelectFaceName(PclInterpreter* state, LOGFONTW* font) {
  if (const FontHeaderEntry* header = FindFontHeader(state, state->text.currentFontId)) {
    *font = header->logFont;
    if (font->lfHeight == 0) font->lfHeight = PointSizeHeight(state->text.font.pointSize);
    return 1;
  }
  std::memset(font, 0, sizeof(*font));
  font->lfHeight = PointSizeHeight(state->text.font.pointSize);
  CopyFaceName(LoaderFaceName(state->text.font.typeface), font);
  return 1;
}

namespace {

struct LabelFamily {
  int32_t family;  // the low twelve bits of a typeface number
  const char16_t* name;
  bool fixed;
};

// Families labels name beyond the loader's table; the stick fonts are drawn
// in a plain monospaced sans, as evenly spaced as the plotter's strokes.
constexpr LabelFamily kLabelFamilies[] = {
    {0, u"Line Printer", true},  {3, kDefaultFace, true},   {4, u"Helvetica", false},
    {5, u"CG Times", false},     {6, u"Letter Gothic", true}, {48, u"Stick", true},
    {50, u"Stick", true},        {52, u"Univers", false},
};

}  // namespace

// A typeface number as a label's font definition gives it: the full number
// (4148) or the family alone (52, the low twelve bits), which PCL and
// HP-GL/2 share. A fixed-spaced request for a proportional face falls back
// to Courier New, as a printer's font match puts spacing before typeface.
void SetTypefaceName(int32_t typeface, int32_t spacing, LOGFONTW* font) {
  const char16_t* name = kDefaultFace;
  bool fixed = true;
  for (const LoaderFace& face : kLoaderFaces)
    if (face.typeface == typeface || face.typeface % 4096 == typeface) {
      name = face.name;
      fixed = face.typeface == 4102;
    }
  for (const LabelFamily& face : kLabelFamilies)
    if (face.family == typeface % 4096 && (typeface < 4096 || name == kDefaultFace)) {
      name = face.name;
      fixed = face.fixed;
    }
  if (spacing == 0 && !fixed) name = kDefaultFace;
  CopyFaceName(name, font);
}
