// LensFlare: a soft additive glow sprite (with a faint ring) at its object's position,
// facing the camera, for head and tail lamps. brightness 0 hides it. The glow sits a little
// in front of its lamp and is depth tested, so nearer geometry covers it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {

class LensFlare : public Component {
 public:
  // 0 = off. Even a low value (0.2, a headlight flash in the showroom) reads clearly: the
  // glow is at full strength from about 0.35 up and grows a little with brightness.
  float brightness = 1.0f;
  Color color{1.0f, 0.95f, 0.8f, 1.0f};
  float size = 1.5f;        // m across at brightness 1
  float fade_speed = 3.0f;  // how fast the glow follows brightness and visibility changes (1/s)

  float current_intensity() const { return shown_; }  // what was drawn last frame, 0..1 times brightness

  void on_enable() override;
  void on_disable() override;
  ~LensFlare() override;

  // Renderer use.
  float shown_ = 0.0f;
};

}  // namespace nl
