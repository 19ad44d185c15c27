#include "platform/ui/touch_controls.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace nl {

namespace {
constexpr float kHidden = 0.0f;
}  // namespace

void TouchControls::awake() {
  group_ = game_object().get<CanvasGroup>();
  if (!group_) group_ = &game_object().add<CanvasGroup>();
  group_->catches_when_clear = true;  // a touch on a hidden control presses it
  // Shown or hidden from the first frame: a run started from the keyboard never flashes them.
  group_->alpha = wanted() ? 1.0f : kHidden;
}

bool TouchControls::wanted() const {
  switch (mode) {
    case Mode::always:
      return true;
    case Mode::never:
      return false;
    case Mode::automatic:
      break;
  }
  return !Input::playing_by_keys();
}

bool TouchControls::shown() const { return group_ && group_->alpha > 0.01f; }

void TouchControls::update() {
  if (!group_) return;
  const float target = wanted() ? 1.0f : kHidden;
  const float step = fade_time > 0 ? Time::unscaled_delta_time() / fade_time : 1.0f;
  group_->alpha =
      target > group_->alpha ? std::min(target, group_->alpha + step) : std::max(target, group_->alpha - step);
}

}  // namespace nl

NL_REFLECT_NAMED(nl::TouchControls, TouchControls) {
  computed("shown", [](const nl::TouchControls& t) { return t.shown(); });
  computed("wanted", [](const nl::TouchControls& t) { return t.wanted(); });
}
