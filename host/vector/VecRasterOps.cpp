// Raster operations with Cairo's blend operators, painted without
// antialiasing. Inside the shape the source
// is black, so an operation is a function of texture and destination alone:
// one of sixteen, each painted as at most three steps on the destination
// (inverting it, then combining the texture into it by copy, multiply for
// AND, lighten for OR or difference for XOR, then inverting it again). On
// black and white these are exact; on colours each channel combines alike.
#include <cairo.h>

#include "host/vector/VecPaint.h"

namespace {

enum Combine : uint8_t { kNothing, kCopy, kAnd, kOr, kXor, kBlack, kWhite };

struct Steps {
  bool invertBefore;
  Combine combine;
  bool invertAfter;
};

// By the result's truth table: bit (2T + D) for texture T, destination D.
constexpr Steps kSteps[16] = {
    {false, kBlack, false}, {false, kOr, true},   {true, kOr, true},      {false, kCopy, true},
    {true, kAnd, false},    {true, kNothing, false}, {false, kXor, false}, {false, kAnd, true},
    {false, kAnd, false},   {false, kXor, true},  {false, kNothing, false}, {true, kAnd, true},
    {false, kCopy, false},  {true, kOr, false},   {false, kOr, false},    {false, kWhite, false},
};

cairo_operator_t OperatorOf(Combine combine) {
  switch (combine) {
    case kAnd: return CAIRO_OPERATOR_MULTIPLY;
    case kOr: return CAIRO_OPERATOR_LIGHTEN;
    case kXor: return CAIRO_OPERATOR_DIFFERENCE;
    default: return CAIRO_OPERATOR_OVER;
  }
}

}  // namespace

bool VecPaintsOver(uint16_t rasterOp) {
  // Bits 4T + D of the code (the source black) give the texture alone.
  return !(rasterOp & kRasterOpSet) || (rasterOp & 0x33) == 0x30;
}

void VecPaintRasterOp(VecPainter* p, uint16_t rasterOp, void (*paint)(void* context, bool texture),
                      void* context) {
  cairo_t* cr = p->cr;
  const int code = rasterOp & 0xFF;
  // The source is black (0) inside the shape: bits 4T + D of the code.
  const int key = (code & 1) | ((code >> 1) & 1) << 1 | ((code >> 4) & 1) << 2 | ((code >> 5) & 1) << 3;
  const Steps& steps = kSteps[key];
  cairo_path_t* path = cairo_copy_path(cr);
  auto again = [&] {
    cairo_new_path(cr);
    if (path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr, path);
  };
  auto invert = [&] {
    again();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    paint(context, false);
  };
  // Pixels are wholly in or out, and patterns keep their pixels: an edge
  // pixel or a pattern's mean grey that is XORed twice would not come back.
  const cairo_antialias_t antialias = cairo_get_antialias(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  p->exactPixels = true;
  if (steps.invertBefore) invert();
  if (steps.combine != kNothing) {
    again();
    cairo_set_operator(cr, OperatorOf(steps.combine));
    if (steps.combine == kBlack || steps.combine == kWhite) {
      const double level = steps.combine == kWhite ? 1 : 0;
      cairo_set_source_rgb(cr, level, level, level);
      paint(context, false);
    } else {
      paint(context, true);
    }
  }
  if (steps.invertAfter) invert();
  cairo_path_destroy(path);
  cairo_new_path(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, antialias);
  p->exactPixels = false;
}
