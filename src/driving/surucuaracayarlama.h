// surucuaracayarlama: turns the driving scene's generic player car into the car the player
// chose, once, at scene set-up: wheels, collider, body model, rear attachments, engine
// sound, paint. The geometry tables are the cars' own data and live in the .cpp.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {
class GameObject;
}

namespace nl::game {

class surucuaracayarlama : public Component {
 public:
  std::array<GameObject*, 4> lastikler{};   // wheels 0..3
  GameObject* koyulanaraba = nullptr;       // the body model placed at set-up
  GameObject* arabatemelobject = nullptr;   // base object carrying the box collider
  GameObject* parentobject = nullptr;       // parent of the body model
  std::int32_t kacinciaraba = 1;
  std::array<GameObject*, 6> digerobjeler{};  // rear attachments in mirrored pairs
  // The chosen car's geometry: wheels 0..3 (0-11), collider centre (12-14) and size
  // (15-17), body model position (18-20). Remade at every set-up.
  static std::array<float, 21> arababilgileri;
  // The chosen car's rear attachment positions d0..d5. Remade at every set-up.
  static std::array<float, 6> digerbilgiler;
  GameObject* enginesoundobject = nullptr;
  std::int32_t arabarengi = 1;
  GameObject* kamera1 = nullptr;  // the object tagged "MainCamera"

  static constexpr float kWheelY = 0.351f;
  // Cars 14 and 15 sit their chase camera higher and further back.
  static constexpr Vec3 kTallCarCameraPosition{0.0f, 4.14f, -5.96f};
  static constexpr Vec3 kTallCarCameraEuler{19.76f, 0.0f, 0.0f};

  // Table look-ups for a car number 1..18 (all zero for any other number).
  static std::array<float, 21> geometry_for(std::int32_t car);
  static std::array<float, 6> attachments_for(std::int32_t car);
  // The driving scene's paint for a colour number; false leaves the model's own colour.
  static bool paint_for(std::int32_t colour, Color& out);

  void awake() override;
};

}  // namespace nl::game
