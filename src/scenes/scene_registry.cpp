#include "scenes/scene_registry.h"

#include <map>

namespace nl::game {
namespace {
std::map<int, SceneBuilder>& builders() {
  static std::map<int, SceneBuilder> b;  // filled from static initialisers
  return b;
}
}  // namespace

bool add_scene_builder(int number, SceneBuilder builder) {
  builders()[number] = std::move(builder);
  return true;
}

void register_all_scenes(SceneManager& scenes) {
  for (auto& [number, builder] : builders()) scenes.register_builder(number, builder);
}

}  // namespace nl::game
