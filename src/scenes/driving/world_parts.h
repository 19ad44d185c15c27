// The world part of the driving scene builder in its pieces, for tools and tests that want one
// piece alone. build_driving_world (driving_scene.h) runs all three.
#pragma once

#include "scenes/driving/driving_scene.h"

namespace nl::game {

void build_driving_environment(DrivingSceneContext& ctx);  // sun, sky, ambient, fog
void build_driving_road(DrivingSceneContext& ctx);         // segments, walls, scenery, rotors
void build_driving_traffic(DrivingSceneContext& ctx);      // the pool and its lamps

}  // namespace nl::game
