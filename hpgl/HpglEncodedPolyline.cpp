// PE: the encoded polyline.
//
// Each coordinate is a base-64 number (base 32 after "7"), least significant
// digit first, the sign in its lowest bit; continuation digits come before one
// final digit. Flags: "<" the next pair is a pen-up move, "=" the next pair is
// absolute, ":" a pen number and ">" a fraction size (both read and ignored).
#include <cmath>
#include <cstring>

#include "host/kernel/Kernel.h"
#include "host/kernel/Numbers.h"
#include "hpgl/HpglInternal.h"
#include "pcl/PclInterpreter.h"

namespace {

struct EncodedDigits {
  int32_t base;
  int32_t continuationFirst, continuationLast;
  int32_t finalFirst, finalLast;
};

constexpr EncodedDigits kEightBit{64, 63, 126, 191, 254};
constexpr EncodedDigits kSevenBit{32, 63, 94, 95, 126};

// The growing point list of one PE; the points live in the shared buffer.
struct EncodedPath {
  uint8_t* types = nullptr;
  int32_t typeCapacity = 0;
  int32_t count = 0;
};

// Room for two more points and types. The buffers grow geometrically so a
// long PE costs linear time; a failed growth leaves that buffer as it was.
int ReserveSegment(PclInterpreter* state, EncodedPath* path) {
  HpglState& hpgl = state->hpgl;
  const int64_t needed = static_cast<int64_t>(path->count) + 2;
  if (needed > INT32_MAX / 2) return kNoMemory;
  if (hpgl.pointCapacity < needed) {
    int32_t capacity = static_cast<int32_t>(needed < 64 ? 64 : needed * 2);
    auto* grown = static_cast<PointRecord*>(
        KernelRealloc(hpgl.pointBuffer, static_cast<size_t>(capacity) * sizeof(PointRecord)));
    if (!grown) return kNoMemory;
    hpgl.pointBuffer = grown;
    hpgl.pointCapacity = capacity;
  }
  if (path->typeCapacity < needed) {
    int32_t capacity = static_cast<int32_t>(needed < 64 ? 64 : needed * 2);
    auto* grown = static_cast<uint8_t*>(KernelRealloc(path->types, static_cast<size_t>(capacity)));
    if (!grown) return kNoMemory;
    path->types = grown;
    path->typeCapacity = capacity;
  }
  return 1;
}

bool SameXY(const PointRecord& a, const PointRecord& b) { return a.x == b.x && a.y == b.y; }

// A drawn segment from the current position: stores its start (joined to the
// previous segment when that ended here) and its end.
int AddSegment(PclInterpreter* state, EncodedPath* path, const PointRecord& end) {
  int result = ReserveSegment(state, path);
  if (result != 1) return result;
  HpglState& hpgl = state->hpgl;
  PointRecord* points = hpgl.pointBuffer;
  const int32_t i = path->count;
  points[i] = HpglPoint(hpgl.penPosition.x, hpgl.penPosition.y);
  path->types[i] = i > 0 && SameXY(points[i - 1], hpgl.penPosition) ? kPathLineTo : kPathMoveTo;
  points[i + 1] = end;
  path->types[i + 1] = kPathLineTo;
  hpgl.penPosition = end;
  path->count += 2;
  return 1;
}

// Three or more points: one path, pen and hollow brush in the pen-table colour.
int EmitEncodedPath(PclInterpreter* state, EncodedPath* path) {
  HpglState& hpgl = state->hpgl;
  PathObject record;
  int result = PrepareHpglRecord(&record, sizeof record, kKindPath);
  if (result < 1) return result;
  const int32_t count = path->count;
  path->types[0] = kPathMoveTo;
  if (SameXY(hpgl.pointBuffer[count - 1], hpgl.pointBuffer[0]))
    path->types[count - 1] |= kPathCloseFigure;
  bool wanted = false;
  result = BeginHpglObject(state, &wanted);
  if (result == 1 && wanted) {
    record.header.headerField = kHeaderEncodedPolyline;
    record.points = hpgl.pointBuffer;
    record.count = count;
    record.types = path->types;
    const uint32_t colour = SelectedPenTableColor(state);
    record.pen.size = sizeof(PenRecord);
    record.pen.color = colour;
    record.brush.size = sizeof(BrushRecord);
    record.brush.style = kBrushHollow;
    record.brush.color = colour;
    result = TransformHpglPoints(state, hpgl.pointBuffer, count);
    if (result == 1) result = AddHpglObject(state, kKindPath, &record);
  }
  KernelFree(hpgl.pointBuffer);
  hpgl.pointBuffer = nullptr;
  hpgl.pointCapacity = 0;
  return result;
}

// In polygon mode the path's segments go to the polygon buffer, joining
// the figure where they meet it.
int AddEncodedPathToPolygon(PclInterpreter* state, const EncodedPath* path) {
  for (int32_t i = 0; i + 1 < path->count; i += 2) {
    const int result = AddPolygonPoints(state, state->hpgl.pointBuffer + i, 2, kPathLineTo, false);
    if (result != 1) return result;
  }
  return 1;
}

}  // namespace

// Returns 1 with the value and the characters used, or 0 (invalid, value 0)
// with `used` set to where the decoding stopped. Sums wrap as 32-bit
// integers and powers beyond 32 bits clamp: long hostile numbers give
// defined values.
int32_t DecodeEncodedNumber(const uint8_t* chars, int sevenBit, int32_t* value, int32_t* used) {
  const EncodedDigits& d = sevenBit ? kSevenBit : kEightBit;
  uint32_t sum = 0;
  int32_t i = 0;
  *value = 0;
  for (;; ++i) {
    const int32_t c = chars[i];
    const bool final = c >= d.finalFirst && c <= d.finalLast;
    if (!final && (c < d.continuationFirst || c > d.continuationLast)) {
      *used = i;
      return 0;
    }
    const int64_t digit = final ? c - d.finalFirst : c - d.continuationFirst;
    const int64_t power = ToInt32(std::pow(static_cast<double>(d.base), i));
    sum += static_cast<uint32_t>(digit * power);
    if (final) break;
  }
  *used = i + 1;
  const int64_t total = static_cast<int32_t>(sum);
  *value = static_cast<int32_t>((total & 1) ? -(total - 1) / 2 : total / 2);
  return 1;
}

int HandlePE(PclInterpreter* state, const HpglInstruction* ins) {
  HpglState& hpgl = state->hpgl;
  EncodedPath path;
  path.types = static_cast<uint8_t*>(KernelAlloc(1));
  if (!path.types) return kNoMemory;
  path.typeCapacity = 1;
  const auto* chars = reinterpret_cast<const uint8_t*>(ins->text);
  bool sevenBit = false, penUpNext = false, absoluteNext = false;
  int result = 1;
  int32_t at = 0;
  while (result == 1 && chars[at] != ';' && chars[at] != 0) {
    int32_t used = 0, x = 0, y = 0;
    switch (chars[at] & 0x7F) {
      case '7':
        ++at;
        sevenBit = true;
        continue;
      case ':':
      case '>':
        ++at;
        if (DecodeEncodedNumber(chars + at, sevenBit, &x, &used)) at += used;
        continue;
      case '<':
        ++at;
        penUpNext = true;
        continue;
      case '=':
        ++at;
        absoluteNext = true;
        continue;
      default:
        break;
    }
    // An invalid number is skipped one character at a time, and every start
    // inside the digits read up to the invalid character fails at that same
    // character; jumping there gives the same result in linear time.
    if (!DecodeEncodedNumber(chars + at, sevenBit, &x, &used)) {
      at += used > 0 ? used : 1;
      continue;
    }
    int32_t yUsed = 0;
    if (!DecodeEncodedNumber(chars + at + used, sevenBit, &y, &yUsed)) {
      at += used + yUsed;
      continue;
    }
    at += used + yUsed;
    PointRecord target = HpglPoint(x, y);
    if (!absoluteNext) {
      target.x += hpgl.penPosition.x;
      target.y += hpgl.penPosition.y;
    }
    absoluteNext = false;
    if (penUpNext) {
      penUpNext = false;
      hpgl.penPosition = target;
      continue;
    }
    result = AddSegment(state, &path, target);
  }
  if (result == 1) {
    if (path.count > 2 && InPolygonMode(state))
      result = AddEncodedPathToPolygon(state, &path);
    else if (path.count > 2)
      result = EmitEncodedPath(state, &path);
    else if (path.count == 2)
      result = EmitHpglPolyline(state, 2);
  }
  KernelFree(path.types);
  return result;
}
