/*
 * Holds an on/off state and draws it as a track with a sliding knob. A click goes through set_on,
 * which stores the state and then notifies; advance moves the knob towards it over the following
 * frames, and ToggleGraphic reads that position from the Toggle on its own object.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/binding.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/registry.h"
#include "platform/ui/ui_mesh.h"

namespace nl {

Toggle::Toggle() { ui_registry::add(this); }
// The registry is given this object's address, so it has to be taken out before the object goes.
Toggle::~Toggle() { ui_registry::remove(this); }

void Toggle::bind(std::string on_operation, std::string off_operation) {
  on_op_ = std::move(on_operation);
  off_op_ = std::move(off_operation);
}

void Toggle::set_on(bool on, bool notify) {
  if (on == on_) return;
  on_ = on;
  // A silent change, such as loading a setting, puts the knob at its end at once; a notifying one
  // leaves it to advance.
  if (!notify) {
    knob_ = on ? 1.0f : 0.0f;
    return;
  }
  if (on_value_changed) on_value_changed(on_);
  const std::string& op = on_ ? on_op_ : off_op_;
  if (!op.empty()) call_bound_operation(op, {});
}

void Toggle::on_pointer_click(const PointerEvent&) {
  if (!pointer_interactable() || !game_object().active_in_hierarchy()) return;
  set_on(!on_, true);
}

void Toggle::advance(float dt) {
  const float target = on_ ? 1.0f : 0.0f;
  // A frame of 0.016 s moves the knob by about 0.133, so it crosses in 8 frames; min and max stop
  // it from overshooting.
  const float step = dt / 0.12f;  // the knob crosses in about a tenth of a second
  if (knob_ < target)
    knob_ = std::min(target, knob_ + step);
  else if (knob_ > target)
    knob_ = std::max(target, knob_ - step);
}

bool ToggleGraphic::build_key(std::vector<std::uint32_t>& k, const RectTransform& rt, const UiMesh& mesh) {
  const Toggle* t = game_object().get<Toggle>();
  key_put(k, rt.layout().size);
  key_put(k, rt.pivot);
  key_put(k, mesh.pixels_per_unit());
  key_put(k, color);
  key_put(k, tint);
  if (t) {
    // The knob position is in the key, so the shape changes with each step of the slide.
    key_put(k, t->knob());
    key_put(k, t->on_color);
    key_put(k, t->off_color);
    key_put(k, t->knob_color);
  }
  return true;
}

void ToggleGraphic::populate(UiMesh& mesh, const RectTransform& rt, float alpha) {
  const Toggle* t = game_object().get<Toggle>();
  const float k = t ? t->knob() : 0.0f;
  const Vec2 size = rt.layout().size;
  const Vec2 mn{-rt.pivot.x * size.x, -rt.pivot.y * size.y};
  const Vec2 mx = mn + size;
  const float r = 0.5f * std::min(size.x, size.y);
  auto mixc = [](Color a, Color b, float u) {
    return Color{a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u};
  };
  Color track = t ? mixc(t->off_color, t->on_color, k) : color;
  track = {track.r * tint.r * color.r, track.g * tint.g * color.g, track.b * tint.b * color.b,
           track.a * tint.a * color.a * alpha};
  Color darker{track.r * 0.8f, track.g * 0.8f, track.b * 0.8f, track.a};
  mesh.rounded_rect(mn, mx, r, pack_rgba(track), pack_rgba(darker));
  // Knob: a white disc with a soft shadow, sliding from left to right.
  const float pad = std::max(2.0f, size.y * 0.1f);
  const float kr = r - pad;
  const float cx = mn.x + r + (size.x - 2 * r) * k;
  const float cy = (mn.y + mx.y) * 0.5f;
  Color knob = t ? t->knob_color : Color{1, 1, 1, 1};
  // The knob takes only the alpha of color and tint, not their hue; its shadow fades along with
  // it.
  knob.a *= alpha * color.a * tint.a;
  mesh.soft_shadow({cx - kr, cy - kr - 1.5f}, {cx + kr, cy + kr - 1.5f}, kr, 4, pack_rgba({0, 0, 0, 0.35f * knob.a}));
  mesh.rounded_rect({cx - kr, cy - kr}, {cx + kr, cy + kr}, kr, pack_rgba(knob),
                    pack_rgba({knob.r * 0.92f, knob.g * 0.92f, knob.b * 0.94f, knob.a}));
}

}  // namespace nl

NL_REFLECT_NAMED(nl::Toggle, Toggle) {
  // Writing "on" notifies just as a click does.
  property(
      "on", [](const nl::Toggle& t) { return t.is_on(); }, [](nl::Toggle& t, bool on) { t.set_on(on, true); });
}
