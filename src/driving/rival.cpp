// The rival race on the driving side: 5 km with no ending but the finish line, where the
// player wins unless the rival's reported position is ahead. The results move the pot from
// the loser's counter to the winner's; a win pays twice the stake. The rival's position
// comes in through multiplayerarabadeger and oyuncuayrildi, fed by the rival car
// (driving/rival_car.h) from the opponent's link or a ghost.
#include <algorithm>
#include <cinttypes>
#include <utility>
#include <cstdio>

#include "driving/rival_car.h"
#include "driving/run_steps.h"
#include "driving/velocitytest.h"
#include "platform/games/recorded_runs.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/i18n/localization.h"
#include "platform/net/rival_link.h"
#include "platform/render/blur_effect.h"
#include "platform/render/camera.h"
#include "platform/ui/animator.h"
#include "platform/ui/text.h"
#include "profile/money.h"
#include "profile/profile_keys.h"
#include "services/rival_ghost.h"

namespace nl::game {
namespace {

using run_steps::play;
using run_steps::player;
using run_steps::set_int;
using run_steps::show;

constexpr float kRaceSeconds = 120.0f;  // shown and counted down; running out ends nothing
constexpr float kRaceKm = 5.0f;
constexpr float kRaceMetres = kRaceKm * 1000.0f;
constexpr std::int64_t kStakeUnit = 1000;  // money per stake unit
constexpr std::int64_t kPotStepPerUnit = 5;  // money moved per count tick, per stake unit
constexpr std::int32_t kRivalGone = 10000;   // m: a rival who left counts as far ahead
constexpr float kMarkerHalfWidth = 250.0f;
constexpr float kRivalRow = -18.5f;  // the rival's marker runs one row under the player's
constexpr float kCountPeriod = 0.01f;

}  // namespace

void velocitytest::rival_setup() {
  show(videoiconartion, false);
  // A stake below zero cannot come from the lobby; it would pay a negative pot.
  multiplayerkacparalikoyun = std::max<std::int32_t>(0, profile::get(profile::keys::hangimulti));
  show(multiplayerarabaui, true);
  multiplayerobject = GameObject::find_with_tag("multiplayeryeni");
  kalanzaman = kRaceSeconds;
  gidilecekmesafe = kRaceKm;
}

void velocitytest::rival_finish() {
  save_top_speed();
  if (run_steps::car_z(*this) < static_cast<float>(multiplayerzkonum)) multiplayerkimkazandi = false;
  finishmi = true;
  if (Camera* cam = active_camera())
    if (auto* blur = cam->game_object().get<BlurEffect>()) blur->set_enabled(true);
  start_sequence(rival_results_sequence());
  frendugmesi = true;
  finishsayi = 1;
}

Sequence velocitytest::rival_results_sequence() {
  const std::int64_t stake = static_cast<std::int64_t>(multiplayerkacparalikoyun) * kStakeUnit;
  set_int(multiaraba1text, stake);
  set_int(multiaraba2text, stake);
  show(canvaslar[kCanvasHud], false);
  show(canvaslar[kCanvasResults], true);
  play(player(*this, kAnimResultScore), "gameoverscoreduzu");
  if (gameovertexts[kResultScore]) gameovertexts[kResultScore]->set_text("");
  if (gameovertexts[kResultRival]) gameovertexts[kResultRival]->set_text("");
  play(player(*this, kAnimResultBackdrop), "gameoverbackgroundduzu");
  play(player(*this, kAnimResultCard), "gameoverbackgroundduzu");
  co_await wait(2.0f);

  play(player(*this, kAnimRivalPlayer), "multiplayeraracduzu");
  co_await wait(0.5f);
  play(player(*this, kAnimRivalOpponent), "multiplayeraracduzu");
  co_await wait(0.5f);

  set_int(multiaraba1text, stake);
  set_int(multiaraba2text, stake);
  multisayimsuruyor = true;
  invoke_repeating([this] { sayimmultiplayer(); }, 0.0f, kCountPeriod);
  if (audiosourceler[kAudioCountUp]) audiosourceler[kAudioCountUp]->play();
}

void velocitytest::sayimmultiplayer() {
  if (!multisayimsuruyor) return;
  const std::int64_t s = multiplayerkacparalikoyun;
  const std::int64_t g = multigerisayimdeger;
  const std::int64_t b = g + s * kStakeUnit;
  const std::int64_t pot = s * 2 * kStakeUnit;
  Text* mine = multiaraba1text;
  Text* theirs = multiaraba2text;
  if (!multiplayerkimkazandi) std::swap(mine, theirs);  // the pot moves to the rival's side

  if (b >= pot) {
    set_int(mine, pot);
    if (theirs) theirs->set_text("0");
    if (audiosourceler[kAudioCountUp]) audiosourceler[kAudioCountUp]->stop();
    if (Text* outcome = gameovertexts[kResultRival])
      outcome->set_text(Localization::text(multiplayerkimkazandi ? "youwin" : "youlose"));
    play(player(*this, kAnimResultMainMenu), "gameovermainmenuduzu");
    if (multiplayerkimkazandi)
      profile::add_money(pot);
    multisayimsuruyor = false;
    return;
  }
  set_int(mine, b);
  set_int(theirs, s * kStakeUnit - g);
  multigerisayimdeger = static_cast<std::int32_t>(std::min<std::int64_t>(g + kPotStepPerUnit * s, INT32_MAX));
}

bool velocitytest::rival_rematch() {
  if (rovansodendi) return false;  // already paid and loading
  const std::int64_t stake = static_cast<std::int64_t>(multiplayerkacparalikoyun) * kStakeUnit;
  // The lobby's check and its words: compared in 64 bits, refused with "not enough money".
  if (static_cast<std::int64_t>(profile::get(profile::keys::money)) < stake) {
    if (Text* outcome = gameovertexts[kResultRival]) outcome->set_text(Localization::text("not_enough_money"));
    return false;
  }
  profile::subtract_money(stake);
  rovansodendi = true;
  // An opponent over the network has gone with the last race (its link closes with the
  // scene): the rematch is against a ghost, as the lobby would have found one, the stake's
  // best run or a driver paced on the best car the player could own at their progress.
  if (profile::get(profile::keys::multiplayerrakip) == rival_ghost::network) {
    const bool have_run = games::recorded_run(rival_ghost::board_for(multiplayerkacparalikoyun)).has_value();
    profile::set(profile::keys::multiplayerrakip, have_run ? rival_ghost::recorded : rival_ghost::paced);
    profile::set(profile::keys::multiplayerrakiparaba, rival_ghost::paced_car_from_profile());
  }
  return true;
}

void velocitytest::multiplayerarabadeger(std::int32_t zkonum) {
  if (multiplayeroyunmu != 3) return;
  multiplayerzkonum = zkonum;
  if (multiplayerarabaui) {
    const float x = static_cast<float>(zkonum) / kRaceMetres * (2 * kMarkerHalfWidth) - kMarkerHalfWidth;
    multiplayerarabaui->transform().set_local_position({x, kRivalRow, 0});
  }
}

void velocitytest::oyuncuayrildi() {
  show(multiplayercarpiui, true);
  if (run_steps::car_z(*this) <= static_cast<float>(multiplayerzkonum)) multiplayerzkonum = kRivalGone;
}

// The player's position to the opponent (a ghost's race sends nothing: the link is idle).
void velocitytest::multiplayerdegergonder() {
  if (multiplayeroyunmu != 3) return;
  const RivalCar* rc = multiplayerobject ? multiplayerobject->get<RivalCar>() : nullptr;
  if (!rc || rc->kaynak != RivalCar::network) return;
  net::link().send_position(static_cast<std::int32_t>(run_steps::car_z(*this)), rc->own_car, rc->own_colour, finishmi);
}

// The rival step, every 0.5 s of the race: our position out, the ghost's next one in.
void velocitytest::multiplayersurec() {
  if (multiplayeroyunmu != 3) return;
  multiplayerdegergonder();
  if (RivalCar* rc = multiplayerobject ? multiplayerobject->get<RivalCar>() : nullptr) rc->step(*this);
}

}  // namespace nl::game
