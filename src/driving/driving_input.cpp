#include "driving/driving_input.h"

#include "driving/hold_button.h"
#include "driving/velocitytest.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace nl::game {

bool DrivingInput::run_in_progress() const {
  if (!car) return false;
  const bool ended = car->kazami || car->finishmi || car->surebittimi;
  return !ended && Time::time_scale() > 0;
}

void DrivingInput::update() {
  const InputEvents& ev = Input::events();
  if ((ev.focus_lost || ev.gamepads_disconnected > 0) && run_in_progress()) car->pausebutton();

  // The stick steers through the same controls a finger holds, so both scheme rules apply.
  const float x = Input::gamepad_axis(GamepadAxis::left_x);
  const bool want_left = x < -stick_threshold, want_right = x > stick_threshold;
  auto edge = [](HoldButton* b, bool& was, bool want) {
    if (!b || was == want) return;
    was = want;
    if (!b->game_object().active_in_hierarchy() && want) return;
    // The stick is one more holder: a finger on the same control keeps it held.
    if (want) b->press();
    else b->release();
  };
  edge(left, stick_left_, want_left);
  edge(right, stick_right_, want_right);
}

}  // namespace nl::game

using nl::game::DrivingInput;
NL_REFLECT(DrivingInput) {
  field("stick_threshold", &DrivingInput::stick_threshold);
}
