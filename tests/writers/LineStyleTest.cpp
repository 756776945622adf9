// Line ends, joins, dash patterns, the non-zero rule and hatch spacing go out
// with each writer and come back: a small plot saved as a plot file and as a
// PCL job, loaded again, keeps its pens' and brushes' fields. Then the plot
// writer's instructions for them, and their bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FilterCalls.h"
#include "TempFile.h"
#include "WriterTestSupport.h"
#include "host/vector/Vector.h"

namespace {

// A reference line 4000 units long, a round-ended, bevel-joined dashed
// polyline (LT2 of 6 mm), an adaptive user type, a non-zero star, a
// rectangle hatched 100 units apart at 30 degrees and a cross-hatched
// polygon at 45.
constexpr char kPlot[] =
    "IN;SP1;PU0,0;PD4000,0;"
    "LA1,4,2,5,3,8;LT2,6,1;PU0,1000;PD4000,1000,4000,2000;"
    "LA2,2;UL3,10,20,30,40;LT-3,10,1;PU0,3000;PD4000,3000;"
    "LT;LA;PU6000,0;PM0;PD7000,3000,8000,0,5500,2000,8500,2000,6000,0;PM2;FP1;"
    "FT3,100,30;PU9000,0;RA10000,1000;"
    "FT4,80,45;PU9000,2000;PM0;PD10000,2000,10000,3000;PM2;FP;";

struct Style {
  int kind;
  PenRecord pen;
  bool hasBrush;
  BrushRecord brush;
  std::vector<PointRecord> points;
};

int Collect(VecDrawing*, const ObjectHeader* object, void* data) {
  Style s{};
  s.kind = object->kind;
  auto take = [&](const PenRecord& pen, const BrushRecord* brush) {
    s.pen = pen;
    s.hasBrush = brush != nullptr;
    if (brush) s.brush = *brush;
  };
  switch (object->kind) {
    case kKindLine: {
      auto* o = reinterpret_cast<const LineObject*>(object);
      take(o->pen, nullptr);
      s.points = {o->start, o->end};
      break;
    }
    case kKindPolyline: {
      auto* o = reinterpret_cast<const PolylineObject*>(object);
      take(o->pen, nullptr);
      s.points.assign(o->points, o->points + o->count);
      break;
    }
    case kKindRectangle: {
      auto* o = reinterpret_cast<const RectangleObject*>(object);
      take(o->pen, &o->brush);
      break;
    }
    case kKindPath: {
      auto* o = reinterpret_cast<const PathObject*>(object);
      take(o->pen, &o->brush);
      break;
    }
    default: return 1;
  }
  static_cast<std::vector<Style>*>(data)->push_back(s);
  return 1;
}

struct Loaded {
  VecDrawing* drawing;
  std::vector<Style> styles;
  explicit Loaded(const std::string& path) {
    drawing = static_cast<VecDrawing*>(KernelAlloc(kVecDrawingSize));
    std::memset(drawing, 0, kVecDrawingSize);
    VecInitDrawing(drawing);
    EXPECT_EQ(LoadIntoDrawing(path, 1, drawing), 1) << path;
    VecEnumObjects(drawing, Collect, &styles, 0);
  }
  ~Loaded() {
    VecFreeDrawing(drawing);
    KernelFree(drawing);
  }
  // Drawing units of this load per unit of the plot: the reference line.
  double Scale() const {
    for (const Style& s : styles)
      if (s.points.size() >= 2 && s.pen.dashCount == 0 && s.pen.cap == 0)
        return std::hypot(s.points[1].x - s.points[0].x, s.points[1].y - s.points[0].y) / 4000;
    return 0;
  }
  const Style* Find(bool (*match)(const Style&)) const {
    for (const Style& s : styles)
      if (match(s)) return &s;
    return nullptr;
  }
};

double PatternLength(const PenRecord& pen) {
  double sum = 0;
  for (int i = 0; i < (pen.dashCount & ~kDashAdaptive); ++i) sum += pen.dashes[i];
  return sum * pen.dashUnit;
}

bool IsRoundDashed(const Style& s) { return s.pen.cap == kCapRound; }
bool IsAdaptive(const Style& s) { return (s.pen.dashCount & kDashAdaptive) != 0; }
bool IsNonZero(const Style& s) { return s.hasBrush && s.brush.nonZero; }
bool IsBackHatched(const Style& s) {
  return s.hasBrush && s.brush.style == kBrushHatched && s.brush.hatch == kHatchBackwardDiagonal;
}
bool IsCrossHatched(const Style& s) {
  return s.hasBrush && s.brush.style == kBrushHatched && s.brush.hatch == kHatchCross;
}

// The records are packed: fields are compared as copies (unary +), never
// bound to references.
void ExpectSamePen(const PenRecord& a, double scaleA, const PenRecord& b, double scaleB) {
  EXPECT_EQ(+a.cap, +b.cap);
  EXPECT_EQ(+a.join, +b.join);
  EXPECT_EQ(+a.miterLimit, +b.miterLimit);
  EXPECT_EQ(+a.dashCount, +b.dashCount);
  for (int i = 0; i < (a.dashCount & ~kDashAdaptive); ++i)
    EXPECT_EQ(+a.dashes[i], +b.dashes[i]) << i;
  const double length = PatternLength(a) / scaleA;
  EXPECT_NEAR(PatternLength(b) / scaleB, length, length * 0.01);
}

void ExpectSameHatch(const BrushRecord& a, double scaleA, const BrushRecord& b, double scaleB) {
  EXPECT_EQ(+a.hatch, +b.hatch);
  EXPECT_NEAR(b.hatchSpacing / scaleB, a.hatchSpacing / scaleA, a.hatchSpacing / scaleA * 0.01);
  EXPECT_NEAR(b.hatchAngle, a.hatchAngle, 0.01);
}

class LineStyleRoundTrip : public ::testing::TestWithParam<int32_t> {};

TEST_P(LineStyleRoundTrip, PensAndBrushesKeepTheirFields) {
  TempPath input(".plt");
  {
    std::ofstream(input.path(), std::ios::binary) << kPlot;
  }
  const Loaded original(input.path());
  ASSERT_GT(original.Scale(), 0);
  const Style* round = original.Find(IsRoundDashed);
  const Style* adaptive = original.Find(IsAdaptive);
  const Style* star = original.Find(IsNonZero);
  const Style* back = original.Find(IsBackHatched);
  const Style* cross = original.Find(IsCrossHatched);
  ASSERT_TRUE(round && adaptive && star && back && cross) << "the plot's own load lost a field";
  ASSERT_GT(float{back->brush.hatchSpacing}, 0);  // packed: a copy, not a reference

  const int32_t format = GetParam();
  TempPath output(format == 137 ? ".plt" : ".pcl");
  auto save = ZeroRecord<SaveRequest>();
  save->fileName = output.path().c_str();
  save->saveEnabled = 1;
  save->drawing = original.drawing;
  save->formatCode = format;
  ASSERT_EQ(fltSave(save.get()), 1);

  const Loaded again(output.path());
  ASSERT_GT(again.Scale(), 0);
  const double from = original.Scale(), to = again.Scale();
  const Style* round2 = again.Find(IsRoundDashed);
  const Style* adaptive2 = again.Find(IsAdaptive);
  const Style* star2 = again.Find(IsNonZero);
  const Style* back2 = again.Find(IsBackHatched);
  const Style* cross2 = again.Find(IsCrossHatched);
  ASSERT_TRUE(round2 && adaptive2 && star2 && back2 && cross2);
  EXPECT_EQ(+round2->pen.cap, kCapRound);
  EXPECT_EQ(+round2->pen.join, kJoinBevel);
  EXPECT_EQ(+round2->pen.miterLimit, 8);
  ExpectSamePen(round->pen, from, round2->pen, to);
  ExpectSamePen(adaptive->pen, from, adaptive2->pen, to);
  // The star is filled solid, and no dash pattern outlives LT.
  EXPECT_EQ(int{star2->brush.style}, kBrushSolid);
  EXPECT_EQ(+star2->pen.dashCount, 0);
  ExpectSameHatch(back->brush, from, back2->brush, to);
  ExpectSameHatch(cross->brush, from, cross2->brush, to);
}

// The plot writer's instructions for a run of lines: a fixed pattern as its
// type, another as UL 8's (and UL 8 given back to its fixed pattern when that
// is wanted), LA only for what changes, nothing repeated that is in force.
TEST(LineStyleEmit, PatternsEndsAndJoinsOnlyWhereTheyChange) {
  auto dashed = [](std::vector<uint8_t> dashes, bool adaptive = false) {
    PenRecord pen = MakePen(kPenDash);
    pen.dashCount = static_cast<uint8_t>(dashes.size() | (adaptive ? kDashAdaptive : 0));
    pen.dashUnit = 0.01f;
    std::copy(dashes.begin(), dashes.end(), pen.dashes);
    return pen;
  };
  PenRecord ends = MakePen(kPenSolid);
  ends.cap = kCapRound, ends.join = kJoinBevel;
  PenRecord limited = ends;
  limited.miterLimit = 9;
  // A null pen (a fill's) with the dashes and ends in force writes neither.
  PenRecord null = dashed({255, 255});
  null.style = kPenNull, null.cap = kCapRound;
  const PenRecord fixed8 = dashed({255, 51, 51, 51, 0, 51});
  const std::vector<PenRecord> pens = {
      dashed({255, 255}), dashed({255, 255}), dashed({255, 128}, true), fixed8, fixed8,
      MakePen(kPenSolid), ends, limited, MakePen(kPenSolid), null};
  std::vector<LineObject> lines(pens.size(), MakeLine(Pt(0, 0), Pt(10, 0)));
  for (size_t i = 0; i < pens.size(); ++i) lines[i].pen = pens[i];
  std::vector<const ObjectHeader*> objects;
  for (const LineObject& line : lines) objects.push_back(&line.header);
  // 40 plotter units per drawing unit: a drawing unit is a millimetre.
  EXPECT_EQ(EmitHpgl(objects, 40).bytes,
            "SP1;LT2,5.1,1;PU0,0;PD400,0;"
            "PU0,0;PD400,0;"
            "UL8,66.58,33.42;LT-8,3.83,1;PU0,0;PD400,0;"
            "UL8;LT8,4.59,1;PU0,0;PD400,0;"
            "PU0,0;PD400,0;"
            "LT;PU0,0;PD400,0;"
            "LA1,4,2,5;PU0,0;PD400,0;"
            "LA3,9;PU0,0;PD400,0;"
            "LA1,1,2,1,3,5;PU0,0;PD400,0;"
            "LT;PU0,0;PD400,0;");
}

// A raster operation goes out as MC where it changes: a fill's decides for
// a filled shape, the pen's for a line; painting over again is MC0.
TEST(LineStyleEmit, RasterOperationsGoOutAsMergeControl) {
  auto rectangle = MakeObject<RectangleObject>(kKindRectangle);
  rectangle.opposite = Pt(1, 1);
  rectangle.pen = MakePen(kPenSolid);
  rectangle.brush = MakeBrush(kBrushSolid, 0, 0);
  rectangle.brush.rasterOp = kRasterOpSet | 90;
  auto plain = rectangle;
  plain.brush.rasterOp = 0;
  LineObject line = MakeLine(Pt(0, 0), Pt(1, 0));
  line.pen.rasterOp = kRasterOpSet | 168;
  EXPECT_EQ(EmitHpgl({&rectangle.header, &rectangle.header, &line.header, &plain.header}, 40).bytes,
            "SP1;MC1,90;LT;FT2;PU0,0;RA40,40;PU0,0;RA40,40;MC1,168;PU0,0;PD40,0;MC0;PU0,0;RA40,40;");
}

// Lengths out of any page's reach are held to what a reader takes; a spacing
// or unit that is no number leaves the plain fill type or line type.
TEST(LineStyleEmit, LengthsStayWithinBounds) {
  auto rectangle = MakeObject<RectangleObject>(kKindRectangle);
  rectangle.opposite = Pt(1, 1);
  rectangle.pen = MakePen(kPenDash);
  rectangle.pen.dashCount = 2, rectangle.pen.dashes[0] = rectangle.pen.dashes[1] = 255;
  rectangle.brush = MakeBrush(kBrushHatched, 0, kHatchBackwardDiagonal);
  struct Case {
    float dashUnit, spacing, angle;
    const char* bytes;
  } cases[] = {
      {1e30f, 1e30f, 0, "SP1;LT2,1000000,1;FT3,1000000000,0;PU0,0;RA40,40;"},
      {1e-30f, 1e-30f, 725, "SP1;LT2,0.001,1;FT3,0.001,5;PU0,0;RA40,40;"},
      {NAN, NAN, 0, "SP1;LT2;FT3;PU0,0;RA40,40;"},
      {1, 1, NAN, "SP1;LT2,510,1;FT3;PU0,0;RA40,40;"},
  };
  for (const Case& c : cases) {
    rectangle.pen.dashUnit = c.dashUnit;
    rectangle.brush.hatchSpacing = c.spacing, rectangle.brush.hatchAngle = c.angle;
    EXPECT_EQ(EmitHpgl({&rectangle.header}, 40).bytes, c.bytes) << c.dashUnit;
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, LineStyleRoundTrip, ::testing::Values(137, 251),
                         [](const auto& info) { return info.param == 137 ? "Plot" : "Pcl"; });

}  // namespace
