/*
 * Picks the regular and bold UI faces from the installed fonts and keeps both for the life of the
 * process. find_ui_font fills a static two-entry cache under a mutex, running look_up once per
 * weight on one fontconfig configuration. look_up walks the candidates in order and takes the
 * first that font_face_usable accepts. Later calls copy from the cache, a failure and its message
 * included.
 */
#include "platform/ui/font_lookup.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

#include "platform/core/log.h"

namespace nl {
namespace {

struct Lookup {
  std::optional<FontFace> face;
  std::string error;
};

Lookup look_up(FcConfig* config, bool bold) {
  Lookup r;
  if (!config) {
    r.error = "fontconfig could not read its configuration";
    return r;
  }
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(preferred_font_family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // The whole ordered list rather than the single best match, so an unusable first face
  // (a broken file, a bitmap font) falls through to the next.
  FcFontSet* set = FcFontSort(config, pattern, FcTrue, nullptr, &result);
  int tried = 0;
  if (set) {
    for (int i = 0; i < set->nfont && !r.face; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
      int index = 0;
      FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
      FcBool scalable = FcFalse;
      // A pattern without this property is kept; only one that says it is not scalable is skipped.
      if (FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
      // Counts the candidates that reach the opening test, so the error can tell an empty offer
      // (0) from, say, 3 files that were all rejected.
      ++tried;
      // The string behind file belongs to the pattern, so it is copied before FcFontSetDestroy
      // releases the set.
      const std::string path = reinterpret_cast<const char*>(file);
      if (!font_face_usable(path, index)) continue;
      FcChar8* family = nullptr;
      FontFace f{path, index, ""};
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
        f.family = reinterpret_cast<const char*>(family);
      r.face = f;
    }
    FcFontSetDestroy(set);
  }
  FcPatternDestroy(pattern);
  if (!r.face)
    r.error = tried == 0 ? "fontconfig knows no scalable font on this system"
                         : "none of the " + std::to_string(tried) + " fonts fontconfig offers can be opened";
  return r;
}

}  // namespace

bool font_face_usable(const std::string& path, int index) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return false;
  FT_Face face = nullptr;
  bool ok = FT_New_Face(lib, path.c_str(), index, &face) == 0;
  if (ok) {
    ok = FT_IS_SCALABLE(face) && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
    // FreeType gives index 0 for a character the face lacks, so one missing character is enough to
    // reject the face.
    for (FT_ULong cp : {FT_ULong('A'), FT_ULong('n'), FT_ULong('0')})
      if (ok && FT_Get_Char_Index(face, cp) == 0) ok = false;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return ok;
}

std::optional<FontFace> find_ui_font(bool bold, std::string* error) {
  static std::mutex mutex;
  static std::optional<Lookup> cached[2];
  std::lock_guard lock(mutex);
  // Both entries are filled in one go under the lock, so an empty first entry means neither weight
  // has been looked up.
  if (!cached[0]) {
    // A configuration of our own, dropped once both weights are found: fontconfig's global
    // one (FcInit) stays allocated until FcFini, which nothing else here would call.
    FcConfig* config = FcInitLoadConfigAndFonts();
    for (int weight = 0; weight < 2; ++weight) {
      cached[weight] = look_up(config, weight == 1);
      const auto& face = cached[weight]->face;
      if (face && face->family != preferred_font_family)
        log::warn("ui: {} is not installed; using {} ({}) instead (install fonts-dejavu-core for the intended look)",
                  preferred_font_family, face->family, face->path);
    }
    if (config) FcConfigDestroy(config);
  }
  const Lookup& c = *cached[bold ? 1 : 0];
  // Written only on failure, so the caller's string is left as it was on success.
  if (!c.face && error) *error = c.error;
  return c.face;
}

}  // namespace nl
