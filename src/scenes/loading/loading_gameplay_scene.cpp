// Scene 8: the loading screen on the way to a driving scene (or the menu).
#include "flow/loadingbargameplay.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_kit.h"
#include "profile/profile_keys.h"
#include "scenes/loading/loading_screen.h"
#include "scenes/scene_registry.h"
#include "scenes/ui_style.h"
#include "services/AdmobAds.h"
#include "services/city_launch.h"

namespace nl::game {
namespace {

void build_loading_gameplay_scene(Scene& s) {
  add_ads_manager(s);
  const LoadingScreenParts parts = build_loading_screen(s);
  auto& c = s.create("loadingbargameplay").add<loadingbargameplay>();
  c.loadingtext = parts.loadingtext;
  c.loadingbar = parts.loadingbar;
  // On the way to a city run, the city's name over the bar.
  namespace k = profile::keys;
  if (profile::has(k::multiplayeroyunmu) && profile::get(k::multiplayeroyunmu) == 0 &&
      profile::has(k::kacinciharitaoynanan) && parts.loadingtext) {
    GameObject& canvas = parts.loadingtext->game_object().transform().parent()->game_object();
    Text& name = ui::label(s, canvas, "sehirismi", {0.5f, 0.5f}, {0, 190}, {700, 56},
                           ui_style::menu_text(44).colour(ui_style::kGold));
    name.shadow_offset = {0, -2};
    name.set_key(city_name_key(profile::get(k::kacinciharitaoynanan)));
  }
}

}  // namespace

NL_SCENE(8, build_loading_gameplay_scene);

}  // namespace nl::game
