// The player's car bodies "araba1" … "araba18" and the wheel, as model templates registered
// with Resources. Each body is built in its car's own base-object frame (wheels from the
// wheel table at y 0.351, the collider box, tail lamps at the rear attachment points) and
// then shifted by the car's model position, so that the assembly's placement puts it exactly
// over the wheels. Everything is made by code and the same on every run.
//
//   auto prefab = nl::Resources::load<nl::game::ModelTemplate>("araba3");
//   GameObject& body = scene.instantiate(*prefab, &parent->transform());
//
// A body object is tagged "oyundakiarabalar" and carries one MeshRenderer whose first
// material is the paint ("_Color"); the others are glass, trim, head lamps and tail lamps.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/math.h"

namespace nl {
class GameObject;
class Scene;
class Mesh;
class Material;
}  // namespace nl

namespace nl::game {

using ModelTemplate = std::function<GameObject&(Scene&)>;

namespace cars {

inline constexpr int kCarCount = 18;
inline constexpr float kWheelRadius = 0.33f;  // m; the wheel table's y of 0.351 sits it on the road
inline constexpr float kWheelWidth = 0.24f;

// "araba" + n.
std::string model_name(int car_number);
// The body mesh of car n (shared; built once) in the model's own frame.
std::shared_ptr<Mesh> body_mesh(int car_number);
// The model's own paint (what cars 14 to 18 always show, and cars 1 to 13 before painting).
Color factory_colour(int car_number);
// A wheel: tyre and rim, axle along x, rim facing +x (the left wheels are turned round).
std::shared_ptr<Mesh> wheel_mesh();
// Car n's own wheel (its style's rim).
std::shared_ptr<Mesh> wheel_mesh(int car_number);
std::shared_ptr<Material> wheel_material();
// Bright lamp used by the brake lights.
std::shared_ptr<Material> brake_lamp_material();
// Registers the templates (runs by itself at start-up; calling it again is harmless).
void register_car_models();

}  // namespace cars
}  // namespace nl::game
