// surucuaracayarlama: turns the driving scene's generic player car into the car the player
// chose, once, at scene set-up: wheels, collider, body model, rear attachments, engine
// sound, paint. The geometry tables are the cars' own data and live with their art
// (art/cars/car_geometry.h); this class only reads them.
#pragma once

#include <array>
#include <cstdint>

#include "art/cars/car_geometry.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {
class GameObject;
}

namespace nl::game {

class surucuaracayarlama : public Component {
 public:
  std::array<GameObject*, 4> lastikler{};   // wheels 0..3
  // Slots of lastikler (the same order as the wheels of cars::Geometry).
  static constexpr size_t kWheelFrontRight = cars::kWheelFrontRight, kWheelRearRight = cars::kWheelRearRight,
                          kWheelRearLeft = cars::kWheelRearLeft, kWheelFrontLeft = cars::kWheelFrontLeft;
  GameObject* koyulanaraba = nullptr;       // the body model placed at set-up
  GameObject* arabatemelobject = nullptr;   // base object carrying the box collider
  GameObject* parentobject = nullptr;       // parent of the body model
  std::int32_t kacinciaraba = 1;
  std::array<GameObject*, 6> digerobjeler{};  // rear attachments in mirrored pairs
  // Slots of digerobjeler: exhausts, nitro flames and brake lamps, each as a left/right pair.
  static constexpr size_t kExhaustLeft = 0, kExhaustRight = 1, kFlameLeft = 2, kFlameRight = 3, kLampLeft = 4,
                          kLampRight = 5;
  // The chosen car's geometry, laid out as cars::Geometry (slots cars::kWheelSlot ...).
  // Remade at every set-up.
  static cars::Geometry arababilgileri;
  // The chosen car's rear attachment positions d0..d5 (cars::Attachments). Remade at every set-up.
  static cars::Attachments digerbilgiler;
  GameObject* enginesoundobject = nullptr;
  std::int32_t arabarengi = 1;
  GameObject* kamera1 = nullptr;  // the object tagged "MainCamera"

  static constexpr float kWheelY = cars::kWheelY;
  // Cars 14 and 15 sit their chase camera higher and further back.
  static constexpr Vec3 kTallCarCameraPosition{0.0f, 4.14f, -5.96f};
  static constexpr Vec3 kTallCarCameraEuler{19.76f, 0.0f, 0.0f};

  // Table look-ups for a car number 1..18 (all zero for any other number); the same as
  // cars::geometry and cars::attachments.
  static cars::Geometry geometry_for(std::int32_t car);
  static cars::Attachments attachments_for(std::int32_t car);
  // The driving scene's paint for a colour number; false leaves the model's own colour.
  static bool paint_for(std::int32_t colour, Color& out);

  void awake() override;
};

}  // namespace nl::game
