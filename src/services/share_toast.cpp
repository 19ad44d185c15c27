/*
 * Runs a single note as a timer: say() rewinds the clock and shows the group's object, and
 * update() works out the alpha from the age until the time is up.
 */
#include "services/share_toast.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace nl::game {
namespace {
constexpr float kFade = 0.25f;  // seconds in and out
}

void ShareToast::say(const std::string& message) {
  shown = message;
  showing = true;
  age_ = 0;
  if (text) text->set_text(message);
  if (group) {
    group->alpha = 0;
    group->game_object().set_active(true);
  }
}

void ShareToast::update() {
  if (!showing) return;
  age_ += Time::unscaled_delta_time();
  const float total = kFade + seconds + kFade;
  if (age_ >= total) {
    showing = false;
    if (group) group->game_object().set_active(false);
    return;
  }
  // The lowest of full, ramp up and ramp down wins. With seconds at 3 the total is 3.5, so ages
  // 0.125 and 3.375 both give 0.5.
  const float a = std::min({1.0f, age_ / kFade, (total - age_) / kFade});
  if (group) group->alpha = a;
}

}  // namespace nl::game

using nl::game::ShareToast;
NL_REFLECT(ShareToast) {
  field("shown", &ShareToast::shown);
  field("showing", &ShareToast::showing);
}
