// What a run is paid for, measured as it happens: near misses grouped into combos, the
// distance, the time at high speed, the clock and the running score on the HUD, and the
// progress marker. The combo closes on a frame count, not a time: a combo stays open for 120
// frames after both sides of the car are clear.
#include <cinttypes>
#include <cstdio>

#include "driving/run_steps.h"
#include "driving/velocitytest.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/i18n/localization.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/animator.h"
#include "platform/ui/text.h"
#include "profile/money.h"

namespace nl::game {
namespace {

using run_steps::play;
using run_steps::player;
using run_steps::set_int;
using run_steps::show;

constexpr int kComboCloseFrames = 120;   // frames with both sides clear before a combo banks
constexpr std::int32_t kComboPoints = 100;  // per near miss of a closed combo
constexpr float kHighSpeedShare = 4.0f / 5.0f;  // of the car's rated top speed
constexpr float kMarkerHalfWidth = 250.0f;  // progress bar, canvas units either side of centre
constexpr float kMarkerRow = 18.5f;         // the player's row above the bar's centre line
constexpr const char* kEmpty = "empty";

void set_number(Text* t, const char* format, double value) {
  if (!t) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, format, value);
  t->set_text(buf);
}

// One side's scan: a ray of kNearMissRange towards `dir`. A new object beside the car is a
// near miss; the same stretch beside it counts once, and only a clear scan re-arms the side.
void scan_side(velocitytest& v, const Vec3& origin, const Vec3& dir, RayHitInfo& hit, std::string& name,
               bool& occupied, size_t indicator) {
  RaycastHit h;
  if (!Physics::raycast(origin, dir, velocitytest::kNearMissRange, &h, v.rb)) {
    hit = RayHitInfo{};
    occupied = false;
    if (name != kEmpty) name = kEmpty;
    return;
  }
  hit = RayHitInfo{true, h.object, h.point, h.distance};
  if (name != kEmpty) return;

  name = h.object ? h.object->name() : std::string();
  play(player(v, velocitytest::kAnimCombo), "comboduzu");
  ++v.combosayisi;
  set_int(v.gameplaycanvastext[velocitytest::kHudCombo], v.combosayisi);
  if (Animator* a = player(v, indicator)) a->play_current();
  if (v.audiosourceler[velocitytest::kAudioNearMiss]) v.audiosourceler[velocitytest::kAudioNearMiss]->play();
  occupied = true;
  v.combosuresi = 0;
  v.comboanimacikmi = true;
  ++v.toplamcombosayisi;
}

}  // namespace

void velocitytest::near_miss_scan() {
  if (!(speed > kNearMissMinKmh) || !rb) return;
  nearmissvector = rb->position() + Vec3(0, kNearMissHeight, 0);
  scan_side(*this, nearmissvector, Vec3(-1, 0, 0), hit, hitname, comboacikmi2, kAnimNearMissLeft);
  scan_side(*this, nearmissvector, Vec3(1, 0, 0), hitsag, hitnamesag, comboacikmi1, kAnimNearMissRight);
}

void velocitytest::combo_timer() {
  if (comboacikmi1 || comboacikmi2 || !comboanimacikmi) return;
  combosuresi += 1;
  if (combosuresi > static_cast<float>(kComboCloseFrames)) {
    totalscore += combosayisi * kComboPoints;
    set_int(gameplaycanvastext[kHudScore], totalscore);
    comboanimacikmi = false;
    play(player(*this, kAnimCombo), "combotersi");
    combosuresi = 0;
    combosayisi = 0;
  }
}

namespace run_steps {

float car_z(const velocitytest& v) {
  if (v.rb) return v.rb->position().z;
  return v.game_object().transform().position().z;
}

void distance_text(velocitytest& v, float z) {
  set_number(v.gameplaycanvastext[velocitytest::kHudDistance], "%.2f", z / 1000.0f);
}

void clock(velocitytest& v) {
  // The clock stops for good at a finish or a crash; after the time is up it runs on.
  if (v.finishmi || v.kazami) return;
  v.kalanzaman -= Time::delta_time();
  set_number(v.gameplaycanvastext[velocitytest::kHudTimeLeft], "%.2f", v.kalanzaman);
}

void high_speed(velocitytest& v) {
  const float threshold = v.aracbilgileri[velocitytest::kStatTopSpeed] * kHighSpeedShare;
  if (v.animasyonlaracikmi[velocitytest::kAnimHighSpeed]) {
    const float dt = Time::delta_time();
    v.highspeedcurrent += dt;
    v.highspeedtotal += dt;
    set_number(v.gameplaycanvastext[velocitytest::kHudHighSpeed], "%.1f", v.highspeedcurrent);
    if (v.speed < threshold) {
      v.highspeedcurrent = 0;
      play(player(v, velocitytest::kAnimHighSpeed), "highspeedanimationtersi");
      v.animasyonlaracikmi[velocitytest::kAnimHighSpeed] = false;
    }
  } else if (v.speed > threshold) {
    play(player(v, velocitytest::kAnimHighSpeed), "highspeedanimationduzu");
    v.animasyonlaracikmi[velocitytest::kAnimHighSpeed] = true;
  }
}

std::int32_t running_score_value(std::int32_t banked, float z, float high_speed_seconds) {
  return profile::saturating_add(
      banked, static_cast<std::int64_t>(z / 10.0f) + static_cast<std::int64_t>(high_speed_seconds * 10.0f));
}

void running_score(velocitytest& v, float z) {
  set_int(v.gameplaycanvastext[velocitytest::kHudScore], running_score_value(v.totalscore, z, v.highspeedtotal));
}

void progress_marker(velocitytest& v, float z) {
  if (!v.arabaimage || !(v.gidilecekmesafe != 0)) return;
  const float x = z / (v.gidilecekmesafe * 1000.0f) * (2 * kMarkerHalfWidth) - kMarkerHalfWidth;
  v.arabaimage->transform().set_local_position({x, kMarkerRow, 0});
}

// Counts and amounts are grouped as the player's language groups digits, as in the menu.
void set_int(Text* t, std::int64_t value) {
  if (!t) return;
  char buf[48];
  format_count(static_cast<long long>(value), buf, sizeof buf);
  t->set_text(buf);
}

void play(Animator* a, const char* state) {
  if (a) a->play(state);
}

Animator* player(velocitytest& v, std::size_t i) { return i < v.animasyonlar.size() ? v.animasyonlar[i] : nullptr; }

void show(GameObject* o, bool on) {
  if (o) o->set_active(on);
}

}  // namespace run_steps
}  // namespace nl::game
