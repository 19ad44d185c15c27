// Camera: renders the scene from its object's transform (looking along +z, y up). Every
// enabled, active camera renders each frame, lower depth first; later cameras draw on top
// (clear them with depth_only to overlay). Field of view is vertical, in degrees.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {

enum class CameraClear : unsigned char { skybox, solid_color, depth_only, nothing };

class Camera : public Component {
 public:
  float field_of_view = 60.0f;  // degrees, vertical
  float near_clip = 0.3f;       // m
  float far_clip = 1000.0f;     // m
  float depth = 0.0f;
  CameraClear clear_flags = CameraClear::skybox;
  Color background{0.19f, 0.30f, 0.47f, 1.0f};
  // Normalised viewport: x, y from the bottom-left, width, height.
  Vec4 rect{0, 0, 1, 1};

  // The first enabled camera whose object is tagged "MainCamera", else the first enabled one.
  static Camera* main();

  // Matrices for a target of the given pixel size (GL clip space, the game's frame).
  Mat4 view_matrix() const;
  Mat4 projection_matrix(float aspect) const;
  // World point -> window pixels (origin top-left) and depth in metres in front of the camera
  // (negative: behind). Uses the current window size.
  Vec3 world_to_screen_point(const Vec3& world) const;

  void on_enable() override;
  void on_disable() override;
  ~Camera() override;
};

}  // namespace nl
