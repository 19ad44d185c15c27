// Scene 1: the loading screen on the way back to the menu.
#include "flow/loadingbarscript.h"
#include "platform/core/game_object.h"
#include "scenes/loading/loading_screen.h"
#include "scenes/scene_registry.h"
#include "services/AdmobAds.h"

namespace nl::game {
namespace {

void build_loading_menu_scene(Scene& s) {
  add_ads_manager(s);
  const LoadingScreenParts parts = build_loading_screen(s);
  auto& c = s.create("loadingbarscript").add<loadingbarscript>();
  c.loadingtext = parts.loadingtext;
  c.loadingbar = parts.loadingbar;
}

}  // namespace

NL_SCENE(1, build_loading_menu_scene);

}  // namespace nl::game
