// Text: a UTF-8 label drawn from the FreeType glyph atlas (see font.h).
// font_size is in canvas units; glyphs are rasterised at the window's pixel size so labels
// stay crisp at any scale. Text is not a raycast target by default (labels on buttons must
// not steal their presses).
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/graphic.h"

namespace nl {

class Font;

enum class TextAlign { left, center, right };
enum class TextVAlign { top, middle, bottom };

class Text : public Graphic {
 public:
  Text();

  void set_text(std::string_view utf8);
  // What it reads now: a key or a count catches up with a language switch here too, so a
  // label on a closed panel reads true before it is next drawn.
  const std::string& text() const;

  // A localisation key: the text follows Localization::text(key) and refreshes itself when
  // the language changes. set_text() clears the key.
  void set_key(std::string_view key);
  const std::string& key() const { return key_; }

  // A whole number in the current language's digit grouping (format_count), after a fixed
  // prefix ("+" on a reward) and before a unit that is a localisation key ("km_upper" reads
  // "12 KM", "12 КМ"): like a key, it re-formats itself when the language changes, without
  // allocating while the language stays. set_text() and set_key() end it.
  void set_count(long long n, std::string_view prefix = {}, std::string_view unit_key = {});
  bool counting() const { return counting_; }

  float font_size = 28;
  bool bold = false;
  TextAlign align = TextAlign::center;
  TextVAlign valign = TextVAlign::middle;
  bool wrap = false;           // break lines at spaces to fit the rect's width
  bool shrink_to_fit = false;  // scale the size down (to min_font_size) until it fits the rect
  float min_font_size = 12;
  float line_spacing = 1.15f;  // times font_size

  float outline_width = 0;  // canvas units; 0 = none
  Color outline_color{0, 0, 0, 1};
  Vec2 shadow_offset{0, 0};  // canvas units, y up; (0,0) = no shadow
  Color shadow_color{0, 0, 0, 0.55f};

  // Size of the text as laid out, in canvas units, at this text's settings; max_width <= 0
  // means no wrapping. Uses the font at the canvas's current pixel scale.
  Vec2 measure(float max_width = 0) const;
  // The same for any string (menus size their buttons to the longest translation).
  static Vec2 measure(std::string_view utf8, float font_size, bool bold = false, float max_width = 0,
                      float line_spacing = 1.15f);

  void populate(UiMesh& mesh, const RectTransform& rt, float alpha) override;
  void on_enable() override;

 protected:
  bool build_key(std::vector<std::uint32_t>& key, const RectTransform& rt, const UiMesh& mesh) override;
  Vec2 draw_offset(const UiMesh& mesh, const RectTransform& rt) const override;

 private:
  void refresh_key();
  void refresh_if_language_changed();
  std::string text_;
  bool follows_language() const { return !key_.empty() || counting_; }
  std::string key_;
  std::string prefix_;
  std::string unit_key_;  // "" = a bare number
  long long count_ = 0;
  bool counting_ = false;
  unsigned language_revision_ = 0;
};

}  // namespace nl
