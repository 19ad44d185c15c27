// Graphics quality levels: 0 fast, 1 good. Changes take effect at the next frame.
//   level 0: no multisampling, a one-pass blur at quarter resolution, half the particles, no shadows
//   level 1: 4x multisampling (hardware GPUs), a smoother two-pass blur at quarter resolution,
//            every particle, blob shadows
#pragma once

namespace nl {

class QualitySettings {
 public:
  static void set_level(int level);  // clamped to 0..1
  static int level();
  static int msaa_samples();
  static float particle_scale();
  static bool shadows();
  static int blur_downsample();  // 4 at both levels: the blur is strong, so it loses nothing
  static int blur_iterations();  // 1 or 2
};

}  // namespace nl
