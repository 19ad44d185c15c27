#include "platform/app/app.h"
#include "platform/core/scene_manager.h"
#include "scenes/quick_race.h"
#include "scenes/scene_registry.h"

int main(int argc, char** argv) {
  nl::GameHooks hooks;
  hooks.register_scenes = [](nl::SceneManager& scenes) { nl::game::register_all_scenes(scenes); };
  nl::game::add_quick_race(hooks);
  return nl::app_main(argc, argv, hooks);
}
