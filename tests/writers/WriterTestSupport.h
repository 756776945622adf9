// Builders for hand-made drawing objects and runners that put objects
// through one writer's emitter into a file and return the bytes.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "host/records/Records.h"
#include "host/vector/Vector.h"

inline PointRecord Pt(double x, double y) { return PointRecord{x, y, 0, 0}; }

inline PenRecord MakePen(int32_t style, uint32_t color = 0) {
  PenRecord pen{};
  pen.size = sizeof(PenRecord);
  pen.style = style;
  pen.color = color;
  return pen;
}

inline BrushRecord MakeBrush(int32_t style, uint32_t color = 0, uint32_t hatch = 0) {
  BrushRecord brush{};
  brush.size = sizeof(BrushRecord);
  brush.style = style;
  brush.color = color;
  brush.hatch = hatch;
  return brush;
}

template <typename T>
T MakeObject(int32_t kind) {
  T object;
  std::memset(&object, 0, sizeof(T));
  VecInitObject(&object);
  object.header.size = sizeof(T);
  object.header.kind = kind;
  return object;
}

inline LineObject MakeLine(PointRecord a, PointRecord b, int32_t style = kPenSolid,
                           uint32_t color = 0) {
  auto line = MakeObject<LineObject>(kKindLine);
  line.start = a;
  line.end = b;
  line.pen = MakePen(style, color);
  return line;
}

// A text object in `face` (empty: none) at `position`.
struct TextFixture {
  std::u16string text;
  TextObject object;
  TextFixture(const std::u16string& content, const std::u16string& face, double height,
              PointRecord position = Pt(0, 0));
};

struct PclRun {
  std::string bytes;
  std::vector<int> results;  // one per object
};
// Emits the objects in order into one PCL writer context (origin as given,
// scales 1) and returns the bytes written, without the job's frame.
PclRun EmitPcl(const std::vector<const ObjectHeader*>& objects, int32_t formatCode = 251,
               int32_t options = 0, PointRecord origin = Pt(0, 0));

struct HpglRun {
  std::string bytes;
  std::vector<int> results;
};
HpglRun EmitHpgl(const std::vector<const ObjectHeader*>& objects, double scale = 1.0,
                 PointRecord origin = Pt(0, 0));

// A drawing of the library for whole-file tests, with the invisible page
// frame that a load puts in (A4: 2480 x 3507 dots) unless told otherwise.
class TestDrawing {
 public:
  explicit TestDrawing(bool withFrame = true, PointRecord frameMin = Pt(0, 0),
                       PointRecord frameMax = Pt(2480, 3507));
  ~TestDrawing();
  TestDrawing(const TestDrawing&) = delete;
  TestDrawing& operator=(const TestDrawing&) = delete;
  void Add(const ObjectHeader* object);
  // Sets the bounds from the objects' extents.
  void UpdateBounds();
  VecDrawing* get() { return drawing_; }

 private:
  VecDrawing* drawing_;
};

// The bytes a writer wrote for a drawing; `result` gets its return value.
std::string SavePcl(VecDrawing* drawing, int* result, int32_t formatCode = 251,
                    int32_t options = 0);
std::string SaveHpgl(VecDrawing* drawing, int* result);
