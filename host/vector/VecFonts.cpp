// Fonts: PCL and Windows face names mapped onto installed families, loaded
// once per (name, weight, italic) and kept for the process.
#include "host/vector/VecFonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <new>
#include <string>
#include <vector>

namespace {

// Face names (lower case, letters and digits only) to installed families,
// best first. Metric-compatible families come first where they exist, so
// that line breaks and cursor moves match the printer's.
struct Substitution {
  // It must be written as Normalise would leave it, or it can never match.
  const char* key;  // a prefix of the normalised name; the longest match wins
  // Unused places are null and are skipped when the pattern is built.
  const char* families[3];
};

// The order of the rows does not matter: two different keys of equal length cannot both be
// prefixes of one name, and otherwise the longer one wins.
constexpr Substitution kSubstitutions[] = {
    {"arial", {"Liberation Sans", "Nimbus Sans", nullptr}},
    {"arialnarrow", {"Liberation Sans Narrow", "Nimbus Sans Narrow", nullptr}},
    {"helvetica", {"Nimbus Sans", "Liberation Sans", nullptr}},
    {"helveticanarrow", {"Nimbus Sans Narrow", "Liberation Sans Narrow", nullptr}},
    {"univers", {"Nimbus Sans", "Liberation Sans", nullptr}},
    {"universcond", {"Nimbus Sans Narrow", "Liberation Sans Narrow", nullptr}},
    {"cgomega", {"Nimbus Sans", "Liberation Sans", nullptr}},
    {"antiqueolive", {"DejaVu Sans", "Nimbus Sans", nullptr}},
    {"verdana", {"DejaVu Sans", nullptr, nullptr}},
    {"timesnewroman", {"Liberation Serif", "Nimbus Roman", nullptr}},
    {"times", {"Nimbus Roman", "Liberation Serif", nullptr}},
    {"cgtimes", {"Nimbus Roman", "Liberation Serif", nullptr}},
    {"couriernew", {"Liberation Mono", "Nimbus Mono PS", nullptr}},
    {"courier", {"Nimbus Mono PS", "Liberation Mono", nullptr}},
    {"lineprinter", {"Liberation Mono", "DejaVu Sans Mono", nullptr}},
    {"lettergothic", {"DejaVu Sans Mono", "Liberation Mono", nullptr}},
    {"stick", {"DejaVu Sans Mono", "Liberation Mono", nullptr}},
    {"coronet", {"Z003", nullptr, nullptr}},
    {"marigold", {"Z003", nullptr, nullptr}},
    {"zapfchancery", {"Z003", nullptr, nullptr}},
    {"itczapfchancery", {"Z003", nullptr, nullptr}},
    {"clarendon", {"C059", "Liberation Serif", nullptr}},
    {"claredon", {"C059", "Liberation Serif", nullptr}},
    {"garamond", {"P052", "Liberation Serif", nullptr}},
    {"albertus", {"C059", "Liberation Serif", nullptr}},
    {"bookman", {"URW Bookman", nullptr, nullptr}},
    {"palatino", {"P052", nullptr, nullptr}},
    {"centuryschoolbook", {"C059", nullptr, nullptr}},
    {"newcenturyschoolbook", {"C059", nullptr, nullptr}},
    {"avantgarde", {"URW Gothic", nullptr, nullptr}},
    {"itcavantgarde", {"URW Gothic", nullptr, nullptr}},
    {"itczapdingbats", {"D050000L", nullptr, nullptr}},
    {"itczapfdingbats", {"D050000L", nullptr, nullptr}},
    {"zapfdingbats", {"D050000L", nullptr, nullptr}},
    {"dingbats", {"D050000L", nullptr, nullptr}},
    {"symbol", {"Standard Symbols PS", nullptr, nullptr}},
    // No Wingdings is installed; texts in these faces are mapped to Unicode
    // symbols by the interpreter, which DejaVu covers widely.
    {"windings", {"DejaVu Sans", nullptr, nullptr}},
    {"winding", {"DejaVu Sans", nullptr, nullptr}},
    {"wingdings", {"DejaVu Sans", nullptr, nullptr}},
    {"webdings", {"DejaVu Sans", nullptr, nullptr}},
};
constexpr const char* kFallbackFamily = "DejaVu Sans";
constexpr double kMaxCell = 1.2;

// "CG Times (W1)" becomes "cgtimesw1". Bytes outside ASCII are dropped, so a name without any
// ASCII letter or digit comes out empty and finds no substitution.
std::string Normalise(const char* name) {
  std::string out;
  for (const char* c = name; *c; ++c) {
    if (*c >= 'A' && *c <= 'Z') out += static_cast<char>(*c - 'A' + 'a');
    if ((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9')) out += *c;
  }
  return out;
}

// Matching by prefix lets names with a style or version suffix through: "arialnarrowbold" fits
// both "arial" (5) and "arialnarrow" (11), and the longer key is returned. Null means the name is
// not in the table.
const Substitution* FindSubstitution(const std::string& normalised) {
  const Substitution* best = nullptr;
  size_t bestLength = 0;
  for (const Substitution& s : kSubstitutions) {
    const size_t n = std::strlen(s.key);
    if (n > bestLength && normalised.compare(0, n, s.key) == 0) {
      best = &s;
      bestLength = n;
    }
  }
  return best;
}

bool Contains(const std::string& haystack, const char* needle) {
  return haystack.find(needle) != std::string::npos;
}

// What fontconfig chose for a request. The synth flags mark a style that was asked for but that
// the chosen face lacks, so that cairo has to imitate it.
struct Match {
  std::string file;
  int index = 0;
  std::string family;
  bool bold = false, italic = false;  // as asked
  bool synthBold = false, synthItalic = false;
};

// Asks fontconfig for the first installed family of the choices.
bool MatchFont(const char* faceName, bool bold, bool italic, Match* out) {
  const std::string normalised = Normalise(faceName);
  // Downloaded font names carry their style in the name.
  bold = bold || Contains(normalised, "bold") || Contains(normalised, "black") ||
         Contains(normalised, "heavy");
  italic = italic || Contains(normalised, "italic") || Contains(normalised, "oblique");
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  const Substitution* s = FindSubstitution(normalised);
  // A known name is replaced by its substitutes and is not itself put to fontconfig. An unknown
  // one is passed on as given, since a family of that name may be installed; an empty one leaves
  // just the fallback family.
  if (s) {
    for (const char* family : s->families)
      if (family) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  } else if (*faceName) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName));
  }
  // Added last so that it ranks behind the families above.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFallbackFamily));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Fontconfig expects both substitutions to be applied to a pattern before it is matched.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  // Strings read from a pattern belong to it, so they are copied into out before match is
  // destroyed.
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  const bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    out->file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &out->index);
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
      out->family = reinterpret_cast<const char*>(family);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    out->bold = bold;
    out->italic = italic;
    // A bold request answered by a regular face is emboldened; one answered by a demibold or
    // heavier face is left alone, or it would be thickened twice. Likewise an oblique face already
    // counts as slanted.
    out->synthBold = bold && weight < FC_WEIGHT_DEMIBOLD;
    out->synthItalic = italic && slant == FC_SLANT_ROMAN;
  }
  FcPatternDestroy(match);
  return ok;
}

// Guards the library handle, the font and name tables and the fallback tables, and is held around
// the fontconfig calls. The glyph tables of a font have their own lock.
std::mutex gLock;
FT_Library gLibrary = nullptr;
// Loaded fonts by file, face index and synthesis: bounded by what is
// installed. Requested names point into it; names come from the files being
// read (downloaded font headers), so only so many are remembered.
std::map<std::string, VecFont*>* gFonts = nullptr;
std::map<std::string, VecFont*>* gNames = nullptr;
// Past this many, a new name is still resolved but matched again on each request; LoadMatch still
// finds its font in gFonts, so no face is loaded twice.
constexpr size_t kMaxRememberedNames = 512;
// Cairo identifies user data by the address of the key, so the value in it is irrelevant.
const cairo_user_data_key_t kFaceKey = {0};

// The basic plane: characters past it are few and laid out the slow way.
constexpr uint32_t kGlyphTableEnd = 0x10000;
constexpr uint32_t kGlyphBlocks = kGlyphTableEnd / 256;

// One character's glyph and advance, asked of the reference font as a
// one-character text: the same answer its text-to-glyphs gives in a run.
bool AskGlyph(cairo_scaled_font_t* reference, uint32_t c, VecGlyphInfo* out) {
  char utf8[4];
  const int n = VecEncodeUtf8(c, utf8);
  // A null array asks cairo to allocate the glyphs, which is why they are freed below even when
  // the count is not one.
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  const cairo_status_t status = cairo_scaled_font_text_to_glyphs(
      reference, 0, 0, utf8, n, &glyphs, &count, nullptr, nullptr, nullptr);
  // A character that gives no glyph or several cannot be held as one index and one advance, so it
  // is reported as a failure.
  bool ok = status == CAIRO_STATUS_SUCCESS && count == 1;
  if (ok) {
    cairo_glyph_t glyph = glyphs[0];
    glyph.x = glyph.y = 0;
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(reference, &glyph, 1, &extents);
    out->index = glyph.index;
    // The advance is in units of the reference size, kVecReferenceEm to the em, and must be scaled
    // to the size of the text.
    out->advance = extents.x_advance;
    // The extents call returns nothing; an error shows up only in the status of the scaled font.
    ok = cairo_scaled_font_status(reference) == CAIRO_STATUS_SUCCESS;
  }
  if (status == CAIRO_STATUS_SUCCESS) cairo_glyph_free(glyphs);
  return ok;
}

// Gives FT_Done_Face the signature cairo wants for a destroy callback.
void DoneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

// Fills the metrics as fractions of the em, with distances below the baseline positive: 1854 units
// at 2048 per em give an ascent of about 0.905. Values that are missing or implausible are
// replaced, so that later divisions and line widths have something usable.
void ReadMetrics(FT_Face face, VecFont* font) {
  const double em = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks an absent OS/2 table with version 0xFFFF. A table whose two heights add up to
  // zero is passed over as well, in favour of the general metrics of the face.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    font->ascent = os2->usWinAscent / em;
    font->descent = os2->usWinDescent / em;
    font->strikePosition = os2->yStrikeoutPosition / em;
    font->strikeThickness = os2->yStrikeoutSize / em;
  } else {
    font->ascent = face->ascender / em;
    // FreeType gives the descender as negative below the baseline, hence the sign.
    font->descent = -face->descender / em;
  }
  if (font->ascent + font->descent < 0.5) {  // implausible metrics
    font->ascent = 0.9;
    font->descent = 0.25;
  }
  // Some families' line metrics make room for stacked accents; counted whole,
  // their texts would come out a fifth smaller than a metric-compatible
  // peer's at the same cell height. The cell is taken as at most 1.2 em.
  const double cell = font->ascent + font->descent;
  // Both parts shrink by one factor, which keeps the baseline at the same share of the cell: 1.1
  // and 0.4 make 1.5, the factor is 0.8, and 0.88 and 0.32 remain.
  if (cell > kMaxCell) {
    font->ascent *= kMaxCell / cell;
    font->descent *= kMaxCell / cell;
  }
  font->underlinePosition = -face->underline_position / em;
  font->underlineThickness = face->underline_thickness / em;
  if (font->underlineThickness <= 0) font->underlineThickness = 0.05;
  if (font->underlinePosition <= 0) font->underlinePosition = 0.1;
  // Has to follow the check of the underline thickness, so that the value borrowed here is
  // positive.
  if (font->strikeThickness <= 0) font->strikeThickness = font->underlineThickness;
  const FT_UInt capital = FT_Get_Char_Index(face, 'H');
  font->capHeight = 0;
  // Unscaled loading returns font units and needs no size set on the face. The top of the H above
  // the baseline is taken as the height of capitals.
  if (capital != 0 && FT_Load_Glyph(face, capital, FT_LOAD_NO_SCALE) == 0)
    font->capHeight = face->glyph->metrics.horiBearingY / em;
  // Also catches a face without an H, whose height is still 0 here.
  if (font->capHeight <= 0.2 || font->capHeight > font->ascent) font->capHeight = 0.7;
  if (font->strikePosition <= 0) font->strikePosition = 0.25;
}

// Builds a font from a matched file: FreeType face, metrics, cairo face, reference font and an
// empty glyph table. Each failure undoes what was made so far and returns null. It uses the shared
// library handle, so the caller must hold gLock.
VecFont* LoadFont(const Match& match) {
  if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) {
    gLibrary = nullptr;
    return nullptr;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(gLibrary, match.file.c_str(), match.index, &face) != 0) return nullptr;
  auto* font = new (std::nothrow) VecFont();
  if (!font) {
    FT_Done_Face(face);
    return nullptr;
  }
  ReadMetrics(face, font);
  std::strncpy(font->family, match.family.c_str(), sizeof(font->family) - 1);
  font->bold = match.bold;
  font->italic = match.italic;
  font->face = cairo_ft_font_face_create_for_ft_face(face, 0);
  // From here on the cairo face owns the FreeType face and releases it through DoneFace. If the
  // hand-over fails, ownership has not passed, so the FreeType face is released by hand, after the
  // cairo face that refers to it.
  if (cairo_font_face_set_user_data(font->face, &kFaceKey, face, DoneFace) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(font->face);
    FT_Done_Face(face);
    delete font;
    return nullptr;
  }
  unsigned synthesize = 0;
  if (match.synthBold) synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
  if (match.synthItalic) synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
  // Set before the reference font is created from this face, so that its measurements are taken
  // with the synthesis in place.
  if (synthesize) cairo_ft_font_face_set_synthesize(font->face, synthesize);
  cairo_matrix_t size, identity;
  cairo_matrix_init_scale(&size, kVecReferenceEm, kVecReferenceEm);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  // With hinting and metric rounding off, advances grow in proportion to the size, so one measured
  // at the reference em can be scaled to any other.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  font->reference = cairo_scaled_font_create(font->face, &size, &identity, options);
  cairo_font_options_destroy(options);
  // The parentheses set every entry to null, which VecFontGlyph reads as a block not made yet.
  font->glyphBlocks = new (std::nothrow) std::atomic<VecGlyphBlock*>[kGlyphBlocks]();
  // Cairo reports a failed creation through the status of an object that can still be destroyed,
  // not through a null pointer. Destroying the cairo face also releases the FreeType face, so
  // FT_Done_Face must not be called here.
  if (cairo_scaled_font_status(font->reference) != CAIRO_STATUS_SUCCESS || !font->glyphBlocks) {
    delete[] font->glyphBlocks;
    cairo_scaled_font_destroy(font->reference);
    cairo_font_face_destroy(font->face);
    delete font;
    return nullptr;
  }
  return font;
}

// The loaded font of a match, loading it on first use (under gLock).
VecFont* LoadMatch(const Match& match) {
  // The key joins file, face index and synthesis: a.ttf at index 0 with imitated bold is
  // "a.ttf#0b". Different names that lead to the same face thus share one font.
  if (!gFonts) gFonts = new std::map<std::string, VecFont*>();
  const std::string fileKey = match.file + "#" + std::to_string(match.index) +
                              (match.synthBold ? "b" : "") + (match.synthItalic ? "i" : "");
  auto loaded = gFonts->find(fileKey);
  if (loaded != gFonts->end()) return loaded->second;
  VecFont* font = LoadFont(match);
  // A failure is not recorded, so the next request tries to load the file again.
  if (font) (*gFonts)[fileKey] = font;
  return font;
}

// Stand-ins for the characters a face lacks: the installed faces ranked once
// for its family and style, and for each block of 128 characters that was
// asked about, which of them has each character.
constexpr uint32_t kBlockBits = 7;
constexpr int16_t kNone = -1;
constexpr size_t kMaxFallbackBlocks = 4096;  // all faces together
// The numbers stored in blocks index both ranked and loaded, so neither may be reordered or
// resized once a block has been resolved.
struct Fallbacks {
  FcFontSet* ranked = nullptr;
  std::vector<VecFont*> loaded;  // by rank, loaded on first use
  std::map<uint32_t, std::array<int16_t, 1u << kBlockBits>> blocks;
};
std::map<const VecFont*, Fallbacks>* gFallbacks = nullptr;
size_t gFallbackBlocks = 0;

FcFontSet* RankFaces(const VecFont* base) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  if (base->family[0])
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(base->family));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFallbackFamily));
  FcPatternAddInteger(pattern, FC_WEIGHT, base->bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, base->italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  // Sorting without trimming keeps faces whose characters are all covered by better ranked ones.
  // They may still be needed, because ResolveBlock passes over faces that are not scalable.
  FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  return set;
}

// Which ranked face has each character of a block (kNone when none has).
void ResolveBlock(const FcFontSet* ranked, uint32_t block,
                  std::array<int16_t, 1u << kBlockBits>* out) {
  // Capped so that every rank fits the int16_t it is stored in.
  const int faces = ranked ? std::min(ranked->nfont, 32767) : 0;
  for (uint32_t i = 0; i < out->size(); ++i) {
    const uint32_t c = (block << kBlockBits) | i;
    (*out)[i] = kNone;
    // Faces are tried in rank order and the first that fits is taken.
    for (int f = 0; f < faces; ++f) {
      FcCharSet* charset = nullptr;
      FcBool scalable = FcFalse;
      if (FcPatternGetCharSet(ranked->fonts[f], FC_CHARSET, 0, &charset) != FcResultMatch ||
          !FcCharSetHasChar(charset, c))
        continue;
      // Only a face that declares itself not scalable is refused; one without the property is
      // accepted.
      if (FcPatternGetBool(ranked->fonts[f], FC_SCALABLE, 0, &scalable) == FcResultMatch &&
          !scalable)
        continue;
      (*out)[i] = static_cast<int16_t>(f);
      break;
    }
  }
}

VecFont* FindFallback(const VecFont* base, uint32_t c) {
  if (!gFallbacks) gFallbacks = new std::map<const VecFont*, Fallbacks>();
  Fallbacks& fallbacks = (*gFallbacks)[base];
  // If the ranking failed, the entry stays without one and the next request tries again.
  if (!fallbacks.ranked) {
    fallbacks.ranked = RankFaces(base);
    if (!fallbacks.ranked) return nullptr;
    fallbacks.loaded.assign(static_cast<size_t>(fallbacks.ranked->nfont), nullptr);
  }
  const uint32_t block = c >> kBlockBits;
  auto found = fallbacks.blocks.find(block);
  if (found == fallbacks.blocks.end()) {
    if (gFallbackBlocks >= kMaxFallbackBlocks) return nullptr;
    ++gFallbackBlocks;
    found = fallbacks.blocks.emplace(block, std::array<int16_t, 1u << kBlockBits>{}).first;
    ResolveBlock(fallbacks.ranked, block, &found->second);
  }
  // The low 7 bits select the entry: U+2014 is in block 0x40 at place 0x14.
  const int16_t rank = found->second[c & ((1u << kBlockBits) - 1)];
  if (rank < 0) return nullptr;
  // A reference, so that the assignment below stores the font for later requests. It stays null
  // when loading fails.
  VecFont*& font = fallbacks.loaded[static_cast<size_t>(rank)];
  if (!font) {
    FcPattern* face = fallbacks.ranked->fonts[rank];
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    Match match;
    if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch) return nullptr;
    match.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(face, FC_INDEX, 0, &match.index);
    if (FcPatternGetString(face, FC_FAMILY, 0, &family) == FcResultMatch)
      match.family = reinterpret_cast<const char*>(family);
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(face, FC_SLANT, 0, &slant);
    match.bold = base->bold;
    match.italic = base->italic;
    match.synthBold = base->bold && weight < FC_WEIGHT_DEMIBOLD;
    match.synthItalic = base->italic && slant == FC_SLANT_ROMAN;
    font = LoadMatch(match);
  }
  return font;
}

}  // namespace

// Writes one to four bytes without a terminator and returns how many, so out needs room for four.
// U+2014 takes the three-byte branch and becomes E2 80 94. The value is not checked; callers keep
// it within Unicode.
int VecEncodeUtf8(uint32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

const VecFont* VecFallbackFont(const VecFont* base, uint32_t c) {
  if (!base || c > 0x10FFFF) return nullptr;
  try {
    // As with faces: each painting thread remembers the shared answers.
    thread_local std::map<std::pair<const VecFont*, uint32_t>, const VecFont*> known;
    const std::pair<const VecFont*, uint32_t> key(base, c);
    const auto mine = known.find(key);
    if (mine != known.end()) return mine->second;
    const VecFont* font = nullptr;
    {
      std::lock_guard<std::mutex> hold(gLock);
      font = FindFallback(base, c);
    }
    // Emptying the table at this size bounds the memory of each thread and costs no more than
    // asking the shared tables again.
    if (known.size() >= 16384) known.clear();
    known.emplace(key, font);
    return font;
  } catch (...) {
    return nullptr;
  }
}

// Turns a face name of up to 32 units, ended early by a zero, into terminated UTF-8. A packed name
// is unpacked low byte first: the unit 0x7241 gives "Ar".
void VecFaceNameToUtf8(const char16_t* faceName, char* out, int capacity) {
  if (capacity <= 0) return;
  int n = 0;
  // Units that each hold two printable bytes are a byte string.
  bool packed = false, plausible = true;
  // The whole name is judged before any of it is converted: a single unit with an unprintable
  // byte, such as U+00E9, makes all of it count as UTF-16. A high byte of zero is allowed, so a
  // packed name may have an odd length.
  for (int i = 0; i < 32 && faceName[i]; ++i) {
    const unsigned lo = faceName[i] & 0xFF, hi = faceName[i] >> 8;
    if (hi) packed = true;
    if (lo < 0x20 || lo > 0x7E || (hi && (hi < 0x20 || hi > 0x7E))) plausible = false;
  }
  packed = packed && plausible;
  // Leaves room for the longest unit, three bytes, and the terminator, so a short buffer cuts the
  // name between characters and not inside one.
  for (int i = 0; i < 32 && faceName[i] && n + 4 < capacity; ++i) {
    const unsigned c = faceName[i];
    if (packed) {
      out[n++] = static_cast<char>(c & 0xFF);
      if (c >> 8) out[n++] = static_cast<char>(c >> 8);
    } else if (c < 0x80) {
      out[n++] = static_cast<char>(c);
    } else if (c < 0x800) {
      out[n++] = static_cast<char>(0xC0 | (c >> 6));
      out[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out[n++] = static_cast<char>(0xE0 | (c >> 12));
      out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out[n++] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out[n] = 0;
}

namespace {

// Looks in the table of the thread, then in the shared one, and only then asks fontconfig. Null
// comes back only when the fallback family fails as well or an exception is caught.
const VecFont* FindFont(const char* name, bool bold, bool italic) {
  try {
    // Arial in bold upright has the key "Arial|bu", so each style of a name is remembered
    // separately.
    std::string key = std::string(name) + (bold ? "|b" : "|r") + (italic ? "i" : "u");
    // Every text painted asks: each thread remembers the answers that the
    // shared table remembers (fonts are never unloaded), so that painting
    // threads do not queue for the lock.
    thread_local std::unordered_map<std::string, VecFont*> known;
    const auto mine = known.find(key);
    if (mine != known.end()) return mine->second;
    std::lock_guard<std::mutex> hold(gLock);
    if (!gNames) gNames = new std::map<std::string, VecFont*>();
    auto found = gNames->find(key);
    if (found != gNames->end()) {
      // A thread copies only names found in the shared table, so the limit on that table bounds
      // the copies too. A name resolved below enters the thread's table at its next request.
      known.emplace(key, found->second);
      return found->second;
    }
    Match match;
    VecFont* font = nullptr;
    if (MatchFont(name, bold, italic, &match)) font = LoadMatch(match);
    // Second attempt for when the file matched to the name could not be found or loaded.
    if (!font && MatchFont(kFallbackFamily, bold, italic, &match)) font = LoadMatch(match);
    if (font && gNames->size() < kMaxRememberedNames) (*gNames)[key] = font;
    return font;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

const VecFont* VecFindFont(const LOGFONTW* logFont) {
  if (!logFont) return nullptr;
  const bool bold = logFont->lfWeight >= 600;
  const bool italic = logFont->lfItalic != 0;
  // Runs of texts ask for one font after another.
  thread_local char16_t lastName[32] = {};
  thread_local bool lastBold = false, lastItalic = false;
  // Null until a first lookup succeeds; without this check the zeroed lastName would match a
  // request with an empty face name.
  thread_local const VecFont* lastFont = nullptr;
  // Compares the full array, including what follows the terminator. Leftovers that differ merely
  // send the request through FindFont.
  if (lastFont && bold == lastBold && italic == lastItalic &&
      std::memcmp(lastName, logFont->lfFaceName, sizeof(lastName)) == 0)
    return lastFont;
  char name[200];
  VecFaceNameToUtf8(logFont->lfFaceName, name, sizeof(name));
  const VecFont* font = FindFont(name, bold, italic);
  if (font) {
    std::memcpy(lastName, logFont->lfFaceName, sizeof(lastName));
    lastBold = bold;
    lastItalic = italic;
    lastFont = font;
  }
  return font;
}

// The answers for 256 consecutive characters. An entry in glyphs may be read only after its state
// was seen as 1, since the state is what publishes it to other threads.
struct VecGlyphBlock {
  VecGlyphInfo glyphs[256];
  // 0: not asked yet; 1: glyphs[i] holds the answer; 2: the font cannot tell.
  std::atomic<uint8_t> state[256];
};

// Gives the glyph and advance of a character from the table of the font, filling it on demand.
// Known answers are read without a lock. False means the caller has to lay out the character
// another way.
bool VecFontGlyph(const VecFont* font, uint32_t ucs4, VecGlyphInfo* out) {
  if (!font || ucs4 >= kGlyphTableEnd) return false;
  // The high byte chooses the block and the low byte the entry: U+2014 is entry 0x14 of block
  // 0x20.
  std::atomic<VecGlyphBlock*>& slot = font->glyphBlocks[ucs4 >> 8];
  // Pairs with the release store below, so a thread that sees the block also sees its cleared
  // states.
  VecGlyphBlock* block = slot.load(std::memory_order_acquire);
  const uint32_t i = ucs4 & 0xFF;
  uint8_t state = block ? block->state[i].load(std::memory_order_acquire) : 0;
  if (state == 0) {
    // Only characters a text uses are asked for, each once.
    auto* writable = const_cast<VecFont*>(font);
    std::lock_guard<std::mutex> hold(writable->glyphLock);
    // Read again under the lock, because another thread may have made the block or answered the
    // character meanwhile. The lock already orders these reads, so relaxed loads are enough.
    block = slot.load(std::memory_order_relaxed);
    if (!block) {
      block = new (std::nothrow) VecGlyphBlock();
      // Nothing is recorded when memory runs out, so a later request can still succeed.
      if (!block) return false;
      slot.store(block, std::memory_order_release);
    }
    state = block->state[i].load(std::memory_order_relaxed);
    if (state == 0) {
      state = AskGlyph(font->reference, ucs4, &block->glyphs[i]) ? 1 : 2;
      // Stored after the glyph is written; in the other order a reader without the lock could see
      // state 1 and copy a half-written entry. State 2 is kept as well, so a character that failed
      // is not asked again.
      block->state[i].store(state, std::memory_order_release);
    }
  }
  if (state != 1) return false;
  *out = block->glyphs[i];
  return true;
}

void VecFontCacheCounts(int* faces, int* names) {
  std::lock_guard<std::mutex> hold(gLock);
  *faces = gFonts ? static_cast<int>(gFonts->size()) : 0;
  *names = gNames ? static_cast<int>(gNames->size()) : 0;
}

// Names the family a request would be matched to, without loading the font. The result is never
// null: it is the buffer, left empty when matching fails, or an empty constant when there is no
// usable buffer.
const char* VecFontFamilyFor(const char16_t* faceName, int bold, int italic, char* buffer,
                             int capacity) {
  if (!buffer || capacity <= 0) return "";
  buffer[0] = 0;
  char name[200];
  VecFaceNameToUtf8(faceName, name, sizeof(name));
  try {
    Match match;
    std::lock_guard<std::mutex> hold(gLock);
    if (MatchFont(name, bold != 0, italic != 0, &match)) {
      std::strncpy(buffer, match.family.c_str(), capacity - 1);
      // Needed because strncpy writes no terminator when the name fills the space.
      buffer[capacity - 1] = 0;
    }
  } catch (...) {
  }
  return buffer;
}
