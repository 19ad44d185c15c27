// Font: a FreeType face and its glyphs, rasterised on demand into one shared glyph atlas
// (a single-channel coverage texture made through the renderer's Textures). Glyphs are
// cached per (face, pixel size, code point); a full atlas is cleared and refilled.
// A font file that cannot be opened is an error in the log, not a crash: the font then
// measures and draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/ui_draw.h"

namespace nl {

struct Glyph {
  float advance = 0;                   // pixels
  float bearing_x = 0, bearing_y = 0;  // pixels; bearing_y from the baseline up
  float w = 0, h = 0;                  // bitmap size, pixels
  Vec4 uv{0, 0, 0, 0};                 // in the atlas
  bool valid = false;
};

class GlyphAtlas;

class Font {
 public:
  Font(GlyphAtlas& atlas, const std::string& path, int face_index = 0);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool ok() const { return face_ != nullptr; }
  const std::string& path() const { return path_; }

  // Metrics at a pixel size (rounded to whole pixels).
  float ascender(int px) const;
  float descender(int px) const;  // negative
  float line_height(int px) const;
  // Whether the face has a real glyph (not the missing-glyph box) for the code point.
  bool has_glyph(char32_t cp) const;
  // The glyph for a code point at a pixel size; rasterised on first use.
  const Glyph& glyph(char32_t cp, int px);
  // The glyph's outline ring stroked stroke_px wide around it (FreeType's stroker), for
  // outlined labels; positioned from the same pen point as glyph(). Invalid when the face
  // has no outline for it.
  const Glyph& outline_glyph(char32_t cp, int px, float stroke_px);
  float kerning(char32_t left, char32_t right, int px);
  std::uint64_t atlas_generation() const;

 private:
  void select_size(int px) const;
  const Glyph& store(std::uint64_t key, Glyph g, const unsigned char* buffer, int w, int h, int pitch);
  void* stroker_ = nullptr;  // FT_Stroker
  GlyphAtlas& atlas_;
  std::string path_;
  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
  mutable int selected_px_ = 0;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::uint64_t generation_seen_ = 0;
  bool has_kerning_ = false;
};

// The shared glyph atlas: coverage bitmap in CPU memory, uploaded to a renderer texture
// whenever it changed (at most once a frame).
class GlyphAtlas {
 public:
  explicit GlyphAtlas(int size = 1024);
  ~GlyphAtlas();

  int size() const { return size_; }
  // Reserves a w x h region; false when full (the caller clears and retries).
  bool allocate(int w, int h, int& x, int& y);
  void write(int x, int y, int w, int h, const std::uint8_t* src, int pitch);
  void clear();
  std::uint64_t generation() const { return generation_; }  // bumps on clear()

  // Makes/refreshes the renderer texture (uploads what changed since the last call).
  TextureId texture();
  // The centre of the always-white block, for solid shapes drawn with the atlas.
  Vec2 white_uv() const { return {2.0f / static_cast<float>(size_), 2.0f / static_cast<float>(size_)}; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  int size_;
  std::vector<std::uint8_t> pixels_;
  int shelf_x_ = 1, shelf_y_ = 1, shelf_h_ = 0;
  int dirty_y0_ = 0, dirty_y1_ = 0;  // rows to upload, [y0, y1)
  std::uint64_t generation_ = 1;
  TextureId texture_ = 0;
  bool texture_made_ = false;
};

// One per UiSystem: the regular and bold faces. An empty path asks fontconfig for the
// system's face (font_lookup.h); when it has no usable one the game cannot show a word, and
// start-up ends with a clear error (exit status 1). A path given explicitly that cannot be
// opened is only logged: that font then draws nothing.
class FontLibrary {
 public:
  FontLibrary(const std::string& regular_path, const std::string& bold_path);
  ~FontLibrary();
  Font& regular() { return *regular_; }
  Font& bold() { return *bold_; }
  Font& get(bool bold_face) { return bold_face ? *bold_ : *regular_; }
  GlyphAtlas& atlas() { return atlas_; }

 private:
  GlyphAtlas atlas_;
  std::unique_ptr<Font> regular_;
  std::unique_ptr<Font> bold_;
};

// Decodes one UTF-8 code point from s at i (advancing i); malformed bytes yield U+FFFD.
char32_t utf8_next(std::string_view s, size_t& i);

}  // namespace nl
