// Placeholders for the run's scoring, ending, results and rival race, so the car links and
// drives on its own until those files arrive. Delete this file when scoring.cpp, run_end.cpp
// and rival.cpp define these.
#include "driving/velocitytest.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace nl::game {

void velocitytest::run_setup() {}
void velocitytest::run_after_setup() {}
void velocitytest::run_late_step() {}
void velocitytest::save_top_speed() {}
Sequence velocitytest::results_sequence() { co_return; }
void velocitytest::on_collision_enter(const Collision&) {}
void velocitytest::near_miss_scan() {}
void velocitytest::combo_timer() {}

void velocitytest::pausebutton() {
  Time::set_time_scale(0);
  set_engine_volume(0);
  if (canvaslar[0]) canvaslar[0]->set_active(false);
  if (canvaslar[3]) canvaslar[3]->set_active(true);
}
void velocitytest::pausecontiune() {
  Time::set_time_scale(1);
  set_engine_volume(0.5f);
  if (canvaslar[0]) canvaslar[0]->set_active(true);
  if (canvaslar[3]) canvaslar[3]->set_active(false);
}
void velocitytest::pausemainmenu() {}
void velocitytest::pauserestart() {}
void velocitytest::mainmenu() {}
void velocitytest::restartbutton() {}
void velocitytest::restartgame() {}
void velocitytest::ikikatkazan() {}
void velocitytest::videoiconartionbutton() {}
void velocitytest::ShowRewardedAd() {}
void velocitytest::videokapatildi() {}
void velocitytest::videoizlendiadmobad() {}
void velocitytest::sayim() {}

void velocitytest::rival_setup() {}
void velocitytest::rival_finish() {}
Sequence velocitytest::rival_results_sequence() { co_return; }
void velocitytest::multiplayerarabadeger(std::int32_t) {}
void velocitytest::oyuncuayrildi() {}
void velocitytest::multiplayerdegergonder() {}
void velocitytest::multiplayersurec() {}
void velocitytest::sayimmultiplayer() {}

}  // namespace nl::game
