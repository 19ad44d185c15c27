/*
 * Keeps a number inside a range and mirrors it in the anchors of the fill and handle. Pointer
 * presses and drags become a fraction of the track, then a value for set_value, where storing,
 * redrawing and notifying happen in that order, so a callback already reads the new state.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/binding.h"
#include "platform/ui/rect_transform.h"

namespace nl {

float Slider::normalized_value() const {
  if (max_value == min_value) return 0;
  // Also holds for a reversed range: min 10, max 0, value 2 gives -8 / -10 = 0.8.
  return std::clamp((value_ - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

void Slider::set_value(float v, bool notify) {
  // std::clamp needs its bounds in order, so a reversed range is sorted first.
  const float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  if (!(v == v)) v = lo;  // NaN
  v = std::clamp(v, lo, hi);
  if (whole_numbers) v = std::round(v);
  // Compared after clamping and rounding, so a drag within one whole step notifies nobody.
  const bool changed = v != value_;
  value_ = v;
  update_visuals();
  if (changed && notify) {
    if (on_value_changed) on_value_changed(value_);
    if (!bound_.empty()) call_bound_operation(bound_, {});
  }
}

void Slider::update_visuals() {
  const float t = normalized_value();
  if (fill) {
    fill->anchor_min.x = 0;
    fill->anchor_max.x = t;
  }
  if (handle) {
    handle->anchor_min.x = t;
    handle->anchor_max.x = t;
  }
}

void Slider::set_from_pointer(Vec2 window_point) {
  RectTransform* rt = game_object().get<RectTransform>();
  if (!rt) return;
  Vec2 local;
  if (!rt->screen_to_local(window_point, local)) return;
  const float w = rt->width();
  if (w <= 0) return;
  // The handle's own width is kept inside the track: the ends are reachable at its centre.
  float inset = 0;
  // Width 200, pivot 0.5, handle 40: inset 20, x0 -80, span 160, so local x 0 gives t 0.5.
  if (handle) inset = std::min(handle->size_delta.x * 0.5f, w * 0.25f);
  const float x0 = -rt->pivot.x * w + inset;
  const float span = std::max(w - 2 * inset, 1e-3f);
  const float t = std::clamp((local.x - x0) / span, 0.0f, 1.0f);
  set_value(min_value + (max_value - min_value) * t, true);
}

void Slider::pressed(const PointerEvent& e) {
  if (e.from_key) return;
  set_from_pointer(e.position);
}

void Slider::on_drag(const PointerEvent& e) {
  if (!pointer_interactable()) return;
  set_from_pointer(e.position);
}

}  // namespace nl

NL_REFLECT_NAMED(nl::Slider, Slider) {
  property(
      "value", [](const nl::Slider& s) { return s.value(); }, [](nl::Slider& s, float v) { s.set_value(v, true); });
  field("min_value", &nl::Slider::min_value);
  field("max_value", &nl::Slider::max_value);
}
