/*
 * Takes the player from choosing a stake to a loading race, or back to the main screen. A stake
 * the player can pay starts a search on the rival link; update ends that wait with an arrival or a
 * ghost, then counts down and launches. The methods hand state on through the menu's shared
 * fields: beklemede marks the wait, digeroyuncugeldimi the countdown, and multiplayerrakip the
 * kind of rival. Choosing a ghost and cancelling both close the link, while a network rival keeps
 * it open into the driving scene.
 */
#include "services/rival_lobby.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "services/rival_ghost.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/games/recorded_runs.h"
#include "platform/i18n/localization.h"
#include "platform/net/rival_link.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "profile/profile_keys.h"
#include "services/AdmobAds.h"
#include "services/menu_host.h"

namespace nl::game {
namespace {

namespace k = profile::keys;

constexpr std::int32_t kStakeUnit = 1000;  // money per stake unit
constexpr int kDrivingLoadingScene = 8;
constexpr int kFirstDrivingScene = 3, kLastDrivingScene = 7;
constexpr int kRouteNobody = 3;  // rewarded videos during a rival race pay nothing
constexpr std::int32_t kModeIdle = 2, kModeCountdown = 1, kModeRival = 3;

// Layout references may be null, so show and play skip whatever the scene does not have.
void show(GameObject* o, bool on) {
  if (o) o->set_active(on);
}
void play(Animator* a, const char* state) {
  if (a) a->play(state);
}

}  // namespace

void RivalLobby::multiplayerpanelac() {
  host_.play_sound(MenuSound::click);
  if (AdmobAds* a = host_.ads()) a->bannerac();
  host_.play_state(MenuAnimator::next_button, "nextbuttontersi");
  host_.play_state(MenuAnimator::main_panel, "girispaneltersi");
  host_.play_state(MenuAnimator::gift_button, "hediyebuttontersi");
  play(f_.multiplayeranim, "multiplayeranimationduzu");
  f_.multiplayerpanelacik = true;
}

// The stake goes into the field before the balance check, and launch and choose_ghost read it from
// there later. A stake of 5 asks for 5 x 1000 = 5000 money; nothing is taken yet, and a refused
// player starts no search.
void RivalLobby::multiplayerbutton(std::int32_t hangimulti) {
  host_.play_sound(MenuSound::click);
  f_.kacparalikmulti = hangimulti;
  // Compared in 64 bits: a stake of millions must not wrap into an affordable one.
  if (static_cast<std::int64_t>(host_.balance()) < static_cast<std::int64_t>(hangimulti) * kStakeUnit) {
    host_.refuse_short_of_money();
    return;
  }
  profile::set(k::hangimulti, hangimulti);
  show(f_.waitingimage, true);
  if (f_.waitingtext) f_.waitingtext->set_key("waitingplayer");
  f_.beklemede = true;
  f_.beklemezamani = 0;
  // Back to "none yet": update accepts an arrival or calls in a ghost only while this is 0, so a
  // value left from an earlier search would stall the wait.
  f_.multiplayerrakip = 0;
  ghost_notice_ = -1;
  // The settings' rival host, unless the command line named one for this run. The link reads
  // the text (HOST, HOST:PORT, [IPv6]:PORT) and, should it be refused, says so in the log and
  // looks on the local network: the waiting panel reads the same either way.
  const bool cli_host = !net::settings().target.empty();
  net::link().search(hangimulti, cli_host ? std::string() : profile::get(k::rivalhost));
}

// Both halves can run in one frame: when the wait ends here, multiplayerbaslat sets
// digeroyuncugeldimi and the countdown loses its first dt at once.
void RivalLobby::update(float dt) {
  net::Link& link = net::link();
  if (f_.beklemede) {
    f_.beklemezamani += dt;
    net::Event e;
    while (link.poll(e)) {
      if (e.kind == net::EventKind::arrived && f_.multiplayerrakip == 0) {
        f_.multiplayerrakip = rival_ghost::network;
        multiplayerbaslat();
        // Stop at the arrival: events still queued are read by the countdown's loop below, which
        // is the one that handles a rival leaving.
        break;
      }
    }
    // beklemede is tested again because an arrival in the loop above has already ended the wait.
    // Once a ghost is chosen multiplayerrakip is no longer 0, so this fires once per wait.
    if (f_.beklemede && f_.multiplayerrakip == 0 && f_.beklemezamani >= kWaitBeforeGhost) become_ghost();
    if (f_.beklemede && ghost_notice_ >= 0) {
      // With the notice at 2 s, the ghost's countdown starts about 12 s after the stake was
      // chosen.
      ghost_notice_ -= dt;
      if (ghost_notice_ < 0) multiplayerbaslat();
    }
  }
  if (!f_.digeroyuncugeldimi) return;

  // An opponent who leaves during the countdown leaves a ghost in their place.
  if (f_.multiplayerrakip == rival_ghost::network) {
    net::Event e;
    while (link.poll(e))
      if (e.kind == net::EventKind::left) {
        become_ghost();
        // The countdown is already running, so the notice become_ghost has just set must not stay
        // due. The time left is kept; the caption set next replaces the ghost's name with the news
        // that the rival left.
        ghost_notice_ = -1;
        if (f_.countdowncaption) f_.countdowncaption->set_key("rival_left_lobby");
      }
  }

  f_.digeroyuncuzaman -= dt;
  // Truncation shows 19 from the first frame after 20, and 0 during the whole last second; the
  // launch comes only once the time falls below zero.
  if (f_.digeroyuncuzaman >= 0) {
    show_countdown(static_cast<int>(f_.digeroyuncuzaman));  // truncated toward zero
    return;
  }
  launch();
}

void RivalLobby::choose_ghost() {
  // Closed first, so that no network rival can still arrive once a ghost has been picked.
  net::link().close();
  const bool have_run = games::recorded_run(rival_ghost::board_for(f_.kacparalikmulti)).has_value();
  f_.multiplayerrakip = have_run ? rival_ghost::recorded : rival_ghost::paced;
  // The paced driver drives the best car the player could own at their progress: the
  // strongest whose city gate they have reached, or a stronger one they own already.
  const int open = profile::has(k::kacinciharitaacik) ? profile::get(k::kacinciharitaacik) : 1;
  // The highest open city is not completed yet, hence the - 1. With city 4 open, 3 are completed,
  // which reaches the gates of cars 1 and 2 (0 and 2) but not that of car 3 (4). The car is stored
  // for a recorded ghost as well.
  const int car = rival_ghost::paced_car(std::max(0, open - 1), [this](int n) { return host_.owns_car(n); });
  profile::set(k::multiplayerrakiparaba, car);
}

void RivalLobby::become_ghost() {
  choose_ghost();
  const char* which = f_.multiplayerrakip == rival_ghost::recorded ? "ghost_best_run" : "ghost_paced";
  if (f_.waitingtext) f_.waitingtext->set_key(which);
  if (f_.countdowncaption) f_.countdowncaption->set_key(which);
  ghost_notice_ = kGhostNoticeSeconds;
}

void RivalLobby::show_countdown(int seconds) {
  if (!f_.countdownmultiplayer) return;
  // The text may sit on the display object itself or on one of its children.
  if (Text* t = f_.countdownmultiplayer->get<Text>() ? f_.countdownmultiplayer->get<Text>()
                                                     : f_.countdownmultiplayer->get_in_children<Text>(true))
    t->set_text(std::to_string(seconds));
}

void RivalLobby::set_buttons_interactable(bool on) {
  if (f_.backbuttonmultiplayer) f_.backbuttonmultiplayer->set_interactable(on);
  if (f_.paraalbuttonmultiplayer) f_.paraalbuttonmultiplayer->set_interactable(on);
}

// Moves from the waiting panel to the open garage. It does not set the countdown's length:
// digeroyuncuzaman starts at 20 and multiplayerbitir refills it.
void RivalLobby::multiplayerbaslat() {
  // Started without an opponent on the line (the layout's own call): a ghost it is.
  if (f_.multiplayerrakip == rival_ghost::none) choose_ghost();
  host_.set_mode(kModeCountdown);
  host_.set_base_screen(true);
  f_.beklemede = false;
  ghost_notice_ = -1;
  show(f_.waitingimage, false);
  host_.play_state(MenuAnimator::left_arrow, "solbutonsagaduzu");
  host_.play_state(MenuAnimator::right_arrow, "sagbutonsoladuzu");
  host_.play_state(MenuAnimator::garage_buttons, "colorbuttonduzu");
  host_.play_state(MenuAnimator::back_button, "backbuttonduzu");
  play(f_.multiplayeranim, "multiplayeranimationtersi");
  f_.multiplayerpanelacik = false;
  show(f_.countdownmultiplayer, true);
  if (f_.countdowncaption)
    f_.countdowncaption->set_key(f_.multiplayerrakip == rival_ghost::network    ? "rival_found"
                                 : f_.multiplayerrakip == rival_ghost::recorded ? "ghost_best_run"
                                                                                : "ghost_paced");
  // The panel's back and get-money buttons stay off for the whole countdown; multiplayerbitir
  // turns them on again.
  set_buttons_interactable(false);
  f_.digeroyuncugeldimi = true;
}

void RivalLobby::launch() {
  const std::int32_t stake = f_.kacparalikmulti;
  if (static_cast<std::int64_t>(host_.balance()) < static_cast<std::int64_t>(stake) * kStakeUnit) {
    // Spent in the garage meanwhile: back to the stakes, with the way to more money.
    multiplayerkontrol();
    // The cancel just before this has restored the main screen, so the stakes panel opens from the
    // same state as after a press of its button.
    multiplayerpanelac();
    host_.refuse_short_of_money();
    return;
  }
  if (AdmobAds* a = host_.ads()) a->bolumayarla(kRouteNobody);
  host_.set_mode(kModeRival);
  const std::int32_t car = host_.shown_car();
  // The garage may be showing a car the player was only looking at; the race then falls back to
  // car 1.
  profile::set(k::kacinciaraba, host_.owns_car(car) ? car : 1);
  // Ends the countdown branch of update; otherwise the next frame would launch again and take the
  // stake twice.
  f_.digeroyuncugeldimi = false;
  host_.subtract_money(stake * kStakeUnit);
  // The driving scene, one of 3 to 7, is only noted in the profile here; the scene loaded below is
  // the loading scene, 8.
  profile::set(k::hangibolumyuklenecek, Random::global().range(kFirstDrivingScene, kLastDrivingScene + 1));
  if (f_.multiplayerrakip == rival_ghost::none) choose_ghost();
  profile::set(k::multiplayerrakip, f_.multiplayerrakip);
  // Tells scene_ending to leave the link open, since a network rival is still needed in the
  // driving scene.
  launched_ = true;
  Engine::current().scenes().load_scene_async(kDrivingLoadingScene);
}

// Cancels from either state: a running countdown needs the whole garage screen undone, a mere wait
// only its panel and link.
void RivalLobby::multiplayerkontrol() {
  if (f_.digeroyuncugeldimi) {
    multiplayerbitir();
    f_.digeroyuncugeldimi = false;
  } else {
    f_.digeroyuncugeldimi = false;
    multiplayerprogressiptal();
  }
  host_.set_mode(kModeIdle);
}

// Plays the opposite states of both multiplayerpanelac and multiplayerbaslat, so a new animation
// in either needs its counterpart here. The stakes panel is left out because multiplayerbaslat has
// already closed it.
void RivalLobby::multiplayerbitir() {
  host_.set_mode(kModeIdle);
  host_.set_base_screen(false);
  multiplayerprogressiptal();
  show(f_.countdownmultiplayer, false);
  host_.play_state(MenuAnimator::left_arrow, "solbutonsagatersi");
  host_.play_state(MenuAnimator::right_arrow, "sagbutonsolatersi");
  host_.play_state(MenuAnimator::garage_buttons, "colorbuttontersi");
  // The garage was usable during the countdown, so a horn, upgrades or paint panel may still be
  // open and has to close with it.
  switch (host_.open_sub_panel()) {
    case 3:
      host_.play_state(MenuAnimator::horn_panel, "kornatersi");
      break;
    case 2:
      host_.play_state(MenuAnimator::upgrades_panel, "manevratersi");
      break;
    case 1:
      host_.play_state(MenuAnimator::paint_panel, "renklertersi");
      host_.play_state(MenuAnimator::reflection_slider, "reflectivetersi");
      break;
    default:
      break;
  }
  host_.play_state(MenuAnimator::next_button, "nextbuttonduzu");
  host_.play_state(MenuAnimator::main_panel, "girispanelduzu");
  host_.play_state(MenuAnimator::gift_button, "hediyebuttonduzu");
  host_.play_state(MenuAnimator::back_button, "backbuttontersi");
  set_buttons_interactable(true);
  // Refilled for the next race; without this a second countdown would go on from where this one
  // stopped.
  f_.digeroyuncuzaman = kCountdownSeconds;
  f_.digeroyuncugeldimi = false;
}

// Ends the search and forgets the rival, and is harmless when no wait is on. multiplayerbitir uses
// it too, so a cancelled countdown also drops its network rival.
void RivalLobby::multiplayerprogressiptal() {
  show(f_.waitingimage, false);
  host_.set_mode(kModeIdle);
  f_.beklemede = false;
  ghost_notice_ = -1;
  f_.multiplayerrakip = 0;
  net::link().close();
}

// The reverse of multiplayerpanelac. It changes only the banner, the animations and the open flag;
// the mode, the wait and the link belong to multiplayerprogressiptal.
void RivalLobby::multiplayerpanelitersi() {
  if (AdmobAds* a = host_.ads()) a->bannerkapat();
  host_.play_state(MenuAnimator::next_button, "nextbuttonduzu");
  host_.play_state(MenuAnimator::main_panel, "girispanelduzu");
  host_.play_state(MenuAnimator::gift_button, "hediyebuttonduzu");
  play(f_.multiplayeranim, "multiplayeranimationtersi");
  f_.multiplayerpanelacik = false;
}

void RivalLobby::scene_ending() {
  if (!launched_) net::link().close();
}

}  // namespace nl::game
