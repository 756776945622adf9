// Small builders shared by the vector library's tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "host/vector/Vector.h"

// A drawing that is initialised on construction and freed on destruction.
struct ScopedDrawing {
  VecDrawing drawing;
  ScopedDrawing() {
    std::memset(&drawing, 0, sizeof(drawing));
    VecInitDrawing(&drawing);
  }
  ~ScopedDrawing() { VecFreeDrawing(&drawing); }
  VecDrawing* operator&() { return &drawing; }
};

inline PointRecord Pt(double x, double y) { return PointRecord{x, y, 0, 0}; }

inline PenRecord Pen(int style = kPenSolid, int width = 1, uint32_t color = 0) {
  PenRecord pen{};
  pen.size = sizeof(PenRecord);
  pen.style = style;
  pen.width = width;
  pen.color = color;
  return pen;
}

inline BrushRecord Brush(int style = kBrushSolid, uint32_t color = 0, uint32_t hatch = 0) {
  BrushRecord brush{};
  brush.size = sizeof(BrushRecord);
  brush.style = style;
  brush.color = color;
  brush.hatch = hatch;
  return brush;
}

// Zeroed, prepared record of `kind`.
template <typename T>
T Prepared(int kind) {
  T record;
  std::memset(&record, 0, sizeof(record));
  VecInitObject(&record);
  record.header.size = sizeof(T);
  record.header.kind = kind;
  return record;
}

inline void SetFace(TextObject* text, const char16_t* face) {
  size_t i = 0;
  for (; face[i] && i < 31; ++i) text->font.logFont.lfFaceName[i] = face[i];
  text->font.logFont.lfFaceName[i] = 0;
}

// A text record pointing at `text` (which must outlive the record's use).
inline TextObject MakeText(const char16_t* text, double x, double y, double height,
                           const char16_t* face = u"Arial") {
  TextObject t = Prepared<TextObject>(kKindText);
  t.position = Pt(x, y);
  t.text = const_cast<char16_t*>(text);
  t.height = height;
  t.pen = Pen();
  t.font.size = 96;
  t.font.logFont.lfHeight = static_cast<int32_t>(height);
  t.font.logFont.lfWeight = 400;
  SetFace(&t, face);
  return t;
}
