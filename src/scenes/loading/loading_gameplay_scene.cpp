// Scene 8: the loading screen on the way to a driving scene (or the menu).
#include "flow/loadingbargameplay.h"
#include "platform/core/game_object.h"
#include "scenes/loading/loading_screen.h"
#include "scenes/scene_registry.h"
#include "services/AdmobAds.h"

namespace nl::game {
namespace {

void build_loading_gameplay_scene(Scene& s) {
  add_ads_manager(s);
  const LoadingScreenParts parts = build_loading_screen(s);
  auto& c = s.create("loadingbargameplay").add<loadingbargameplay>();
  c.loadingtext = parts.loadingtext;
  c.loadingbar = parts.loadingbar;
}

}  // namespace

NL_SCENE(8, build_loading_gameplay_scene);

}  // namespace nl::game
