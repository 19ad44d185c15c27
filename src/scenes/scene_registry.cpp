#include "scenes/scene_registry.h"

#include <map>
#include <string>

#include "platform/i18n/localization.h"
#include "scenes/driving/car_tuning.h"
#include "scenes/menu/menu_scene.h"
#include "services/AdmobAds.h"
#include "services/key_bindings.h"
#include "world/world_content.h"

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
  // Every content table the game plays with, read now: a missing or damaged file stops the
  // game here, naming it, rather than when a player first reaches the screen that needs it.
  level_tables();
  car_prices();
  car_tuning(1);
  world_content();
  // Every screen, the boot and loading screens too, reads the keys as the player set them
  // (the driving, menu and controls-card rows; other rows stay), the HUD and the controls
  // card included.
  for (auto& [number, builder] : builders())
    scenes.register_builder(number, [build = builder](Scene& s) {
      KeyBindings::apply();
      build(s);
    });
}

}  // namespace nl::game
