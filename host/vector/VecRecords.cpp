// Object records by kind: sizes, where their pen and brush sit, and deep
// copies of what they point to.
#include <cstring>

#include "host/vector/VecInternal.h"

namespace {

// Longest point array or text accepted in one object; keeps size arithmetic
// far from overflow.
constexpr int32_t kMaxCount = 1 << 26;

template <typename T>
bool CopyArray(const T* source, int32_t count, T** out) {
  *out = nullptr;
  if (count <= 0 || !source) return true;
  *out = static_cast<T*>(KernelAlloc(sizeof(T) * static_cast<size_t>(count)));
  if (!*out) return false;
  std::memcpy(*out, source, sizeof(T) * static_cast<size_t>(count));
  return true;
}

// Point array (and optional type bytes) of the kinds that have one.
bool PointsOf(int kind, void* record, PointRecord*** points, int32_t** count, uint8_t*** types) {
  *types = nullptr;
  switch (kind) {
    case kKindPolyline:
    case kKindPolyBezier: {
      auto* o = static_cast<PolylineObject*>(record);
      *points = &o->points;
      *count = &o->count;
      return true;
    }
    case kKindPolygon: {
      auto* o = static_cast<PolygonObject*>(record);
      *points = &o->points;
      *count = &o->count;
      return true;
    }
    case kKindClosedCurve:
    case kKindOpenCurve: {
      auto* o = static_cast<CurveObject*>(record);
      *points = &o->points;
      *count = &o->count;
      return true;
    }
    case kKindCompoundPath: {
      auto* o = static_cast<CompoundPathObject*>(record);
      *points = &o->points;
      *count = &o->count;
      *types = &o->types;
      return true;
    }
    case kKindPath: {
      auto* o = static_cast<PathObject*>(record);
      *points = &o->points;
      *count = &o->count;
      *types = &o->types;
      return true;
    }
  }
  return false;
}

}  // namespace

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
  int size = static_cast<const ObjectHeader*>(record)->size;
  if (size < static_cast<int>(sizeof(ObjectHeader))) size = sizeof(ObjectHeader);
  return size > kVecMaxOpaqueRecord ? kVecMaxOpaqueRecord : size;
}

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

const PenRecord* VecPenOf(int kind, const void* record) {
  return VecPenOf(kind, const_cast<void*>(record));
}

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

size_t VecTextLength(const char16_t* text) {
  size_t n = 0;
  if (text)
    while (text[n] && n < static_cast<size_t>(kMaxCount)) ++n;
  return n;
}

int VecDeepCopyRecord(int kind, const void* source, void* destination, int recordSize) {
  std::memcpy(destination, source, recordSize);
  PointRecord** points;
  int32_t* count;
  uint8_t** types;
  if (PointsOf(kind, destination, &points, &count, &types)) {
    const PointRecord* sourcePoints = *points;
    const uint8_t* sourceTypes = types ? *types : nullptr;
    *points = nullptr;
    if (types) *types = nullptr;
    if (*count < 0 || *count > kMaxCount || (*count > 0 && !sourcePoints)) return kVecBadArgument;
    if (!CopyArray(sourcePoints, *count, points)) return kVecNoMemory;
    if (types && !CopyArray(sourceTypes, *count, types)) {
      KernelFree(*points);
      *points = nullptr;
      return kVecNoMemory;
    }
    return kVecOk;
  }
  if (kind == kKindText) {
    auto* text = static_cast<TextObject*>(destination);
    const char16_t* sourceText = text->text;
    text->text = nullptr;
    if (!sourceText) return kVecOk;
    const size_t length = VecTextLength(sourceText);
    text->text = static_cast<char16_t*>(KernelAlloc((length + 1) * sizeof(char16_t)));
    if (!text->text) return kVecNoMemory;
    std::memcpy(text->text, sourceText, length * sizeof(char16_t));
    text->text[length] = 0;
    return kVecOk;
  }
  if (kind == kKindRaster) {
    auto* raster = static_cast<RasterObject*>(destination);
    const BitmapRecord& from = static_cast<const RasterObject*>(source)->bitmap;
    raster->bitmap.data = nullptr;
    raster->bitmap.bigPalette = nullptr;
    raster->bitmap.deviceContext = nullptr;
    if (!from.data) return kVecOk;
    if (from.imageSize <= 0) return kVecBadArgument;
    return KernelCopyBitmap(&raster->bitmap, &from) == 1 ? kVecOk : kVecNoMemory;
  }
  return kVecOk;
}

void VecReleaseRecordData(int kind, void* record) {
  if (!record) return;
  PointRecord** points;
  int32_t* count;
  uint8_t** types;
  if (PointsOf(kind, record, &points, &count, &types)) {
    KernelFree(*points);
    *points = nullptr;
    if (types) {
      KernelFree(*types);
      *types = nullptr;
    }
  } else if (kind == kKindText) {
    auto* text = static_cast<TextObject*>(record);
    KernelFree(text->text);
    text->text = nullptr;
  } else if (kind == kKindRaster) {
    auto* raster = static_cast<RasterObject*>(record);
    KernelFreeBitmap(&raster->bitmap);
    raster->bitmap.deviceContext = nullptr;
  }
}
