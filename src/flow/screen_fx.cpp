/*
 * Animates UI objects by writing to their own components or, for the scroll, to their children's
 * rects. Fade, bob and pulse compute their value from accumulated time, so awake has to cache the
 * group or resting height first. Spin and scroll instead step the current value, so a change made
 * elsewhere carries on from there. The bar fill keeps no state and follows whatever width the rect
 * has. Missing components are skipped.
 */
#include "flow/screen_fx.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace nl::game {

namespace {
// Fast at first, slow at the end: t = 0.5 already gives 1 - 0.125 = 0.875.
float ease_out_cubic(float t) {
  const float u = 1 - t;
  return 1 - u * u * u;
}
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

void ScreenFadeIn::awake() {
  group_ = game_object().get<CanvasGroup>();
  rect_ = game_object().get<RectTransform>();
  if (group_) group_->alpha = 0;
  if (rect_) rect_->scale = {start_scale, start_scale};
}

void ScreenFadeIn::update() {
  // Tested before time is added, so the frame that crosses the end still runs and the clamp lands
  // it on full alpha and scale 1.
  if (t_ >= delay + duration) return;
  t_ += Time::unscaled_delta_time();
  const float k = ease_out_cubic(clamp01((t_ - delay) / (duration > 0 ? duration : 1e-3f)));
  if (group_) group_->alpha = k;
  if (rect_) {
    const float s = lerp(start_scale, 1.0f, k);
    rect_->scale = {s, s};
  }
}

void ScreenSpin::update() {
  if (auto* r = game_object().get<RectTransform>())
    r->rotation = wrap_degrees(r->rotation + degrees_per_second * Time::unscaled_delta_time());
}

void ScreenScroll::update() {
  const float dx = speed * Time::unscaled_delta_time();
  for (Transform* c : transform().children()) {
    auto* r = c->game_object().get<RectTransform>();
    if (!r) continue;
    r->anchored_position.x -= dx;
    // Adding the span, not resetting to the edge, keeps the overshoot and so the spacing: with
    // span 1600, -805 becomes 795.
    if (r->anchored_position.x < -span * 0.5f) r->anchored_position.x += span;
  }
}

void ScreenBob::awake() {
  // Taken once, so the bob swings about the resting height without drifting.
  if (auto* r = game_object().get<RectTransform>()) base_y_ = r->anchored_position.y;
}

void ScreenBob::update() {
  t_ += Time::unscaled_delta_time();
  if (auto* r = game_object().get<RectTransform>())
    r->anchored_position.y = base_y_ + amplitude * std::sin(t_ * frequency * kTwoPi);
}

void ScreenPulse::awake() { group_ = game_object().get<CanvasGroup>(); }

void ScreenPulse::update() {
  t_ += Time::unscaled_delta_time();
  if (!group_ || period <= 0) return;
  // Maps the sine to 0..1, so alpha stays between low and 1; phase counts in whole cycles, 0.5
  // being half a period ahead.
  const float s = 0.5f + 0.5f * std::sin((t_ / period + phase) * kTwoPi);
  group_->alpha = lerp(low, 1.0f, s);
}

void ScreenBarFill::late_update() {
  auto* r = game_object().get<RectTransform>();
  auto* img = game_object().get<Image>();
  if (!r || !img) return;
  const float w = r->size_delta.x;
  img->corner_radius = std::min(radius, w * 0.5f);
  // Compared first, so set_enabled is called only when the width crosses 1.
  if (img->enabled() != (w >= 1.0f)) img->set_enabled(w >= 1.0f);
}

}  // namespace nl::game

#include "platform/core/reflect.h"

namespace nl::game {

NL_REFLECT(ScreenFadeIn) {
  field("delay", &ScreenFadeIn::delay);
  field("duration", &ScreenFadeIn::duration);
  field("start_scale", &ScreenFadeIn::start_scale);
}
NL_REFLECT(ScreenSpin) { field("degrees_per_second", &ScreenSpin::degrees_per_second); }
NL_REFLECT(ScreenScroll) {
  field("speed", &ScreenScroll::speed);
  field("span", &ScreenScroll::span);
}
NL_REFLECT(ScreenBob) {
  field("amplitude", &ScreenBob::amplitude);
  field("frequency", &ScreenBob::frequency);
}
NL_REFLECT(ScreenPulse) {
  field("period", &ScreenPulse::period);
  field("phase", &ScreenPulse::phase);
  field("low", &ScreenPulse::low);
}
NL_REFLECT(ScreenBarFill) { field("radius", &ScreenBarFill::radius); }

}  // namespace nl::game
