// Outlines into Cairo paths for fills and strokes. Points closer than a
// small fraction of a device pixel to the point kept before them are left
// out, and strokes are made in pieces of bounded size: Cairo's antialiasing
// scan converter pays for every crossing of two edges, so one long path that
// crosses itself again and again in a small area costs the square of its
// length, while pieces keep the cost linear.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/vector/VecPaint.h"

namespace {

// Points this close (device pixels) to the previous kept point are dropped:
// below Cairo's own curve tolerance (0.1), so the picture does not change.
constexpr double kThin = 1.0 / 32;
// Points a stroked piece may hold before it is stroked and a new one begun.
constexpr int32_t kPiecePoints = 8192;
// Or as many crossings of its lines as are likely for lines of its length
// in its box (L^2 / (pi A) for lines strewn at random), once it holds
// kMinPiecePoints: a long path crossing itself in a small area is cut short,
// paths of normal density are not.
constexpr double kPieceCrossings = 4096;
constexpr int32_t kMinPiecePoints = 64;
constexpr double kPi = 3.14159265358979323846;
// A fill with more points than this, packed more than kDensePoints to a device
// pixel of its box, is painted without antialiasing (see VecAddFillOutline).
constexpr int32_t kDenseFillPoints = 8192;
constexpr double kDensePoints = 4;
// A pen's own dashes are, on average, at least this many device pixels
// apart, and a stroked piece holds at most this many repeats: finer dashes
// are grey to the eye, and each costs Cairo as much as a line.
constexpr double kMinDashSpacing = 2;
constexpr double kMaxDashRepeats = 1 << 18;
// Dashes an adaptive pattern lays along one line, at most.
constexpr int kMaxAdaptiveDashes = 4096;

struct Point {
  double x, y;
};

double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A line (one point) or a Bezier (three) ending a piece of a figure.
struct Segment {
  int count;
  Point p[3];
};

// Chords of a Bezier from `a`: of at most about two device pixels, and at
// least eight (a loop that ends where it starts); at most kMaxChords.
constexpr int kMaxChords = 256;
int ChordCount(Point a, const Segment& s, double scale) {
  const double hull = (Distance(a, s.p[0]) + Distance(s.p[0], s.p[1]) + Distance(s.p[1], s.p[2])) * scale;
  return static_cast<int>(std::fmin(kMaxChords, std::fmax(8, std::ceil(hull / 2))));
}

Point BezierPoint(Point a, const Segment& s, double t) {
  const double u = 1 - t;
  const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  return Point{w0 * a.x + w1 * s.p[0].x + w2 * s.p[1].x + w3 * s.p[2].x,
               w0 * a.y + w1 * s.p[0].y + w2 * s.p[1].y + w3 * s.p[2].y};
}

// Device length of a line or Bezier from `a` (a Bezier along its chords).
double SegmentLength(Point a, const Segment& s, double scale) {
  if (s.count == 1) return Distance(a, s.p[0]) * scale;
  const int steps = ChordCount(a, s, scale);
  double length = 0;
  Point prev = a;
  for (int k = 1; k <= steps; ++k) {
    const Point q = BezierPoint(a, s, static_cast<double>(k) / steps);
    length += Distance(prev, q);
    prev = q;
  }
  return length * scale;
}

bool SamePen(const PenRecord& a, const PenRecord& b) {
  return a.style == b.style && a.width == b.width && a.color == b.color &&
         std::memcmp(&a.cap, &b.cap, offsetof(PenRecord, unused) - offsetof(PenRecord, cap)) == 0;
}

int OwnDashCount(const PenRecord& pen) {
  return std::min<int>(pen.dashCount & ~kDashAdaptive, kMaxPenDashes);
}

// The pen's own pattern length in drawing units; 0 when it has none (or
// one of no length, which strokes solid).
double OwnDashPeriod(const PenRecord& pen) {
  double sum = 0;
  for (int i = 0; i < OwnDashCount(pen); ++i) sum += pen.dashes[i];
  const double period = sum * pen.dashUnit;
  return std::isfinite(period) && period > 0 ? period : 0;
}

bool Adaptive(const PenRecord& pen) {
  return (pen.dashCount & kDashAdaptive) && OwnDashPeriod(pen) > 0;
}

// Whether Cairo dashes the pen's lines (adaptive patterns are laid out here).
bool Dashed(const PenRecord& pen) {
  if (OwnDashPeriod(pen) > 0) return !Adaptive(pen);
  return pen.style != kPenSolid && pen.style != kPenNull;
}

// The device length of the pen's own pattern, held within the bounds above
// for a piece of `pieceLength` device units.
double DevicePeriod(const VecPainter* p, const PenRecord& pen, double pieceLength) {
  const double dashes = std::ceil(OwnDashCount(pen) / 2.0);
  return std::fmax(std::fmax(OwnDashPeriod(pen) * p->scale, dashes * kMinDashSpacing),
                   pieceLength / kMaxDashRepeats);
}

cairo_line_cap_t CapOf(const PenRecord& pen) {
  switch (pen.cap) {
    case kCapSquare: return CAIRO_LINE_CAP_SQUARE;
    case kCapRound: return CAIRO_LINE_CAP_ROUND;
    default: return CAIRO_LINE_CAP_BUTT;
  }
}

cairo_line_join_t JoinOf(const PenRecord& pen) {
  switch (pen.join) {
    case kJoinBevel: return CAIRO_LINE_JOIN_BEVEL;
    case kJoinRound: return CAIRO_LINE_JOIN_ROUND;
    default: return CAIRO_LINE_JOIN_MITER;
  }
}

// The pen's own dash lengths for a pattern of `period` device units. A dash
// of no length (a dot) is one device pixel long, taken from the gap after it.
int DeviceDashes(const PenRecord& pen, double period, double dashes[kMaxPenDashes]) {
  const int count = OwnDashCount(pen);
  const double unit = period / (OwnDashPeriod(pen) / pen.dashUnit);
  for (int i = 0; i < count; ++i) dashes[i] = pen.dashes[i] * unit;
  for (int i = 0; i + 1 < count; i += 2) {
    const double grow = std::fmin(std::fmax(0, 1 - dashes[i]), dashes[i + 1]);
    dashes[i] += grow;
    dashes[i + 1] -= grow;
  }
  return count;
}

// Dash lengths in multiples of the pen's unit, from `phase` along the pattern.
void SetDash(cairo_t* cr, int style, double unit, double phase) {
  static const double kDash[] = {6, 2};
  static const double kDot[] = {1, 1};
  static const double kDashDot[] = {6, 2, 1, 2};
  static const double kDashDotDot[] = {6, 2, 1, 2, 1, 2};
  const double* pattern = nullptr;
  int count = 0;
  switch (style) {
    case kPenDash: pattern = kDash; count = 2; break;
    case kPenDot: pattern = kDot; count = 2; break;
    case kPenDashDot: pattern = kDashDot; count = 4; break;
    case kPenDashDotDot: pattern = kDashDotDot; count = 6; break;
  }
  double dashes[6];
  for (int i = 0; i < count; ++i) dashes[i] = pattern[i] * unit;
  cairo_set_dash(cr, dashes, count, count ? phase : 0);
}

void ResetPiece(VecPainter* p) {
  p->pendingPoints = 0;
  p->dashPhase = 0;
  p->pieceLength = 0;
  p->pieceBox[0] = p->pieceBox[1] = HUGE_VAL;
  p->pieceBox[2] = p->pieceBox[3] = -HUGE_VAL;
}

void BeginStrokes(VecPainter* p, const PenRecord& pen) {
  if (!p->strokesPending) {
    cairo_new_path(p->cr);
    ResetPiece(p);
  }
  p->strokesPending = true;
  p->pendingPen = pen;
}

// Strokes the piece so far and begins the next.
void NextPiece(VecPainter* p) {
  VecFlushStrokes(p);
  BeginStrokes(p, p->pendingPen);
}

// Walks the painter's outline, thinned, into Cairo's path (when `emit`).
// For a stroke it strokes the piece so far whenever it is full and starts
// the next with the last segment again, so that the join after it is drawn,
// its dashes in step. Decisions are taken on drawing points, so that every
// band of a page cuts its pieces alike.
struct Walk {
  VecPainter* p;
  bool emit;
  bool stroke;
  Point at{};        // the current point
  bool hasAt = false;
  Point start{};     // where the figure began
  double length = 0; // along the figure to `at`, device units
  Segment first{}, last{};
  Point lastFrom{};
  double lastFromLength = 0;
  bool hasFirst = false, hasLast = false;
  bool split = false;  // the figure began in an earlier piece
  int32_t points = 0;
  double box[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};  // a fill's, drawing units

  double DeviceDistance(Point a, Point b) const { return Distance(a, b) * p->scale; }

  // DeviceDistance(a, b) < kThin, without the square root for points a
  // coordinate's difference alone keeps apart (hypot is never below either).
  bool Near(Point a, Point b) const {
    if (std::fmax(std::fabs(a.x - b.x), std::fabs(a.y - b.y)) * p->scale >= kThin) return false;
    return DeviceDistance(a, b) < kThin;
  }

  void Extend(Point q) {
    double* b = stroke ? p->pieceBox : box;
    b[0] = std::fmin(b[0], q.x);
    b[1] = std::fmin(b[1], q.y);
    b[2] = std::fmax(b[2], q.x);
    b[3] = std::fmax(b[3], q.y);
  }

  void Count(int n, double segmentLength) {
    points += n;
    if (!stroke) return;
    p->pendingPoints += n;
    p->pieceLength += segmentLength;
  }

  // Whether the piece holds as many points, or as many likely crossings, as
  // a piece may.
  bool PieceFull() const {
    if (p->pendingPoints >= kPiecePoints) return true;
    if (p->pendingPoints < kMinPiecePoints) return false;
    const double* b = p->pieceBox;
    const double area = ((b[2] - b[0]) * p->scale + 1) * ((b[3] - b[1]) * p->scale + 1);
    return p->pieceLength * p->pieceLength > kPieceCrossings * kPi * area;
  }

  void EmitMove(Point q) {
    if (!emit) return;
    double x, y;
    VecToDevice(p, PointRecord{q.x, q.y, 0, 0}, &x, &y);
    cairo_move_to(p->cr, x, y);
  }

  // A line or Bezier from `from` as whole patterns of an adaptive pen and
  // one more dash, stretched to fit its length (a Bezier's dashes follow its
  // chords), added to Cairo's path when `emit`; the number of points that
  // takes, alike in every band.
  int EmitAdaptive(Point from, const Segment& s) {
    const PenRecord& pen = p->pendingPen;
    Point chords[kMaxChords + 1];
    int last = 1;
    chords[0] = from;
    if (s.count == 1) {
      chords[1] = s.p[0];
    } else {
      last = ChordCount(from, s, p->scale);
      for (int k = 1; k <= last; ++k) chords[k] = BezierPoint(from, s, static_cast<double>(k) / last);
    }
    double length = 0;
    for (int k = 1; k <= last; ++k) length += DeviceDistance(chords[k - 1], chords[k]);
    const double period = DevicePeriod(p, pen, 0);
    double dashes[kMaxPenDashes];
    const int count = DeviceDashes(pen, period, dashes);
    const double repeats = std::fmin(std::round((length - dashes[0]) / period),
                                     double(kMaxAdaptiveDashes / count));
    const int n = static_cast<int>(std::fmax(0, repeats));
    const double stretch = length / (n * period + dashes[0]);
    if (!(length > 0) || !std::isfinite(stretch)) return 0;
    // Walks the chords: `at` is the device length where chord `chord` begins.
    int chord = 1, points = 0;
    double at = 0;
    auto advance = [&](double to, bool draw) {
      for (; chord <= last; ++chord) {
        const double step = DeviceDistance(chords[chord - 1], chords[chord]);
        if (at + step >= to || chord == last) break;
        at += step;
        if (draw) {
          ++points;
          LineToDevice(chords[chord]);
        }
      }
      const double step = DeviceDistance(chords[chord - 1], chords[chord]);
      const double t = step > 0 ? std::fmin(1, (to - at) / step) : 1;
      return Point{chords[chord - 1].x + (chords[chord].x - chords[chord - 1].x) * t,
                   chords[chord - 1].y + (chords[chord].y - chords[chord - 1].y) * t};
    };
    double t = 0;
    for (int i = 0; i < n * count + 1; ++i) {
      const double next = t + dashes[i % count] * stretch;
      if (i % count % 2 == 0) {
        EmitMove(advance(t, false));
        LineToDevice(advance(next, true));
        points += 2;
      }
      t = next;
    }
    EmitMove(chords[last]);
    return points + 1;
  }

  void LineToDevice(Point q) {
    if (!emit) return;
    double x, y;
    VecToDevice(p, PointRecord{q.x, q.y, 0, 0}, &x, &y);
    cairo_line_to(p->cr, x, y);
  }

  // A segment from `from`; lines and curves of an adaptive pen are laid out in dashes.
  void EmitFrom(Point from, const Segment& s) {
    if (stroke && Adaptive(p->pendingPen)) {
      Count(EmitAdaptive(from, s), 0);
      return;
    }
    Emit(s);
  }

  void Emit(const Segment& s) {
    if (!emit) return;
    double x[3], y[3];
    for (int k = 0; k < s.count; ++k) VecToDevice(p, PointRecord{s.p[k].x, s.p[k].y, 0, 0}, &x[k], &y[k]);
    if (s.count == 1) {
      cairo_line_to(p->cr, x[0], y[0]);
    } else {
      cairo_curve_to(p->cr, x[0], y[0], x[1], y[1], x[2], y[2]);
    }
  }

  void MoveTo(Point q) {
    // A piece begun inside a dashed figure ends with it: Cairo starts the
    // dashes of every figure in a piece at the piece's phase.
    if (stroke && (PieceFull() || p->dashPhase != 0)) NextPiece(p);
    EmitMove(q);
    Extend(q);
    Count(1, 0);
    at = start = q;
    hasAt = true;
    length = 0;
    hasFirst = hasLast = split = false;
  }

  void Add(const Segment& s) {
    if (!hasAt) {
      MoveTo(s.p[0]);
      if (s.count == 1) return;
    }
    // Pages for PDF and SVG have no pixels to thin by.
    bool near = !p->vectorTarget;
    for (int k = 0; k < s.count; ++k) near = near && Near(at, s.p[k]);
    if (near) return;
    if (stroke && PieceFull()) {
      NextPiece(p);
      if (hasLast) {
        EmitMove(lastFrom);
        EmitFrom(lastFrom, last);
        Extend(lastFrom);
        for (int k = 0; k < last.count; ++k) Extend(last.p[k]);
        Count(1 + last.count, length - lastFromLength);
        if (Dashed(p->pendingPen)) p->dashPhase = lastFromLength;
        split = true;
      } else {  // only a move so far
        EmitMove(at);
        Extend(at);
        Count(1, 0);
      }
    }
    const double segmentLength = SegmentLength(at, s, p->scale);
    EmitFrom(at, s);
    for (int k = 0; k < s.count; ++k) Extend(s.p[k]);
    Count(s.count, segmentLength);
    lastFrom = at;
    lastFromLength = length;
    length += segmentLength;
    at = s.p[s.count - 1];
    last = s;
    hasLast = true;
    if (!hasFirst) {
      first = s;
      hasFirst = true;
    }
  }

  // Closes the figure; one begun in an earlier piece is closed by hand, and
  // (undashed) its first segment drawn again for the join where it began.
  void Close() {
    if (!hasAt) return;
    if (!split && !(stroke && Adaptive(p->pendingPen))) {
      if (emit) cairo_close_path(p->cr);
    } else {
      EmitFrom(at, Segment{1, {start}});
      Extend(start);
      Count(1, DeviceDistance(at, start));
      if (hasFirst && !Dashed(p->pendingPen)) {
        Emit(first);
        Count(first.count, SegmentLength(start, first, p->scale));
      }
      EmitMove(start);
      Count(1, 0);
      if (p->dashPhase != 0) NextPiece(p);
    }
    at = start;
    length = 0;
    hasFirst = hasLast = split = false;
  }

  void Run() {
    const VecOutline& o = p->outline;
    for (int i = 0; i < o.count; ++i) {
      const uint8_t type = o.types[i] & ~kPathCloseFigure;
      Segment s{1, {{o.points[i].x, o.points[i].y}}};
      if (type == kPathMoveTo) {
        MoveTo(s.p[0]);
      } else if (type == kPathBezierTo && i + 2 < o.count) {
        s.count = 3;
        s.p[1] = Point{o.points[i + 1].x, o.points[i + 1].y};
        s.p[2] = Point{o.points[i + 2].x, o.points[i + 2].y};
        i += 2;
        Add(s);
      } else {  // line-to, and codes a path should not hold
        Add(s);
      }
      if (o.types[i] & kPathCloseFigure) Close();
    }
  }
};

}  // namespace

double VecPenWidth(const VecPainter* p, const PenRecord* pen) {
  const double width = pen->width > 0 ? pen->width * p->scale : 0;
  return std::fmin(std::fmax(width, p->minLineWidth), kVecFarDevice / 10);
}

void VecFlushStrokes(VecPainter* p) {
  if (!p->strokesPending) return;
  p->strokesPending = false;
  cairo_t* cr = p->cr;
  const double width = VecPenWidth(p, &p->pendingPen);
  const PenRecord& pen = p->pendingPen;
  cairo_set_line_width(cr, width);
  if (OwnDashPeriod(pen) > 0) {
    if (Adaptive(pen)) cairo_set_dash(cr, nullptr, 0, 0);
    else {
      double dashes[kMaxPenDashes];
      const int count = DeviceDashes(pen, DevicePeriod(p, pen, p->pieceLength), dashes);
      cairo_set_dash(cr, dashes, count, p->dashPhase);
    }
  } else {
    // Dashes scale with the line, but never shrink below 3 dots (1/100 inch).
    SetDash(cr, pen.style, std::fmax(width, std::fmax(3 * p->scale, p->minLineWidth)),
            p->dashPhase);
  }
  cairo_set_line_cap(cr, CapOf(pen));
  cairo_set_line_join(cr, JoinOf(pen));
  cairo_set_miter_limit(cr, pen.miterLimit ? pen.miterLimit : 5);
  if (VecPaintsOver(pen.rasterOp)) {
    VecSetColor(cr, pen.color);
    cairo_stroke(cr);
  } else {
    VecPaintRasterOp(p, pen.rasterOp, [](void* context, bool texture) {
      auto* painter = static_cast<VecPainter*>(context);
      if (texture) VecSetColor(painter->cr, painter->pendingPen.color);
      cairo_stroke(painter->cr);
    }, p);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, 5);
}

void VecAddToStrokeRun(VecPainter* p, const PenRecord& pen, bool visible) {
  // A run is cut between objects where it can, inside one only where the
  // object alone fills a piece.
  if (p->strokesPending && (!SamePen(pen, p->pendingPen) ||
                            p->pendingPoints + p->outline.count > kPiecePoints))
    VecFlushStrokes(p);
  BeginStrokes(p, pen);
  Walk walk{p, visible, true};
  walk.Run();
}

bool VecAddFillOutline(VecPainter* p) {
  Walk walk{p, true, false};
  walk.Run();
  // Every crossing of two edges costs the antialiasing scan converter, and a
  // fill cannot be cut into pieces without changing what its rule fills. So
  // a fill of many points packed into a small area (only a crafted file has
  // them) is painted with hard edges, whose scan converter sorts each row
  // instead: the same pixels inside, at a cost that stays linear.
  const double area = std::fmax(
      1.0, (walk.box[2] - walk.box[0]) * (walk.box[3] - walk.box[1]) * p->scale * p->scale);
  return !p->vectorTarget && walk.points > kDenseFillPoints && walk.points > kDensePoints * area;
}
