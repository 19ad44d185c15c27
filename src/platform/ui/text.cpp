/*
 * Turns a UTF-8 string, a localisation key or a formatted count into glyph quads. The setters and
 * the language checks settle what text_ holds; layout_lines then cuts it into lines at a whole
 * pixel size, and populate places those lines in the rect and emits shadow, outline and fill.
 * Measuring uses the same line breaking, so sizes agree with what is drawn. Layout works in window
 * pixels and results are divided by the pixels per canvas unit at the end. The line buffer is
 * shared, so one layout must be finished with before the next begins.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/i18n/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_mesh.h"
#include "platform/ui/ui_system.h"

namespace nl {

namespace {

FontLibrary& fonts_now() {
  if (UiSystem* ui = UiSystem::current()) return ui->fonts();
  // Measuring before the UI module exists (tools, early set-up). Kept for the life of the
  // process on purpose: its texture must not be freed after the texture registry at exit.
  static FontLibrary* fallback = new FontLibrary("", "");
  return *fallback;
}

// A half-open byte range of the laid-out string; the newline or space that ended the line lies
// outside it.
struct Line {
  std::uint32_t begin = 0, end = 0;  // bytes
  float width = 0;                   // pixels
};

// Lays the text out in lines at a pixel size. max_width <= 0: no wrapping. The lines
// vector is reused between calls (no allocation once it has grown).
float layout_lines(Font& font, int px, std::string_view s, float max_width, std::vector<Line>& lines) {
  // With 10 px per character and a limit of 35, "aa bb" records brk 3 and brk_width 20 at the
  // space. The first b would reach 40, so the line closes as bytes 0 to 2 and scanning resumes at
  // byte 3.
  lines.clear();
  Line cur;
  float pen = 0;
  char32_t prev = 0;
  // Last break opportunity on this line: the byte after a space, and the width before it.
  std::uint32_t brk = 0;
  float brk_width = 0;
  bool has_brk = false;
  size_t i = 0;
  float widest = 0;
  while (i < s.size()) {
    const size_t at = i;
    const char32_t cp = utf8_next(s, i);
    // The newline belongs to neither line, and one at the very end still leaves an empty last
    // line.
    if (cp == '\n') {
      cur.end = static_cast<std::uint32_t>(at);
      cur.width = pen;
      widest = std::max(widest, pen);
      lines.push_back(cur);
      cur = Line{static_cast<std::uint32_t>(i), 0, 0};
      pen = 0;
      prev = 0;
      has_brk = false;
      continue;
    }
    if (cp == '\r') continue;
    const Glyph& g = font.glyph(cp, px);
    float adv = g.advance;
    if (prev) adv += font.kerning(prev, cp, px);
    // A space never triggers a wrap, it may hang past the limit. The pen > 0 test lets a glyph
    // wider than the limit stand at the start of a line; without it the same byte would be retried
    // forever.
    if (max_width > 0 && cp != ' ' && pen + adv > max_width && pen > 0) {
      if (has_brk) {
        // A space is one byte in UTF-8, so brk - 1 is its own position. Of several spaces in a row
        // only the last is dropped.
        cur.end = brk - 1;  // drop the space
        cur.width = brk_width;
        widest = std::max(widest, brk_width);
        lines.push_back(cur);
        // Re-measure what followed the break on the new line.
        cur = Line{brk, 0, 0};
        pen = 0;
        // No kerning pair spans a line break.
        prev = 0;
        has_brk = false;
        i = brk;
        continue;
      }
      // One long word: break it where it overflows.
      cur.end = static_cast<std::uint32_t>(at);
      cur.width = pen;
      widest = std::max(widest, pen);
      lines.push_back(cur);
      cur = Line{static_cast<std::uint32_t>(at), 0, 0};
      pen = 0;
      prev = 0;
      i = at;
      continue;
    }
    if (cp == ' ') {
      brk = static_cast<std::uint32_t>(i);
      brk_width = pen;
      has_brk = true;
    }
    pen += adv;
    prev = cp;
  }
  // The last line is pushed even when empty, so the result holds at least one line and an empty
  // string measures one line high.
  cur.end = static_cast<std::uint32_t>(s.size());
  cur.width = pen;
  widest = std::max(widest, pen);
  lines.push_back(cur);
  return widest;
}

// Hands out one buffer for measuring and drawing alike; its content lasts only until the next
// layout.
std::vector<Line>& scratch_lines() {
  static std::vector<Line> lines = [] {
    std::vector<Line> v;
    v.reserve(64);
    return v;
  }();
  return lines;
}

Vec2 measure_px(Font& font, int px, std::string_view s, float max_width_px, float line_spacing) {
  auto& lines = scratch_lines();
  const float w = layout_lines(font, px, s, max_width_px, lines);
  // Line height follows the rounded pixel size: 20 px at spacing 1.15 over 3 lines gives 69 px.
  const float line_h = static_cast<float>(px) * line_spacing;
  return {w, line_h * static_cast<float>(lines.size())};
}

}  // namespace

Text::Text() { raycast_target = false; }

void Text::set_text(std::string_view utf8) {
  // Dropping the key and the count first keeps a later language switch from overwriting this text.
  key_.clear();
  counting_ = false;
  if (text_ != utf8) text_.assign(utf8.data(), utf8.size());
}

const std::string& Text::text() const {
  const_cast<Text*>(this)->refresh_if_language_changed();
  return text_;
}

// An empty key stops the label following the language and leaves its current text in place.
void Text::set_key(std::string_view key) {
  counting_ = false;
  key_.assign(key.data(), key.size());
  refresh_key();
}

void Text::set_count(long long n, std::string_view prefix, std::string_view unit_key) {
  key_.clear();
  counting_ = true;
  count_ = n;
  if (prefix_ != prefix) prefix_.assign(prefix.data(), prefix.size());
  if (unit_key_ != unit_key) unit_key_.assign(unit_key.data(), unit_key.size());
  refresh_key();
}

void Text::refresh_key() {
  if (!follows_language()) return;
  // Recorded on each refresh, so the text is not rebuilt again until the revision moves.
  language_revision_ = Localization::revision();
  // Prefix "+", count 12 and a unit reading "KM" give "+12 KM"; an empty unit leaves out the space
  // as well.
  if (counting_) {
    char digits[32];
    const size_t n = format_count(count_, digits, sizeof digits);
    const std::string_view unit = unit_key_.empty() ? std::string_view() : std::string_view(Localization::text(unit_key_));
    const size_t gap = unit.empty() ? 0 : 1;  // one space between the number and its unit
    // Written over the text's own buffer: a steady label allocates nothing.
    text_.assign(prefix_);
    text_.append(digits, n);
    if (gap) {
      text_.push_back(' ');
      text_.append(unit);
    }
    return;
  }
  const std::string& t = Localization::text(key_);
  if (text_ != t) text_ = t;
}

void Text::refresh_if_language_changed() {
  if (follows_language() && language_revision_ != Localization::revision()) refresh_key();
}

void Text::on_enable() {
  refresh_if_language_changed();
}

Vec2 Text::measure(std::string_view utf8, float size, bool bold_face, float max_width, float spacing) {
  float ppu = 1;
  if (UiSystem* ui = UiSystem::current()) ppu = ui->scale_factor(0.5f);
  // The size is rounded to whole pixels as in populate: 28 units at scale 1.5 is 42 px. The factor
  // k / px comes down to 1 / ppu and brings the result back to canvas units.
  const int px = std::max(1, static_cast<int>(std::lround(size * ppu)));
  const float k = static_cast<float>(px) / ppu;  // canvas units per pixel-size unit
  Font& font = fonts_now().get(bold_face);
  const Vec2 m = measure_px(font, px, utf8, max_width > 0 ? max_width * ppu : 0, spacing);
  return m * (k / static_cast<float>(px));
}

Vec2 Text::measure(float max_width) const {
  float ppu = 1;
  // Uses the scale of the label's own canvas, or 1 when it has no rect or canvas yet.
  if (const RectTransform* rt = rect_transform())
    if (const Canvas* c = rt->canvas()) ppu = c->scale_factor();
  const int px = std::max(1, static_cast<int>(std::lround(font_size * ppu)));
  Font& font = fonts_now().get(bold);
  const Vec2 m = measure_px(font, px, text_, max_width > 0 ? max_width * ppu : 0, line_spacing);
  return m / ppu;
}

// Finds how far the rect's top left corner is from a whole pixel: a corner at (10.3, 5.8) gives
// (-0.3, 0.2). A rotated or skewed label gets no shift, as its glyph edges don't follow the pixel
// grid anyway.
Vec2 Text::draw_offset(const UiMesh& mesh, const RectTransform& rt) const {
  const Affine2& xf = mesh.transform();
  if (std::fabs(xf.b) > 1e-6f || std::fabs(xf.c) > 1e-6f) return {0, 0};
  const Vec2 size = rt.layout().size;
  const Vec2 w = xf.apply({-rt.pivot.x * size.x, (1 - rt.pivot.y) * size.y});
  return {std::round(w.x) - w.x, std::round(w.y) - w.y};
}

// Gathers the inputs that shape the label's quads. A new field that changes what populate draws
// belongs here too, or a kept shape would not notice it.
bool Text::build_key(std::vector<std::uint32_t>& k, const RectTransform& rt, const UiMesh& mesh) {
  refresh_if_language_changed();
  key_put(k, rt.layout().size);
  key_put(k, rt.pivot);
  key_put(k, mesh.pixels_per_unit());
  // Quads carry atlas coordinates, so the atlas generation is part of the key.
  key_put(k, static_cast<std::uint32_t>(fonts_now().atlas().generation()));
  key_put(k, font_size);
  key_put(k, min_font_size);
  key_put(k, line_spacing);
  // Flags take bits 0 to 2, align starts at bit 4 and valign at bit 8: bold, centred and middle is
  // 1 + 16 + 256 = 273.
  key_put(k, static_cast<std::uint32_t>(bold) | (wrap ? 2u : 0u) | (shrink_to_fit ? 4u : 0u) |
                 (static_cast<std::uint32_t>(align) << 4) | (static_cast<std::uint32_t>(valign) << 8));
  key_put(k, color);
  key_put(k, tint);
  key_put(k, outline_width);
  key_put(k, outline_color);
  key_put(k, shadow_offset);
  key_put(k, shadow_color);
  // The length goes in first because the last word is padded with zeros. "abcde" becomes 5,
  // 0x64636261, 0x00000065.
  key_put(k, static_cast<std::uint32_t>(text_.size()));
  for (size_t i = 0; i < text_.size(); i += 4) {
    std::uint32_t w = 0;
    for (size_t j = 0; j < 4 && i + j < text_.size(); ++j)
      w |= static_cast<std::uint32_t>(static_cast<unsigned char>(text_[i + j])) << (8 * j);
    k.push_back(w);
  }
  return true;
}

void Text::populate(UiMesh& mesh, const RectTransform& rt, float alpha) {
  refresh_if_language_changed();
  if (text_.empty()) return;
  const Color fill = final_color(alpha);
  // A transparent fill skips the shadow and outline too.
  if (fill.a <= 0) return;
  FontLibrary& lib = fonts_now();
  Font& font = lib.get(bold);
  if (!font.ok()) return;

  // The floor keeps the divisions by ppu below finite.
  const float ppu = std::max(mesh.pixels_per_unit(), 1e-3f);
  const Vec2 size = rt.layout().size;
  const Vec2 mn{-rt.pivot.x * size.x, -rt.pivot.y * size.y};
  const float rect_w_px = size.x * ppu, rect_h_px = size.y * ppu;

  float fs = font_size;
  int px = std::max(1, static_cast<int>(std::lround(fs * ppu)));
  auto& lines = scratch_lines();
  const float wrap_w = wrap ? rect_w_px : 0;
  float widest = layout_lines(font, px, text_, wrap_w, lines);
  // Each step takes off 6% or at least one unit, so 28 goes to 26.32, and lays the text out again
  // because the wraps move. The loop ends at min_font_size even if the text still overflows; the
  // half pixel of slack stops rounding from causing a shrink.
  if (shrink_to_fit) {
    while (fs > min_font_size &&
           (widest > rect_w_px + 0.5f ||
            static_cast<float>(px) * line_spacing * static_cast<float>(lines.size()) > rect_h_px + 0.5f)) {
      fs = std::max(min_font_size, fs - std::max(1.0f, fs * 0.06f));
      px = std::max(1, static_cast<int>(std::lround(fs * ppu)));
      widest = layout_lines(font, px, text_, wrap_w, lines);
    }
  }
  const float line_h = static_cast<float>(px) * line_spacing;
  const float asc = font.ascender(px), desc = font.descender(px);
  const float block_h = line_h * static_cast<float>(lines.size());
  float top_px = 0;
  if (valign == TextVAlign::middle)
    top_px = (rect_h_px - block_h) * 0.5f;
  else if (valign == TextVAlign::bottom)
    top_px = rect_h_px - block_h;
  // Centres the font's ascender to descender span in the line, counting down from the rect's top.
  // With line_h 23, asc 16 and desc -4 the baseline lies 1.5 + 16 = 17.5 px below the line's top.
  const float first_baseline = top_px + (line_h - (asc - desc)) * 0.5f + asc;

  // Snap the pen to whole window pixels when the element is not rotated, so small labels
  // stay sharp.
  const Vec2 origin_local{mn.x, mn.y + size.y};
  // Kept shapes get the snap when they are drawn (draw_offset).
  const Vec2 snap = mesh.recording() ? Vec2{0, 0} : draw_offset(mesh, rt);

  const TextureId atlas = lib.atlas().texture();
  // Draws the laid-out lines once, shifted by offset_px in pixels with y down. It reads the shared
  // line buffer, so nothing may lay out other text between passes.
  auto draw_pass = [&](Vec2 offset_px, std::uint32_t rgba, float stroke_px = 0) {
    for (size_t li = 0; li < lines.size(); ++li) {
      const Line& ln = lines[li];
      float x = 0;
      if (align == TextAlign::center)
        x = std::round((rect_w_px - ln.width) * 0.5f);
      else if (align == TextAlign::right)
        x = rect_w_px - ln.width;
      // Rounded per line, so a fractional line height doesn't blur the lines further down.
      const float baseline = std::round(first_baseline + line_h * static_cast<float>(li));
      size_t i = ln.begin;
      char32_t prev = 0;
      const std::string_view s(text_);
      while (i < ln.end) {
        const char32_t cp = utf8_next(s, i);
        if (cp == '\n' || cp == '\r') continue;
        Glyph g = font.glyph(cp, px);
        if (prev) x += font.kerning(prev, cp, px);
        prev = cp;
        // The stroked glyph brings its own bitmap and bearings but keeps the plain advance, so the
        // outline stays under its letter.
        if (stroke_px > 0) {
          const float advance = g.advance;
          g = font.outline_glyph(cp, px, stroke_px);
          g.advance = advance;
        }
        // Blank glyphs such as spaces have no quad but still move the pen.
        if (g.w > 0 && g.h > 0) {
          const float gx = std::round(x + g.bearing_x) + offset_px.x + snap.x;
          const float gy = baseline - g.bearing_y + offset_px.y + snap.y;  // top of glyph, pixels down
          // Goes from pixels down to canvas units up: at ppu 2 with origin y 25, gy 6 and height
          // 20 span y 12 to 22.
          const Vec2 qmin{origin_local.x + gx / ppu, origin_local.y - (gy + g.h) / ppu};
          const Vec2 qmax{origin_local.x + (gx + g.w) / ppu, origin_local.y - gy / ppu};
          mesh.quad(qmin, qmax, g.uv, rgba, rgba, atlas, true);
        }
        x += g.advance;
      }
    }
  };

  // Passes are drawn back to front: shadow, outline, fill. The shadow's y is negated since offsets
  // are y up, so (2, -2) at ppu 1.5 becomes (3, 3) in pixels.
  if (shadow_offset.x != 0 || shadow_offset.y != 0) {
    Color sc = shadow_color;
    sc.a *= alpha * tint.a * color.a;
    draw_pass({shadow_offset.x * ppu, -shadow_offset.y * ppu}, pack_rgba(sc));
  }
  if (outline_width > 0) {
    Color oc = outline_color;
    oc.a *= alpha * tint.a * color.a;
    // At least one pixel, so a thin outline doesn't vanish at a small scale.
    const float o = std::max(1.0f, outline_width * ppu);
    const std::uint32_t rgba = pack_rgba(oc);
    static constexpr float dirs[8][2] = {{1, 0},
                                         {-1, 0},
                                         {0, 1},
                                         {0, -1},
                                         {0.7071f, 0.7071f},
                                         {-0.7071f, 0.7071f},
                                         {0.7071f, -0.7071f},
                                         {-0.7071f, -0.7071f}};
    // The glyphs' own outlines, stroked by FreeType: one pass, round joins at any width.
    // A face without outlines (bitmap fonts) falls back to offset copies.
    if (font.outline_glyph('A', px, o).valid) {
      draw_pass({0, 0}, rgba, o);
    } else {
      // Diagonals use 0.7071 so that the eight copies lie at the same distance o.
      for (const auto& d : dirs) draw_pass({d[0] * o, d[1] * o}, rgba);
    }
  }
  draw_pass({0, 0}, pack_rgba(fill));
}

}  // namespace nl

NL_REFLECT_NAMED(nl::Text, Text) {
  // Reading goes through text(), so it catches up with the language; writing ends a key or count.
  property(
      "text", [](const nl::Text& t) { return t.text(); }, [](nl::Text& t, std::string s) { t.set_text(s); });
  property(
      "key", [](const nl::Text& t) { return t.key(); }, [](nl::Text& t, std::string s) { t.set_key(s); });
  field("font_size", &nl::Text::font_size);
  property(
      "alpha", [](const nl::Text& t) { return t.color.a; }, [](nl::Text& t, float a) { t.color.a = a; });
}
