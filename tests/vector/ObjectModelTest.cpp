// Object model: deep copies in and out, references, layers, enumeration,
// bounds, render size and allocation failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DrawingDump.h"
#include "VectorTestSupport.h"

namespace {

// Buffers a record points to, owned by the test.
struct Storage {
  // BuildRecord uses this length as the count for types as well, so the two vectors must stay
  // equally long. Four points also make exactly one Bezier segment: a start, two controls and an
  // end.
  std::vector<PointRecord> points{Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10)};
  std::vector<uint8_t> types{kPathMoveTo, kPathLineTo, kPathLineTo,
                             kPathLineTo | kPathCloseFigure};
  // Kept as a mutable string, because the round-trip test changes its first letter after the add.
  std::u16string text = u"Hello";
  BitmapRecord bitmap{};
  Storage() {
    // One bit per pixel, 16 x 2, so a row has two bytes of pixels. The second row is reached
    // through bytesPerRow, not by assuming that rows are two bytes apart.
    KernelCreateBitmap(&bitmap, kBitmapRecordSize, 1, 16, 2, 1, 0, nullptr, 1, 0, 0);
    // Different marks in the two rows, so a copy that loses a row or gets the stride wrong shows
    // up.
    bitmap.data[0] = 0xA5;
    bitmap.data[bitmap.bytesPerRow] = 0x5A;
  }
  // Raster records from BuildRecord borrow these pixels, so nothing else may free them, and this
  // Storage must outlive those records.
  ~Storage() { KernelFreeBitmap(&bitmap); }
};

// Turns records of different types into one return type. The copy is shallow: pointers inside
// still lead to the caller's buffers, and T must be trivially copyable for memcpy.
template <typename T>
std::vector<uint8_t> Bytes(const T& record) {
  std::vector<uint8_t> bytes(sizeof(T));
  std::memcpy(bytes.data(), &record, sizeof(T));
  return bytes;
}

// One record of `kind` pointing into `s`.
std::vector<uint8_t> BuildRecord(int kind, Storage* s) {
  const int n = static_cast<int>(s->points.size());
  switch (kind) {
    case kKindVertex: {
      auto r = Prepared<VertexObject>(kind);
      r.point = Pt(3, 4);
      r.pen = Pen(kPenDot, 2, 0x0000FF);
      return Bytes(r);
    }
    case kKindLine: {
      auto r = Prepared<LineObject>(kind);
      r.start = Pt(1, 2);
      r.end = Pt(30, 40);
      r.pen = Pen(kPenDash, 3, 0x00FF00);
      return Bytes(r);
    }
    case kKindRectangle: {
      auto r = Prepared<RectangleObject>(kind);
      r.corner = Pt(5, 6);
      r.opposite = Pt(50, 60);
      r.pen = Pen();
      r.brush = Brush(kBrushHatched, 0xFF0000, kHatchCross);
      return Bytes(r);
    }
    case kKindPolyline:
    case kKindPolyBezier: {
      // Both kinds share one layout; the kind handed to Prepared is what tells them apart.
      auto r = Prepared<PolylineObject>(kind);
      r.points = s->points.data();
      r.count = n;
      r.pen = Pen(kPenDashDot);
      return Bytes(r);
    }
    case kKindPolygon: {
      auto r = Prepared<PolygonObject>(kind);
      r.points = s->points.data();
      r.count = n;
      r.pen = Pen();
      r.brush = Brush(kBrushSolid, 0x123456);
      return Bytes(r);
    }
    case kKindEllipse: {
      auto r = Prepared<EllipseObject>(kind);
      r.centre = Pt(100, 100);
      r.radiusX = 20;
      r.radiusY = 10;
      r.pen = Pen();
      r.brush = Brush(kBrushHollow);
      return Bytes(r);
    }
    case kKindCircle: {
      auto r = Prepared<CircleObject>(kind);
      r.centre = Pt(100, 100);
      r.radius = 25;
      r.pen = Pen();
      r.brush = Brush();
      return Bytes(r);
    }
    case kKindArc: {
      auto r = Prepared<ArcObject>(kind);
      r.centre = Pt(100, 100);
      r.radius = 25;
      r.startAngle = 30;
      // A negative sweep runs clockwise: from 30 degrees this arc ends at 30 - 120 = -90.
      r.sweepAngle = -120;
      r.pen = Pen();
      return Bytes(r);
    }
    case kKindPie:
    case kKindChord: {
      // Pie and chord also share a layout and differ by the kind alone.
      auto r = Prepared<PieObject>(kind);
      r.centre = Pt(100, 100);
      r.radius = 25;
      r.startAngle = 10;
      r.sweepAngle = 200;
      r.pen = Pen();
      r.brush = Brush(kBrushHatched, 0, kHatchBackwardDiagonal);
      return Bytes(r);
    }
    case kKindCompoundPath: {
      auto r = Prepared<CompoundPathObject>(kind);
      r.points = s->points.data();
      r.types = s->types.data();
      r.count = n;
      r.pen = Pen();
      r.brush = Brush();
      return Bytes(r);
    }
    case kKindPath: {
      auto r = Prepared<PathObject>(kind);
      r.points = s->points.data();
      r.types = s->types.data();
      r.count = n;
      r.pen = Pen(kPenNull);
      r.brush = Brush(kBrushHollow);
      r.header.headerField = kHeaderEncodedPolyline;
      return Bytes(r);
    }
    case kKindText: {
      auto r = MakeText(s->text.c_str(), 10, 20, -45, u"Courier New");
      r.flags = kTextPcl;
      r.font.logFont.lfWeight = 700;
      r.font.logFont.lfItalic = 1;
      return Bytes(r);
    }
    case kKindRaster: {
      auto r = Prepared<RasterObject>(kind);
      r.corner = Pt(0, 0);
      r.opposite = Pt(16, 2);
      // Copies the bitmap's description together with its data pointer, so the record shares the
      // pixels of `s` instead of owning any.
      std::memcpy(&r.bitmap, &s->bitmap, sizeof(BitmapRecord));
      return Bytes(r);
    }
    case kKindClosedCurve:
    case kKindOpenCurve: {
      auto r = Prepared<CurveObject>(kind);
      r.points = s->points.data();
      r.count = n;
      r.pen = Pen();
      r.brush = Brush();
      return Bytes(r);
    }
  }
  // Kinds without a case, such as kKindGroup, give an empty vector. BuildAndCopy relies on this to
  // skip them while it counts through the range of kinds.
  return {};
}

// Every address a record of `kind` points to.
std::vector<const void*> PointersOf(int kind, const void* record) {
  // The order of the addresses is fixed for a kind, so entry i of two lists names the same field
  // in both records.
  const auto* bytes = static_cast<const uint8_t*>(record);
  switch (kind) {
    case kKindPolyline:
    case kKindPolyBezier: return {reinterpret_cast<const PolylineObject*>(bytes)->points};
    case kKindPolygon: return {reinterpret_cast<const PolygonObject*>(bytes)->points};
    case kKindClosedCurve:
    case kKindOpenCurve: return {reinterpret_cast<const CurveObject*>(bytes)->points};
    case kKindCompoundPath: {
      auto* r = reinterpret_cast<const CompoundPathObject*>(bytes);
      return {r->points, r->types};
    }
    case kKindPath: {
      auto* r = reinterpret_cast<const PathObject*>(bytes);
      return {r->points, r->types};
    }
    case kKindText: return {reinterpret_cast<const TextObject*>(bytes)->text};
    case kKindRaster: return {reinterpret_cast<const RasterObject*>(bytes)->bitmap.data};
  }
  // Kinds that hold no pointers give an empty list, and the loops over it in the round-trip test
  // then check nothing.
  return {};
}

// Gets a record's dump by adding it to a throwaway drawing, which makes the text comparable with a
// later dump of the same object. The kind is read from the header, so the record must not be
// empty. A refused add gives an empty string.
std::string LineOf(const std::vector<uint8_t>& record) {
  ScopedDrawing d;
  VecAddObject(&d, 0, reinterpret_cast<const ObjectHeader*>(record.data())->kind, record.data(),
               nullptr);
  const auto objects = DumpDrawing(&d);
  return objects.size() == 1 ? objects[0].Line() : "";
}

// The parameter is the kind constant, which selects the record layout in BuildRecord and
// PointersOf.
class KindRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(KindRoundTrip, AddGetCopiesEverythingAndOwnsItsData) {
  const int kind = GetParam();
  // Counted before Storage creates its bitmap. The inner scope destroys the storage and the
  // drawing before the count is compared at the end.
  const long liveBefore = KernelLiveBlocks();
  {
    Storage s;
    std::vector<uint8_t> record = BuildRecord(kind, &s);
    // Must be taken before the buffers change below, since the record still points into them.
    const std::string expected = LineOf(record);
    ASSERT_FALSE(expected.empty());

    ScopedDrawing d;
    VecObjectRef ref;
    ASSERT_EQ(VecAddObject(&d, 0, kind, record.data(), &ref), 1);
    // The caller's buffers change after the add: the drawing keeps its copy.
    for (auto& p : s.points) p.x += 1000;
    // "Hello" becomes "Jello" in the caller's buffer; a drawing that had kept the pointer would
    // now dump the new text.
    s.text[0] = u'J';
    s.bitmap.data[0] = 0;
    ASSERT_EQ(DumpDrawing(&d).at(0).Line(), expected);

    std::vector<uint8_t> out(record.size() + 64, 0xCD);
    // Fetching makes a second deep copy, which the caller owns and has to release with
    // VecFreeObjectData.
    ASSERT_EQ(VecGetObject(&d, &ref, kind, out.data()), 1);
    const auto ours = PointersOf(kind, record.data());
    const auto theirs = PointersOf(kind, out.data());
    // A null address would mean lost data, and an equal one that the caller's buffer was handed
    // back. For both path kinds this covers the points and the types.
    for (size_t i = 0; i < ours.size(); ++i) {
      EXPECT_NE(theirs[i], nullptr);
      EXPECT_NE(theirs[i], ours[i]);
    }
    // The caller's first byte was set to 0 after the add, so reading 0xA5 here proves that the
    // pixels were copied at the time of the add.
    if (kind == kKindRaster) {
      const auto* raster = reinterpret_cast<const RasterObject*>(out.data());
      EXPECT_EQ(raster->bitmap.data[0], 0xA5);
      EXPECT_EQ(raster->bitmap.data[raster->bitmap.bytesPerRow], 0x5A);
    }
    // The fetched copy is independent too: scribbling on it and freeing it
    // leaves the stored object intact.
    if (kind == kKindText) reinterpret_cast<TextObject*>(out.data())->text[0] = u'X';
    // Besides releasing the buffers this must clear the pointers in the record, which the next
    // line checks.
    VecFreeObjectData(kind, out.data());
    for (const void* p : PointersOf(kind, out.data())) EXPECT_EQ(p, nullptr);
    EXPECT_EQ(DumpDrawing(&d).at(0).Line(), expected);
  }
  EXPECT_EQ(KernelLiveBlocks(), liveBefore);
}

// A new kind needs a case in BuildRecord, a case in PointersOf if it holds pointers, and a value
// in this list.
INSTANTIATE_TEST_SUITE_P(EveryKind, KindRoundTrip,
                         ::testing::Values(kKindVertex, kKindLine, kKindRectangle, kKindPolyline,
                                           kKindPolyBezier, kKindPolygon, kKindEllipse,
                                           kKindCircle, kKindArc, kKindCompoundPath, kKindPie,
                                           kKindChord, kKindPath, kKindText, kKindRaster,
                                           kKindClosedCurve, kKindOpenCurve));

TEST(VectorObjects, UnknownKindsAreKeptOpaqueAndEnumerated) {
  ScopedDrawing d;
  struct {
    ObjectHeader header;
    uint8_t payload[8];
  } group{};
  VecInitObject(&group);
  // Size and kind are set after VecInitObject so that the initialisation cannot overwrite them.
  // The size covers the payload as well as the header.
  group.header.size = sizeof(group);
  group.header.kind = kKindGroup;
  group.payload[7] = 9;
  ASSERT_EQ(VecAddObject(&d, 0, kKindGroup, &group, nullptr), 1);
  group.header.kind = 42;
  ASSERT_EQ(VecAddObject(&d, 0, 42, &group, nullptr), 1);
  const auto objects = DumpDrawing(&d);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].kind, kKindGroup);
  EXPECT_EQ(objects[1].kind, 42);
  // The record is the one just accepted as kind 42; the kind argument of 0 alone gets it refused.
  EXPECT_EQ(VecAddObject(&d, 0, 0, &group, nullptr), kVecBadArgument);
}

TEST(VectorObjects, BadPointArraysAreRefusedWithoutLeaks) {
  const long liveBefore = KernelLiveBlocks();
  {
    ScopedDrawing d;
    auto r = Prepared<PolylineObject>(kKindPolyline);
    r.count = 3;  // but no points
    EXPECT_EQ(VecAddObject(&d, 0, kKindPolyline, &r, nullptr), kVecBadArgument);
    PointRecord p = Pt(0, 0);
    r.points = &p;
    // Now the pointer is good and the count is not, so this refusal cannot be due to a missing
    // array.
    r.count = -1;
    EXPECT_EQ(VecAddObject(&d, 0, kKindPolyline, &r, nullptr), kVecBadArgument);
    // A refused add must leave no half-made object behind.
    EXPECT_TRUE(DumpDrawing(&d).empty());
  }
  EXPECT_EQ(KernelLiveBlocks(), liveBefore);
}

// A vertical line from (x, 0) to (x, 10). The tests use its x as a name tag, to tell which object
// they are looking at and in what order objects lie.
LineObject MakeLine(double x) {
  auto r = Prepared<LineObject>(kKindLine);
  r.start = Pt(x, 0);
  r.end = Pt(x, 10);
  r.pen = Pen();
  return r;
}

TEST(VectorObjects, ReferencesStayValidAcrossDeletesAndUpdates) {
  ScopedDrawing d;
  std::vector<VecObjectRef> refs(200);
  for (int i = 0; i < 200; ++i) {
    auto line = MakeLine(i);
    ASSERT_EQ(VecAddObject(&d, 0, kKindLine, &line, &refs[i]), 1);
  }
  // Deleting most objects compacts the layer; the survivors' references keep
  // working.
  for (int i = 0; i < 200; ++i) {
    // Keeps the multiples of 5: 40 lines stay and 160 go.
    if (i % 5 == 0) continue;
    ASSERT_EQ(VecDeleteObject(&d, &refs[i], 0), 1);
  }
  // A reference to a deleted object must be recognised as stale, and not resolve to whatever took
  // its place when the layer was compacted.
  EXPECT_EQ(VecDeleteObject(&d, &refs[1], 0), kVecNotFound);
  LineObject out;
  EXPECT_EQ(VecGetObject(&d, &refs[3], kKindLine, &out), kVecNotFound);
  for (int i = 0; i < 200; i += 5) {
    ASSERT_EQ(VecGetObject(&d, &refs[i], kKindLine, &out), 1);
    // The unary plus makes a temporary value. Record fields are packed, and the test macros take
    // their arguments by reference, which a packed field cannot be bound to.
    EXPECT_EQ(+out.start.x, i);
  }
  // The object exists but is a line, so asking for a rectangle is a bad argument and not a missing
  // object.
  EXPECT_EQ(VecGetObject(&d, &refs[0], kKindRectangle, &out), kVecBadArgument);

  auto replacement = MakeLine(-7);
  // The survivors begin 0, 5, 10, 15, so refs[10] is the third of them. Its new x must show up at
  // index 2, with the neighbours unmoved.
  ASSERT_EQ(VecUpdateObject(&d, &refs[10], kKindLine, &replacement), 1);
  const auto objects = DumpDrawing(&d);
  ASSERT_EQ(objects.size(), 40u);
  EXPECT_EQ(objects[0].points[0].x, 0);
  EXPECT_EQ(objects[1].points[0].x, 5);
  EXPECT_EQ(objects[2].points[0].x, -7);  // replaced in place
  EXPECT_EQ(objects[3].points[0].x, 15);

  // The drawing still holds 40 objects here, yet an all-zero reference must match none of them.
  VecObjectRef garbage;
  std::memset(&garbage, 0, sizeof(garbage));
  EXPECT_EQ(VecGetObject(&d, &garbage, kKindLine, &out), kVecNotFound);
}

TEST(VectorObjects, ReaddedObjectGoesOnTopAndOldInstanceCanBeDeleted) {
  ScopedDrawing d;
  VecObjectRef first, second;
  auto a = MakeLine(1), b = MakeLine(2);
  VecAddObject(&d, 0, kKindLine, &a, &first);
  VecAddObject(&d, 0, kKindLine, &b, &second);
  LineObject copy;
  ASSERT_EQ(VecGetObject(&d, &first, kKindLine, &copy), 1);
  ASSERT_EQ(VecAddObject(&d, 0, kKindLine, &copy, nullptr), 1);
  // The add took its own copy, so the fetched one can be released before the drawing is read.
  VecFreeObjectData(kKindLine, &copy);
  // `first` still names the old instance at the bottom, not the re-added one. Deleting it turns 1,
  // 2, 1 into 2, 1.
  ASSERT_EQ(VecDeleteObject(&d, &first, 0), 1);
  const auto objects = DumpDrawing(&d);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].points[0].x, 2);
  EXPECT_EQ(objects[1].points[0].x, 1);
}

TEST(VectorLayers, ActiveLayerIsMissingUntilSet) {
  ScopedDrawing d;
  VecLayerRef layer;
  EXPECT_EQ(VecGetActiveLayer(&d, &layer), kVecNotFound);
  LayerDescription description{};
  description.size = sizeof(description);
  // The size of the literal includes its terminating zero, so the name is copied complete.
  std::memcpy(description.name, u"PCL Layer", sizeof(u"PCL Layer"));
  description.visible = 1;
  ASSERT_EQ(VecAddLayer(&d, &description, &layer, 4), 1);
  // Adding a layer does not make it active; that takes the explicit call that follows.
  EXPECT_EQ(VecGetActiveLayer(&d, &layer), kVecNotFound);
  ASSERT_EQ(VecSetActiveLayer(&d, &layer), 1);
  VecLayerRef active;
  EXPECT_EQ(VecGetActiveLayer(&d, &active), 1);
  EXPECT_EQ(std::memcmp(&active, &layer, sizeof(layer)), 0);
  VecLayerRef bogus;
  std::memset(&bogus, 0, sizeof(bogus));
  EXPECT_EQ(VecSetActiveLayer(&d, &bogus), kVecNotFound);
}

struct Recorder {
  std::vector<double> xs;
  // A visit count never equals -1, so by default the enumeration runs to its end.
  int stopAt = -1;
};

// Returns 1 to go on, and 7 at visit number stopAt; 7 merely has to differ from 1. Records are
// read as lines without a look at their kind, so drawings enumerated with this must hold nothing
// but lines.
int Record(VecDrawing*, const ObjectHeader* record, void* user) {
  auto* recorder = static_cast<Recorder*>(user);
  recorder->xs.push_back(reinterpret_cast<const LineObject*>(record)->start.x);
  return static_cast<int>(recorder->xs.size()) == recorder->stopAt ? 7 : 1;
}

TEST(VectorEnum, VisitsLayersInOrderAndStopsAtFirstResultOtherThanOne) {
  ScopedDrawing d;
  LayerDescription description{};
  description.size = sizeof(description);
  VecLayerRef first, second;
  VecAddLayer(&d, &description, &first, 4);
  VecAddLayer(&d, &description, &second, 4);
  // Objects go to the active layer, so the layer has to be chosen before the add.
  auto add = [&](const VecLayerRef& layer, double x) {
    VecSetActiveLayer(&d, &layer);
    auto line = MakeLine(x);
    VecAddObject(&d, 0, kKindLine, &line, nullptr);
  };
  add(second, 3);
  add(first, 1);
  add(second, 4);
  add(first, 2);
  Recorder all;
  EXPECT_EQ(VecEnumObjects(&d, Record, &all, 0), 1);
  // Added as 3, 1, 4, 2 with the layers alternating. The visit takes the first layer whole (1, 2)
  // and then the second (3, 4), each in the order of adding.
  EXPECT_EQ(all.xs, (std::vector<double>{1, 2, 3, 4}));
  Recorder stopping;
  stopping.stopAt = 2;
  // The callback's own 7 comes back as the result. The record that stopped the run counts as
  // visited; 3 and 4 are not reached.
  EXPECT_EQ(VecEnumObjects(&d, Record, &stopping, 0), 7);
  EXPECT_EQ(stopping.xs, (std::vector<double>{1, 2}));
}

// Writes through the const record it is handed, then lets the enumeration go on.
int Scribble(VecDrawing*, const ObjectHeader* record, void*) {
  const_cast<LineObject*>(reinterpret_cast<const LineObject*>(record))->start.x = 999;
  return 1;
}

TEST(VectorEnum, ChangesToHandedRecordsDoNotReachTheDrawing) {
  ScopedDrawing d;
  auto line = MakeLine(5);
  VecAddObject(&d, 0, kKindLine, &line, nullptr);
  VecEnumObjects(&d, Scribble, nullptr, 0);
  EXPECT_EQ(DumpDrawing(&d).at(0).points[0].x, 5);
}

TEST(VectorDrawing, CopyIsIndependentOfTheOriginal) {
  ScopedDrawing original;
  Storage s;
  // Kinds that own buffers (points, text, pixels, path types), where a shallow copy would share
  // memory with the original.
  for (int kind : {kKindPolygon, kKindText, kKindRaster, kKindPath}) {
    auto record = BuildRecord(kind, &s);
    ASSERT_EQ(VecAddObject(&original, 0, kind, record.data(), nullptr), 1);
  }
  PointRecord lo = Pt(0, 0), hi = Pt(100, 200);
  VecSetDrawingBounds(&original, &lo, &hi);
  const std::string before = DumpLines(&original);

  ScopedDrawing copy;
  auto line = MakeLine(1);
  VecAddObject(&copy, 0, kKindLine, &line, nullptr);  // replaced by the copy
  ASSERT_EQ(VecCopyDrawing(&copy, &original, 0), 1);
  // Equal dumps also show that the line added to the copy beforehand is gone.
  EXPECT_EQ(DumpLines(&copy), before);
  EXPECT_EQ(+copy.drawing.boundsMax.y, 200);

  VecObjectRef ref;
  auto extra = MakeLine(3);
  VecAddObject(&copy, 0, kKindLine, &extra, &ref);
  EXPECT_EQ(DumpLines(&original), before);
  // Freeing the original must leave the copy readable: four copied objects and the extra line make
  // five.
  VecFreeDrawing(&original);
  EXPECT_EQ(DumpDrawing(&copy).size(), 5u);
}

TEST(VectorDrawing, InitKeepsTheFlagsWordTheCreatorSet) {
  VecDrawing d;
  // Fills the struct with junk, as uninitialised memory might be. The flags are then set before
  // the init, which must keep them while it resets the bounds to 0.
  std::memset(&d, 0xAB, sizeof(d));
  d.flags = 0x2002;
  ASSERT_EQ(VecInitDrawing(&d), 1);
  EXPECT_EQ(+d.flags, 0x2002);
  EXPECT_EQ(+d.boundsMax.x, 0);
  VecFreeDrawing(&d);
  EXPECT_EQ(VecFreeDrawing(&d), 1);  // a second free is harmless
}

TEST(VectorDrawing, NullBoundsCornersComeFromTheExtents) {
  ScopedDrawing d;
  auto rect = Prepared<RectangleObject>(kKindRectangle);
  // The corners are given the wrong way round, so the extent has to sort them: x from 20 to 50, y
  // from 80 to 500.
  rect.corner = Pt(50, 500);
  rect.opposite = Pt(20, 80);
  VecAddObject(&d, 0, kKindRectangle, &rect, nullptr);
  auto arc = Prepared<ArcObject>(kKindArc);
  arc.centre = Pt(100, 100);
  arc.radius = 10;
  arc.startAngle = -45;
  arc.sweepAngle = 90;  // crosses 0 degrees: reaches x 110
  VecAddObject(&d, 0, kKindArc, &arc, nullptr);

  ASSERT_EQ(VecSetDrawingBounds(&d, nullptr, nullptr), 1);
  EXPECT_EQ(+d.drawing.boundsMin.x, 20);
  EXPECT_EQ(+d.drawing.boundsMin.y, 80);
  // The arc runs from -45 to 45 degrees. Its ends reach only about x 107.07, so 110 is found only
  // if the crossing at 0 degrees is counted. The comparison allows for rounding.
  EXPECT_DOUBLE_EQ(+d.drawing.boundsMax.x, 110);
  EXPECT_EQ(+d.drawing.boundsMax.y, 500);

  PointRecord origin = Pt(0, 0);
  // A corner that is given is used as it stands; the null one is still worked out from the
  // objects.
  ASSERT_EQ(VecSetDrawingBounds(&d, &origin, nullptr), 1);
  EXPECT_EQ(+d.drawing.boundsMin.x, 0);
  EXPECT_DOUBLE_EQ(+d.drawing.boundsMax.x, 110);

  VecObjectRef ref;
  auto line = MakeLine(7);
  VecAddObject(&d, 0, kKindLine, &line, &ref);
  PointRecord a, b;
  ASSERT_EQ(VecGetObjectExtent(&d, &ref, &a, &b, 0), 1);
  // Exactly 7 although the pen is one unit wide: the extent is that of the geometry, without the
  // stroke.
  EXPECT_EQ(+a.x, 7);
  EXPECT_EQ(+a.y, 0);
  EXPECT_EQ(+b.y, 10);
}

struct RenderCase {
  double w, h;  // bounds size, 0 = no bounds and no objects
  int hintW, hintH;
  int outW, outH;
};

class RenderSize : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderSize, FitsTheBoundsAspectInsideTheHints) {
  const RenderCase c = GetParam();
  ScopedDrawing d;
  if (c.w > 0) {
    PointRecord lo = Pt(10, 10), hi = Pt(10 + c.w, 10 + c.h);
    VecSetDrawingBounds(&d, &lo, &hi);
  }
  // The sizes go in as hints and come back as the result, through the same variables.
  int w = c.hintW, h = c.hintH;
  ASSERT_EQ(VecGetRenderSize(&d, 0, &w, &h), 1);
  EXPECT_EQ(w, c.outW);
  EXPECT_EQ(h, c.outH);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderSize,
                         ::testing::Values(RenderCase{2550, 3300, 400, 400, 309, 400},
                                           RenderCase{3300, 2550, 400, 400, 400, 309},
                                           RenderCase{100, 100, 640, 480, 480, 480},
                                           RenderCase{10000, 1, 400, 400, 400, 1},
                                           RenderCase{0, 0, 400, 300, 400, 300}));

TEST(VectorDrawing, RenderSizeFallsBackToTheObjectsWithoutBounds) {
  ScopedDrawing d;
  auto rect = Prepared<RectangleObject>(kKindRectangle);
  // The other corner stays at (0, 0), so the extent is 200 x 100. The scale is 2, which gives 400
  // x 200.
  rect.opposite = Pt(200, 100);
  VecAddObject(&d, 0, kKindRectangle, &rect, nullptr);
  int w = 400, h = 400;
  ASSERT_EQ(VecGetRenderSize(&d, 0, &w, &h), 1);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 200);
}

TEST(VectorDrawing, PaletteRoundTrips) {
  ScopedDrawing d;
  EXPECT_EQ(VecGetDrawingPalette(&d.drawing), nullptr);
  const uint32_t colors[8] = {0xFFFFFF, 0, 0xFF, 0xFF00, 0xFF0000, 0xFFFF, 0xFF00FF, 0xFFFF00};
  KernelPalette palette = KernelCreateColorPalette(colors, 8);
  ASSERT_EQ(VecSetDrawingPalette(&d, &palette), 1);
  const KernelPalette* back = VecGetDrawingPalette(&d.drawing);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->count, 8);
  EXPECT_EQ(back->colors[4], 0xFF0000u);
}

// Builds a drawing with every kind, copies it and fetches from it; with
// allocation number `n` failing. Returns true when nothing failed.
bool BuildAndCopy(long n) {
  // Built before the failure is armed, so the bitmap made here neither counts towards `n` nor
  // fails.
  Storage s;
  VecDrawing d, copy;
  // Both are zeroed first because both are freed at the end, even when an init failed or `copy`
  // never got as far as its init.
  std::memset(&d, 0, sizeof(d));
  std::memset(&copy, 0, sizeof(copy));
  KernelFailAllocationAfter(n);
  bool ok = true;
  // Accepts success or kVecNoMemory and nothing else. `ok` stays false after the first failure,
  // while the result returned tells whether this one step may be built upon.
  auto check = [&](int r) {
    EXPECT_TRUE(r == 1 || r == kVecNoMemory) << r;
    ok = ok && r == 1;
    return r == 1;
  };
  if (check(VecInitDrawing(&d))) {
    VecObjectRef ref{};
    bool added = false;
    // A failed add does not end the loop, so later adds also run on a drawing that has just met a
    // failure. After the loop, `added` and `ref` speak for the last kind, kKindOpenCurve, which is
    // what the fetch below asks for.
    for (int kind = kKindVertex; kind <= kKindOpenCurve; ++kind) {
      const auto record = BuildRecord(kind, &s);
      if (!record.empty()) added = check(VecAddObject(&d, 0, kind, record.data(), &ref));
    }
    std::vector<uint8_t> out(512);
    if (added && check(VecGetObject(&d, &ref, kKindOpenCurve, out.data())))
      VecFreeObjectData(kKindOpenCurve, out.data());
    if (check(VecInitDrawing(&copy))) check(VecCopyDrawing(&copy, &d, 0));
  }
  // Disarmed before the cleanup, so that a pending failure cannot reach into the frees or the next
  // round.
  KernelFailAllocationAfter(0);
  VecFreeDrawing(&copy);
  VecFreeDrawing(&d);
  return ok;
}

TEST(VectorDrawing, EveryAllocationFailureReportsMinusOneAndLeaksNothing) {
  const long liveBefore = KernelLiveBlocks();
  long n = 1;
  // Moves the failing allocation one further each round, until a round needs fewer than `n` and
  // succeeds. Leaks are checked after each failed round, and after the successful one below. The
  // limit of 500 keeps the loop finite.
  for (; n < 500 && !BuildAndCopy(n); ++n) ASSERT_EQ(KernelLiveBlocks(), liveBefore) << n;
  EXPECT_LT(n, 500);
  EXPECT_EQ(KernelLiveBlocks(), liveBefore);
}

}  // namespace

namespace {

TEST(DrawingDump, LinesNameKindPointsAndAttributes) {
  ScopedDrawing d;
  auto line = MakeLine(0);
  // One whole and one fractional coordinate, to fix how the dump prints both: 100 without
  // decimals, 50.5 with one.
  line.end = Pt(100, 50.5);
  VecAddObject(&d, 0, kKindLine, &line, nullptr);
  auto text = MakeText(u"H\u00e9", 10, 20, -45, u"Courier New");
  text.flags = kTextPcl;
  text.font.logFont.lfEscapement = 900;
  VecAddObject(&d, 0, kKindText, &text, nullptr);
  auto rect = Prepared<RectangleObject>(kKindRectangle);
  rect.pen = Pen(kPenNull);
  rect.brush = Brush(kBrushHatched, 0x0000FF, kHatchCross);
  VecAddObject(&d, 0, kKindRectangle, &rect, nullptr);
  // Pins the dump's exact format, with one line per object in drawing order. The accented letter
  // is expected as its two UTF-8 bytes.
  EXPECT_EQ(DumpLines(&d),
            "line (0,0) (100,50.5) pen=solid/1/000000\n"
            "text (10,20) \"H\xC3\xA9\" h=-45 flags=4 font=Courier New/-45/400 esc=900 "
            "pen=solid/1/000000 brush=solid/000000\n"
            "rectangle (0,0) (0,0) pen=null/1/000000 brush=hatched/0000FF/h4\n");
}

}  // namespace

namespace {

// A raster's pixels move into the drawing instead of being copied, and move
// again to a second instance on top; nothing leaks and nothing is freed twice
// (the sanitizer build sees both), and a 256-entry palette is still copied.
TEST(ObjectModel, RasterPixelsMoveIn) {
  const int64_t liveBefore = KernelLiveBlocks();
  {
    ScopedDrawing d;
    auto raster = Prepared<RasterObject>(kKindRaster);
    raster.opposite = Pt(16, 2);
    KernelCreateBitmap(&raster.bitmap, kBitmapRecordSize, 1, 16, 2, 1, 0, nullptr, 1, 0, 0);
    raster.bitmap.data[0] = 0xA5;
    VecObjectRef first{}, second{};
    // On success the drawing owns the pixels and the caller's data pointer is null.
    ASSERT_EQ(VecAddRasterMovingBits(&d.drawing, 0, &raster, &first), 1);
    // Packed record fields are compared as copies.
    const uint8_t* left = raster.bitmap.data;
    EXPECT_EQ(left, nullptr);
    // Freeing the emptied record must not touch the moved pixels; the 0xA5 read back further down
    // depends on it.
    KernelFreeBitmap(&raster.bitmap);
    // The first instance stays in the drawing and can still be fetched, but its pixels now belong
    // to the second.
    ASSERT_EQ(VecAddRasterAgain(&d.drawing, &first, &second), 1);
    auto fetched = Prepared<RasterObject>(kKindRaster);
    ASSERT_EQ(VecGetObject(&d.drawing, &first, kKindRaster, &fetched), 1);
    const uint8_t* kept = fetched.bitmap.data;
    EXPECT_EQ(kept, nullptr);  // the first instance kept no pixels
    // Released before `fetched` is reused, since the next get overwrites its pointers.
    VecFreeObjectData(kKindRaster, &fetched);
    ASSERT_EQ(VecGetObject(&d.drawing, &second, kKindRaster, &fetched), 1);
    const uint8_t* moved = fetched.bitmap.data;
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved[0], 0xA5);
    VecFreeObjectData(kKindRaster, &fetched);
    ASSERT_EQ(VecDeleteObject(&d.drawing, &first, 0), 1);
    ASSERT_EQ(VecAddRasterAgain(&d.drawing, &first, nullptr), kVecNotFound);
    const auto line = Prepared<LineObject>(kKindLine);
    // `first` is reused for a line, so the reference is valid again but names something that is
    // not a raster. That is a bad argument, unlike the deleted object above.
    ASSERT_EQ(VecAddObject(&d.drawing, 0, kKindLine, &line, &first), 1);
    EXPECT_EQ(VecAddRasterAgain(&d.drawing, &first, nullptr), kVecBadArgument);

    auto grey = Prepared<RasterObject>(kKindRaster);
    grey.opposite = Pt(4, 4);
    KernelCreateBitmap(&grey.bitmap, kBitmapRecordSize, 8, 4, 4, 1, 0, nullptr, 1, 0, 0);
    ASSERT_EQ(VecAddRasterMovingBits(&d.drawing, 0, &grey, nullptr), 1);
    const uint8_t* copied = grey.bitmap.data;
    EXPECT_NE(copied, nullptr);  // copied with its palette
    // Here the caller still owns the pixels and has to free them, or the final count would be off.
    KernelFreeBitmap(&grey.bitmap);
  }
  EXPECT_EQ(KernelLiveBlocks(), liveBefore);
}

}  // namespace
