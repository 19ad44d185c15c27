// bolumayarlama: the driving scene's environment. At scene set-up it picks one of two presets
// (sky material, ambient sky colour, distance fog), alternating from one driving scene to the
// next through the profile key "kacinciskybox", whatever the city.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl::game {

class bolumayarlama : public nl::Component {
 public:
  struct Preset {
    const char* sky;  // material resource name
    Color ambient;    // fractions
    int fog_rgb[3];   // 8-bit components
    float fog_start;  // m
    float fog_end;    // m
  };
  static const Preset& preset(int number);  // 3 or 4

  std::int32_t kacinciskybox = 0;

  void awake() override;
};

}  // namespace nl::game
