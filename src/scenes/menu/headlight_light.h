// The light one head lamp throws when the garage flashes the headlights: a faint beam and
// the pool it lays on the turntable and the studio floor in front of the car. One mesh per
// lamp, in the lamp's own frame, drawn additively (the beam material), so the floor keeps
// its colour and gloss under the light and the two lamps' pools add up where they overlap.
// The pool's brightness is a spot falloff worked out per vertex: brightest a little ahead
// of the lamp, fading to nothing at its rim, never a flat fill.
#pragma once

#include <memory>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace nl::game {

struct HeadlampStage {
  Vec3 lamp;                   // the lamp in the car's frame (x right, y up, z forward)
  float table_radius = 3.6f;   // the turntable round the car's origin
  float table_top = 0.0f;      // its top, in the car's frame
  float floor_y = -0.13f;      // the studio floor, in the car's frame
};

std::shared_ptr<Mesh> headlight_light_mesh(const HeadlampStage& stage);

// How much light the lamp lays on a surface point (car frame) with the given normal: 0 to 1
// of the brightest point. Exposed for the tests.
float headlight_falloff(const Vec3& lamp, const Vec3& point, const Vec3& normal);

}  // namespace nl::game
