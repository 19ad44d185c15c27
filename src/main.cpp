#include "platform/app/app.h"
#include "platform/core/scene_manager.h"
#include "scenes/quick_race.h"
#include "scenes/scene_registry.h"
#include "services/game_settings.h"

int main(int argc, char** argv) {
  nl::GameHooks hooks;
  hooks.register_scenes = [](nl::SceneManager& scenes) { nl::game::register_all_scenes(scenes); };
  nl::game::add_quick_race(hooks);
  // Whatever scene a launch (or a scenario's start) begins with, the player's stored sound
  // and music settings are in force before it can play a sound.
  hooks.before_start = [next = hooks.before_start](int scene) {
    nl::game::game_settings::apply_launch_audio();
    return next ? next(scene) : scene;
  };
  return nl::app_main(argc, argv, hooks);
}
