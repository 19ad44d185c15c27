#include "scenes/scene_registry.h"

#include <map>
#include <string>

#include "platform/i18n/localization.h"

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
  // The table restores the player's language from the profile, so it loads once the profile
  // is open and before the first screen shows a word.
  if (!Localization::loaded()) Localization::load_shipped();
  for (auto& [number, builder] : builders()) scenes.register_builder(number, builder);
}

}  // namespace nl::game
