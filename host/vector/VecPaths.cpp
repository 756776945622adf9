// Outlines handed to the writers: every kind with an outline as a path of
// move-to / line-to / Bezier-to points; texts as their glyph outlines.
#include <cmath>
#include <cstring>

#include "host/vector/VecOutline.h"
#include "host/vector/VecText.h"

namespace {

// Traces the four corners that VecTextBar fills in as one closed figure, for the underline and the
// strike-out. The position is subtracted here because the context draws around it; TextOutline
// adds it back when it reads the path.
void AddBar(cairo_t* cr, const TextObject* text, const VecTextLayout& layout, double offset,
            double thickness) {
  double corners[8];
  VecTextBar(text, layout, offset, thickness, corners);
  cairo_move_to(cr, corners[0] - text->position.x, corners[1] - text->position.y);
  for (int i = 1; i < 4; ++i)
    cairo_line_to(cr, corners[2 * i] - text->position.x, corners[2 * i + 1] - text->position.y);
  cairo_close_path(cr);
}

// Glyph outlines of a text, built by Cairo around the text's position (so
// that its fixed-point path keeps full precision) and moved back.
int TextOutline(const TextObject* text, VecOutline* o) {
  VecOutlineClear(o);
  VecTextLayout layout;
  VecGlyphRun run;
  int r = VecLayoutText(text, &layout, &run);
  if (r != kVecOk) return r;
  // Cairo's fixed-point paths hold a few million units around the position.
  if (!layout.font || layout.emSize <= 0 || layout.emSize > 1e5 ||
      (run.count == 0 && !text->font.logFont.lfUnderline)) {
    VecFreeGlyphRun(&run);
    return kVecOk;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_glyph_t* glyphs = run.count ? cairo_glyph_allocate(run.count) : nullptr;
  if (run.count && !glyphs) r = kVecNoMemory;
  if (r == kVecOk) {
    cairo_matrix_t local, fontMatrix;
    cairo_matrix_init_translate(&local, -text->position.x, -text->position.y);
    VecPlaceGlyphs(text, layout, run, local, glyphs, &fontMatrix);
    cairo_set_font_matrix(cr, &fontMatrix);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    VecForEachFontSpan(run, layout.font, [&](const VecFont* font, int first, int count) {
      cairo_set_font_face(cr, font->face);
      VecGlyphPath(cr, glyphs + first, count);
    });
    if (text->font.logFont.lfUnderline)
      AddBar(cr, text, layout, -layout.font->underlinePosition, layout.font->underlineThickness);
    if (text->font.logFont.lfStrikeOut)
      AddBar(cr, text, layout, layout.font->strikePosition, layout.font->strikeThickness);
    cairo_path_t* path = cairo_copy_path(cr);
    if (path->status != CAIRO_STATUS_SUCCESS) {
      r = path->status == CAIRO_STATUS_NO_MEMORY ? kVecNoMemory : kVecOk;
    } else {
      const double x0 = text->position.x, y0 = text->position.y;
      o->z = text->position.z;
      for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
          case CAIRO_PATH_MOVE_TO:
            // Cairo moves to the start again after each close: a move
            // followed by a move keeps only the second.
            if (o->count > 0 && o->types[o->count - 1] == kPathMoveTo) --o->count;
            VecOutlineMoveTo(o, d[1].point.x + x0, d[1].point.y + y0);
            break;
          case CAIRO_PATH_LINE_TO:
            VecOutlineLineTo(o, d[1].point.x + x0, d[1].point.y + y0);
            break;
          case CAIRO_PATH_CURVE_TO:
            VecOutlineCurveTo(o, d[1].point.x + x0, d[1].point.y + y0, d[2].point.x + x0,
                              d[2].point.y + y0, d[3].point.x + x0, d[3].point.y + y0);
            break;
          case CAIRO_PATH_CLOSE_PATH:
            VecOutlineClose(o);
            break;
        }
      }
      if (o->count > 0 && o->types[o->count - 1] == kPathMoveTo) --o->count;
      if (o->failed) r = kVecNoMemory;
    }
    cairo_path_destroy(path);
  }
  cairo_glyph_free(glyphs);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  VecFreeGlyphRun(&run);
  return r;
}

}  // namespace

// On success the path takes over the outline's arrays, and the caller releases them with
// VecFreePath. In the other cases the path stays zeroed.
int VecObjectToPath(const ObjectHeader* object, PathRecord* path) {
  if (!object || !path) return kVecBadArgument;
  *path = PathRecord{0, nullptr, nullptr};
  VecOutline outline;
  VecOutlineInit(&outline);
  int r;
  if (object->kind == kKindText) {
    r = TextOutline(reinterpret_cast<const TextObject*>(object), &outline);
  } else {
    r = VecBuildOutline(object->kind, object, &outline);
    if (r == 0) r = kVecBadArgument;  // rasters and unknown kinds have no outline
  }
  // An empty outline can come with kVecOk, so a caller has to look at the count as well as the
  // result.
  if (r != kVecOk || outline.count == 0) {
    VecOutlineFree(&outline);
    return r;
  }
  *path = PathRecord{outline.count, outline.points, outline.types};
  return kVecOk;
}

// For paths filled by VecObjectToPath. The one VecGetObjectPath returns lies inside a node of the
// drawing and must not be released here.
void VecFreePath(PathRecord* path) {
  if (!path) return;
  KernelFree(path->points);
  KernelFree(path->types);
  *path = PathRecord{0, nullptr, nullptr};
}

const PathRecord* VecGetObjectPath(VecDrawing* drawing, const ObjectHeader* object) {
  if (!object || object->kind != kKindCompoundPath) return nullptr;
  // The caller's record serves to find the node; the kind is then checked again on the node, whose
  // own path is returned without a copy.
  const VecNode* node = VecFindNodeOfRecord(VecData(drawing), object);
  return node && node->kind == kKindCompoundPath && node->path.count > 0 ? &node->path : nullptr;
}
