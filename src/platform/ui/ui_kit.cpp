/*
 * Builds common UI pieces in code, so that screens don't repeat the same component set-up. node
 * and stretched create a child object with its RectTransform placed; panel, label and button add a
 * component to an element that exists already. The overloads taking a scene and a parent chain the
 * two steps and return the new component, ready for further changes.
 */
#include "platform/ui/ui_kit.h"

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/list_layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"

namespace nl::ui {

// Created without a parent, so each canvas is the root of its own tree.
GameObject& canvas(Scene& s, std::string_view name, int sort_order) {
  GameObject& c = s.create(std::string(name));
  c.add<RectTransform>();
  c.add<Canvas>().sort_order = sort_order;
  return c;
}

GameObject& node(Scene& s, GameObject& parent, std::string_view name, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot) {
  GameObject& o = s.create(std::string(name), &parent.transform());
  o.add<RectTransform>().place(anchor, pivot, pos, size);
  return o;
}

GameObject& stretched(Scene& s, GameObject& parent, std::string_view name, Insets in) {
  GameObject& o = s.create(std::string(name), &parent.transform());
  // stretch takes left, bottom, right, top, in that order.
  o.add<RectTransform>().stretch(in.left, in.bottom, in.right, in.top);
  return o;
}

// Style values are copied in, so changing the PanelStyle later doesn't touch panels already built.
Image& panel(GameObject& element, const PanelStyle& p) {
  Image& img = element.add<Image>();
  img.color = p.color;
  img.corner_radius = p.radius;
  img.raycast_target = p.catches_touches;
  img.gradient = p.has_gradient;
  img.gradient_bottom = p.gradient_bottom;
  img.outline_width = p.outline_width;
  img.outline_color = p.outline_color;
  img.shadow_size = p.shadow_size;
  img.shadow_offset = p.shadow_offset;
  img.shadow_color = p.shadow_color;
  img.blurred_backdrop = p.blurred_backdrop;
  return img;
}

Image& panel(Scene& s, GameObject& parent, std::string_view name, Vec2 anchor, Vec2 pos, Vec2 size,
             const PanelStyle& style, Vec2 pivot) {
  return panel(node(s, parent, name, anchor, pos, size, pivot), style);
}

Image& stretched_panel(Scene& s, GameObject& parent, std::string_view name, const PanelStyle& style, Insets insets) {
  return panel(stretched(s, parent, name, insets), style);
}

Text& label(GameObject& element, const TextStyle& st, std::string_view utf8) {
  Text& t = element.add<Text>();
  // An empty string is skipped, leaving the label blank for a key or count to be set afterwards.
  if (!utf8.empty()) t.set_text(utf8);
  t.font_size = st.size;
  t.bold = st.is_bold;
  t.color = st.color;
  t.align = st.alignment;
  t.shrink_to_fit = st.shrinks;
  t.outline_width = st.outline_width;
  t.outline_color = st.outline_color;
  t.shadow_offset = st.shadow_offset;
  t.shadow_color = st.shadow_color;
  t.raycast_target = st.catches_touches;
  return t;
}

Text& label(Scene& s, GameObject& parent, std::string_view name, Vec2 anchor, Vec2 pos, Vec2 size,
            const TextStyle& style, std::string_view utf8) {
  // No pivot is passed, so labels get node's default one, while panel lets the caller choose.
  return label(node(s, parent, name, anchor, pos, size), style, utf8);
}

Text& stretched_label(Scene& s, GameObject& parent, std::string_view name, const TextStyle& style, Insets insets,
                      std::string_view utf8) {
  return label(stretched(s, parent, name, insets), style, utf8);
}

// Adds only the behaviour; the look comes from what else is on the element.
Button& button(GameObject& element, float pressed_scale) {
  Button& b = element.add<Button>();
  b.pressed_scale = pressed_scale;
  return b;
}

ScrollList scroll_list(Scene& s, GameObject& view, float spacing, float padding) {
  auto& scroll = view.add<ScrollView>();
  GameObject& content = s.create("icerik", &view.transform());
  auto& crt = content.add<RectTransform>();
  // The content hangs from the view's top edge: the anchors span the full width, and the pivot at
  // the top makes added height extend downwards. With size_delta zero it is as wide as the view
  // and starts with no height.
  crt.anchor_min = {0, 1};
  crt.anchor_max = {1, 1};
  crt.pivot = {0.5f, 1};
  crt.size_delta = {0, 0};
  auto& list = content.add<ListLayout>();
  list.spacing = spacing;
  list.padding_start = padding;
  list.padding_end = padding;
  // The scroll view keeps a plain pointer to the content's RectTransform, so the content must stay
  // alive as long as the view uses it.
  scroll.content = &crt;
  return {scroll, crt, list};
}

}  // namespace nl::ui
