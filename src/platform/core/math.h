// Vector maths shared by every module. The game's frame: x right, y up, z forward,
// left-handed, Euler angles in degrees applied roll (z), then pitch (x), then yaw (y).
// A positive yaw turns +z towards +x; a positive pitch tips +z downwards.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace nl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  Vec4 vec4() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
};

// Euler angles (degrees) -> rotation, in the order described above.
Quat quat_from_euler(const Vec3& euler_deg);
// Rotation -> Euler angles (degrees), each wrapped to [0, 360) as game code expects to read them.
Vec3 euler_from_quat(const Quat& q);
// Wraps an angle in degrees to [0, 360).
float wrap_degrees(float deg);

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace nl
