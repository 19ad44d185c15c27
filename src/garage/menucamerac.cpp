/*
 * Each update works out a wanted yaw, eases the camera's own yaw and height, then rebuilds its
 * position from the target and aims it. lastPos, currentVelocity and wantedRotationAngle carry
 * over between frames, and reset seeds them afresh. Without a target nothing moves.
 */
#include "garage/menucamerac.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace nl::game {

namespace {
constexpr float kRadToDeg = 57.29578f;
// Below this speed (units per second) the target counts as standing still.
constexpr float kMovingSpeed = 1.0f;

float lerp_angle(float a, float b, float t) {
  // From 10 to 350 the difference of 340 becomes -20, the shorter way.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return a + d * std::clamp(t, 0.0f, 1.0f);
}
float yaw_of(const Transform& t) { return t.euler_angles().y; }
// The rotation whose forward axis points along d (no roll).
Quat look_along(const Vec3& d) {
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  const float yaw = std::atan2(d.x, d.z) * kRadToDeg;
  // Positive pitch looks down: d = (0, -1, 1) gives a pitch of 45 and a yaw of 0.
  const float pitch = std::atan2(-d.y, flat) * kRadToDeg;
  return quat_from_euler({pitch, yaw, 0});
}
}  // namespace

void menucamerac::update() {
  if (!target) return;
  const float dt = Time::delta_time();
  const Vec3 tp = target->position();
  // Starting lastPos at the target makes the first measured speed zero, so a target far from the
  // origin causes no false burst of motion.
  if (reset) {
    lastPos = tp;
    wantedRotationAngle = yaw_of(*target);
    currentVelocity = target->forward() * 2.0f;
    reset = false;
  }
  // A frame of zero length would divide by zero below.
  if (dt > 0) {
    Vec3 v = (tp - lastPos) / dt;
    v.y = 0;
    // Under the threshold the last heading is kept, as the direction of a tiny movement is mostly
    // noise.
    if (glm::length(v) > kMovingSpeed) {
      currentVelocity = glm::mix(currentVelocity, v, std::clamp(velocityDamping * dt, 0.0f, 1.0f));
      wantedRotationAngle = std::atan2(currentVelocity.x, currentVelocity.z) * kRadToDeg;
    }
  }
  lastPos = tp;
  // Overrides the motion-based angle with the target's own heading.
  if (!followVelocity) wantedRotationAngle = yaw_of(*target);

  const float wantedHeight = tp.y + height;
  Transform& self = transform();
  const float yaw = lerp_angle(yaw_of(self), wantedRotationAngle, rotationDamping * dt);
  const float camHeight = glm::mix(self.position().y, wantedHeight, std::clamp(heightDamping * dt, 0.0f, 1.0f));

  const Quat rot = quat_from_euler({0, yaw, 0});
  // The offset is turned by yaw only, so distance is measured along the ground and height is set
  // separately.
  Vec3 pos = tp - (rot * Vec3(0, 0, 1)) * distance;
  pos.y = camHeight;
  self.set_position(pos);
  // With the default height 5 and ratio 0.5 the camera aims 2.5 units above the target.
  self.set_rotation(look_along(tp + Vec3(0, 1, 0) * (height * targetHeightRatio) - pos));
}

}  // namespace nl::game

using nl::game::menucamerac;
NL_REFLECT(menucamerac) {
  field("distance", &menucamerac::distance);
  field("height", &menucamerac::height);
  field("targetHeightRatio", &menucamerac::targetHeightRatio);
  field("heightDamping", &menucamerac::heightDamping);
  field("rotationDamping", &menucamerac::rotationDamping);
  field("followVelocity", &menucamerac::followVelocity);
  field("velocityDamping", &menucamerac::velocityDamping);
  field("lastPos", &menucamerac::lastPos);
  field("currentVelocity", &menucamerac::currentVelocity);
  field("wantedRotationAngle", &menucamerac::wantedRotationAngle);
  field("reset", &menucamerac::reset);
}
