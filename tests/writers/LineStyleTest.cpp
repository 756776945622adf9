// Line widths, ends, joins, dash patterns, both fill rules and hatches go out
// with each writer and come back: a small plot saved as a plot file and as a
// PCL job, loaded again, keeps its pens' and brushes' fields. Then the plot
// writer's instructions for them, and their bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FilterCalls.h"
#include "TempFile.h"
#include "WriterTestSupport.h"
#include "host/vector/Vector.h"

namespace {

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
    if (styles.empty() || styles[0].points.size() < 2) return 0;
    const PointRecord& a = styles[0].points[0];
    const PointRecord& b = styles[0].points[1];
    return std::hypot(b.x - a.x, b.y - a.y) / 4000;
  }
};

double PatternLength(const PenRecord& pen) {
  double sum = 0;
  for (int i = 0; i < (pen.dashCount & ~kDashAdaptive); ++i) sum += pen.dashes[i];
  return sum * pen.dashUnit;
}

bool IsFilled(const Style& s) { return s.hasBrush && s.brush.style != kBrushHollow; }

// What a writer must keep of an object, lengths in millimetres of the plot
// (`scale` drawing units per plotter unit, 40 to the mm): a stroke's ends,
// joins and dashes, a fill's rule and hatches. The records are packed:
// fields are read as copies, never bound to references.
std::string Signature(const Style& s, double scale) {
  char text[256];
  if (IsFilled(s)) {
    int used = std::snprintf(text, sizeof text, "fill %d %s%s", int{s.brush.style},
                             s.brush.nonZero ? "non-zero" : "even-odd",
                             s.pen.dashCount ? " dashed" : "");
    if (float{s.brush.hatchSpacing} > 0)
      std::snprintf(text + used, sizeof text - used, " hatch %u every %.2fmm at %.0f",
                    uint32_t{s.brush.hatch}, s.brush.hatchSpacing / scale / 40,
                    double{s.brush.hatchAngle});
    return text;
  }
  const int miter = s.pen.miterLimit ? s.pen.miterLimit : 5;
  int used = std::snprintf(text, sizeof text, "stroke cap %d join %d miter %d", +s.pen.cap,
                           +s.pen.join, miter);
  const int count = s.pen.dashCount & ~kDashAdaptive;
  if (count) {
    used += std::snprintf(text + used, sizeof text - used, " %sdashes",
                          s.pen.dashCount & kDashAdaptive ? "adaptive " : "");
    for (int i = 0; i < count; ++i)
      used += std::snprintf(text + used, sizeof text - used, " %d", +s.pen.dashes[i]);
    std::snprintf(text + used, sizeof text - used, " of %.1fmm",
                  PatternLength(s.pen) / scale / 40);
  }
  return text;
}

// The width drawn, in millimetres of the plot: a hatch's lines for a hatched
// fill, the pen's for a stroke, 0 for a solid fill.
double WidthMm(const Style& s, double scale) {
  const double units =
      IsFilled(s) ? (float{s.brush.hatchSpacing} > 0 ? s.brush.hatchWidth : 0) : s.pen.width;
  return units / scale / 40;
}

struct StyleCase {
  const char* name;
  const char* plot;       // drawn after a plain reference line 4000 units long
  const char* signature;  // of the last object, as the plot loads
  double widthMm;         // as the plot loads (whole dots; the thinnest is one)
};

// Each case's last object keeps what it is through a writer and a load:
// widths at several sizes and WU settings, each line end and join, the miter
// limit, fixed, adaptive and user dash patterns, both fill rules, hatches.
constexpr StyleCase kStyleCases[] = {
    {"Thinnest", "PU0,500;PD4000,500;", "stroke cap 0 join 0 miter 5", 0.085},
    {"ThinnestByPw0", "PW0;PU0,500;PD4000,500;", "stroke cap 0 join 0 miter 5", 0.085},
    {"Width025", "PW0.25;PU0,500;PD4000,500;", "stroke cap 0 join 0 miter 5", 0.254},
    {"Width05", "PW.5;PU0,500;PD4000,500,4000,1500;", "stroke cap 0 join 0 miter 5", 0.508},
    {"Width25", "PW2.5;PU0,500;PD4000,500;", "stroke cap 0 join 0 miter 5", 2.54},
    {"WidthOfOnePen", "PW1.2,1;PU0,500;PD4000,500;", "stroke cap 0 join 0 miter 5", 1.185},
    {"RelativeWidth", "WU1;PW0.1;PU0,500;PD4000,500;", "stroke cap 0 join 0 miter 5", 0.339},
    {"RectangleOutlineWidth", "PW0.8;PU0,500;EA2000,1500;", "stroke cap 0 join 0 miter 5", 0.762},
    {"SquareEnds", "PW1;LA1,2;PU0,500;PD4000,500;", "stroke cap 1 join 0 miter 5", 1.016},
    {"TriangularEnds", "PW1;LA1,3;PU0,500;PD4000,500;", "stroke cap 2 join 0 miter 5", 1.016},
    {"RoundEnds", "PW1;LA1,4;PU0,500;PD4000,500;", "stroke cap 2 join 0 miter 5", 1.016},
    {"RoundJoins", "PW1;LA2,4;PU0,500;PD4000,500,4000,1500;", "stroke cap 0 join 2 miter 5", 1.016},
    {"BevelJoins", "PW1;LA2,5;PU0,500;PD4000,500,4000,1500;", "stroke cap 0 join 1 miter 5", 1.016},
    {"TriangularJoins", "PW1;LA2,3;PU0,500;PD4000,500,4000,1500;", "stroke cap 0 join 2 miter 5",
     1.016},
    {"MiterLimit", "PW1;LA2,1,3,8;PU0,500;PD4000,500,4000,1500;", "stroke cap 0 join 0 miter 8",
     1.016},
    {"FixedDashes", "PW0.7;LA1,4,2,5,3,8;LT2,6,1;PU0,1000;PD4000,1000,4000,2000;",
     "stroke cap 2 join 1 miter 8 dashes 255 255 of 6.0mm", 0.677},
    {"AdaptiveUserDashes", "LA2,2;UL3,10,20,30,40;LT-3,10,1;PU0,3000;PD4000,3000;",
     "stroke cap 0 join 0 miter 5 adaptive dashes 64 128 191 255 of 10.0mm", 0.085},
    {"EvenOddFill", "PU1000,1000;PM0;PD3000,1000,3000,3000,1000,3000;PM1;"
     "PU1500,1500;PD2500,1500,2500,2500,1500,2500;PM2;FP;", "fill 0 even-odd", 0},
    {"DashesEndAtLt", "LT2,6,1;PU0,1000;PD4000,1000;LT;PU0,2000;PD4000,2000;",
     "stroke cap 0 join 0 miter 5", 0.085},
    {"FillAfterDashes", "LT2,6,1;PU0,1000;PD4000,1000;LT;PU6000,0;PM0;PD7000,3000,8000,0;PM2;FP;",
     "fill 0 even-odd", 0},
    {"NonZeroFill", "PU6000,0;PM0;PD7000,3000,8000,0,5500,2000,8500,2000,6000,0;PM2;FP1;",
     "fill 0 non-zero", 0},
    {"HatchedRectangle", "PW0.5;FT3,100,30;PU9000,0;RA10000,1000;",
     "fill 2 even-odd hatch 3 every 2.50mm at 30", 0.508},
    {"CrossHatchedPolygon", "PW1;FT4,80,45;PU9000,2000;PM0;PD10000,2000,10000,3000;PM2;FP;",
     "fill 2 even-odd hatch 4 every 2.00mm at 45", 1.016},
};

struct StyleRun {
  StyleCase style;
  int32_t format;
};
void PrintTo(const StyleRun& run, std::ostream* os) { *os << run.style.name; }

class LineStyleRoundTrip : public ::testing::TestWithParam<StyleRun> {};

TEST_P(LineStyleRoundTrip, LastObjectKeepsItsStyle) {
  const StyleRun& run = GetParam();
  TempPath input(".plt");
  {
    std::ofstream(input.path(), std::ios::binary)
        << "IN;SP1;PU0,0;PD4000,0;" << run.style.plot;
  }
  const Loaded original(input.path());
  ASSERT_GT(original.Scale(), 0);
  ASSERT_GE(original.styles.size(), 2u);
  const double from = original.Scale();
  const Style& before = original.styles.back();
  ASSERT_EQ(Signature(before, from), run.style.signature) << "the plot's own load";
  ASSERT_NEAR(WidthMm(before, from), run.style.widthMm, 0.005) << "the plot's own load";

  TempPath output(run.format == 137 ? ".plt" : ".pcl");
  auto save = ZeroRecord<SaveRequest>();
  save->fileName = output.path().c_str();
  save->saveEnabled = 1;
  save->drawing = original.drawing;
  save->formatCode = run.format;
  ASSERT_EQ(fltSave(save.get()), 1);

  const Loaded again(output.path());
  ASSERT_GT(again.Scale(), 0);
  ASSERT_GE(again.styles.size(), 2u);
  const double to = again.Scale();
  const Style& after = again.styles.back();
  EXPECT_EQ(Signature(after, to), run.style.signature);
  // The load keeps whole drawing units: half of one of them either way.
  EXPECT_NEAR(WidthMm(after, to), run.style.widthMm, 0.5 / to / 40 + 0.005);
}

std::vector<StyleRun> StyleRuns() {
  std::vector<StyleRun> runs;
  for (int32_t format : {137, 251})
    for (const StyleCase& c : kStyleCases) runs.push_back({c, format});
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Writers, LineStyleRoundTrip, ::testing::ValuesIn(StyleRuns()),
                         [](const auto& info) {
                           return std::string(info.param.format == 137 ? "Plot_" : "Pcl_") +
                                  info.param.style.name;
                         });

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
  // Widths in millimetres here; a null pen keeps the width in force.
  PenRecord wide = MakePen(kPenSolid), thinnest = MakePen(kPenSolid), wideNull = null;
  wide.width = 2, wideNull.width = 3;
  const std::vector<PenRecord> pens = {
      dashed({255, 255}), dashed({255, 255}), dashed({255, 128}, true), fixed8, fixed8,
      MakePen(kPenSolid), ends, limited, MakePen(kPenSolid), null, wide, wide, wideNull,
      thinnest};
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
            "LT;PU0,0;PD400,0;"
            "PW2;LT;PU0,0;PD400,0;"
            "PU0,0;PD400,0;"
            "LT;PU0,0;PD400,0;"
            "PW0;LT;PU0,0;PD400,0;");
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
  // The hatch's line width is the one written (in mm here); none past a
  // metre, none for widths that are no number or below nothing.
  struct Case {
    float dashUnit, spacing, angle, hatchWidth;
    const char* bytes;
  } cases[] = {
      {1e30f, 1e30f, 0, 1e30f, "SP1;PW1000;LT2,1000000,1;FT3,1000000000,0;PU0,0;RA40,40;"},
      {1e-30f, 1e-30f, 725, 0.5f, "SP1;PW0.5;LT2,0.001,1;FT3,0.001,5;PU0,0;RA40,40;"},
      {NAN, NAN, 0, NAN, "SP1;LT2;FT3;PU0,0;RA40,40;"},
      {1, 1, NAN, -5, "SP1;LT2,510,1;FT3;PU0,0;RA40,40;"},
  };
  for (const Case& c : cases) {
    rectangle.pen.dashUnit = c.dashUnit;
    rectangle.brush.hatchSpacing = c.spacing, rectangle.brush.hatchAngle = c.angle;
    rectangle.brush.hatchWidth = c.hatchWidth;
    EXPECT_EQ(EmitHpgl({&rectangle.header}, 40).bytes, c.bytes) << c.dashUnit;
  }
}

}  // namespace
