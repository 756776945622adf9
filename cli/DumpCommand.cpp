// pclfilter dump: a loaded page's drawing as one JSON document, walked with
// VecEnumObjects in drawing order.
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "cli/FilterHost.h"
#include "cli/Json.h"
#include "cli/Messages.h"
#include "host/vector/Vector.h"

namespace {

std::string Point(const PointRecord& p) {
  std::string out = "[";
  out.append(JsonNumber(p.x)).append(", ").append(JsonNumber(p.y)).append("]");
  return out;
}

// A null array gives "[]" whatever its count says, so the output remains valid JSON.
std::string Points(const PointRecord* points, int32_t count) {
  std::string out = "[";
  for (int32_t i = 0; points && i < count; ++i) out += (i ? ", " : "") + Point(points[i]);
  return out + "]";
}

std::string Types(const uint8_t* types, int32_t count) {
  std::string out = "[";
  for (int32_t i = 0; types && i < count; ++i) out += (i ? ", " : "") + std::to_string(types[i]);
  return out + "]";
}

// Colours are printed as plain decimal numbers in 0x00BBGGRR order, so pure red is 255 and pure
// blue 16711680.
std::string Pen(const PenRecord& pen) {
  return "{\"style\": " + std::to_string(pen.style) + ", \"width\": " + std::to_string(pen.width) +
         ", \"color\": " + std::to_string(pen.color) + "}";
}

std::string Brush(const BrushRecord& brush) {
  return "{\"style\": " + std::to_string(brush.style) + ", \"color\": " +
         std::to_string(brush.color) + ", \"hatch\": " + std::to_string(brush.hatch) + "}";
}

std::string Font(const FontRecord& font) {
  const LOGFONTW& f = font.logFont;
  // lfFaceName is a fixed array of 32 UTF-16 units, so the length is capped there.
  return "{\"face\": " + JsonStringUtf16(f.lfFaceName, 32) +
         ", \"height\": " + std::to_string(f.lfHeight) + ", \"width\": " + std::to_string(f.lfWidth) +
         ", \"weight\": " + std::to_string(f.lfWeight) + ", \"italic\": " +
         std::to_string(f.lfItalic) + ", \"underline\": " + std::to_string(f.lfUnderline) +
         ", \"escapement\": " + std::to_string(f.lfEscapement) + "}";
}

// Rows top first, as hex of each row's meaningful bytes.
std::string Bitmap(const BitmapRecord& bitmap) {
  std::string out = "{\"width\": " + std::to_string(bitmap.width) +
                    ", \"height\": " + std::to_string(bitmap.height) +
                    ", \"bitsPerPixel\": " + std::to_string(bitmap.bitsPerPixel) + ", \"rows\": [";
  // Bits rounded up to whole bytes: 13 pixels at 1 bit give 2 bytes, 10 pixels at 24 bits give 30.
  // Padding at the end of a row is left out, so equal images dump alike whatever it holds.
  const long used = (static_cast<long>(bitmap.width) * bitmap.bitsPerPixel + 7) / 8;
  // A bitmap without data, with an empty side, or with rows shorter than its width needs is not
  // read; its sizes are still printed, with an empty "rows".
  if (bitmap.data && bitmap.width > 0 && bitmap.height > 0 && used <= bitmap.bytesPerRow) {
    static const char kHex[] = "0123456789abcdef";
    for (int32_t y = 0; y < bitmap.height; ++y) {
      // Widened before multiplying, so the offset of a row far down a large bitmap doesn't
      // overflow 32 bits.
      const uint8_t* row = bitmap.data + static_cast<size_t>(y) * bitmap.bytesPerRow;
      out += y ? ", \"" : "\"";
      for (long i = 0; i < used; ++i) {
        // High half first, so the byte 0xA5 is written "a5".
        out += kHex[row[i] >> 4];
        out += kHex[row[i] & 15];
      }
      out += '"';
    }
  }
  return out + "]}";
}

std::string Arc(double radius, double start, double sweep) {
  return ", \"radius\": " + JsonNumber(radius) + ", \"start\": " + JsonNumber(start) +
         ", \"sweep\": " + JsonNumber(sweep);
}

// The kind-specific keys of one object, each led by ", ".
std::string ObjectFields(const ObjectHeader* record) {
  // The kind alone decides which record type the header is read as. Each cast relies on the object
  // starting with its ObjectHeader and on the kind being right; a new kind needs its own case
  // here.
  switch (record->kind) {
    case kKindVertex: {
      auto* o = reinterpret_cast<const VertexObject*>(record);
      return ", \"points\": [" + Point(o->point) + "], \"pen\": " + Pen(o->pen);
    }
    case kKindLine: {
      auto* o = reinterpret_cast<const LineObject*>(record);
      return ", \"points\": [" + Point(o->start) + ", " + Point(o->end) + "], \"pen\": " + Pen(o->pen);
    }
    case kKindRectangle: {
      auto* o = reinterpret_cast<const RectangleObject*>(record);
      return ", \"points\": [" + Point(o->corner) + ", " + Point(o->opposite) +
             "], \"pen\": " + Pen(o->pen) + ", \"brush\": " + Brush(o->brush);
    }
    // Both kinds are read through the same record, so their keys are the same; a reader of the
    // JSON must look at "kind" to know whether the points are corners or Bezier control points.
    case kKindPolyline:
    case kKindPolyBezier: {
      auto* o = reinterpret_cast<const PolylineObject*>(record);
      return ", \"points\": " + Points(o->points, o->count) + ", \"pen\": " + Pen(o->pen);
    }
    case kKindPolygon: {
      auto* o = reinterpret_cast<const PolygonObject*>(record);
      return ", \"points\": " + Points(o->points, o->count) + ", \"pen\": " + Pen(o->pen) +
             ", \"brush\": " + Brush(o->brush);
    }
    case kKindEllipse: {
      auto* o = reinterpret_cast<const EllipseObject*>(record);
      return ", \"points\": [" + Point(o->centre) + "], \"pen\": " + Pen(o->pen) +
             ", \"brush\": " + Brush(o->brush) + ", \"radiusX\": " + JsonNumber(o->radiusX) +
             ", \"radiusY\": " + JsonNumber(o->radiusY);
    }
    case kKindCircle: {
      auto* o = reinterpret_cast<const CircleObject*>(record);
      return ", \"points\": [" + Point(o->centre) + "], \"pen\": " + Pen(o->pen) +
             ", \"brush\": " + Brush(o->brush) + ", \"radius\": " + JsonNumber(o->radius);
    }
    case kKindArc: {
      auto* o = reinterpret_cast<const ArcObject*>(record);
      return ", \"points\": [" + Point(o->centre) + "], \"pen\": " + Pen(o->pen) +
             Arc(o->radius, o->startAngle, o->sweepAngle);
    }
    // "types" uses the same count as "points", so entry i of one belongs to entry i of the other.
    case kKindCompoundPath: {
      auto* o = reinterpret_cast<const CompoundPathObject*>(record);
      return ", \"points\": " + Points(o->points, o->count) + ", \"types\": " +
             Types(o->types, o->count) + ", \"pen\": " + Pen(o->pen) + ", \"brush\": " + Brush(o->brush);
    }
    // Pies and chords differ only in "kind"; centre, radius and angles are read through PieObject
    // for both.
    case kKindPie:
    case kKindChord: {
      auto* o = reinterpret_cast<const PieObject*>(record);
      return ", \"points\": [" + Point(o->centre) + "], \"pen\": " + Pen(o->pen) +
             ", \"brush\": " + Brush(o->brush) + Arc(o->radius, o->startAngle, o->sweepAngle);
    }
    case kKindPath: {
      auto* o = reinterpret_cast<const PathObject*>(record);
      return ", \"points\": " + Points(o->points, o->count) + ", \"types\": " +
             Types(o->types, o->count) + ", \"pen\": " + Pen(o->pen) + ", \"brush\": " + Brush(o->brush);
    }
    case kKindText: {
      auto* o = reinterpret_cast<const TextObject*>(record);
      // The text is passed with no length limit, unlike the face name, so it has to be terminated.
      return ", \"points\": [" + Point(o->position) + "], \"pen\": " + Pen(o->pen) +
             ", \"brush\": " + Brush(o->brush) + ", \"text\": " + JsonStringUtf16(o->text, SIZE_MAX) +
             ", \"height\": " + JsonNumber(o->height) + ", \"flags\": " + std::to_string(o->flags) +
             ", \"font\": " + Font(o->font);
    }
    // The two opposite corners say where the image lies on the page; its size in pixels is inside
    // "bitmap".
    case kKindRaster: {
      auto* o = reinterpret_cast<const RasterObject*>(record);
      return ", \"points\": [" + Point(o->corner) + ", " + Point(o->opposite) +
             "], \"bitmap\": " + Bitmap(o->bitmap);
    }
    case kKindClosedCurve:
    case kKindOpenCurve: {
      auto* o = reinterpret_cast<const CurveObject*>(record);
      return ", \"points\": " + Points(o->points, o->count) + ", \"pen\": " + Pen(o->pen) +
             ", \"brush\": " + Brush(o->brush);
    }
    // An unknown kind adds no keys, but DumpObject still writes its kind and header, so the object
    // shows up in the list.
    default:
      return "";
  }
}

// Collects the text across the callbacks of one enumeration; the count serves only to place the
// commas.
struct DumpState {
  std::string objects;
  long count = 0;
};

int DumpObject(VecDrawing*, const ObjectHeader* record, void* userData) {
  auto* state = static_cast<DumpState*>(userData);
  // The count is tested before it goes up, so the first object gets no comma and each later one is
  // led by its separator; none is left trailing at the end.
  state->objects += state->count++ ? ",\n  " : "\n  ";
  state->objects += "{\"kind\": " + std::to_string(record->kind) +
                    ", \"header\": " + std::to_string(record->headerField) + ObjectFields(record) + "}";
  // 1 asks VecEnumObjects to carry on with the next object.
  return 1;
}

}  // namespace

std::string DumpJson(const std::string& file, int format, int pages, const FilterPage& page,
                     const LoadSettings& settings, int* result) {
  VecDrawing* drawing = page.drawing();
  DumpState state;
  *result = VecEnumObjects(drawing, DumpObject, &state, 0);
  // A finished document is never empty, so the caller can take "" as failure and look up the
  // reason in `*result`.
  if (*result != 1) return "";
  const KernelPalette* palette = VecGetDrawingPalette(drawing);
  std::string colors;
  for (int pen = 0; pen < 8; ++pen) {
    // Pens the drawing's palette doesn't cover take the colour from the settings. With a palette
    // of two entries, pens 0 and 1 come from it and 2 to 7 from the settings; without a palette
    // all eight do.
    const uint32_t color = palette && pen < palette->count ? palette->colors[pen] : settings.penColors[pen];
    colors += (pen ? ", " : "") + std::to_string(color);
  }
  std::string out = "{\"file\": " + JsonString(file) + ", \"format\": " +
                    JsonString(FormatName(format)) + ", \"formatCode\": " + std::to_string(format) +
                    ", \"page\": " + std::to_string(page.page()) + ", \"pages\": " +
                    std::to_string(pages) + ",\n";
  // The order is least x, least y, greatest x, greatest y, in the drawing's own coordinates.
  out += " \"bounds\": [" + JsonNumber(drawing->boundsMin.x) + ", " + JsonNumber(drawing->boundsMin.y) +
         ", " + JsonNumber(drawing->boundsMax.x) + ", " + JsonNumber(drawing->boundsMax.y) + "],\n";
  return out + " \"penColors\": [" + colors + "],\n \"objects\": [" + state.objects + "]}\n";
}

// Reads the arguments, counts the pages, loads the one asked for and prints it. Usage errors
// return kExitUsage before the file is touched; later failures return kExitFailed.
int DumpCommand(Args* args) {
  long pageNumber = 1;
  LoadSettings settings = DefaultLoadSettings();
  std::string file, value, error;
  // Every branch either consumes an argument or returns, so the loop ends. The unknown-option test
  // must come after all the known ones, and the file name last.
  while (!args->AtEnd()) {
    if (args->Flag("-h", "--help")) {
      std::fputs(kDumpUsage, stdout);
      return kExitOk;
    }
    if (args->Value("-p", "--page", &value, &error)) {
      // Value also returns true when the value is missing, so the error is checked before the text
      // is parsed.
      if (!error.empty()) return UsageError(error, kDumpUsage);
      if (!ParseInteger(value, 1, 999999, &pageNumber)) {
        return UsageError("bad page \"" + value + "\"", kDumpUsage);
      }
    } else if (args->Flag(nullptr, "--fixed-pens")) {
      settings.fixedPens = true;
    } else if (args->Value(nullptr, "--pen-colors", &value, &error)) {
      // A missing value and a bad colour both leave their reason in `error`, so one message path
      // serves both.
      if (!error.empty() || !ParsePenColors(value, settings.penColors, &error)) {
        return UsageError(error, kDumpUsage);
      }
    } else if (args->AtOption()) {
      return UsageError("unknown option " + args->Current(), kDumpUsage);
    } else if (file.empty()) {
      // Only one name is accepted; with `file` already filled, another positional argument goes to
      // the usage error below.
      file = args->Positional();
    } else {
      return UsageError("dump takes one FILE", kDumpUsage);
    }
  }
  if (file.empty()) return UsageError("dump needs a FILE", kDumpUsage);

  FileInfo info;
  // Counting comes first because the total is needed twice: to refuse a page past the end, and for
  // "pages" in the output.
  if (!CountPages(file, settings, &info)) return kExitFailed;
  const int format = info.format, pages = info.pageCount;
  // The lower limit was checked while parsing; the upper one has to wait until the file has been
  // counted.
  if (pageNumber > pages) {
    Complain(file, "page " + std::to_string(pageNumber) + " is past the last page (" +
                       std::to_string(pages) + ")");
    return kExitFailed;
  }
  // Holds the drawing that DumpJson walks, so it has to stay alive until the text is built.
  FilterPage page;
  const int result = page.Identify(file.c_str(), static_cast<int>(pageNumber), false, settings);
  if (result != 1) {
    Complain(file + ": page " + std::to_string(pageNumber), FailureWords(page, result));
    return kExitFailed;
  }
  // Receives the enumeration's result, which is turned into words if no document comes back.
  int walked = 1;
  const std::string json = DumpJson(file, format, pages, page, settings, &walked);
  if (json.empty()) {
    Complain(file + ": page " + std::to_string(pageNumber), ResultWords(walked));
    return kExitFailed;
  }
  // The whole document is built in memory first, so a failed walk prints nothing on standard
  // output rather than half a JSON text.
  std::fputs(json.c_str(), stdout);
  return kExitOk;
}
