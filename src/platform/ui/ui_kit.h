// The scene builders' kit: one way to make the UI elements every screen is built from.
//
//   GameObject& card = ui::node(s, canvas, "card", {0.5f, 0.5f}, {0, -40}, {640, 610});
//   ui::panel(card, ui::fill(kCard, 30).gradient(kCardBottom).outline(2, kEdge).shadow(30));
//   ui::label(s, card, "title", {0.5f, 1}, {0, -40}, {600, 58}, ui::text(42).bold().colour(kGold))
//       .set_key("results");
//   ui::stretched_label(s, card, "value", ui::text(28).bold().align(TextAlign::right), {200, 0, 300, 0});
//   ui::button(card, 0.93f).bind("velocitytest.mainmenu");
//
// Places: `anchor` is a point of the parent in 0..1 (x right, y up), `pos` the offset from it
// in canvas units (the 1280x720 reference), `size` the element's size, `pivot` the point of
// the element that sits on the anchor (its centre unless given). `Insets` stretch an element
// over its parent, less a margin on each side.
//
// Styles are small value types with chainable setters; every setting a style leaves alone
// keeps the component's own default, so `ui::fill(c)` is exactly an Image of colour c. Make a
// screen's recurring looks named styles (constexpr functions or constants) next to the
// builder; the game's shared palette lives in scenes/ui_style.h.
//
// The created objects belong to the scene, as every object does; the returned references
// are valid until the scene is unloaded. Call these only from a scene builder or set-up.
#pragma once

#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/ui/text.h"

namespace nl {
class Button;
class Image;
class ListLayout;
class RectTransform;
class ScrollView;
}  // namespace nl

namespace nl::ui {

inline constexpr Vec2 kCentre{0.5f, 0.5f};

// Margins of a stretched element, canvas units, in RectTransform::stretch's order.
struct Insets {
  float left = 0, bottom = 0, right = 0, top = 0;
};

// How a panel (an Image) looks. The defaults are Image's own.
struct PanelStyle {
  Color color{1, 1, 1, 1};
  float radius = 0;
  bool catches_touches = true;  // Graphic::raycast_target
  bool has_gradient = false;
  Color gradient_bottom{0.8f, 0.8f, 0.8f, 1};
  float outline_width = 0;
  Color outline_color{0, 0, 0, 1};
  float shadow_size = 0;
  Vec2 shadow_offset{0, -4};
  Color shadow_color{0, 0, 0, 0.45f};
  bool blurred_backdrop = false;

  // A vertical gradient from `color` at the top to `bottom`.
  constexpr PanelStyle gradient(Color bottom) const {
    PanelStyle p = *this;
    p.has_gradient = true;
    p.gradient_bottom = bottom;
    return p;
  }
  constexpr PanelStyle outline(float width, Color c) const {
    PanelStyle p = *this;
    p.outline_width = width;
    p.outline_color = c;
    return p;
  }
  // A soft drop shadow of blur radius `size`; offset and colour default to Image's.
  constexpr PanelStyle shadow(float size, Vec2 offset = {0, -4}, Color c = {0, 0, 0, 0.45f}) const {
    PanelStyle p = *this;
    p.shadow_size = size;
    p.shadow_offset = offset;
    p.shadow_color = c;
    return p;
  }
  // Touches pass through to whatever lies below.
  constexpr PanelStyle no_touch() const {
    PanelStyle p = *this;
    p.catches_touches = false;
    return p;
  }
  constexpr PanelStyle touch(bool catches) const {
    PanelStyle p = *this;
    p.catches_touches = catches;
    return p;
  }
  // The blurred 3D frame under the panel, tinted by `color` (pause and results backdrops).
  constexpr PanelStyle blurred() const {
    PanelStyle p = *this;
    p.blurred_backdrop = true;
    return p;
  }
};

// A panel of one colour with rounded corners of `radius`.
constexpr PanelStyle fill(Color c, float radius = 0) {
  PanelStyle p;
  p.color = c;
  p.radius = radius;
  return p;
}

// How a text looks. The defaults are Text's own (white, 28, regular, centred, no shadow,
// not a touch target).
struct TextStyle {
  float size = 28;
  bool is_bold = false;
  Color color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::center;
  bool shrinks = false;  // Text::shrink_to_fit
  float outline_width = 0;
  Color outline_color{0, 0, 0, 1};
  Vec2 shadow_offset{0, 0};
  Color shadow_color{0, 0, 0, 0.55f};
  bool catches_touches = false;

  constexpr TextStyle bold(bool on = true) const {
    TextStyle t = *this;
    t.is_bold = on;
    return t;
  }
  constexpr TextStyle colour(Color c) const {
    TextStyle t = *this;
    t.color = c;
    return t;
  }
  constexpr TextStyle align(TextAlign a) const {
    TextStyle t = *this;
    t.alignment = a;
    return t;
  }
  // Scales the size down until the text fits its rect.
  constexpr TextStyle shrink_to_fit() const {
    TextStyle t = *this;
    t.shrinks = true;
    return t;
  }
  constexpr TextStyle outline(float width, Color c) const {
    TextStyle t = *this;
    t.outline_width = width;
    t.outline_color = c;
    return t;
  }
  constexpr TextStyle shadow(Vec2 offset, Color c = {0, 0, 0, 0.55f}) const {
    TextStyle t = *this;
    t.shadow_offset = offset;
    t.shadow_color = c;
    return t;
  }
  constexpr TextStyle touch(bool catches) const {
    TextStyle t = *this;
    t.catches_touches = catches;
    return t;
  }
};

// A text of font size `size`.
constexpr TextStyle text(float size) {
  TextStyle t;
  t.size = size;
  return t;
}

// --- Elements -----------------------------------------------------------------------------

// A canvas filling the window, drawn in `sort_order` (higher on top).
GameObject& canvas(Scene& s, std::string_view name, int sort_order = 0);
// A child element of `parent` placed at a point anchor.
GameObject& node(Scene& s, GameObject& parent, std::string_view name, Vec2 anchor, Vec2 pos, Vec2 size,
                 Vec2 pivot = kCentre);
// A child element stretched over its parent, less `insets`.
GameObject& stretched(Scene& s, GameObject& parent, std::string_view name, Insets insets = {});

// An Image with `style` on an element that has none yet.
Image& panel(GameObject& element, const PanelStyle& style);
// A new element with a panel.
Image& panel(Scene& s, GameObject& parent, std::string_view name, Vec2 anchor, Vec2 pos, Vec2 size,
             const PanelStyle& style, Vec2 pivot = kCentre);
// A new element stretched over its parent, with a panel.
Image& stretched_panel(Scene& s, GameObject& parent, std::string_view name, const PanelStyle& style,
                       Insets insets = {});

// A Text with `style` (and `utf8`, when given) on an element that has none yet.
Text& label(GameObject& element, const TextStyle& style, std::string_view utf8 = {});
// A new element with a text.
Text& label(Scene& s, GameObject& parent, std::string_view name, Vec2 anchor, Vec2 pos, Vec2 size,
            const TextStyle& style, std::string_view utf8 = {});
// A new element stretched over its parent, with a text.
Text& stretched_label(Scene& s, GameObject& parent, std::string_view name, const TextStyle& style, Insets insets = {},
                      std::string_view utf8 = {});

// Makes `element` (usually a panel) a button that shrinks to `pressed_scale` while held.
// Bind it afterwards (`bind("Class.op")`) or give it an `on_click`.
Button& button(GameObject& element, float pressed_scale = 0.95f);

// A scrolled list on `view`: a ScrollView over a content element ("icerik") as wide as the
// view, growing down from its top, whose rows a ListLayout stacks `spacing` apart with
// `padding` before the first and after the last.
struct ScrollList {
  ScrollView& scroll;
  RectTransform& content;
  ListLayout& list;
};
ScrollList scroll_list(Scene& s, GameObject& view, float spacing, float padding);

}  // namespace nl::ui
