// Graphics quality levels: 0 fast, 1 good. Changes take effect at the next frame.
//   level 0: no multisampling, quarter-resolution single-pass blur, half the particles, no shadows
//   level 1: 4x multisampling, half-resolution two-pass blur, every particle, blob shadows
#pragma once

namespace nl {

class QualitySettings {
 public:
  static void set_level(int level);  // clamped to 0..1
  static int level();
  static int msaa_samples();
  static float particle_scale();
  static bool shadows();
  static int blur_downsample();  // 4 or 2
  static int blur_iterations();  // 1 or 2
};

}  // namespace nl
