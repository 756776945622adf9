#include "HpglHarness.h"

#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/vector/Vector.h"
#include "hpgl/Hpgl.h"
#include "pcl/PclInterpreter.h"

namespace {

void AddPoints(DrawnObject* out, const PointRecord* points, int32_t count) {
  for (int32_t i = 0; i < count; ++i) out->points.push_back(points[i]);
}

int Collect(VecDrawing*, const ObjectHeader* record, void* userData) {
  auto* objects = static_cast<std::vector<DrawnObject>*>(userData);
  DrawnObject out;
  out.kind = record->kind;
  out.headerField = record->headerField;
  switch (record->kind) {
    case kKindLine: {
      auto* line = reinterpret_cast<const LineObject*>(record);
      out.points = {line->start, line->end};
      out.pen = line->pen;
      break;
    }
    case kKindPolyline:
    case kKindPolyBezier: {
      auto* polyline = reinterpret_cast<const PolylineObject*>(record);
      AddPoints(&out, polyline->points, polyline->count);
      out.pen = polyline->pen;
      break;
    }
    case kKindRectangle: {
      auto* rect = reinterpret_cast<const RectangleObject*>(record);
      out.points = {rect->corner, rect->opposite};
      out.pen = rect->pen;
      out.brush = rect->brush;
      break;
    }
    case kKindCircle: {
      auto* circle = reinterpret_cast<const CircleObject*>(record);
      out.points = {circle->centre};
      out.pen = circle->pen;
      out.brush = circle->brush;
      out.radius = circle->radius;
      break;
    }
    case kKindArc: {
      auto* arc = reinterpret_cast<const ArcObject*>(record);
      out.points = {arc->centre};
      out.pen = arc->pen;
      out.radius = arc->radius;
      out.startAngle = arc->startAngle;
      out.sweepAngle = arc->sweepAngle;
      break;
    }
    case kKindPie: {
      auto* pie = reinterpret_cast<const PieObject*>(record);
      out.points = {pie->centre};
      out.pen = pie->pen;
      out.brush = pie->brush;
      out.radius = pie->radius;
      out.startAngle = pie->startAngle;
      out.sweepAngle = pie->sweepAngle;
      break;
    }
    case kKindPath: {
      auto* path = reinterpret_cast<const PathObject*>(record);
      AddPoints(&out, path->points, path->count);
      out.types.assign(path->types, path->types + path->count);
      out.pen = path->pen;
      out.brush = path->brush;
      break;
    }
    case kKindText: {
      auto* text = reinterpret_cast<const TextObject*>(record);
      out.points = {text->position};
      if (text->text) out.text = text->text;
      out.flags = text->flags;
      out.height = text->height;
      out.pen = text->pen;
      out.brush = text->brush;
      break;
    }
    default:
      break;
  }
  objects->push_back(out);
  return 1;
}

}  // namespace

HpglRun::HpglRun(bool plain) {
  state_ = static_cast<PclInterpreter*>(KernelAlloc(sizeof(PclInterpreter)));
  std::memset(state_, 0, sizeof(PclInterpreter));
  drawing_ = static_cast<VecDrawing*>(KernelAlloc(sizeof(VecDrawing)));
  std::memset(drawing_, 0, sizeof(VecDrawing));
  VecInitDrawing(drawing_);
  state_->drawing = drawing_;
  state_->plainHpglFile = plain ? 1 : 0;
  state_->pageCount = 1;
  state_->requestedPage = 1;
  state_->unitScale = 1;
  state_->pageWidthDots = 2480;
  state_->pageHeightDots = 3507;
  state_->hpgl.unitsPerDotX = kPlotterUnitsPerDot;
  state_->hpgl.unitsPerDotY = kPlotterUnitsPerDot;
}

HpglRun::~HpglRun() {
  ReleaseHpglState(state_);
  VecFreeDrawing(drawing_);
  KernelFree(drawing_);
  KernelFree(state_);
}

HpglState& HpglRun::hpgl() { return state_->hpgl; }

int HpglRun::Run(const std::string& text) {
  state_->hpglTextLength = static_cast<int32_t>(std::strlen(text.c_str())) + 1;
  return InterpretHpgl(state_, text.c_str());
}

std::vector<DrawnObject> HpglRun::Objects() {
  std::vector<DrawnObject> objects;
  VecEnumObjects(drawing_, Collect, &objects, 0);
  return objects;
}

FakeInstruction::FakeInstruction(HpglCode code, std::initializer_list<double> list,
                                 const char* text)
    : values(list), textBuffer(text) {
  textBuffer.push_back('\0');
  ins.code = code;
  ins.params.data = values.data();
  ins.params.count = static_cast<int32_t>(values.size());
  ins.params.elementSize = sizeof(double);
  ins.text = textBuffer.data();
}
