// The driving scenes 3 to 7 are one builder with five themes. It is split by concern:
// the player's car, the world (road, traffic, environment, scenery), the HUD with the
// controls, and the results/pause/crash canvases. Each part adds its objects, names the
// ones others need in `named`, and queues wiring steps that run once every part is built.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace nl::game {

struct DrivingSceneContext {
  Scene& scene;
  int scene_number;  // 3..7
  int theme;         // 0..4 = scene_number - 3
  std::map<std::string, GameObject*> named;  // objects other parts wire to
  std::vector<std::function<void()>> wiring;  // run in order after all parts are built

  GameObject* get(const std::string& name) const {
    auto it = named.find(name);
    return it == named.end() ? nullptr : it->second;
  }
};

// Each is defined in its own file under scenes/driving/.
void build_driving_car(DrivingSceneContext& ctx);
void build_driving_world(DrivingSceneContext& ctx);
void build_driving_hud(DrivingSceneContext& ctx);
void build_driving_results(DrivingSceneContext& ctx);
void build_driving_rival(DrivingSceneContext& ctx);

}  // namespace nl::game
