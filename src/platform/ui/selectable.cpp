/*
 * Counts the touches and keys holding a control and derives its tint and press scale from that
 * count and interactable_. Each change of state ends in refresh_look, while pressed and released
 * tell subclasses only about the first hold and the last release.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace nl {

void Selectable::set_interactable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  refresh_look();
}

bool Selectable::pointer_interactable() const {
  if (!interactable_ || !enabled()) return false;
  // A CanvasGroup above that is not interactable switches every control below it off.
  for (const Transform* t = &game_object().transform(); t; t = t->parent())
    if (const CanvasGroup* g = t->game_object().get<CanvasGroup>())
      if (!g->interactable) return false;
  return true;
}

Graphic* Selectable::resolve_target() {
  if (target_graphic) return target_graphic;
  if (auto* img = game_object().get<Image>()) return target_graphic = img;
  return target_graphic = game_object().get<Graphic>();
}

void Selectable::awake() { refresh_look(); }

void Selectable::refresh_look() {
  Graphic* g = resolve_target();
  if (g) g->tint = !interactable_ ? disabled_tint : (press_count_ > 0 ? pressed_tint : normal_tint);
  RectTransform* rt = game_object().get<RectTransform>();
  const bool want_scaled = press_count_ > 0 && interactable_ && pressed_scale != 1.0f;
  if (rt && want_scaled != scaled_) {
    const float k = want_scaled ? pressed_scale : 1.0f / pressed_scale;
    // Multiplies instead of assigning, so a scale set elsewhere survives: 2 becomes 1.9 at 0.95
    // and returns to 2. scaled_ makes each step happen once. pressed_scale must be non-zero and
    // stay unchanged while held, or the division won't undo it.
    rt->scale *= k;
    scaled_ = want_scaled;
  }
}

void Selectable::on_pointer_down(const PointerEvent& e) {
  if (!pointer_interactable()) return;
  ++press_count_;
  refresh_look();
  // A second finger only raises the count; released then waits until both are lifted.
  if (press_count_ == 1) pressed(e);
}

void Selectable::on_pointer_up(const PointerEvent& e) {
  // Releases always arrive, even after the control was switched off while held, so a hold
  // button never stays held.
  if (press_count_ == 0) return;
  --press_count_;
  refresh_look();
  if (press_count_ == 0) released(e);
}

void Selectable::on_disable() {
  if (press_count_ > 0) {
    // Cleared before the look is refreshed, so the scale is undone. A release arriving later finds
    // zero and is ignored.
    press_count_ = 0;
    refresh_look();
  }
}

}  // namespace nl

NL_REFLECT_NAMED(nl::Selectable, Selectable) {
  property(
      "interactable", [](const nl::Selectable& s) { return s.interactable(); },
      [](nl::Selectable& s, bool on) { s.set_interactable(on); });
  computed("pressed", [](const nl::Selectable& s) { return s.is_pressed(); });
}
