// The player's car: set-up from the profile, the forces of every physics step, the gearbox,
// the body and wheel animation, engine and nitro sounds, the nitro's field of view and the
// camera switch.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "driving/velocitytest.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/animator.h"
#include "platform/ui/text.h"
#include "profile/profile_keys.h"
#include "services/AdmobAds.h"
#include "world/trafikolusturma.h"

namespace nl::game {

// Set by awake() and cleared by on_destroy(), so it is null outside the lifetime of a car.
velocitytest* velocitytest::Instance = nullptr;

namespace {
constexpr float kIdlePitch = 0.25f;  // the engine clip at a quarter speed: a steady idle
// Interpolation with the factor limited to 0..1, as every easing of the car expects.
float Lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
// These cars change gear like the others but without the shift sound and the exhaust burst.
bool quiet_gearbox(std::int32_t car) { return car == 14 || car == 15 || car == 16; }
}  // namespace

// Returns power, handling and braking factors, then the rated top speed. Car 3 with levels 2, 0, 5
// has step 2 and gives 1.2 + 0.04 = 1.24, 1.2, 0.12 + 0.01 = 0.13, and 190 + 30 = 220.
std::array<float, 4> velocitytest::car_statistics(std::int32_t n, std::int32_t P, std::int32_t H, std::int32_t B) {
  // Cars 14 and 15 are the slow specials of the showroom: their own flat base values.
  if (n == 14 || n == 15) {
    // Only the three factors ignore the car number. The top speed still follows it: 230 for car 14
    // and 240 for car 15.
    return {1.2f + static_cast<float>(P) * 0.02f, 1.2f + static_cast<float>(H) * 0.02f,
            0.12f + static_cast<float>(B) * 0.002f, 90.0f + 10.0f * static_cast<float>(n)};
  }
  // Counting from zero gives car 1 the plain base: 1.0, 1.0, 0.1 and a top speed of 200.
  const float step = static_cast<float>(n - 1);
  return {(step * 0.1f + 1.0f) + static_cast<float>(P) * 0.02f, (step * 0.1f + 1.0f) + static_cast<float>(H) * 0.02f,
          (step * 0.01f + 0.1f) + static_cast<float>(B) * 0.002f, 190.0f + 10.0f * static_cast<float>(n)};
}

// Scheme 0 shows the two steering buttons and the normal brake button. Any other value hides these
// three and shows frenbutongizli.
void velocitytest::apply_control_scheme(std::int32_t scheme) {
  const bool buttons = scheme == 0;
  if (solbuton) solbuton->set_active(buttons);
  if (sagbuton) sagbuton->set_active(buttons);
  if (frenbuton) frenbuton->set_active(buttons);
  if (frenbutongizli) frenbutongizli->set_active(!buttons);
}

// Null for an index outside the list, and also when the slot itself is empty, so callers must
// check.
Camera* velocitytest::active_camera() const {
  if (hangikamera < 0 || hangikamera >= static_cast<int>(kameralar.size())) return nullptr;
  return kameralar[static_cast<size_t>(hangikamera)];
}

void velocitytest::set_engine_volume(float v) {
  if (audiosourceler[kAudioEngine]) audiosourceler[kAudioEngine]->volume = v;
}

void velocitytest::control_engine_volume(float v) {
  // The pause menu silences the engine until the run resumes; a control let go behind the
  // menu must not bring it back.
  if (Time::time_scale() > 0) set_engine_volume(v);
}

float velocitytest::tilt_x() const {
  // The override replaces the reading completely, without the emulation factor applied below.
  if (tilt_override) return tilt_override_x;
  const float x = Input::acceleration().x;
  return Input::has_accelerometer() ? x : x * kEmulatedTiltPeak;
}

// ---- set-up -------------------------------------------------------------------------------

void velocitytest::awake() {
  Instance = this;
  // Paired with the removal in on_destroy(); without that the registration would outlive this
  // component.
  AdmobAds::add_reward_receiver(kRewardRouteDriving, *this);

  if (profile::has(profile::keys::kontrolsensor)) {
    const std::int32_t v = profile::get(profile::keys::kontrolsensor);
    kontrolsensormu = v != 0;
    apply_control_scheme(v);
  }

  // The qualified type name is needed because the member of the same name hides the class here.
  if (trafikolusturma) trafikolusturmascript = trafikolusturma->get<::nl::game::trafikolusturma>();

  if (profile::has(profile::keys::kacinciaraba)) kacinciaraba = profile::get(profile::keys::kacinciaraba);

  kacincikademe = {0, 0, 0};
  // Upgrade texts are keyed from zero, so car 1 uses index 0. The car number must already have
  // been read from the profile.
  const std::string upgrades_key = profile::upgrade_steps_key(kacinciaraba - 1);
  if (profile::has(upgrades_key)) {
    kademestring = profile::get_text(upgrades_key);
    // A short or damaged text reads as level 0 where a digit is missing.
    for (size_t i = 0; i < 3; ++i) {
      const char ch = i < kademestring.size() ? kademestring[i] : '0';
      // Each character is one level: "3" reads as 3, 0, 0 and "2x1" as 2, 0, 1.
      kacincikademe[i] = (ch >= '0' && ch <= '9') ? ch - '0' : 0;
    }
  }

  aracbilgileri = car_statistics(kacinciaraba, kacincikademe[kUpgradePower], kacincikademe[kUpgradeHandling],
                                 kacincikademe[kUpgradeBrake]);

  run_setup();

  // Read after run_setup(), so a stored value replaces whatever the field held by then.
  if (profile::has(profile::keys::topspeed)) topspeed = profile::get(profile::keys::topspeed);
}

void velocitytest::start() {
  AdMobadobject = GameObject::find_with_tag("admobads");
  admobscript = AdMobadobject ? AdMobadobject->get<AdmobAds>() : nullptr;

  nosmiktar = 100;
  nosbittimi = false;
  // The body is looked up only here. Until then physics_step() and near_miss_scan() return early
  // if rb is null.
  rb = game_object().get<Rigidbody>();
  kullanilanforce = kFirstGearForce;

  // Gears are checked on a timer, not every frame, so a car passes through at most one gear per
  // tick.
  invoke_repeating([this] { vitesdegistirme(); }, 0.0f, kGearTimerPeriod);
  if (multiplayeroyunmu == 3) invoke_repeating([this] { multiplayersurec(); }, 1.0f, 0.5f);

  run_after_setup();
}

void velocitytest::on_destroy() {
  // Another car may have taken over Instance already; only its current holder may clear it.
  if (Instance == this) Instance = nullptr;
  AdmobAds::remove_reward_receiver(*this);
}

// ---- physics step ---------------------------------------------------------------------------

void velocitytest::fixed_update() { physics_step(); }

// Sets the sideways velocity first, then applies one drive action, then refreshes speed. The
// action tests therefore use the speed stored at the end of the previous step.
void velocitytest::physics_step() {
  if (!rb) return;

  // Steering writes the sideways velocity directly; the body itself never turns.
  const Vec3 v = rb->velocity();
  float vx;
  if (kontrolsensormu) {
    vx = Lerp(v.x, tilt_x() * kTiltGain * aracbilgileri[kStatTilt], kTiltEase);
  } else {
    // Right wins when both sides are held. With neither, the target is 0 and the sideways speed
    // eases out instead of stopping dead.
    float target = sagabasmak ? kSteerButtonSpeed : (solabasmak ? -kSteerButtonSpeed : 0.0f);
    if (target != 0 && steer_by_keys) {
      // A change of side starts the ramp again.
      if (key_steer_ramp * target < 0) key_steer_ramp = 0;
      // The magnitude grows by 1 / kKeySteerRampSteps per step up to 1, and the sign remembers the
      // side. Only key steering ramps; on-screen buttons ask for full speed at once.
      const float ramp = std::min(1.0f, std::fabs(key_steer_ramp) + 1.0f / kKeySteerRampSteps);
      key_steer_ramp = target > 0 ? ramp : -ramp;
      target *= ramp;
    } else {
      // Letting go resets the ramp, so the next key press starts again from its first step.
      key_steer_ramp = 0;
    }
    vx = Lerp(v.x, target, kSteerButtonEase);
  }
  // Kept for car_late_step(), which turns the wheels and leans the body by it.
  yanalhiz = vx;
  rb->set_velocity({vx, v.y, v.z});

  // The order of these branches is the priority: crash, brake, throttle, nitro, then crawl, and at
  // most one acts per step. A crashed car ignores the pedals and brakes until its speed is no
  // longer positive, then all its velocity is zeroed, including the sideways part just written.
  if (kazami) {
    if (speed > 0) {
      rb->add_relative_force({0, 0, -kBrakeForce});
    } else {
      rb->set_velocity({0, 0, 0});
    }
  } else if (frendugmesi && speed > kCrawlSpeedKmh) {
    // Applies only above the crawl speed; at or below it a held brake adds no force.
    rb->add_relative_force({0, 0, -kBrakeForce * aracbilgileri[kStatBraking]});
  } else if (hizdugmesi) {
    rb->add_relative_force({0, 0, kullanilanforce * aracbilgileri[kStatPower]});
  } else if (nosbasmak) {
    // Twice the current gear's force, without the car's power factor that the throttle branch
    // uses.
    rb->add_relative_force({0, 0, kullanilanforce * 2.0f});
  } else if (!frendugmesi && speed < kCrawlSpeedKmh) {
    // Read again so that the new sideways velocity is kept. With no pedal held the car is lifted
    // to the crawl velocity, so it keeps rolling; holding the brake prevents this.
    const Vec3 w = rb->velocity();
    rb->set_velocity({w.x, w.y, kCrawlVelocity});
  }

  // Metres per second to km/h: 25 m/s gives 90. Only motion along the road counts.
  speed = rb->velocity().z * 3.6f;
}

// ---- gearbox --------------------------------------------------------------------------------

void velocitytest::vitesdegistirme() {
  // Gears count from 1 and the array from 0. A gear without an entry gets ratio 1, so short ratio
  // data never reads out of bounds.
  auto ratio = [this](int gear) {
    const size_t i = static_cast<size_t>(gear - 1);
    return i < gearratios.size() ? gearratios[i] : 1.0f;
  };
  // Works on the rpm last computed by car_late_step(). The limit of 5 before the increment makes
  // gear 6 the highest.
  if (rpm > kUpshiftRpm && kacincivites <= 5) {
    ++kacincivites;
    kullanilanforce = ratio(kacincivites) * kGearForcePerRatio;
    if (!quiet_gearbox(kacinciaraba)) {
      if (audiosourceler[kAudioOneShots] && trafikkornalar.size() > kClipGearChange)
        audiosourceler[kAudioOneShots]->play_one_shot(trafikkornalar[kClipGearChange], 2.0f);
      if (egsozparticle1) egsozparticle1->play();
      if (egsozparticle2) egsozparticle2->play();
    }
  } else if (rpm < kDownshiftRpm && kacincivites >= 2) {
    // Reached only from gear 2 or above, so the gear never drops below 1. Shifting down plays no
    // sound or particles.
    --kacincivites;
    kullanilanforce = ratio(kacincivites) * kGearForcePerRatio;
  }
}

// ---- frame steps ----------------------------------------------------------------------------

void velocitytest::update() {
  // Pitch target of the body in degrees: -2 under throttle or nitro, 2 under the brake, throttle
  // winning. It closes a fifth of the gap per frame, so from 0 it goes to -0.4, then -0.72.
  const float target = (hizdugmesi || nosbasmak) ? -2.0f : (frendugmesi ? 2.0f : 0.0f);
  onarkahiz = Lerp(onarkahiz, target, 0.2f);
  // The scan must come first: it refreshes the side flags and restarts the combo count that
  // combo_timer() reads in the same frame.
  near_miss_scan();
  combo_timer();
}

void velocitytest::late_update() {
  car_late_step();
  run_late_step();
}

void velocitytest::car_late_step() {
  // The left wheel is turned round (its rim faces outwards), so it steers from 180 degrees.
  if (GameObject* w = onlastikler[kFrontWheelLeft]) w->transform().set_local_euler_angles({0, yanalhiz / 5 + 180, 0});
  // A sideways speed of 10 turns this wheel 2 degrees and the left one to 182. The same speed
  // rolls the body by about 3.3 degrees and yaws it by 5.
  if (GameObject* w = onlastikler[kFrontWheelRight]) w->transform().set_local_euler_angles({0, yanalhiz / 5, 0});
  if (carbodyonearkaya) carbodyonearkaya->transform().set_local_euler_angles({onarkahiz, 0, 0});
  if (carbodysagasola) carbodysagasola->transform().set_local_euler_angles({0, 0, yanalhiz / 3});
  if (carbodyyekseni) carbodyyekseni->transform().set_local_euler_angles({0, yanalhiz * 0.5f, 0});

  if (gameplaycanvastext[kHudSpeed]) {
    char buf[16];
    // The cast drops the fraction, so 99.9 shows as 99.
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(speed));
    gameplaycanvastext[kHudSpeed]->set_text(buf);
  }

  // Clamped to gears 1 to 6 before the subtraction, so the unsigned index cannot wrap.
  const size_t gear = static_cast<size_t>(std::clamp(kacincivites, 1, 6) - 1);
  // Derived from road speed and the current ratio, so a gear change shows in rpm from the next
  // late step on.
  rpm = speed * (gear < gearratios.size() ? gearratios[gear] : 1.0f) * kRpmPerKmhRatio;
  // At a standstill rpm / 4000 is 0, which holds the clip silent: the engine idles instead.
  if (audiosourceler[kAudioEngine]) audiosourceler[kAudioEngine]->pitch = std::max(kIdlePitch, rpm / 4000.0f);

  Camera* cam = active_camera();
  // Without a camera the steps below still run on a stand-by value, because the nitro's use and
  // its shutdown happen in the same branches.
  float fov = cam ? cam->field_of_view : kFovNormal;
  if (nosbittimi) {
    // Stops easing once within half a degree of the normal view.
    if (fov > kFovNormal + 0.5f) fov = Lerp(fov, kFovNormal, kFovEase);
  } else if (!nosbasmak && nosmiktar > 0) {
    fov = Lerp(fov, kFovNormal, kFovEase);
  } else if (nosmiktar > 0) {
    // Pitch follows speed: 150 km/h gives 1.5. The floor keeps it from going negative when the car
    // rolls backwards.
    if (audiosourceler[kAudioNitro]) audiosourceler[kAudioNitro]->pitch = std::max(0.0f, speed / 100.0f);
    nosmiktar -= kNitroPerFrame;
    // The chase and high cameras widen with the nitro; the close and bumper views keep theirs.
    const auto cam = static_cast<size_t>(hangikamera);
    if (cam == kCameraChase || cam == kCameraHigh) fov = Lerp(fov, kFovNitro, kFovEase);
  } else if (nosmiktar < 0) {
    // The nitro has just run out. Setting nosbittimi below sends later frames into the first
    // branch, so this shutdown is not repeated.
    nosbasmak = false;
    if (audiosourceler[kAudioNitro]) audiosourceler[kAudioNitro]->stop();
    control_engine_volume(0.2f);
    if (nosbutton) nosbutton->set_active(false);
    nosbittimi = true;
    if (nosparticle1) nosparticle1->stop();
    if (nosparticle2) nosparticle2->stop();
  }
  if (cam) cam->field_of_view = fov;
}

// ---- held-state operations -----------------------------------------------------------------

void velocitytest::hizdugmesipress(bool basildimi) {
  hizdugmesi = basildimi;
  // Louder while the throttle is held. During a pause the flag above still changes though the
  // volume does not.
  control_engine_volume(basildimi ? 0.3f : 0.2f);
}

void velocitytest::frendugmesipress(bool basildimifren) {
  frendugmesi = basildimifren;
  // The brake lamps follow the button itself, even at speeds where physics_step() applies no
  // braking.
  if (solstop) solstop->set_active(basildimifren);
  if (sagstop) sagstop->set_active(basildimifren);
}

void velocitytest::nosdugmesipress(bool nosbasildimi) {
  if (nosbasildimi) {
    // An empty nitro ignores the press, so neither its sound nor its flames start.
    if (nosbittimi || !(nosmiktar > 0)) return;
    nosbasmak = true;
    if (audiosourceler[kAudioNitro]) audiosourceler[kAudioNitro]->play();
    if (nosparticle1) nosparticle1->play();
    if (nosparticle2) nosparticle2->play();
    control_engine_volume(0.3f);
  } else {
    nosbasmak = false;
    if (nosparticle1) nosparticle1->stop();
    if (nosparticle2) nosparticle2->stop();
    if (audiosourceler[kAudioNitro]) audiosourceler[kAudioNitro]->pause();
    control_engine_volume(0.2f);
  }
}

// These only record the state; physics_step() turns it into motion on its next run.
void velocitytest::sagabas(bool sagabastimi) { sagabasmak = sagabastimi; }
void velocitytest::solabas(bool solabastimi) { solabasmak = solabastimi; }

void velocitytest::kameradegistir() {
  // The old camera must be switched off before the index moves on, since active_camera() looks it
  // up by that index. After the last slot the index wraps to 0.
  if (Camera* c = active_camera()) c->game_object().set_active(false);
  hangikamera = (hangikamera + 1) % static_cast<std::int32_t>(kameralar.size());
  if (Camera* c = active_camera()) c->game_object().set_active(true);
}

}  // namespace nl::game
