// Graphic: a component that draws into the UI draw list inside its RectTransform.
// Every widget that shows something (Image, RawImage, Text, Toggle's switch) is one.
// raycast_target: the element catches touches (and so covers what lies under it).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/ui_draw.h"

namespace nl {

class RectTransform;
class UiMesh;

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycast_target = true;

  // Multiplies color while a Button presses/disables this graphic (set by the Button).
  Color tint{1, 1, 1, 1};

  RectTransform* rect_transform() const;

  // Writes the shapes of this graphic in its element's local frame. alpha is the product
  // of the CanvasGroups above.
  virtual void populate(UiMesh& mesh, const RectTransform& rt, float alpha) = 0;

  // The draw pass calls this: most UI does not change from frame to frame, so the shapes
  // are kept in the element's local frame and only re-made when what they are made from
  // changes (build_key). Moving, scaling and fading an element reuse them.
  void draw(UiMesh& mesh, const RectTransform& rt, float alpha);
  // Drops the kept shapes (the next draw re-makes them).
  void invalidate() { key_.clear(); }

 protected:
  // Everything the shapes depend on, except the element's transform and the group alpha.
  // Return false to be drawn afresh every frame.
  virtual bool build_key(std::vector<std::uint32_t>& /*key*/, const RectTransform& /*rt*/, const UiMesh& /*mesh*/) {
    return false;
  }
  // A window-pixel offset added when the kept shapes are drawn (text snaps to pixels).
  virtual Vec2 draw_offset(const UiMesh& /*mesh*/, const RectTransform& /*rt*/) const { return {0, 0}; }
  static void key_put(std::vector<std::uint32_t>& k, float v);
  static void key_put(std::vector<std::uint32_t>& k, std::uint32_t v) { k.push_back(v); }
  static void key_put(std::vector<std::uint32_t>& k, const Color& c);
  static void key_put(std::vector<std::uint32_t>& k, Vec2 v) {
    key_put(k, v.x);
    key_put(k, v.y);
  }

  Color final_color(float alpha) const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
  }

 private:
  std::vector<std::uint32_t> key_, scratch_;
  UiDrawList kept_;
};

}  // namespace nl
