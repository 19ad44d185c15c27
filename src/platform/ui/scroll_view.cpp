/*
 * Moves a content rectangle behind a viewport by writing its anchored_position. Dragging, the
 * wheel, paging and reveal set the position directly, while advance, run by the UI system each
 * frame, glides on velocity_ and springs back from past an end. scrollable and overshoot define
 * the allowed range that the others share. A drag runs from on_begin_drag through on_drag to
 * on_end_drag, and advance stands still meanwhile. The jumps clear velocity_ so that an earlier
 * glide can't carry the content away from its new place.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/registry.h"

namespace nl {

ScrollView::ScrollView() { ui_registry::add(this); }
ScrollView::~ScrollView() { ui_registry::remove(this); }

namespace {
// Past an end the content follows the finger less and less (a rubber band).
float rubber(float overshoot, float view) {
  if (view <= 0) return 0;
  // Starts at 0.55 of the finger's travel and approaches the view's size without reaching it: 100
  // units past the end of a 400 unit view show as about 48.
  return (1 - 1 / (std::fabs(overshoot) * 0.55f / view + 1)) * view * (overshoot < 0 ? -1.0f : 1.0f);
}
}  // namespace

float ScrollView::units_per_pixel() const {
  if (const RectTransform* rt = game_object().get<RectTransform>())
    if (const Canvas* c = rt->canvas()) return 1.0f / std::max(c->scale_factor(), 1e-3f);
  return 1;
}

// How far the content can travel: x to the left (negative anchored x), y upwards.
Vec2 ScrollView::scrollable() const {
  const RectTransform* view = game_object().get<RectTransform>();
  if (!view || !content) return {0, 0};
  const float vw = view->width(), vh = view->height();
  // Content smaller than the viewport gives 0, so the clamps elsewhere pin it to the start.
  return {std::max(0.0f, content->width() - vw), std::max(0.0f, content->height() - vh)};
}

// The amount pos lies outside the allowed range, per axis (0 inside). Content x runs from
// 0 to -scrollable.x, y from 0 to +scrollable.y.
Vec2 ScrollView::overshoot(Vec2 pos) const {
  // With 300 units to scroll, y = 320 gives 20 and y = -15 gives -15. Subtracting the result from
  // pos yields the nearest end, which on_drag and advance rely on. An axis that is switched off
  // reports 0.
  const Vec2 s = scrollable();
  Vec2 o{0, 0};
  if (horizontal) {
    if (pos.x > 0)
      o.x = pos.x;
    else if (pos.x < -s.x)
      o.x = pos.x + s.x;
  }
  if (vertical) {
    if (pos.y < 0)
      o.y = pos.y;
    else if (pos.y > s.y)
      o.y = pos.y - s.y;
  }
  return o;
}

float ScrollView::normalized_position() const {
  if (!content) return 0;
  const Vec2 s = scrollable();
  // With both axes on, the vertical one alone is reported, and set_normalized_position likewise
  // moves only that one.
  if (vertical) return s.y > 0 ? std::clamp(content->anchored_position.y / s.y, 0.0f, 1.0f) : 0.0f;
  return s.x > 0 ? std::clamp(-content->anchored_position.x / s.x, 0.0f, 1.0f) : 0.0f;
}

void ScrollView::set_normalized_position(float t) {
  if (!content) return;
  t = std::clamp(t, 0.0f, 1.0f);
  const Vec2 s = scrollable();
  if (vertical) content->anchored_position.y = s.y * t;
  if (horizontal && !vertical) content->anchored_position.x = -s.x * t;
  velocity_ = {0, 0};
}

void ScrollView::reveal(const Rect& r, float margin_px) {
  const RectTransform* view = game_object().get<RectTransform>();
  if (!content || !view) return;
  const Rect v = view->screen_rect();
  const float upp = units_per_pixel();
  const Vec2 s = scrollable();
  velocity_ = {0, 0};
  if (vertical) {
    // Content moves up (anchored y grows) to bring a lower rect into view.
    float dy = 0;
    // Window y points down, so a row too far down gives a positive dy. With the viewport's bottom
    // at 600, a margin of 10 and a row ending at 650, the excess is 60 pixels, or 40 units at
    // scale 1.5. The top edge is tested first and wins when both stick out.
    if (r.y < v.y + margin_px)
      dy = (r.y - (v.y + margin_px)) * upp;
    else if (r.bottom() > v.bottom() - margin_px)
      dy = (r.bottom() - (v.bottom() - margin_px)) * upp;
    content->anchored_position.y = std::clamp(content->anchored_position.y + dy, 0.0f, s.y);
  } else if (horizontal) {
    float dx = 0;
    if (r.x < v.x + margin_px)
      dx = (r.x - (v.x + margin_px)) * upp;
    else if (r.right() > v.right() - margin_px)
      dx = (r.right() - (v.right() - margin_px)) * upp;
    content->anchored_position.x = std::clamp(content->anchored_position.x - dx, -s.x, 0.0f);
  }
}

void ScrollView::page(int pages) {
  const RectTransform* view = game_object().get<RectTransform>();
  if (!content || !view) return;
  const Vec2 s = scrollable();
  velocity_ = {0, 0};
  if (vertical)
    content->anchored_position.y =
        std::clamp(content->anchored_position.y + static_cast<float>(pages) * view->height(), 0.0f, s.y);
  else if (horizontal)
    content->anchored_position.x =
        std::clamp(content->anchored_position.x - static_cast<float>(pages) * view->width(), -s.x, 0.0f);
}

void ScrollView::to_end(bool last) { set_normalized_position(last ? 1.0f : 0.0f); }

// A touch stops a gliding list. A press that lands on a child's handler may not come here, so
// on_begin_drag clears the velocity as well.
void ScrollView::on_pointer_down(const PointerEvent&) { velocity_ = {0, 0}; }

void ScrollView::on_begin_drag(const PointerEvent& e) {
  if (!content) return;
  dragging_ = true;
  velocity_ = {0, 0};
  drag_start_content_ = content->anchored_position;
  drag_start_pointer_ = e.position;
}

void ScrollView::on_drag(const PointerEvent& e) {
  if (!content || !dragging_) return;
  const float upp = units_per_pixel();
  // Measured from the start of the drag rather than summed from deltas, so the rubber band never
  // feeds into the next event. y is flipped because the window's y points down and the content's
  // up.
  const Vec2 moved{(e.position.x - drag_start_pointer_.x) * upp, (drag_start_pointer_.y - e.position.y) * upp};
  Vec2 pos = drag_start_content_;
  if (horizontal) pos.x += moved.x;
  if (vertical) pos.y += moved.y;
  const RectTransform* view = game_object().get<RectTransform>();
  const Vec2 o = overshoot(pos);
  // pos.x - o.x is the end itself; the damped pull is added to that.
  if (o.x != 0 && view) pos.x = pos.x - o.x + rubber(o.x, view->width());
  if (o.y != 0 && view) pos.y = pos.y - o.y + rubber(o.y, view->height());
  // The floor of one millisecond keeps a zero or tiny frame time from producing a huge velocity.
  // step has to be taken before the content is moved.
  const float dt = std::max(Time::unscaled_delta_time(), 1e-3f);
  const Vec2 step = pos - content->anchored_position;
  // Smooth the release speed over the last few events.
  velocity_ = velocity_ * 0.5f + (step / dt) * 0.5f;
  content->anchored_position = pos;
}

// velocity_ is kept on purpose: advance turns it into the glide.
void ScrollView::on_end_drag(const PointerEvent&) { dragging_ = false; }

void ScrollView::on_scroll(const PointerEvent& e) {
  if (!content) return;
  const Vec2 s = scrollable();
  velocity_ = {0, 0};
  if (vertical) {
    // A notch away from the player is positive and lowers y, towards the top of the list.
    content->anchored_position.y = std::clamp(content->anchored_position.y - e.scroll * wheel_step, 0.0f, s.y);
  } else if (horizontal) {
    content->anchored_position.x = std::clamp(content->anchored_position.x + e.scroll * wheel_step, -s.x, 0.0f);
  }
}

void ScrollView::advance(float dt) {
  if (!content || dragging_ || dt <= 0) return;
  Vec2 pos = content->anchored_position;
  const Vec2 o = overshoot(pos);
  for (int axis = 0; axis < 2; ++axis) {
    if (o[axis] != 0) {
      // Spring back to the end it was pulled past.
      const float k = 1 - std::exp(-dt / std::max(elasticity * 0.35f, 1e-3f));
      // The exponential makes the spring independent of the frame rate. With elasticity 0.1 about
      // 38% of the overshoot goes in a 1/60 s frame, and about 6% is left after 0.1 s.
      pos[axis] -= o[axis] * k;
      // Less than half a unit left is removed at once, since the decay alone would never quite
      // arrive.
      if (std::fabs(o[axis] * (1 - k)) < 0.5f) pos[axis] -= o[axis] * (1 - k);
      velocity_[axis] = 0;
    } else if (inertia && velocity_[axis] != 0) {
      pos[axis] += velocity_[axis] * dt;
      // At 0.135 a glide keeps 13.5% of its speed after one second and about 37% after half a
      // second, whatever the frame rate.
      velocity_[axis] *= std::pow(deceleration, dt);
      if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
    } else {
      velocity_[axis] = 0;
    }
  }
  // An axis switched off in the middle of a glide or spring must not move any further.
  if (!horizontal) pos.x = content->anchored_position.x;
  if (!vertical) pos.y = content->anchored_position.y;
  content->anchored_position = pos;
}

}  // namespace nl

NL_REFLECT_NAMED(nl::ScrollView, ScrollView) {
  // Reading a hidden list's position would lay out its rows (which the layout pass leaves
  // where they are while hidden): a reader must not move anything, so hidden reads 0.
  property(
      "position",
      [](const nl::ScrollView& s) { return s.game_object().active_in_hierarchy() ? s.normalized_position() : 0.0f; },
      [](nl::ScrollView& s, float t) { s.set_normalized_position(t); });
}
