// How a city run is set up and how it ends: a heavy hit on a traffic car, the clock running
// out or the finish line. Each ending is latched so that only the first one counts. The
// results count the earnings up and credit them to the player's money exactly once (at the
// end of the count, or through the four-times video, or on leaving the results), and the
// pause menu and the results' buttons leave the scene for the menu or a fresh run.
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "build_settings.h"
#include "driving/run_steps.h"
#include "driving/velocitytest.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/games/games.h"
#include "platform/render/blur_effect.h"
#include "platform/render/camera.h"
#include "platform/ui/animator.h"
#include "platform/ui/text.h"
#include "profile/money.h"
#include "profile/profile_keys.h"
#include "services/AdmobAds.h"
#include "world/camerashake.h"
#include "world/traffic_car.h"
#include "world/trafikolusturma.h"

namespace nl::game {
namespace {

using run_steps::play;
using run_steps::player;
using run_steps::set_int;
using run_steps::show;

constexpr int kMenuLoadingScene = 1;     // the loading screen towards the menu
constexpr int kDrivingLoadingScene = 8;  // the loading screen towards a driving scene
constexpr int kMenuRoute = 2;            // rewarded videos pay the menu
constexpr float kHeavyImpulse = 25000.0f;  // N·s on x or z: a crash rather than a bump
constexpr float kShake = camerashake::kCollisionShake;
constexpr Vec3 kFinishLine{297.42f, 9.45f, 0.0f};  // z is the distance goal
constexpr float kVideoIconRange = 200.0f;  // m: the +10 s offer is gone once the car is past it
constexpr float kCountPeriod = 0.01f;  // s between count-up ticks
constexpr int kCountTicks = 99;        // ticks that reach 99 % before the exact amount

AdmobAds* ads_of(const velocitytest& v) {
  if (auto* a = dynamic_cast<AdmobAds*>(v.admobscript)) return a;
  return AdmobAds::Instance;
}

bool rewarded_ready(const velocitytest& v) {
  const AdmobAds* a = ads_of(v);
  return a && a->rewardedhazirmi();
}

void one_shot(velocitytest& v, size_t source, size_t clip, float volume = 1.0f) {
  if (v.audiosourceler[source] && clip < v.trafikkornalar.size())
    v.audiosourceler[source]->play_one_shot(v.trafikkornalar[clip], volume);
}

void tick(velocitytest& v) { one_shot(v, velocitytest::kAudioOneShots, velocitytest::kClipTick); }

void shake_camera(velocitytest& v) {
  if (Camera* c = v.active_camera())
    if (auto* s = c->game_object().get<camerashake>()) s->Shake(kShake);
}

void load(int scene) { Engine::current().scenes().load_scene(scene); }

}  // namespace

namespace run_steps {

std::int64_t run_earnings(std::int32_t near_misses, float z, float high_speed_seconds) {
  return 15 * static_cast<std::int64_t>(near_misses) + static_cast<std::int64_t>(z / 5.0f) +
         static_cast<std::int64_t>(high_speed_seconds * 15.0f);
}

void format_km(float km, char (&out)[8]) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(km));
  size_t n = 0;
  while (n < 4 && buf[n]) {
    out[n] = buf[n];
    ++n;
  }
  out[n] = '\0';
}

}  // namespace run_steps

// ---- set-up ---------------------------------------------------------------------------------

void velocitytest::run_setup() {
  if (profile::has(profile::keys::multiplayeroyunmu)) multiplayeroyunmu = profile::get(profile::keys::multiplayeroyunmu);
  if (multiplayeroyunmu == 3) {
    rival_setup();
  } else {
    const std::int32_t city = profile::get(profile::keys::kacinciharitaoynanan);
    if (const AdmobAds* a = AdmobAds::Instance) {
      kalanzaman = static_cast<float>(a->bolumsureal(city));
      gidilecekmesafe = static_cast<float>(a->bolumkmal(city));
    } else {
      // A scene without its advert manager still plays the city from the content tables.
      const LevelTables& t = level_tables();
      if (!t.km.empty()) {
        const size_t i = static_cast<size_t>(std::clamp(city, 1, static_cast<std::int32_t>(t.km.size())) - 1);
        gidilecekmesafe = static_cast<float>(t.km[i]);
        kalanzaman = static_cast<float>(t.seconds[std::min(i, t.seconds.size() - 1)]);
      }
    }
  }
  if (finishraceobject)
    finishraceobject->transform().set_position({kFinishLine.x, kFinishLine.y, gidilecekmesafe * 1000.0f});
}

void velocitytest::run_after_setup() {
  show(videoiconartion, multiplayeroyunmu != 3 && rewarded_ready(*this));
}

// ---- every late frame -----------------------------------------------------------------------

void velocitytest::run_late_step() {
  const float z = run_steps::car_z(*this);
  run_steps::distance_text(*this, z);
  run_steps::clock(*this);
  run_steps::high_speed(*this);
  run_steps::running_score(*this, z);

  // Time up: only in a city run, and never after a finish or a crash.
  if (multiplayeroyunmu != 3 && kalanzaman <= 0 && !finishmi && !kazami && kalanzamanbikere == 0) {
    save_top_speed();
    surebittimi = true;
    start_sequence(results_sequence());
    frendugmesi = true;
    kalanzamanbikere = 1;
  }

  if (videoiconbikere && z > kVideoIconRange) {
    show(videoiconartion, false);
    videoiconbikere = false;
  }

  run_steps::progress_marker(*this, z);

  if (z / 1000.0f >= gidilecekmesafe && !kazami && !surebittimi && finishsayi == 0) {
    if (multiplayeroyunmu == 3) {
      rival_finish();
    } else {
      save_top_speed();
      finishmi = true;
      start_sequence(results_sequence());
      frendugmesi = true;
      finishsayi = 1;
      // Finishing the highest open city opens the next one.
      const std::int32_t played = profile::get(profile::keys::kacinciharitaoynanan);
      const std::int32_t open = profile::get(profile::keys::kacinciharitaacik);
      if (played == open) {
        profile::set(profile::keys::kacinciharitaacik,
                     profile::has(profile::keys::kacinciharitaacik) ? profile::saturating_add(open, 1) : 2);
      }
    }
  }

  if (speed > static_cast<float>(topspeed) && speed > static_cast<float>(topspeedyeni)) {
    topspeeddegistimi = true;
    topspeedyeni = static_cast<std::int32_t>(speed);
  }
}

void velocitytest::save_top_speed() {
  if (!topspeeddegistimi) return;
  // The profile first: a failed or skipped submission never costs the record.
  profile::set(profile::keys::topspeed, topspeedyeni);
  if (games::is_signed_in()) games::submit_score(build::leaderboard_id, topspeedyeni);
}

// ---- collisions -----------------------------------------------------------------------------

void velocitytest::on_collision_enter(const Collision& c) {
  GameObject* other = c.other;
  if (!other) return;
  if (other->name() == "yanduvar") {
    one_shot(*this, kAudioOneShots, kClipBump);
    shake_camera(*this);
  }
  if (!other->compare_tag("trafikarabalar")) return;

  const int index = TrafficCar::index_of(*other);
  if (index >= 0 && trafikolusturmascript) trafikolusturmascript->carpisma(index);
  shake_camera(*this);

  const bool heavy = std::fabs(c.impulse.x) > kHeavyImpulse || std::fabs(c.impulse.z) > kHeavyImpulse;
  if (heavy && multiplayeroyunmu != 3 && !finishmi && !kazami && !surebittimi) {
    save_top_speed();
    kazami = true;
    if (Camera* cam = active_camera())
      if (auto* blur = cam->game_object().get<BlurEffect>()) blur->set_enabled(true);
    start_sequence(results_sequence());
    one_shot(*this, kAudioOneShots, kClipCrash);
    return;
  }
  one_shot(*this, kAudioOneShots, kClipBump);
  one_shot(*this, kAudioBumpedHorn, static_cast<size_t>(kornasirasi));
  kornasirasi = (kornasirasi + 1) % static_cast<std::int32_t>(kBumpedHornClips);
}

// ---- results --------------------------------------------------------------------------------

Sequence velocitytest::results_sequence() {
  if (videoizledimi)
    if (AdmobAds* a = ads_of(*this)) a->rewardedyukle();
  show(canvaslar[kCanvasHud], false);
  show(canvaslar[kCanvasResults], true);
  if (kazami) show(canvaslar[kCanvasCrash], true);
  play(player(*this, kAnimResultBackdrop), "gameoverbackgroundduzu");
  play(player(*this, kAnimResultCard), "gameoverbackgroundduzu");
  if (kazami) play(player(*this, kAnimCrackedGlass), "gameoverkirikcamduzu");
  co_await wait(2.0f);
  co_await wait(0.25f);

  play(player(*this, kAnimResultScore), "gameoverscoreduzu");
  tick(*this);
  co_await wait(0.5f);

  const float z = run_steps::car_z(*this);
  char km[8];
  run_steps::format_km(z / 1000.0f, km);
  if (gameovertexts[kResultKm]) gameovertexts[kResultKm]->set_text(km);
  set_int(gameovertexts[kResultDistanceMoney], static_cast<std::int64_t>(z / 15.0f));
  play(player(*this, kAnimResultDistance), "gameoverdistanceduzu");
  tick(*this);
  co_await wait(0.5f);

  set_int(gameovertexts[kResultNearMisses], toplamcombosayisi);
  set_int(gameovertexts[kResultNearMissMoney], 15 * static_cast<std::int64_t>(toplamcombosayisi));
  play(player(*this, kAnimResultNearMiss), "gameovernearmissduzu");
  tick(*this);
  co_await wait(0.5f);

  if (gameovertexts[kResultHighSpeed]) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(highspeedtotal));
    gameovertexts[kResultHighSpeed]->set_text(buf);
  }
  set_int(gameovertexts[kResultHighSpeedMoney], static_cast<std::int64_t>(highspeedtotal * 15.0f));
  play(player(*this, kAnimResultHighSpeed), "gameoveroverspeedduzu");
  tick(*this);

  if (karsiseritvarmi) {
    co_await wait(0.5f);
    play(player(*this, kAnimResultOpposite), "gameoveroppositeduzu");
    tick(*this);
  }

  co_await wait(0.5f);
  play(player(*this, kAnimResultMoney), "gameovermoneyduzu");
  tick(*this);
  totalmoney = static_cast<float>(run_steps::run_earnings(toplamcombosayisi, run_steps::car_z(*this), highspeedtotal));
  gameoversayi = 0;
  sayimsuruyor = true;
  invoke_repeating([this] { sayim(); }, 0.0f, kCountPeriod);
  if (audiosourceler[kAudioCountUp]) audiosourceler[kAudioCountUp]->play();
  tick(*this);
}

void velocitytest::sayim() {
  if (!sayimsuruyor) return;
  const float step = totalmoney / 100.0f;
  // Half a step of slack: 99 float additions of a hundredth can fall a hair short of 99 %,
  // and the count must show 99 % on its 99th tick whatever the amount.
  if (gameoversayi < (static_cast<float>(kCountTicks) - 0.5f) * step) {
    gameoversayi += step;
    set_int(gameovertexts[kResultMoney], static_cast<std::int64_t>(gameoversayi));
    return;
  }

  set_int(gameovertexts[kResultMoney], static_cast<std::int64_t>(totalmoney));
  if (audiosourceler[kAudioCountUp]) audiosourceler[kAudioCountUp]->stop();
  tick(*this);
  const bool offer = rewarded_ready(*this) && videoreklambikere;
  if (kazami || surebittimi) {
    if (offer) show(ikikatbutton, true);
    else credit_earnings(1);
    play(player(*this, kAnimResultMainMenu), "gameovermainmenuduzu");
    play(player(*this, kAnimResultRestart), "gameoverrestartduzu");
    show(nexticon, false);
  } else if (finishmi) {
    if (offer) {
      show(ikikatbutton, true);
      play(player(*this, kAnimResultMainMenu), "gameovermainmenuduzu");
    } else {
      credit_earnings(1);
    }
    play(player(*this, kAnimResultRestart), "gameoverrestartduzu");
  }
  set_int(gameovertexts[kResultScore], totalscore);
  sayimsuruyor = false;
}

void velocitytest::credit_earnings(std::int32_t times) {
  if (kazanceklendi) return;
  kazanceklendi = true;
  const std::int64_t earned = static_cast<std::int64_t>(totalmoney) * times;
  profile::add_money(earned);
}

// ---- rewarded videos ------------------------------------------------------------------------

void velocitytest::ikikatkazan() {
  hangivideobutton = true;
  ShowRewardedAd();
}

void velocitytest::videoiconartionbutton() {
  show(videoiconartion, false);
  hangivideobutton = false;
  ShowRewardedAd();
}

void velocitytest::ShowRewardedAd() {
  if (AdmobAds* a = ads_of(*this)) a->rewardedgoster();
}

void velocitytest::videokapatildi() { show(ikikatbutton, false); }

void velocitytest::videoizlendiadmobad() {
  videoreklambikere = false;
  videoizledimi = true;
  if (hangivideobutton) {
    set_int(gameovertexts[kResultMoney], 4 * static_cast<std::int64_t>(totalmoney));
    if (audiosourceler[kAudioReward]) audiosourceler[kAudioReward]->play();
    show(ikikatbutton, false);
    credit_earnings(4);
    profile::set(profile::keys::kacvideo, profile::saturating_add(profile::get(profile::keys::kacvideo), 1));
  } else {
    if (audiosourceler[kAudioReward]) audiosourceler[kAudioReward]->play();
    kalanzaman += 10.0f;
  }
}

// ---- pause menu and the ways out ------------------------------------------------------------

void velocitytest::pausebutton() {
  Time::set_time_scale(0);
  set_engine_volume(0);
  show(canvaslar[kCanvasHud], false);
  show(canvaslar[kCanvasPause], true);
}

void velocitytest::pausecontiune() {
  if (AdmobAds* a = ads_of(*this)) a->bannerkapat();
  Time::set_time_scale(1);
  set_engine_volume(0.5f);
  show(canvaslar[kCanvasHud], true);
  show(canvaslar[kCanvasPause], false);
}

void velocitytest::pausemainmenu() {
  AdmobAds* a = ads_of(*this);
  if (a && videoizledimi) a->rewardedyukle();
  if (a) a->bolumayarla(kMenuRoute);
  if (a && multiplayeroyunmu == 3 && !videoizledimi) a->interstialgoster();
  load(kMenuLoadingScene);
}

void velocitytest::pauserestart() {
  AdmobAds* a = ads_of(*this);
  if (a && videoizledimi) a->rewardedyukle();
  // A rival race cannot be run again from the pause menu: the stake is gone.
  if (multiplayeroyunmu == 3) return;
  restartgame();
}

void velocitytest::mainmenu() {
  AdmobAds* a = ads_of(*this);
  if (!videoizledimi && multiplayeroyunmu != 3) {
    credit_earnings(1);
    if (a) a->interstialgoster();
  }
  if (a) a->bolumayarla(kMenuRoute);
  load(kMenuLoadingScene);
}

void velocitytest::restartbutton() {
  Time::set_time_scale(1);
  // A rival race is run again only for its stake, taken again: never a free rematch.
  if (multiplayeroyunmu == 3 && !rival_rematch()) return;
  if (!videoizledimi && multiplayeroyunmu != 3) {
    credit_earnings(1);
    if (AdmobAds* a = ads_of(*this)) a->interstialgoster();
  }
  // The profile still names this city's scene.
  load(kDrivingLoadingScene);
}

void velocitytest::restartgame() {
  if (!videoizledimi)
    if (AdmobAds* a = ads_of(*this)) a->interstialgoster();
  const std::int32_t city = profile::get(profile::keys::kacincisehir);
  profile::set(profile::keys::hangibolumyuklenecek, ((city % 5) + 5) % 5 + 3);
  load(kDrivingLoadingScene);
}

}  // namespace nl::game
