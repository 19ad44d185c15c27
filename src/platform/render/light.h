// Light: the directional sun. Light travels along its object's forward (+z) axis. The first
// enabled light is the scene's sun; without one, a default warm sun from above-behind is used.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {

class Light : public Component {
 public:
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;

  Vec3 direction() const;  // unit vector the light travels along (world)
  static Light* sun();

  void on_enable() override;
  void on_disable() override;
  ~Light() override;
};

}  // namespace nl
