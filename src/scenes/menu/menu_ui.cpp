// The menu's building blocks and its animation clips.
#include <string>

#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_kit.h"
#include "scenes/menu/menu_scene.h"

#include "scenes/coin.h"

namespace nl::game::menu_ui {

// The face fades downwards to a darker shade: red and green drop to 70 % and blue only to 75 %, so
// the lower edge leans slightly blue. Alpha is carried over unchanged, so a translucent fill stays
// equally translucent from top to bottom.
Image& card(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color fill,
            float radius) {
  const Color bottom(fill.r * 0.7f, fill.g * 0.7f, fill.b * 0.75f, fill.a);
  return ui::panel(s, parent, name, anchor, pos, size,
                   ui::fill(fill, radius).gradient(bottom).outline(1.5f, kCardEdge).shadow(18, {0, -6}));
}

// The corner radius is half the height, which gives the pill its round ends, and a circle when
// width and height match. The returned button is already labelled, so callers can still set
// on_click or back_action on it.
Button& button(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color fill,
               const std::string& caption, bool caption_is_key, const std::string& op, int arg) {
  const Color bottom(fill.r * 0.62f, fill.g * 0.62f, fill.b * 0.62f, fill.a);
  Image& face = ui::panel(s, parent, name, anchor, pos, size,
                          ui::fill(fill, size.y * 0.5f).gradient(bottom).outline(2, {1, 1, 1, 0.28f}).shadow(12));
  GameObject& o = face.game_object();
  Button& b = ui::button(o, 0.94f);
  // An empty op leaves the button unbound, for callers that set on_click themselves, as the quit
  // question does. A negative arg means the operation takes no argument, so 0 is still passed on
  // as a real one.
  if (!op.empty()) {
    if (arg >= 0)
      b.bind(op, arg);
    else
      b.bind(op);
  }
  // The label leaves a quarter of the height free at each end, clear of the round caps: a 250x56
  // button gets a 222 wide label and 22.4 type. The child's name matters, because round_button and
  // other menu builders find the caption by it.
  Text& t = ui::label(s, o, "yazi", {0.5f, 0.5f}, {0, 1}, {size.x - size.y * 0.5f, size.y * 0.8f},
                      menu_text(size.y * 0.4f).shadow({0, -1.5f}));
  if (caption_is_key)
    t.set_key(caption);
  else
    t.set_text(caption);
  // A pop-up's way out (its cross, "later", "not now", "cancel", "back") answers Esc,
  // Backspace and the pad's B as well.
  const bool way_out = caption_is_key ? (caption == "later" || caption == "not_now" || caption == "cancel" ||
                                         caption == "back" || caption == "close" || caption == "no")
                                      : caption == "\u2715";
  if (way_out) b.back_action = true;
  return b;
}

Button& round_button(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, float size,
                     Color fill, const std::string& glyph, const std::string& op) {
  Button& b = button(s, parent, name, anchor, pos, {size, size}, fill, glyph, false, op);
  // The find result is used unchecked: it relies on button() having just made this child.
  if (Text* t = b.game_object().transform().find("yazi")->game_object().get<Text>()) {
    t->font_size = size * 0.52f;
    t->shrink_to_fit = false;
  }
  return b;
}

GameObject& coin(Scene& s, GameObject& parent, Vec2 anchor, Vec2 pos, float size) {
  return coin_icon(s, parent, anchor, pos, size);
}

GameObject& padlock(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, float size) {
  GameObject& root = ui::node(s, parent, name, anchor, pos, {size, size});
  // The shackle is added before the body, which covers its lower end: it reaches down to -0.12 of
  // the size, while the body's top is at 0.12.
  ui::panel(
      s, root, "shackle", {0.5f, 0.5f}, {0, size * 0.18f}, {size * 0.56f, size * 0.6f},
      ui::fill({0.85f, 0.87f, 0.9f, 0.02f}, size * 0.28f).outline(size * 0.1f, {0.85f, 0.87f, 0.9f, 1}).no_touch());
  Image& body = ui::panel(
      s, root, "body", {0.5f, 0.5f}, {0, -size * 0.16f}, {size * 0.8f, size * 0.56f},
      ui::fill({1.0f, 0.74f, 0.2f, 1}, size * 0.1f).gradient({0.85f, 0.45f, 0.05f, 1}).no_touch().shadow(size * 0.15f));
  ui::panel(s, body.game_object(), "hole", {0.5f, 0.5f}, {0, 0}, {size * 0.12f, size * 0.22f},
            ui::fill({0.3f, 0.15f, 0.02f, 1}, size * 0.06f).no_touch());
  return root;
}

Animator& slide_pair(GameObject& element, const std::string& in, const std::string& out, Vec2 away, float seconds) {
  auto* rt = element.get<RectTransform>();
  // Home is read before the element is moved below, so place the element first. With home x 120
  // and away x -300, it waits at -180.
  const Vec2 home = rt ? rt->anchored_position : Vec2(0);
  const Vec2 gone = home + away;
  if (!element.get<CanvasGroup>()) element.add<CanvasGroup>();
  element.get<CanvasGroup>()->alpha = 0;
  if (rt) rt->anchored_position = gone;
  auto& a = element.get<Animator>() ? *element.get<Animator>() : element.add<Animator>();
  Clip ci;
  ci.active("", {{0, 1.0f}});
  ci.position("", {{0, gone}, {seconds, home, Ease::out_cubic}});
  ci.alpha("", {{0, 0.0f}, {seconds * 0.7f, 1.0f}});
  a.add_state(in, std::move(ci));
  Clip co;
  co.position("", {{0, home}, {seconds * 0.85f, gone, Ease::in_cubic}});
  co.alpha("", {{0, 1.0f}, {seconds * 0.85f, 0.0f}});
  // The switch-off shares its time with the last slide and fade keys, 0.2975 s at the default
  // length; any earlier would cut the exit short.
  co.active("", {{0, 1.0f}, {seconds * 0.85f, 0.0f}});
  a.add_state(out, std::move(co));
  element.set_active(false);
  return a;
}

Animator& pop_pair(GameObject& element, const std::string& in, const std::string& out, float seconds) {
  if (!element.get<CanvasGroup>()) element.add<CanvasGroup>();
  element.get<CanvasGroup>()->alpha = 0;
  // An existing animator is reused, so an element can carry further states beside this pair.
  auto& a = element.get<Animator>() ? *element.get<Animator>() : element.add<Animator>();
  Clip ci;
  ci.active("", {{0, 1.0f}});
  // The out_back ease overshoots full size briefly before settling at 1.
  ci.scale("", {{0, Vec2(0.85f, 0.85f)}, {seconds, Vec2(1, 1), Ease::out_back}});
  ci.alpha("", {{0, 0.0f}, {seconds * 0.8f, 1.0f}});
  a.add_state(in, std::move(ci));
  Clip co;
  co.scale("", {{0, Vec2(1, 1)}, {seconds * 0.8f, Vec2(0.9f, 0.9f), Ease::in_quad}});
  co.alpha("", {{0, 1.0f}, {seconds * 0.8f, 0.0f}});
  co.active("", {{0, 1.0f}, {seconds * 0.8f, 0.0f}});
  a.add_state(out, std::move(co));
  element.set_active(false);
  return a;
}

}  // namespace nl::game::menu_ui
