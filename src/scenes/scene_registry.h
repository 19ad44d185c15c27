// Scene builders register themselves by number from their own file:
//
//   NL_SCENE(2, build_menu_scene);   // void build_menu_scene(nl::Scene&)
//
// register_all_scenes() hands every registered builder to the scene manager at start-up.
#pragma once

#include <functional>

#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"

namespace nl::game {

bool add_scene_builder(int number, SceneBuilder builder);
void register_all_scenes(SceneManager& scenes);

}  // namespace nl::game

#define NL_SCENE_CAT2(a, b) a##b
#define NL_SCENE_CAT(a, b) NL_SCENE_CAT2(a, b)
#define NL_SCENE(number, fn)                                                                     \
  namespace {                                                                                    \
  [[maybe_unused]] const bool NL_SCENE_CAT(nl_scene_registered_, __LINE__) =                     \
      ::nl::game::add_scene_builder(number, fn);                                                 \
  }
