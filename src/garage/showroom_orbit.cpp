/*
 * Adds up the frame's finger drags and the automatic turn, then rotates the pivot once about its
 * vertical axis. Unscaled time drives both the turn and the idle count.
 */
#include "garage/showroom_orbit.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace nl::game {

void ShowroomOrbit::update() {
  const float dt = Time::unscaled_delta_time();
  float turn = 0;
  for (int i = 0; i < Input::touch_count(); ++i) {
    const Touch& t = Input::touch(i);
    if (t.phase != TouchPhase::moved) continue;
    if (UiSystem* ui = UiSystem::current(); ui && ui->is_pointer_over_ui(t.id)) continue;
    // Several fingers add up; at 0.25 degrees per pixel, 100 pixels turn the pivot by 25 degrees.
    turn += t.delta.x * drag_degrees_per_pixel;
    idle_ = 0;
  }
  idle_ += dt;
  // idle_ starts at 10, above the default 2.5, so the turn begins at once.
  if (idle_ >= resume_after) turn += degrees_per_second * dt;
  if (turn != 0) transform().rotate({0, turn, 0});
}

}  // namespace nl::game

using nl::game::ShowroomOrbit;
NL_REFLECT(ShowroomOrbit) {
  field("degrees_per_second", &ShowroomOrbit::degrees_per_second);
  field("drag_degrees_per_pixel", &ShowroomOrbit::drag_degrees_per_pixel);
  field("resume_after", &ShowroomOrbit::resume_after);
}
