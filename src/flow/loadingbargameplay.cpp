#include "flow/loadingbargameplay.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "profile/profile_keys.h"
#include "services/AdmobAds.h"

namespace nl::game {

namespace {
// The scenes this screen may lead to: the menu and the five driving scenes. Anything else
// in the profile (a damaged value, or 8 itself, which would load this screen for ever)
// takes the menu.
constexpr int kMenuScene = 2;
constexpr int kFirstDrivingScene = 3;
constexpr int kLastDrivingScene = 7;
}  // namespace

void loadingbargameplay::awake() {
  Time::set_time_scale(1);  // a restart from the pause menu arrives at 0
  if (profile::has(profile::keys::hangibolumyuklenecek)) {
    const int n = profile::get(profile::keys::hangibolumyuklenecek);
    if (n == kMenuScene || (n >= kFirstDrivingScene && n <= kLastDrivingScene)) {
      hangibolumyuklenecek = n;
    } else {
      log::warn("loading: stored scene {} is not a driving scene; loading the menu", n);
      hangibolumyuklenecek = kMenuScene;
    }
  }
  if (loadingtext) loadingtext->set_key("loading");
}

void loadingbargameplay::start() {
  AdMobadobject = GameObject::find_with_tag("admobads");
  admobscript = AdMobadobject ? AdMobadobject->get<AdmobAds>() : nullptr;
  if (admobscript) {
    admobscript->bannersil();
    admobscript->banneryukle();
  }
  start_sequence(LoadLevelWithRealProgress());
}

Sequence loadingbargameplay::LoadLevelWithRealProgress() {
  co_await wait(step_wait);
  set_loading_bar(loadingbar, 120);
  co_await wait(step_wait);
  set_loading_bar(loadingbar, 180);
  co_await wait(step_wait);
  if (admobscript) admobscript->interstialyukle();
  set_loading_bar(loadingbar, 240);
  ao = Engine::current().scenes().load_scene_async(hangibolumyuklenecek);
  ao->allow_scene_activation = false;
  while (!release_when_loaded(*ao, loadingbar)) co_await next_frame();
}

NL_REFLECT(loadingbargameplay) {
  field("hangibolumyuklenecek", &loadingbargameplay::hangibolumyuklenecek);
  field("admobscript", &loadingbargameplay::admobscript);
  field("AdMobadobject", &loadingbargameplay::AdMobadobject);
  field("loadingtext", &loadingbargameplay::loadingtext);
  field("loadingbar", &loadingbargameplay::loadingbar);
  computed("loading", [](const loadingbargameplay& s) { return s.ao != nullptr; });
}

}  // namespace nl::game
