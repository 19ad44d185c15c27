/*
 * Runs a held scene load from a sequence that polls it once a frame. Set-up restores the time
 * scale and the caption, then start removes the banner and begins the sequence. The bar moves
 * once, when the hold is released.
 */
#include "flow/loadingbarscript.h"

#include "flow/loadingbargameplay.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/AdmobAds.h"

namespace nl::game {

void loadingbarscript::awake() {
  Time::set_time_scale(1);  // a run left from its pause menu arrives at 0
  if (loadingtext) loadingtext->set_key("loading");
}

void loadingbarscript::start() {
  if (AdmobAds::Instance) AdmobAds::Instance->bannersil();
  start_sequence(LoadLevelWithRealProgress());
}

Sequence loadingbarscript::LoadLevelWithRealProgress() {
  ao = Engine::current().scenes().load_scene_async(menu_scene);
  // Must be off before the first poll, since release_when_loaded sets the bar only while
  // activation is held.
  ao->allow_scene_activation = false;
  while (!release_when_loaded(*ao, loadingbar)) co_await next_frame();
}

NL_REFLECT(loadingbarscript) {
  field("loadingtext", &loadingbarscript::loadingtext);
  field("loadingbar", &loadingbarscript::loadingbar);
  computed("loading", [](const loadingbarscript& s) { return s.ao != nullptr; });
}

}  // namespace nl::game
