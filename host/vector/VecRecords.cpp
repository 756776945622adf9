// Object records by kind: sizes, where their pen and brush sit, and deep
// copies of what they point to.
#include <cstddef>
#include <cstring>

#include "host/vector/VecInternal.h"

namespace {

// Longest point array or text accepted in one object; keeps size arithmetic
// far from overflow.
constexpr int32_t kMaxCount = 1 << 26;

// False means lack of memory and nothing else. An empty or missing array succeeds with a null
// result, so callers can tell "nothing to copy" from a failure.
template <typename T>
bool CopyArray(const T* source, int32_t count, T** out) {
  *out = nullptr;
  if (count <= 0 || !source) return true;
  *out = static_cast<T*>(KernelAlloc(sizeof(T) * static_cast<size_t>(count)));
  if (!*out) return false;
  std::memcpy(*out, source, sizeof(T) * static_cast<size_t>(count));
  return true;
}

// Where the point array, its count and the type bytes of a kind sit. The
// records are packed, so these fields are read and written by memcpy.
struct PointFields {
  // Offsets in bytes from the start of the record. Zero can stand for "none" because a record
  // starts with its header, so no type array sits there.
  size_t points, count, types;  // types 0: none
};

// VecDeepCopyRecord and VecReleaseRecordData both rely on this table. A kind with a point array
// that is missing here would be copied with the source's pointer still in it, and its array would
// not be released.
bool PointsOf(int kind, PointFields* f) {
  switch (kind) {
    case kKindPolyline:
    case kKindPolyBezier:
      *f = {offsetof(PolylineObject, points), offsetof(PolylineObject, count), 0};
      return true;
    case kKindPolygon:
      *f = {offsetof(PolygonObject, points), offsetof(PolygonObject, count), 0};
      return true;
    case kKindClosedCurve:
    case kKindOpenCurve:
      *f = {offsetof(CurveObject, points), offsetof(CurveObject, count), 0};
      return true;
    case kKindCompoundPath:
      *f = {offsetof(CompoundPathObject, points), offsetof(CompoundPathObject, count),
            offsetof(CompoundPathObject, types)};
      return true;
    case kKindPath:
      *f = {offsetof(PathObject, points), offsetof(PathObject, count),
            offsetof(PathObject, types)};
      return true;
  }
  return false;
}

template <typename T>
T Get(const void* record, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof(T));
  return value;
}

// The size of T decides how many bytes are written, so it has to match the field. Callers that
// store nullptr name the pointer type, or T would become the type of nullptr itself.
template <typename T>
void Put(void* record, size_t offset, T value) {
  std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof(T));
}

}  // namespace

// For the kinds listed the struct alone gives the size, and the record may be null. Other positive
// kinds are opaque and are measured by the size in their own header.
int VecRecordSize(int kind, const void* record) {
  switch (kind) {
    case kKindVertex: return sizeof(VertexObject);
    case kKindLine: return sizeof(LineObject);
    case kKindRectangle: return sizeof(RectangleObject);
    case kKindPolyline:
    case kKindPolyBezier: return sizeof(PolylineObject);
    case kKindPolygon: return sizeof(PolygonObject);
    case kKindEllipse: return sizeof(EllipseObject);
    case kKindCircle: return sizeof(CircleObject);
    case kKindArc: return sizeof(ArcObject);
    case kKindCompoundPath: return sizeof(CompoundPathObject);
    case kKindPie:
    case kKindChord: return sizeof(PieObject);
    case kKindPath: return sizeof(PathObject);
    case kKindText: return sizeof(TextObject);
    case kKindRaster: return sizeof(RasterObject);
    case kKindClosedCurve:
    case kKindOpenCurve: return sizeof(CurveObject);
  }
  if (kind <= 0 || !record) return 0;
  // The header's size is taken only within bounds: a size of 0 becomes the size of the header, so
  // that a copy still holds a whole one, and a huge size is cut to kVecMaxOpaqueRecord.
  int size = static_cast<const ObjectHeader*>(record)->size;
  if (size < static_cast<int>(sizeof(ObjectHeader))) size = sizeof(ObjectHeader);
  return size > kVecMaxOpaqueRecord ? kVecMaxOpaqueRecord : size;
}

// The result points into the record, so writing through it changes the object, and it is valid
// only as long as the record is. Rasters and unknown kinds give null.
PenRecord* VecPenOf(int kind, void* record) {
  auto* bytes = static_cast<uint8_t*>(record);
  switch (kind) {
    case kKindVertex: return &reinterpret_cast<VertexObject*>(bytes)->pen;
    case kKindLine: return &reinterpret_cast<LineObject*>(bytes)->pen;
    case kKindRectangle: return &reinterpret_cast<RectangleObject*>(bytes)->pen;
    case kKindPolyline:
    case kKindPolyBezier: return &reinterpret_cast<PolylineObject*>(bytes)->pen;
    case kKindPolygon: return &reinterpret_cast<PolygonObject*>(bytes)->pen;
    case kKindEllipse: return &reinterpret_cast<EllipseObject*>(bytes)->pen;
    case kKindCircle: return &reinterpret_cast<CircleObject*>(bytes)->pen;
    case kKindArc: return &reinterpret_cast<ArcObject*>(bytes)->pen;
    case kKindCompoundPath: return &reinterpret_cast<CompoundPathObject*>(bytes)->pen;
    case kKindPie:
    case kKindChord: return &reinterpret_cast<PieObject*>(bytes)->pen;
    case kKindPath: return &reinterpret_cast<PathObject*>(bytes)->pen;
    case kKindText: return &reinterpret_cast<TextObject*>(bytes)->pen;
    case kKindClosedCurve:
    case kKindOpenCurve: return &reinterpret_cast<CurveObject*>(bytes)->pen;
  }
  return nullptr;
}

// Casting const away is sound here because the other overload only works out an address and writes
// nothing.
const PenRecord* VecPenOf(int kind, const void* record) {
  return VecPenOf(kind, const_cast<void*>(record));
}

// Fewer kinds have a brush than a pen: vertices, lines, polylines, poly-Beziers and arcs give null
// here, while open curves do have one. Callers that take any kind must check for null.
BrushRecord* VecBrushOf(int kind, void* record) {
  auto* bytes = static_cast<uint8_t*>(record);
  switch (kind) {
    case kKindRectangle: return &reinterpret_cast<RectangleObject*>(bytes)->brush;
    case kKindPolygon: return &reinterpret_cast<PolygonObject*>(bytes)->brush;
    case kKindEllipse: return &reinterpret_cast<EllipseObject*>(bytes)->brush;
    case kKindCircle: return &reinterpret_cast<CircleObject*>(bytes)->brush;
    case kKindCompoundPath: return &reinterpret_cast<CompoundPathObject*>(bytes)->brush;
    case kKindPie:
    case kKindChord: return &reinterpret_cast<PieObject*>(bytes)->brush;
    case kKindPath: return &reinterpret_cast<PathObject*>(bytes)->brush;
    case kKindText: return &reinterpret_cast<TextObject*>(bytes)->brush;
    case kKindClosedCurve:
    case kKindOpenCurve: return &reinterpret_cast<CurveObject*>(bytes)->brush;
  }
  return nullptr;
}

const BrushRecord* VecBrushOf(int kind, const void* record) {
  return VecBrushOf(kind, const_cast<void*>(record));
}

// Length in 16-bit units without the terminator; null counts as empty. Counting stops at kMaxCount
// (67,108,864), so a longer text is cut there by the deep copy rather than refused.
size_t VecTextLength(const char16_t* text) {
  size_t n = 0;
  if (text)
    while (text[n] && n < static_cast<size_t>(kMaxCount)) ++n;
  return n;
}

// Copies the record flat, then gives the destination its own arrays, text or pixels. The
// destination must have room for recordSize bytes, and recordSize must cover the struct of the
// kind.
int VecDeepCopyRecord(int kind, const void* source, void* destination, int recordSize) {
  std::memcpy(destination, source, recordSize);
  PointFields f;
  if (PointsOf(kind, &f)) {
    const auto* sourcePoints = Get<const PointRecord*>(source, f.points);
    const auto* sourceTypes = f.types ? Get<const uint8_t*>(source, f.types) : nullptr;
    const int32_t count = Get<int32_t>(source, f.count);
    // The flat copy brought the source's pointers along. They are cleared before the first return
    // below, or releasing both records after a refusal would free the same arrays twice.
    Put<PointRecord*>(destination, f.points, nullptr);
    if (f.types) Put<uint8_t*>(destination, f.types, nullptr);
    if (count < 0 || count > kMaxCount || (count > 0 && !sourcePoints)) return kVecBadArgument;
    PointRecord* points;
    if (!CopyArray(sourcePoints, count, &points)) return kVecNoMemory;
    uint8_t* types = nullptr;
    // Missing types are no failure: the copy then has null types, just as the source has.
    if (f.types && !CopyArray(sourceTypes, count, &types)) {
      // The points are not stored in the destination yet, so nobody else would release them.
      KernelFree(points);
      return kVecNoMemory;
    }
    Put(destination, f.points, points);
    if (f.types) Put(destination, f.types, types);
    return kVecOk;
  }
  if (kind == kKindText) {
    auto* text = static_cast<TextObject*>(destination);
    // After the flat copy this is still the source's text. It is remembered here and taken out of
    // the destination before anything can fail.
    const char16_t* sourceText = text->text;
    text->text = nullptr;
    if (!sourceText) return kVecOk;
    const size_t length = VecTextLength(sourceText);
    // One unit more for the terminator: a text of two units takes three, or six bytes. The
    // terminator is written separately because the text may have been cut at the limit.
    text->text = static_cast<char16_t*>(KernelAlloc((length + 1) * sizeof(char16_t)));
    if (!text->text) return kVecNoMemory;
    std::memcpy(text->text, sourceText, length * sizeof(char16_t));
    text->text[length] = 0;
    return kVecOk;
  }
  if (kind == kKindRaster) {
    auto* raster = static_cast<RasterObject*>(destination);
    const BitmapRecord& from = static_cast<const RasterObject*>(source)->bitmap;
    // The copy must not share pixels, palette or device context with the source. The originals
    // stay reachable through `from`, which refers to the source record.
    raster->bitmap.data = nullptr;
    raster->bitmap.bigPalette = nullptr;
    raster->bitmap.deviceContext = nullptr;
    // A raster without pixels is accepted and keeps its other fields; one with pixels but no
    // positive image size is refused, since the amount to copy is unknown.
    if (!from.data) return kVecOk;
    if (from.imageSize <= 0) return kVecBadArgument;
    return KernelCopyBitmap(&raster->bitmap, &from) == 1 ? kVecOk : kVecNoMemory;
  }
  return kVecOk;
}

// Frees what the record points to, not the record itself, which its owner frees afterwards, as
// Replace does in VecRotate.cpp. Counts are left as they were, so the points must not be walked
// after this.
void VecReleaseRecordData(int kind, void* record) {
  if (!record) return;
  PointFields f;
  if (PointsOf(kind, &f)) {
    KernelFree(Get<PointRecord*>(record, f.points));
    Put<PointRecord*>(record, f.points, nullptr);
    if (f.types) {
      KernelFree(Get<uint8_t*>(record, f.types));
      Put<uint8_t*>(record, f.types, nullptr);
    }
  } else if (kind == kKindText) {
    auto* text = static_cast<TextObject*>(record);
    KernelFree(text->text);
    text->text = nullptr;
  } else if (kind == kKindRaster) {
    auto* raster = static_cast<RasterObject*>(record);
    KernelFreeBitmap(&raster->bitmap);
    // The device context is only forgotten here, not freed.
    raster->bitmap.deviceContext = nullptr;
  }
}
