/*
 * Turns UTF-8 text into code points and code points into antialiased glyph bitmaps, which FreeType
 * renders on first request and which are packed into one single-channel atlas texture. A glyph
 * request looks in the font's cache first; on a miss it renders, reserves atlas space, copies the
 * pixels and caches the metrics with the texture coordinates. The regular and bold fonts share the
 * atlas, so when it fills up and is cleared, a generation counter tells the other font that its
 * cached coordinates are stale. Pixels reach the GPU only when the atlas texture is asked for, so
 * ask after requesting the glyphs to be drawn.
 */
#include "platform/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/data_dir.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "platform/ui/font_lookup.h"

namespace nl {

// Needs i < s.size() and always moves i forward, so a loop over broken text still ends. E2 82 AC
// gives 0x2, then 0x82, then 0x20AC, and i grows by 3.
char32_t utf8_next(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](size_t k) -> int {
    if (i + k >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int need = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    need = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    need = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    need = 3;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= need; ++k) {
    const int c = cont(static_cast<size_t>(k));
    if (c < 0) {
      // Skips only the bytes that fitted, leaving i on the one that broke the sequence: in E2 82
      // 41 the result is U+FFFD and the next call still reads 'A'.
      i += static_cast<size_t>(k);
      return 0xFFFD;
    }
    cp = (cp << 6) | static_cast<char32_t>(c);
  }
  i += static_cast<size_t>(need) + 1;
  // Overlong forms, surrogates and values past Unicode are not characters.
  static constexpr char32_t min_for[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < min_for[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

// ---------------------------------------------------------------------------------------
GlyphAtlas::GlyphAtlas(int size) : size_(std::max(size, 64)), pixels_(static_cast<size_t>(size_) * size_, 0) {
  clear();
}

GlyphAtlas::~GlyphAtlas() {
  if (texture_made_) Textures::destroy(texture_);
}

// Also bumps the generation, which makes coordinates handed out earlier invalid. The whole height
// is marked dirty so that old pixels are overwritten in the texture too.
void GlyphAtlas::clear() {
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
  // A solid 4x4 block stays in the corner; the first shelf starts at x = 6 with height 4, so no
  // glyph lands on it.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pixels_[static_cast<size_t>(y) * size_ + x] = 255;
  shelf_x_ = 6;
  shelf_y_ = 1;
  shelf_h_ = 4;
  ++generation_;
  dirty_y0_ = 0;
  dirty_y1_ = size_;
}

// Fills shelves left to right, then opens a new one below the tallest entry, with a one-pixel gap
// so that neighbours don't bleed when sampled. After a clear, a 10x12 glyph goes to (6, 1) and the
// next starts at x = 17; the following shelf begins at y = 1 + 12 + 1 = 14. Space is never given
// back singly, only by clear().
bool GlyphAtlas::allocate(int w, int h, int& x, int& y) {
  const int pad = 1;
  if (w + 2 * pad > size_ || h + 2 * pad > size_) return false;
  if (shelf_x_ + w + pad > size_) {
    shelf_y_ += shelf_h_ + pad;
    shelf_x_ = pad;
    shelf_h_ = 0;
  }
  if (shelf_y_ + h + pad > size_) return false;
  x = shelf_x_;
  y = shelf_y_;
  shelf_x_ += w + pad;
  shelf_h_ = std::max(shelf_h_, h);
  return true;
}

void GlyphAtlas::write(int x, int y, int w, int h, const std::uint8_t* src, int pitch) {
  for (int row = 0; row < h; ++row)
    std::memcpy(&pixels_[static_cast<size_t>(y + row) * size_ + x], src + static_cast<ptrdiff_t>(row) * pitch,
                static_cast<size_t>(w));
  // Equal bounds mean nothing is waiting for upload; otherwise the row range grows to cover both
  // writes.
  if (dirty_y0_ == dirty_y1_) {
    dirty_y0_ = y;
    dirty_y1_ = y + h;
  } else {
    dirty_y0_ = std::min(dirty_y0_, y);
    dirty_y1_ = std::max(dirty_y1_, y + h);
  }
}

TextureId GlyphAtlas::texture() {
  if (!texture_made_) {
    texture_ = Textures::create(size_, size_, TextureFormat::r8, pixels_.data(), true);
    texture_made_ = true;
    dirty_y0_ = dirty_y1_ = 0;
  } else if (dirty_y1_ > dirty_y0_) {
    // Uploads full-width rows, because the source pixels are then contiguous with no stride to
    // pass on.
    Textures::update(texture_, 0, dirty_y0_, size_, dirty_y1_ - dirty_y0_,
                     &pixels_[static_cast<size_t>(dirty_y0_) * size_]);
    dirty_y0_ = dirty_y1_ = 0;
  }
  return texture_;
}

// ---------------------------------------------------------------------------------------
Font::Font(GlyphAtlas& atlas, const std::string& path, int face_index) : atlas_(atlas), path_(path) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    log::error("ui: FreeType could not start; text will not be drawn");
    return;
  }
  library_ = lib;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), face_index, &face) != 0) {
    log::error("ui: font '{}' could not be opened; text in it will not be drawn", path);
    return;
  }
  face_ = face;
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  has_kerning_ = FT_HAS_KERNING(face);
  glyphs_.reserve(512);
  generation_seen_ = atlas_.generation();
}

// The order matters: FT_Done_FreeType also destroys what still belongs to the library, so the
// stroker and face must go first.
Font::~Font() {
  if (stroker_) FT_Stroker_Done(static_cast<FT_Stroker>(stroker_));
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// The pixel size is state of the face, so anything that reads metrics or loads a glyph must call
// this first.
void Font::select_size(int px) const {
  if (!face_ || px == selected_px_) return;
  FT_Set_Pixel_Sizes(static_cast<FT_Face>(face_), 0, static_cast<FT_UInt>(px));
  selected_px_ = px;
}

float Font::ascender(int px) const {
  if (!face_) return 0;
  select_size(px);
  // FreeType metrics are in 1/64 pixel: 1472 means 23 pixels.
  return static_cast<float>(static_cast<FT_Face>(face_)->size->metrics.ascender) / 64.0f;
}

float Font::descender(int px) const {
  if (!face_) return 0;
  select_size(px);
  return static_cast<float>(static_cast<FT_Face>(face_)->size->metrics.descender) / 64.0f;
}

float Font::line_height(int px) const {
  if (!face_) return static_cast<float>(px);
  select_size(px);
  return static_cast<float>(static_cast<FT_Face>(face_)->size->metrics.height) / 64.0f;
}

bool Font::has_glyph(char32_t cp) const {
  return face_ && FT_Get_Char_Index(static_cast<FT_Face>(face_), static_cast<FT_ULong>(cp)) != 0;
}

std::uint64_t Font::atlas_generation() const { return atlas_.generation(); }

// Clearing on a full atlas also empties this font's cache, so a Glyph reference from an earlier
// call must not be kept across another request.
const Glyph& Font::store(std::uint64_t key, Glyph g, const unsigned char* buffer, int w, int h, int pitch) {
  g.w = static_cast<float>(w);
  g.h = static_cast<float>(h);
  // Blank glyphs such as the space take no atlas room but are still cached for their advance.
  if (w > 0 && h > 0) {
    int x = 0, y = 0;
    if (!atlas_.allocate(w, h, x, y)) {
      // Full: start over. Text already emitted this frame may show wrong glyphs for one
      // frame; every label re-requests its glyphs next frame.
      log::debug("ui: glyph atlas full, clearing");
      atlas_.clear();
      glyphs_.clear();
      generation_seen_ = atlas_.generation();
      // Too large even for an empty atlas: cached with zero size, so it is not rendered again on
      // each request.
      if (!atlas_.allocate(w, h, x, y)) {
        g.w = g.h = 0;
        return glyphs_.emplace(key, g).first->second;
      }
    }
    atlas_.write(x, y, w, h, buffer, pitch);
    const float s = static_cast<float>(atlas_.size());
    g.uv = {static_cast<float>(x) / s, static_cast<float>(y) / s, static_cast<float>(x + w) / s,
            static_cast<float>(y + h) / s};
  }
  return glyphs_.emplace(key, g).first->second;
}

const Glyph& Font::glyph(char32_t cp, int px) {
  static const Glyph none{};
  if (!face_ || px <= 0) return none;
  if (generation_seen_ != atlas_.generation()) {
    glyphs_.clear();
    generation_seen_ = atlas_.generation();
  }
  // Code point above, size in the low 16 bits: 'A' at 24 px is 0x410018.
  const std::uint64_t key = (static_cast<std::uint64_t>(cp) << 16) | static_cast<std::uint64_t>(px & 0xFFFF);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;

  Glyph g;
  FT_Face face = static_cast<FT_Face>(face_);
  select_size(px);
  // A character the font lacks gives index 0, the font's own missing-glyph shape, which is
  // rendered like any other.
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(cp));
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0 &&
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.bearing_x = static_cast<float>(slot->bitmap_left);
    g.bearing_y = static_cast<float>(slot->bitmap_top);
    g.valid = true;
    return store(key, g, bm.buffer, static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.pitch);
  }
  // Failures are cached as well, without valid set, so they are not retried until the cache is
  // cleared.
  return glyphs_.emplace(key, g).first->second;
}

const Glyph& Font::outline_glyph(char32_t cp, int px, float stroke_px) {
  static const Glyph none{};
  if (!face_ || px <= 0 || stroke_px <= 0) return none;
  if (generation_seen_ != atlas_.generation()) {
    glyphs_.clear();
    generation_seen_ = atlas_.generation();
  }
  // Stroke widths in quarter pixels; the top bit keeps outline keys apart from plain ones.
  const auto quarters = static_cast<std::uint64_t>(std::clamp(std::lround(stroke_px * 4), 1L, 255L));
  const std::uint64_t key = (1ull << 63) | (quarters << 48) | (static_cast<std::uint64_t>(cp) << 16) |
                            static_cast<std::uint64_t>(px & 0xFFFF);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;

  Glyph g;
  FT_Face face = static_cast<FT_Face>(face_);
  if (!stroker_) {
    FT_Stroker st = nullptr;
    if (FT_Stroker_New(static_cast<FT_Library>(library_), &st) != 0) return glyphs_.emplace(key, g).first->second;
    stroker_ = st;
  }
  select_size(px);
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(cp));
  FT_Glyph glyph = nullptr;
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0 &&
      face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && FT_Get_Glyph(face->glyph, &glyph) == 0) {
    // The radius is in 1/64 pixel, hence quarters * 16: a 1.5 px stroke is 6 quarters, or 96.
    FT_Stroker_Set(static_cast<FT_Stroker>(stroker_), static_cast<FT_Fixed>(quarters * 16), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    // Taking the outside border gives the whole letter grown by the stroke, not a hollow ring.
    // Both calls replace and free their input on success, so one FT_Done_Glyph is enough.
    if (FT_Glyph_StrokeBorder(&glyph, static_cast<FT_Stroker>(stroker_), 0, 1) == 0 &&
        FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
      auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
      g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
      g.bearing_x = static_cast<float>(bg->left);
      g.bearing_y = static_cast<float>(bg->top);
      g.valid = true;
      // Must come before FT_Done_Glyph, which frees the bitmap that store() copies from.
      const Glyph& out = store(key, g, bg->bitmap.buffer, static_cast<int>(bg->bitmap.width),
                               static_cast<int>(bg->bitmap.rows), bg->bitmap.pitch);
      FT_Done_Glyph(glyph);
      return out;
    }
  }
  if (glyph) FT_Done_Glyph(glyph);
  return glyphs_.emplace(key, g).first->second;
}

float Font::kerning(char32_t left, char32_t right, int px) {
  if (!face_ || !has_kerning_) return 0;
  select_size(px);
  FT_Face face = static_cast<FT_Face>(face_);
  FT_Vector delta{};
  if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT, &delta) !=
      0)
    return 0;
  return static_cast<float>(delta.x) / 64.0f;
}

// ---------------------------------------------------------------------------------------
namespace {
// A given path skips the system lookup, and if it can't be opened that is only logged by Font;
// finding no system font at all is fatal.
std::unique_ptr<Font> system_or_given(GlyphAtlas& atlas, const std::string& path, bool bold) {
  if (!path.empty()) return std::make_unique<Font>(atlas, path);
  std::string error;
  const auto face = find_ui_font(bold, &error);
  if (!face) fatal_start_error("no usable font for the game's text: " + error + " (install fonts-dejavu-core)");
  log::debug("ui: {} font {} ({})", bold ? "bold" : "regular", face->family, face->path);
  return std::make_unique<Font>(atlas, face->path, face->index);
}
}  // namespace

FontLibrary::FontLibrary(const std::string& regular_path, const std::string& bold_path) : atlas_(1024) {
  regular_ = system_or_given(atlas_, regular_path, false);
  bold_ = system_or_given(atlas_, bold_path, true);
  // Bold text then gets its own Font on the regular file, with a separate cache but the same
  // atlas.
  if (!bold_->ok() && regular_->ok()) {
    log::warn("ui: bold font missing, using the regular face for bold text");
    bold_ = std::make_unique<Font>(atlas_, regular_->path());
  }
}

FontLibrary::~FontLibrary() = default;

}  // namespace nl
