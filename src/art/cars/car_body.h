// Builds one body's five parts (paint, glass, trim, head lamps, tail lamps) and the wheels,
// by the car's style and its geometry tables. Used by the model templates in car_models.cpp.
#pragma once

#include "art/cars/car_styles.h"
#include "platform/render/mesh.h"

namespace nl::game::cars {

struct BodyParts {
  Mesh paint, glass, trim, head, tail;
};

void build_body(int car, BodyParts& parts);
// A wheel of the given rim: tyre and rim, axle along x, rim facing +x.
void build_wheel(Rim rim, Mesh& mesh);

}  // namespace nl::game::cars
