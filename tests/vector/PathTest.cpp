// Outlines for the writers and rotation of stored objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DrawingDump.h"
#include "VectorTestSupport.h"

namespace {

// Turns stored objects into outlines and compares the point types, joined as decimal text, with
// expected strings such as "6,2,3". Table cases cover one object kind each, while separate tests
// check arc coordinates, a kind without an outline, the outline a drawing holds, and rotation of
// objects inside a drawing. Test records point into two shared arrays instead of owning their
// points. A path filled by VecObjectToPath is released with VecFreePath after its last use.
std::string Types(const PathRecord& path) {
  std::string out;
  for (int i = 0; i < path.count; ++i) out += (i ? "," : "") + std::to_string(path.types[i]);
  return out;
}

// Records keep raw pointers into this vector and the next, so neither may be resized once a case
// has been built.
std::vector<PointRecord> gPoints{Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10), Pt(5, 5)};
// One type per point: the third closes a triangle (2 + 1 = 3) and the fourth starts a second, open
// figure, which gives "6,2,3,6,2".
std::vector<uint8_t> gTypes{kPathMoveTo, kPathLineTo, kPathLineTo | kPathCloseFigure, kPathMoveTo,
                            kPathLineTo};

// The object is held as bytes so that structs of different sizes fit one parameter type.
struct PathCase {
  const char* name;
  std::vector<uint8_t> record;
  std::string types;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// The copy is shallow: pointers inside the object are copied as they are, so what they point to
// must outlive the case.
template <typename T>
std::vector<uint8_t> Bytes(const T& r) {
  std::vector<uint8_t> b(sizeof(T));
  std::memcpy(b.data(), &r, sizeof(T));
  return b;
}

std::vector<PathCase> Cases() {
  std::vector<PathCase> cases;
  auto line = Prepared<LineObject>(kKindLine);
  line.end = Pt(5, 5);
  cases.push_back({"Line", Bytes(line), "6,2"});
  auto rect = Prepared<RectangleObject>(kKindRectangle);
  rect.opposite = Pt(5, 5);
  cases.push_back({"Rectangle", Bytes(rect), "6,2,2,3"});
  auto polyline = Prepared<PolylineObject>(kKindPolyline);
  polyline.points = gPoints.data();
  polyline.count = 3;
  cases.push_back({"Polyline", Bytes(polyline), "6,2,2"});
  auto bezier = polyline;
  bezier.header.kind = kKindPolyBezier;
  bezier.count = 5;  // 1 + 3 + one point left over
  cases.push_back({"PolyBezierKeepsCompleteSegments", Bytes(bezier), "6,4,4,4"});
  // The close flag sits on the last given point, so four points give four types and the first is
  // not repeated.
  auto polygon = Prepared<PolygonObject>(kKindPolygon);
  polygon.points = gPoints.data();
  polygon.count = 4;
  cases.push_back({"PolygonCloses", Bytes(polygon), "6,2,2,3"});
  // Four curve segments of three points each follow the start, and the last point carries the
  // close flag: 4 + 1 = 5.
  auto circle = Prepared<CircleObject>(kKindCircle);
  circle.radius = 10;
  cases.push_back({"Circle", Bytes(circle), "6,4,4,4,4,4,4,4,4,4,4,4,5"});
  auto ellipse = Prepared<EllipseObject>(kKindEllipse);
  ellipse.radiusX = 10;
  ellipse.radiusY = 5;
  cases.push_back({"Ellipse", Bytes(ellipse), "6,4,4,4,4,4,4,4,4,4,4,4,5"});
  auto arc = Prepared<ArcObject>(kKindArc);
  arc.radius = 10;
  // 135 degrees need two segments of at most 90 each, hence one start and six curve points.
  arc.sweepAngle = 135;
  cases.push_back({"ArcInQuarterSegments", Bytes(arc), "6,4,4,4,4,4,4"});
  auto pie = Prepared<PieObject>(kKindPie);
  pie.radius = 10;
  pie.sweepAngle = 90;
  cases.push_back({"Pie", Bytes(pie), "6,2,4,4,5"});
  // Same arc as the pie, but without the line before the curve; the close flag alone supplies the
  // straight edge.
  auto chord = pie;
  chord.header.kind = kKindChord;
  cases.push_back({"Chord", Bytes(chord), "6,4,4,5"});
  auto path = Prepared<PathObject>(kKindPath);
  path.points = gPoints.data();
  path.types = gTypes.data();
  path.count = 5;
  cases.push_back({"PathAsItStands", Bytes(path), "6,2,3,6,2"});
  // Closing adds a segment back to the first point: three points give three segments, or nine
  // curve points, against two segments when open.
  auto curve = Prepared<CurveObject>(kKindClosedCurve);
  curve.points = gPoints.data();
  curve.count = 3;
  cases.push_back({"ClosedCurveThroughItsPoints", Bytes(curve), "6,4,4,4,4,4,4,4,4,5"});
  // The closed case already has its own bytes, so changing the kind here leaves it alone.
  curve.header.kind = kKindOpenCurve;
  cases.push_back({"OpenCurve", Bytes(curve), "6,4,4,4,4,4,4"});
  return cases;
}

class ObjectToPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ObjectToPath, PointTypes) {
  PathRecord path;
  // The cast needs the header at the very start of the record; its kind tells which object
  // follows.
  ASSERT_EQ(VecObjectToPath(reinterpret_cast<const ObjectHeader*>(GetParam().record.data()), &path),
            1);
  EXPECT_EQ(Types(path), GetParam().types);
  VecFreePath(&path);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ObjectToPath, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VectorPaths, ArcPointsLieOnTheCircleAndKeepTheCentresZ) {
  auto arc = Prepared<ArcObject>(kKindArc);
  arc.centre = PointRecord{100, 50, 7, 0};
  arc.radius = 20;
  arc.startAngle = 30;
  // A negative sweep runs backwards, so the arc ends at 30 - 200 = -170 degrees.
  arc.sweepAngle = -200;
  PathRecord path;
  ASSERT_EQ(VecObjectToPath(&arc.header, &path), 1);
  const PointRecord& first = path.points[0];
  // The final point ends the last curve segment, so it lies on the circle, which control points
  // need not do.
  const PointRecord& last = path.points[path.count - 1];
  const double pi = 3.14159265358979323846;
  EXPECT_NEAR(+first.x, 100 + 20 * std::cos(30 * pi / 180), 1e-9);
  EXPECT_NEAR(+first.y, 50 + 20 * std::sin(30 * pi / 180), 1e-9);
  EXPECT_NEAR(+last.x, 100 + 20 * std::cos(-170 * pi / 180), 1e-9);
  EXPECT_NEAR(+last.y, 50 + 20 * std::sin(-170 * pi / 180), 1e-9);
  EXPECT_EQ(+last.z, 7);
  VecFreePath(&path);
}

TEST(VectorPaths, RastersHaveNoOutline) {
  auto raster = Prepared<RasterObject>(kKindRaster);
  PathRecord path;
  EXPECT_NE(VecObjectToPath(&raster.header, &path), 1);
  EXPECT_EQ(+path.points, nullptr);
}

// Runs inside the enumeration because the lookup needs the drawing's own record, which is what the
// callback receives. A missing outline is written as "null" so that it shows in the comparison.
int CheckLibraryPath(VecDrawing* drawing, const ObjectHeader* record, void* user) {
  const PathRecord* path = VecGetObjectPath(drawing, record);
  *static_cast<std::string*>(user) += path ? Types(*path) : "null";
  return 1;
}

TEST(VectorPaths, CompoundPathOutlineComesFromTheLibrary) {
  ScopedDrawing d;
  auto compound = Prepared<CompoundPathObject>(kKindCompoundPath);
  compound.points = gPoints.data();
  compound.types = gTypes.data();
  compound.count = 5;
  VecAddObject(&d, 0, kKindCompoundPath, &compound, nullptr);
  std::string seen;
  VecEnumObjects(&d, CheckLibraryPath, &seen, 0);
  EXPECT_EQ(seen, "6,2,3,6,2");
  EXPECT_EQ(VecGetObjectPath(&d, &compound.header), nullptr);  // not the drawing's record
}

TEST(VectorRotate, ShapesTurnAboutTheCentre) {
  ScopedDrawing d;
  VecObjectRef line, text, rect, raster;
  auto l = Prepared<LineObject>(kKindLine);
  l.start = Pt(10, 0);
  l.end = Pt(20, 0);
  VecAddObject(&d, 0, kKindLine, &l, &line);
  auto t = MakeText(u"A", 10, 0, -50);
  // Escapement counts tenths of a degree; starting at 345 degrees makes the quarter turn pass the
  // full circle.
  t.font.logFont.lfEscapement = 3450;
  VecAddObject(&d, 0, kKindText, &t, &text);
  auto r = Prepared<RectangleObject>(kKindRectangle);
  r.opposite = Pt(10, 10);
  r.brush = Brush(kBrushSolid, 0xFF);
  VecAddObject(&d, 0, kKindRectangle, &r, &rect);
  auto b = Prepared<RasterObject>(kKindRaster);
  VecAddObject(&d, 0, kKindRaster, &b, &raster);

  const VecRotation quarter{0, 0, 90}, eighth{0, 0, 45};
  const PointRecord origin = Pt(0, 0);
  ASSERT_EQ(VecRotateObject(&d, &quarter, &line, &origin, 1), 1);
  ASSERT_EQ(VecRotateObject(&d, &quarter, &text, &origin, 1), 1);
  ASSERT_EQ(VecRotateObject(&d, &eighth, &rect, &origin, 1), 1);
  // The refused raster stays in the drawing, so the dump below still holds four objects.
  EXPECT_EQ(VecRotateObject(&d, &quarter, &raster, &origin, 1), kVecBadArgument);
  const auto objects = DumpDrawing(&d);
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[0].Line(), "line (0,10) (0,20) pen=solid/0/000000");
  EXPECT_EQ(objects[1].points[0].x, 0);
  EXPECT_EQ(objects[1].points[0].y, 10);
  EXPECT_EQ(objects[1].escapement, 750);  // 345 + 90 degrees, wrapped
  // A rectangle at 45 degrees is a polygon with the same brush.
  EXPECT_EQ(objects[2].kind, kKindPolygon);
  ASSERT_EQ(objects[2].points.size(), 4u);
  // Point 2 is the corner opposite the origin: (10,10) turned by 45 degrees lands at (0, 14.14).
  EXPECT_NEAR(objects[2].points[2].x, 0, 1e-9);
  EXPECT_NEAR(objects[2].points[2].y, 10 * std::sqrt(2.0), 1e-9);
  EXPECT_EQ(objects[2].brushColor, 0xFFu);
  // The reference still names the converted object.
  PolygonObject polygon;
  ASSERT_EQ(VecGetObject(&d, &rect, kKindPolygon, &polygon), 1);
  VecFreeObjectData(kKindPolygon, &polygon);
}

}  // namespace
