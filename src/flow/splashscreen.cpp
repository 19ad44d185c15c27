#include "flow/splashscreen.h"

#include "flow/loadingbargameplay.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "profile/profile_keys.h"
#include "services/AdmobAds.h"
#include "services/game_settings.h"

namespace nl::game {

splashscreen* splashscreen::Instance = nullptr;

splashscreen::~splashscreen() {
  if (Instance == this) Instance = nullptr;
}

void splashscreen::awake() {
  using namespace profile;
  Instance = this;
  // The stored sound and music switches and volumes hold before anything of the launch can
  // play (the application applies them too, for a start at another scene).
  game_settings::apply_launch_audio();
  set(keys::starttobeginmi, 1);
  set_if_absent(keys::kontrolsensor, 0);  // on-screen steering buttons
  set_if_absent(keys::menukacincigiris, 0);
  set(keys::multiplayeroyunmu, 5);  // just booted, whatever it held
  set_if_absent(keys::kacinciharitaacik, 1);
  start_sequence(LoadLevelWithRealProgress());
}

void splashscreen::start() {
  if (AdmobAds::Instance) AdmobAds::Instance->ilkgiris();
}

Sequence splashscreen::LoadLevelWithRealProgress() {
  co_await wait(boot_wait);
  ao = Engine::current().scenes().load_scene_async(menu_scene);
  ao->allow_scene_activation = false;
  while (!release_when_loaded(*ao, nullptr)) co_await next_frame();  // the boot scene has no bar
}

NL_REFLECT(splashscreen) {
  op("startgame", &splashscreen::startgame);
  computed("loading", [](const splashscreen& s) { return s.ao != nullptr; });
  computed("progress", [](const splashscreen& s) { return s.ao ? s.ao->progress : 0.f; });
}

}  // namespace nl::game
