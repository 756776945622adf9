/*
 * Reads a drawing's records back into plain values that a test can compare one by one or as text.
 * DumpDrawing passes a vector through VecEnumObjects to Collect, which appends what Dump copies
 * out of each record, and Line then formats those copies. Points, types and strings are held by
 * value, so a dump stays usable after the drawing is freed. Tests compare the text exactly, so a
 * change to the order or number format in Line changes expected strings.
 */
#include "DrawingDump.h"

#include <cstdio>

namespace {

// The kind number is the index into the table, so the order is the mapping: entry 10 is "compound"
// and 13 is "path". Numbers 0 and 17 keep placeholder names so that the later entries stay in
// place. The bound 20 must change together with the table.
const char* KindName(int kind) {
  static const char* const kNames[] = {
      "kind0",  "vertex", "line",  "rectangle", "polyline", "polybezier", "polygon",
      "ellipse", "circle", "arc",  "compound",  "pie",      "chord",      "path",
      "text",   "raster", "group", "kind17",    "closedcurve", "opencurve"};
  return kind >= 0 && kind < 20 ? kNames[kind] : "unknown";
}

// A style outside 0 to 5 prints as "pen?", so an unexpected value shows up in the dump instead of
// reading past the table.
const char* PenStyleName(int style) {
  static const char* const kNames[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "null"};
  return style >= 0 && style < 6 ? kNames[style] : "pen?";
}

const char* BrushStyleName(int style) {
  static const char* const kNames[] = {"solid", "hollow", "hatched", "pattern"};
  return style >= 0 && style < 4 ? kNames[style] : "brush?";
}

// %g keeps six significant digits, so 1234567 prints as 1.23457e+06 and values that differ only
// beyond that look equal in a line. Compare the fields of DumpedObject where more precision
// matters.
std::string Number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof(buffer), "%g", v);
  return buffer;
}

// The digit count is a minimum width: 0xFF with 6 digits gives 0000FF, while a larger value is
// printed in full, not cut.
std::string Hex(uint32_t v, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), "%0*X", digits, v);
  return buffer;
}

// Appends, so the order of calls is the order of points in the dump. A null array adds nothing; a
// single point is passed by address with a count of 1.
void AddPoints(DumpedObject* o, const PointRecord* points, int count) {
  for (int i = 0; points && i < count; ++i) o->points.push_back({points[i].x, points[i].y});
}

// Setting hasPen is what makes Line print a pen. Kinds that never come here, such as rasters, show
// none instead of a default black one.
void SetPen(DumpedObject* o, const PenRecord& pen) {
  o->hasPen = true;
  o->penStyle = pen.style;
  o->penWidth = pen.width;
  o->penColor = pen.color;
}

// The hatch field is copied whatever the style; Line decides from the style whether it means a
// hatch code, a pattern handle or nothing worth printing.
void SetBrush(DumpedObject* o, const BrushRecord& brush) {
  o->hasBrush = true;
  o->brushStyle = brush.style;
  o->brushColor = brush.color;
  o->brushHatch = brush.hatch;
}

void SetTypes(DumpedObject* o, const uint8_t* types, int count) {
  for (int i = 0; types && i < count; ++i) o->types.push_back(types[i]);
}

// The kind in the header tells which record structure the header belongs to, and each cast relies
// on that. A kind without a case keeps just its kind and header field, so it still appears in the
// dump, without points or pen.
DumpedObject Dump(const ObjectHeader* h) {
  DumpedObject o;
  o.kind = h->kind;
  o.headerField = h->headerField;
  switch (h->kind) {
    case kKindVertex: {
      auto* r = reinterpret_cast<const VertexObject*>(h);
      AddPoints(&o, &r->point, 1);
      SetPen(&o, r->pen);
      break;
    }
    case kKindLine: {
      auto* r = reinterpret_cast<const LineObject*>(h);
      AddPoints(&o, &r->start, 1);
      AddPoints(&o, &r->end, 1);
      SetPen(&o, r->pen);
      break;
    }
    case kKindRectangle: {
      auto* r = reinterpret_cast<const RectangleObject*>(h);
      AddPoints(&o, &r->corner, 1);
      AddPoints(&o, &r->opposite, 1);
      SetPen(&o, r->pen);
      SetBrush(&o, r->brush);
      break;
    }
    // Both kinds use the same record; for a polybezier the points are copied as stored, control
    // points included, not flattened.
    case kKindPolyline:
    case kKindPolyBezier: {
      auto* r = reinterpret_cast<const PolylineObject*>(h);
      AddPoints(&o, r->points, r->count);
      SetPen(&o, r->pen);
      break;
    }
    case kKindPolygon: {
      auto* r = reinterpret_cast<const PolygonObject*>(h);
      AddPoints(&o, r->points, r->count);
      SetPen(&o, r->pen);
      SetBrush(&o, r->brush);
      break;
    }
    case kKindEllipse: {
      auto* r = reinterpret_cast<const EllipseObject*>(h);
      AddPoints(&o, &r->centre, 1);
      // The plain radius doubles as the horizontal one here, which is why Line prints it as rx for
      // an ellipse and as r for the other centred kinds.
      o.radius = r->radiusX;
      o.radiusY = r->radiusY;
      SetPen(&o, r->pen);
      SetBrush(&o, r->brush);
      break;
    }
    case kKindCircle: {
      auto* r = reinterpret_cast<const CircleObject*>(h);
      AddPoints(&o, &r->centre, 1);
      o.radius = r->radius;
      SetPen(&o, r->pen);
      SetBrush(&o, r->brush);
      break;
    }
    case kKindArc: {
      auto* r = reinterpret_cast<const ArcObject*>(h);
      AddPoints(&o, &r->centre, 1);
      o.radius = r->radius;
      o.startAngle = r->startAngle;
      o.sweepAngle = r->sweepAngle;
      SetPen(&o, r->pen);
      break;
    }
    case kKindPie:
    case kKindChord: {
      auto* r = reinterpret_cast<const PieObject*>(h);
      AddPoints(&o, &r->centre, 1);
      o.radius = r->radius;
      o.startAngle = r->startAngle;
      o.sweepAngle = r->sweepAngle;
      SetPen(&o, r->pen);
      SetBrush(&o, r->brush);
      break;
    }
    // Types run parallel to points: one count covers both arrays, so types[i] belongs to
    // points[i].
    case kKindCompoundPath: {
      auto* r = reinterpret_cast<const CompoundPathObject*>(h);
      AddPoints(&o, r->points, r->count);
      SetTypes(&o, r->types, r->count);
      SetPen(&o, r->pen);
      SetBrush(&o, r->brush);
      break;
    }
    case kKindPath: {
      auto* r = reinterpret_cast<const PathObject*>(h);
      AddPoints(&o, r->points, r->count);
      SetTypes(&o, r->types, r->count);
      SetPen(&o, r->pen);
      SetBrush(&o, r->brush);
      break;
    }
    case kKindText: {
      auto* r = reinterpret_cast<const TextObject*>(h);
      AddPoints(&o, &r->position, 1);
      o.text = Utf16ToUtf8(r->text);
      o.textFlags = r->flags;
      // The record's own height and the font's lfHeight are separate values; both are kept and
      // printed, as "h=" and inside "font=".
      o.textHeight = r->height;
      // The face name is an array of 32 units inside the font record, so the limit ends the read
      // even if no zero follows the name.
      o.face = Utf16ToUtf8(r->font.logFont.lfFaceName, 32);
      o.fontHeight = r->font.logFont.lfHeight;
      o.weight = r->font.logFont.lfWeight;
      o.italic = r->font.logFont.lfItalic != 0;
      o.underline = r->font.logFont.lfUnderline != 0;
      o.escapement = r->font.logFont.lfEscapement;
      SetPen(&o, r->pen);
      SetBrush(&o, r->brush);
      break;
    }
    // Size and depth are recorded, not pixels: two rasters that differ only in their image give
    // the same line. Compare rendered output to tell them apart.
    case kKindRaster: {
      auto* r = reinterpret_cast<const RasterObject*>(h);
      AddPoints(&o, &r->corner, 1);
      AddPoints(&o, &r->opposite, 1);
      o.rasterWidth = r->bitmap.width;
      o.rasterHeight = r->bitmap.height;
      o.rasterBits = r->bitmap.bitsPerPixel;
      break;
    }
    case kKindClosedCurve:
    case kKindOpenCurve: {
      auto* r = reinterpret_cast<const CurveObject*>(h);
      AddPoints(&o, r->points, r->count);
      SetPen(&o, r->pen);
      SetBrush(&o, r->brush);
      break;
    }
  }
  return o;
}

// The user pointer must be the vector that DumpDrawing passes. The record is copied at once and
// its address is not kept.
int Collect(VecDrawing*, const ObjectHeader* record, void* user) {
  static_cast<std::vector<DumpedObject>*>(user)->push_back(Dump(record));
  return 1;
}

}  // namespace

std::string Utf16ToUtf8(const char16_t* text, size_t maxUnits) {
  std::string out;
  // The limit is tested before the unit is read, so text that fills its array without a zero is
  // not read past its end. Null text gives an empty string.
  for (size_t i = 0; text && i < maxUnits && text[i]; ++i) {
    uint32_t c = text[i];
    // Looking one unit ahead stays in bounds: either the limit stops it, or the unit read is at
    // worst the terminating zero, which is no low surrogate. An unpaired surrogate is encoded as
    // it stands, in three bytes.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < maxUnits && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // second half is then skipped so that it is not encoded again.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // For example, U+00E9 becomes C3 A9: the top bits 3 go into the lead byte and the low six
      // bits, 0x29, into the next.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string DumpedObject::Line() const {
  std::string line = KindName(kind);
  if (headerField) line += " hdr=" + std::to_string(headerField);
  for (const DumpedPoint& p : points) line += " (" + Number(p.x) + "," + Number(p.y) + ")";
  switch (kind) {
    case kKindEllipse:
      line += " rx=" + Number(radius) + " ry=" + Number(radiusY);
      break;
    case kKindCircle:
      line += " r=" + Number(radius);
      break;
    case kKindArc:
    case kKindPie:
    case kKindChord:
      line += " r=" + Number(radius) + " start=" + Number(startAngle) +
              " sweep=" + Number(sweepAngle);
      break;
    case kKindText:
      line += " \"" + text + "\" h=" + Number(textHeight) + " flags=" + Hex(textFlags, 1) +
              " font=" + face + "/" + std::to_string(fontHeight) + "/" + std::to_string(weight);
      if (italic) line += " italic";
      if (underline) line += " underline";
      if (escapement) line += " esc=" + std::to_string(escapement);
      break;
    case kKindRaster:
      line += " " + std::to_string(rasterWidth) + "x" + std::to_string(rasterHeight) + "@" +
              std::to_string(rasterBits);
      break;
  }
  if (!types.empty()) {
    line += " types=";
    for (size_t i = 0; i < types.size(); ++i) line += (i ? "," : "") + std::to_string(types[i]);
  }
  if (hasPen)
    line += std::string(" pen=") + PenStyleName(penStyle) + "/" + std::to_string(penWidth) + "/" +
            Hex(penColor, 6);
  // The brush comes last on the line, so a pattern handle ends at the newline; the parallel load
  // test relies on such a delimiter when it cuts handles out. The hatch value is printed in
  // decimal, and left out for solid and hollow brushes.
  if (hasBrush) {
    line += std::string(" brush=") + BrushStyleName(brushStyle) + "/" + Hex(brushColor, 6);
    if (brushStyle == kBrushHatched) line += "/h" + std::to_string(brushHatch);
    if (brushStyle == kBrushPattern) line += "/p" + std::to_string(brushHatch);
  }
  return line;
}

std::vector<DumpedObject> DumpDrawing(VecDrawing* drawing) {
  std::vector<DumpedObject> objects;
  VecEnumObjects(drawing, Collect, &objects, 0);
  return objects;
}

std::string DumpLines(VecDrawing* drawing) {
  std::string out;
  for (const DumpedObject& o : DumpDrawing(drawing)) out += o.Line() + "\n";
  return out;
}
