// ScrollView: a clipping viewport (its own rect) over a content child that is dragged and
// wheel-scrolled, with inertia and a soft pull at the ends. Buttons inside it still click;
// a touch that moves past the drag threshold becomes a scroll instead.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/pointer.h"

namespace nl {

class RectTransform;
struct Rect;

class ScrollView : public Component, public PointerHandler {
 public:
  ScrollView();
  ~ScrollView() override;
  RectTransform* content = nullptr;  // a child; anchored to the viewport's top (vertical) or left
  bool vertical = true;
  bool horizontal = false;
  bool inertia = true;
  float deceleration = 0.135f;  // velocity kept per second
  float elasticity = 0.1f;      // seconds to spring back from past an end
  float wheel_step = 60;        // canvas units per wheel notch
  bool clip = true;

  // 0 = top (or left) .. 1 = bottom (or right).
  float normalized_position() const;
  void set_normalized_position(float t);
  Vec2 velocity() const { return velocity_; }
  // Scrolls the least distance that brings a rect (window pixels, as laid out now) inside
  // the viewport with a margin: keyboard focus moving down a list. Takes effect at the next
  // layout.
  void reveal(const Rect& window_rect, float margin_px);
  // One viewport's height (or width) further on (+1) or back (-1), or to an end (Home/End).
  void page(int pages);
  void to_end(bool last);
  bool dragging() const { return dragging_; }

  bool handles_drag() const override { return true; }
  void on_pointer_down(const PointerEvent&) override;
  void on_begin_drag(const PointerEvent& e) override;
  void on_drag(const PointerEvent& e) override;
  void on_end_drag(const PointerEvent& e) override;
  bool handles_scroll() const override { return true; }
  void on_scroll(const PointerEvent& e) override;

  // Inertia and spring-back, advanced by UiSystem with unscaled time.
  void advance(float unscaled_dt);

 private:
  Vec2 scrollable() const;  // how far content can move, canvas units (>= 0)
  Vec2 overshoot(Vec2 pos) const;
  float units_per_pixel() const;
  Vec2 velocity_{0, 0};
  Vec2 drag_start_content_{0, 0};
  Vec2 drag_start_pointer_{0, 0};
  bool dragging_ = false;
};

}  // namespace nl
