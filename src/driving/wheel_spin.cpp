/*
 * Adds each frame's roll, z velocity over radius, to an angle kept in degrees and writes it as the
 * local x rotation.
 */
#include "driving/wheel_spin.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"

namespace nl::game {

void WheelSpin::late_update() {
  if (!body || radius <= 0) return;
  const float v = body->velocity().z;
  // At 6.6 m/s and radius 0.33 this adds 1146 degrees per second; fmod keeps the sign, so rolling
  // backwards runs towards -360.
  angle = std::fmod(angle + direction * v / radius * Time::delta_time() * 57.29578f, 360.0f);
  transform().set_local_euler_angles({angle, 0, 0});
}

}  // namespace nl::game

using nl::game::WheelSpin;
NL_REFLECT(WheelSpin) {
  field("radius", &WheelSpin::radius);
  field("direction", &WheelSpin::direction);
  field("angle", &WheelSpin::angle);
}
