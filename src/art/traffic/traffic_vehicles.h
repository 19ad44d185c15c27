// Traffic vehicle art: low-poly cars, vans, box trucks and buses for the traffic pool, each a
// single vertex-coloured body mesh plus four lamp meshes (two brake lamps, the left and the
// right turn signal) that the traffic switches on and off. Models stand on y = 0 with their
// centre at x = 0, z = 0 and face +z. Deterministic: the same kind, paint and variant always
// make the same mesh.
#pragma once

#include <array>
#include <memory>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace nl::art {

enum class TrafficKind { sedan, hatchback, suv, van, truck, bus };

struct TrafficModel {
  TrafficKind kind = TrafficKind::sedan;
  Vec3 size{1.8f, 1.45f, 4.5f};  // width, height, length in metres
  std::shared_ptr<Mesh> body;
  // Slots of lamps and lamp_centres: the order the traffic's lamp list keeps per car.
  static constexpr size_t kBrakeLeft = 0, kBrakeRight = 1, kSignalLeft = 2, kSignalRight = 3;
  std::array<std::shared_ptr<Mesh>, 4> lamps;  // in the model's frame
  std::array<Vec3, 4> lamp_centres{};  // rear lamp centres, for glows
};

// Overall size of a kind (width, height, length).
Vec3 traffic_size(TrafficKind kind);
TrafficModel make_traffic_model(TrafficKind kind, Color paint, int variant);

// Shared materials: the body (vertex colours, a little paint gloss) and the lamps.
std::shared_ptr<Material> traffic_body_material();
std::shared_ptr<Material> traffic_brake_material();
std::shared_ptr<Material> traffic_signal_material();

}  // namespace nl::art
