// The menu's building blocks and its animation clips.
#include <string>

#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/menu/menu_scene.h"

namespace nl::game::menu_ui {

GameObject& node(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot) {
  return ui_element(s, name, parent, anchor, pivot, pos, size);
}

Image& card(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color fill,
            float radius) {
  GameObject& o = node(s, parent, name, anchor, pos, size);
  Image& img = o.add<Image>();
  img.color = fill;
  img.gradient = true;
  img.gradient_bottom = Color(fill.r * 0.7f, fill.g * 0.7f, fill.b * 0.75f, fill.a);
  img.corner_radius = radius;
  img.outline_width = 1.5f;
  img.outline_color = kCardEdge;
  img.shadow_size = 18;
  img.shadow_offset = {0, -6};
  img.shadow_color = {0, 0, 0, 0.45f};
  return img;
}

Text& label(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, float font_size,
            Color c, bool bold) {
  GameObject& o = node(s, parent, name, anchor, pos, size);
  Text& t = o.add<Text>();
  t.font_size = font_size;
  t.color = c;
  t.bold = bold;
  t.shrink_to_fit = true;
  t.raycast_target = false;
  return t;
}

Button& button(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color fill,
               const std::string& caption, bool caption_is_key, const std::string& op, int arg) {
  GameObject& o = node(s, parent, name, anchor, pos, size);
  Image& img = o.add<Image>();
  img.color = fill;
  img.gradient = true;
  img.gradient_bottom = Color(fill.r * 0.62f, fill.g * 0.62f, fill.b * 0.62f, fill.a);
  img.corner_radius = size.y * 0.5f;
  img.outline_width = 2;
  img.outline_color = {1, 1, 1, 0.28f};
  img.shadow_size = 12;
  img.shadow_offset = {0, -4};
  auto& b = o.add<Button>();
  b.pressed_scale = 0.94f;
  if (!op.empty()) {
    if (arg >= 0)
      b.bind(op, arg);
    else
      b.bind(op);
  }
  Text& t = label(s, o, "yazi", {0.5f, 0.5f}, {0, 1}, {size.x - size.y * 0.5f, size.y * 0.8f}, size.y * 0.4f);
  t.shadow_offset = {0, -1.5f};
  if (caption_is_key)
    t.set_key(caption);
  else
    t.set_text(caption);
  return b;
}

Button& round_button(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, float size,
                     Color fill, const std::string& glyph, const std::string& op) {
  Button& b = button(s, parent, name, anchor, pos, {size, size}, fill, glyph, false, op);
  if (Text* t = b.game_object().transform().find("yazi")->game_object().get<Text>()) {
    t->font_size = size * 0.52f;
    t->shrink_to_fit = false;
  }
  return b;
}

GameObject& coin(Scene& s, GameObject& parent, Vec2 anchor, Vec2 pos, float size) {
  GameObject& c = node(s, parent, "coin", anchor, pos, {size, size});
  Image& rim = c.add<Image>();
  rim.color = {1.0f, 0.86f, 0.35f, 1};
  rim.gradient = true;
  rim.gradient_bottom = {0.85f, 0.55f, 0.08f, 1};
  rim.corner_radius = size * 0.5f;
  rim.raycast_target = false;
  rim.shadow_size = size * 0.25f;
  rim.shadow_offset = {0, 0};
  rim.shadow_color = {1.0f, 0.7f, 0.1f, 0.35f};
  GameObject& face = node(s, c, "face", {0.5f, 0.5f}, {0, 0}, {size * 0.7f, size * 0.7f});
  Image& f = face.add<Image>();
  f.color = {0.98f, 0.70f, 0.12f, 1};
  f.corner_radius = size * 0.35f;
  f.raycast_target = false;
  Text& t = label(s, face, "n", {0.5f, 0.5f}, {0, 0}, {size, size}, size * 0.5f, {1.0f, 0.93f, 0.6f, 1});
  t.set_text("N");
  return c;
}

GameObject& padlock(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, float size) {
  GameObject& root = node(s, parent, name, anchor, pos, {size, size});
  GameObject& shackle = node(s, root, "shackle", {0.5f, 0.5f}, {0, size * 0.18f}, {size * 0.56f, size * 0.6f});
  Image& sh = shackle.add<Image>();
  sh.color = {0.85f, 0.87f, 0.9f, 0.02f};
  sh.corner_radius = size * 0.28f;
  sh.outline_width = size * 0.1f;
  sh.outline_color = {0.85f, 0.87f, 0.9f, 1};
  sh.raycast_target = false;
  GameObject& body = node(s, root, "body", {0.5f, 0.5f}, {0, -size * 0.16f}, {size * 0.8f, size * 0.56f});
  Image& b = body.add<Image>();
  b.color = {1.0f, 0.74f, 0.2f, 1};
  b.gradient = true;
  b.gradient_bottom = {0.85f, 0.45f, 0.05f, 1};
  b.corner_radius = size * 0.1f;
  b.raycast_target = false;
  b.shadow_size = size * 0.15f;
  GameObject& hole = node(s, body, "hole", {0.5f, 0.5f}, {0, 0}, {size * 0.12f, size * 0.22f});
  Image& h = hole.add<Image>();
  h.color = {0.3f, 0.15f, 0.02f, 1};
  h.corner_radius = size * 0.06f;
  h.raycast_target = false;
  return root;
}

Animator& slide_pair(GameObject& element, const std::string& in, const std::string& out, Vec2 away, float seconds) {
  auto* rt = element.get<RectTransform>();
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
  co.active("", {{0, 1.0f}, {seconds * 0.85f, 0.0f}});
  a.add_state(out, std::move(co));
  element.set_active(false);
  return a;
}

Animator& pop_pair(GameObject& element, const std::string& in, const std::string& out, float seconds) {
  if (!element.get<CanvasGroup>()) element.add<CanvasGroup>();
  element.get<CanvasGroup>()->alpha = 0;
  auto& a = element.get<Animator>() ? *element.get<Animator>() : element.add<Animator>();
  Clip ci;
  ci.active("", {{0, 1.0f}});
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
