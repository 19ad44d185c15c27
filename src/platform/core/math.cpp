/*
 * Converts between Euler angles in degrees and quaternions; both directions assume the same
 * rotation order and must change together.
 */
#include "platform/core/math.h"

#include <cmath>

namespace nl {

float wrap_degrees(float deg) {
  float w = std::fmod(deg, 360.0f);
  if (w < 0) w += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360, which must become 0.
  if (w >= 360.0f) w -= 360.0f;
  return w;
}

Quat quat_from_euler(const Vec3& e) {
  const Quat qx = glm::angleAxis(glm::radians(e.x), Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(glm::radians(e.y), Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(glm::radians(e.z), Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 euler_from_quat(const Quat& q) {
  // Inverse of R = Ry * Rx * Rz on the rotation matrix.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]
  const float sx = -m[2][1];  // row 1, col 2
  float x, y, z;
  if (std::fabs(sx) < 0.99999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near a pitch of 90 either way, yaw and roll turn about the same axis, so roll becomes 0 and
    // yaw carries both.
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrap_degrees(glm::degrees(x)), wrap_degrees(glm::degrees(y)), wrap_degrees(glm::degrees(z))};
}

}  // namespace nl
