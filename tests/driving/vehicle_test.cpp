// The player car's controller: statistics, set-up from the profile, the physics-step rules,
// the gearbox, the nitro and its field of view.
#include <cmath>
#include <tuple>

#include "driving/velocitytest.h"
#include "driving_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/render/particle_system.h"
#include "profile/profile_keys.h"

namespace nl::game::testing {
namespace {

TEST(CarStatistics, TableAtLevelZero) {
  struct Row {
    int car;
    float power, tilt, top;
  };
  // Power and braking are equal before any upgrade, so one column serves both, and the tilt gain
  // is a tenth of it. Cars 1 to 13 climb by 0.1 and 10 km/h each. Cars 14 and 15 drop back to 1.2,
  // and 16 to 18 carry on from 2.5.
  const Row rows[] = {{1, 1.0f, 0.10f, 200}, {2, 1.1f, 0.11f, 210},  {3, 1.2f, 0.12f, 220},  {4, 1.3f, 0.13f, 230},
                      {5, 1.4f, 0.14f, 240}, {6, 1.5f, 0.15f, 250},  {7, 1.6f, 0.16f, 260},  {8, 1.7f, 0.17f, 270},
                      {9, 1.8f, 0.18f, 280}, {10, 1.9f, 0.19f, 290}, {11, 2.0f, 0.20f, 300}, {12, 2.1f, 0.21f, 310},
                      {13, 2.2f, 0.22f, 320}, {14, 1.2f, 0.12f, 230}, {15, 1.2f, 0.12f, 240}, {16, 2.5f, 0.25f, 350},
                      {17, 2.6f, 0.26f, 360}, {18, 2.7f, 0.27f, 370}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.car);
    const auto s = velocitytest::car_statistics(r.car, 0, 0, 0);
    EXPECT_NEAR(s[0], r.power, 1e-5f);
    EXPECT_NEAR(s[1], r.power, 1e-5f);
    EXPECT_NEAR(s[2], r.tilt, 1e-6f);
    EXPECT_FLOAT_EQ(s[3], r.top);
  }
}

TEST(CarStatistics, UpgradesRaiseTheirOwnEntries) {
  // Handling raises braking and brake raises the tilt gain, as the cars were tuned.
  const auto car1 = velocitytest::car_statistics(1, 3, 4, 5);
  // Each level adds 0.02 to power or braking and 0.002 to the tilt gain. Levels 3, 4 and 5 on car
  // 1 therefore give 1.0 + 0.06, 1.0 + 0.08 and 0.10 + 0.01. No upgrade moves the top speed.
  EXPECT_NEAR(car1[0], 1.06f, 1e-5f);
  EXPECT_NEAR(car1[1], 1.08f, 1e-5f);
  EXPECT_NEAR(car1[2], 0.11f, 1e-6f);
  EXPECT_FLOAT_EQ(car1[3], 200);
  const auto car15 = velocitytest::car_statistics(15, 6, 6, 6);
  EXPECT_NEAR(car15[0], 1.32f, 1e-5f);
  EXPECT_NEAR(car15[2], 0.132f, 1e-6f);
  EXPECT_FLOAT_EQ(car15[3], 240);
}

TEST_F(DrivingTest, SetUpReadsCarAndUpgradesFromTheProfile) {
  profile::set(profile::keys::kacinciaraba, 1);
  // The upgrade keys count cars from 0 while the car number counts from 1, so key 0 belongs to car
  // 1. The text holds one digit per upgrade. Set-up reads it while the scene loads, so it has to
  // be stored before load_driving.
  profile::set_text(profile::upgrade_steps_key(0), "345");
  profile::set_text(profile::upgrade_steps_key(5), "666");  // another car's levels stay out
  velocitytest& v = load_driving();
  EXPECT_EQ(v.kacinciaraba, 1);
  EXPECT_EQ(v.kademestring, "345");
  EXPECT_EQ(v.kacincikademe, (std::array<std::int32_t, 3>{3, 4, 5}));
  EXPECT_NEAR(v.aracbilgileri[velocitytest::kStatPower], 1.06f, 1e-5f);
  EXPECT_NEAR(v.aracbilgileri[velocitytest::kStatBraking], 1.08f, 1e-5f);
  EXPECT_NEAR(v.aracbilgileri[velocitytest::kStatTilt], 0.11f, 1e-6f);
}

TEST_F(DrivingTest, MissingKeysGiveCarSixAtLevelZero) {
  velocitytest& v = load_driving();
  EXPECT_EQ(v.kacinciaraba, 6);
  EXPECT_EQ(v.kacincikademe, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_NEAR(v.aracbilgileri[velocitytest::kStatPower], 1.5f, 1e-5f);
  // The starting force of first gear is a value of its own. Once the gearbox has shifted, the
  // force comes from the gear ratio instead, even back in first.
  EXPECT_EQ(v.kullanilanforce, 8000);
  EXPECT_EQ(v.nosmiktar, 100);
  EXPECT_EQ(v.kacincivites, 1);
  EXPECT_EQ(v.hangikamera, 0);
}

TEST_F(DrivingTest, ADamagedUpgradeTextReadsZeroWhereADigitIsMissing) {
  profile::set(profile::keys::kacinciaraba, 2);
  profile::set_text(profile::upgrade_steps_key(1), "4");
  velocitytest& v = load_driving();
  EXPECT_EQ(v.kacincikademe, (std::array<std::int32_t, 3>{4, 0, 0}));
}

// Each rule of the drive, measured over one physics step of a 1000 kg body without drag.
TEST_F(DrivingTest, LongitudinalForceRules) {
  // One body is reused for all the rows, so every input a rule reads is written again before each
  // step.
  velocitytest& v = bare_car(1000.0f);
  v.gearratios = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};  // keeps the gearbox out of the way
  // Power and braking get different factors, so a row that used the wrong one would miss its
  // expected force.
  v.aracbilgileri = {1.5f, 1.25f, 0.1f, 250.0f};
  v.kontrolsensormu = false;
  Rigidbody& rb = *v.rb;
  struct Case {
    const char* name;
    float kmh;
    bool throttle, brake, nitro, crashed;
    float force;  // N expected along z; NAN: the rule sets the velocity itself
    // Used only in the rows whose force is NAN, as the forward velocity in m/s after the step.
    float set_vz;
  };
  const float F = 8000;
  const Case cases[] = {
      {"throttle", 100, true, false, false, false, F * 1.5f, 0},
      {"throttle and nitro: throttle only", 100, true, false, true, false, F * 1.5f, 0},
      {"nitro alone: twice the force, no power factor", 100, false, false, true, false, F * 2, 0},
      {"brake above 35", 100, false, true, false, false, -60000 * 1.25f, 0},
      {"brake wins over throttle", 100, true, true, false, false, -60000 * 1.25f, 0},
      {"brake below 35 lets the throttle act", 30, true, true, false, false, F * 1.5f, 0},
      {"brake below 35 alone: no force", 30, false, true, false, false, 0, 0},
      {"brake at exactly 35: no force", 35, false, true, false, false, 0, 0},
      {"nothing below 35: idle roll", 20, false, false, false, false, NAN, 9.0f},
      {"nothing above 35: coasting", 100, false, false, false, false, 0, 0},
      {"crashed: brakes itself", 100, true, false, false, true, -60000, 0},
      {"crashed and stopped: held still", 0, false, false, false, true, NAN, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A gear change would overwrite this force, so it is restored for each row. With ratios of 0.5
    // the engine turns at 100 x 0.5 x 33 = 1650 rpm at most, far below the up-shift point.
    v.kullanilanforce = F;
    v.hizdugmesi = c.throttle;
    v.frendugmesi = c.brake;
    v.nosbasmak = c.nitro;
    v.kazami = c.crashed;
    // The speed field keeps its last reading between steps, so it is set together with the body's
    // velocity. Otherwise a row could be judged against the 35 km/h limit with the speed of the
    // row before.
    v.speed = c.kmh;
    const float vz0 = c.kmh / 3.6f;
    rb.set_velocity({0, 0, vz0});
    step();
    const float vz = rb.velocity().z;
    // NAN is not equal even to itself, so the marker can't be found with a plain comparison.
    if (std::isnan(c.force)) {
      EXPECT_NEAR(vz, c.set_vz, 1e-4f);
    } else {
      // Change of velocity is force over mass times the step. Throttle gives 12000 N / 1000 kg x
      // 0.02 s = 0.24 m/s, and the brake gives -1.5 m/s.
      EXPECT_NEAR(vz - vz0, c.force / 1000.0f * TimeState::fixed_delta, 2e-3f);
    }
  }
}

TEST_F(DrivingTest, SpeedIsTheBodysForwardVelocityInKmh) {
  velocitytest& v = bare_car();
  v.kontrolsensormu = false;
  // No control is pressed and 180 km/h is above the idle-roll limit, so the car coasts and the
  // step leaves the 50 m/s alone.
  v.rb->set_velocity({0, 0, 50});
  v.speed = 180;
  step();
  EXPECT_NEAR(v.speed, 180.0f, 1e-3f);
  // The idle roll: 9 m/s reads 32.4 km/h.
  v.rb->set_velocity({0, 0, 2});
  // 2 m/s is 7.2 km/h, low enough for the idle roll to set the velocity to 9 m/s within the step.
  // The reading afterwards already shows the new velocity, not the one the step began with.
  v.speed = 7.2f;
  step();
  EXPECT_NEAR(v.speed, 32.4f, 1e-3f);
}

TEST_F(DrivingTest, SteeringButtonsEaseTheSidewaysVelocityRightWinning) {
  velocitytest& v = bare_car();
  v.kontrolsensormu = false;
  // A button aims for 16 m/s sideways and one step covers a tenth of the way, hence 1.6. With both
  // pressed the result is that of the right button alone.
  const std::tuple<bool, bool, float> cases[] = {{true, false, 1.6f}, {false, true, -1.6f}, {true, true, 1.6f}, {false, false, 0.0f}};
  for (auto [right, left, expected] : cases) {
    SCOPED_TRACE(::testing::Message() << "right " << right << " left " << left);
    // The sideways 0 matters: easing starts from the body's own velocity, so each case begins at
    // rest even though yanalhiz still holds the previous result.
    v.rb->set_velocity({0, 0, 30});
    v.speed = 108;
    v.sagabasmak = right;
    v.solabasmak = left;
    step();
    EXPECT_NEAR(v.yanalhiz, expected, 1e-4f);
    EXPECT_NEAR(v.rb->velocity().x, expected, 1e-3f);
  }
}

TEST_F(DrivingTest, TiltSchemeSteersFromTheAccelerationAndIgnoresTheButtons) {
  velocitytest& v = bare_car();
  v.kontrolsensormu = true;
  // Fixes the gain for the sum below, since the default car's is 0.15. The target is 0.5 x 400 x
  // 0.1 = 20 m/s and one step covers a fifth of it, giving 4 m/s. The pressed left button would
  // pull the other way if it counted.
  v.aracbilgileri[velocitytest::kStatTilt] = 0.1f;
  v.tilt_override = true;
  v.tilt_override_x = 0.5f;
  v.sagabasmak = false;
  v.solabasmak = true;
  v.rb->set_velocity({0, 0, 30});
  v.speed = 108;
  step();
  EXPECT_NEAR(v.yanalhiz, 0.2f * (0.5f * 400 * 0.1f), 1e-4f);
}

TEST_F(DrivingTest, GearboxShiftsOnRpmAndSetsTheGearsForce) {
  profile::set(profile::keys::kacinciaraba, 1);
  velocitytest& v = load_driving();
  v.gearratios = {3.0f, 2.1f, 1.6f, 1.35f, 1.2f, 1.0f};
  // The shift is called directly, with no frame in between, because the late step would work the
  // rpm out again from the speed. An up-shift needs more than 7500 rpm, and the force becomes the
  // new gear's ratio times 5000, here 10500.
  v.rpm = 7600;
  v.vitesdegistirme();
  EXPECT_EQ(v.kacincivites, 2);
  EXPECT_FLOAT_EQ(v.kullanilanforce, 2.1f * 5000);
  EXPECT_GT(v.audiosourceler[velocitytest::kAudioOneShots]->one_shots_playing(), 0);
  EXPECT_GT(v.egsozparticle1->particle_count(), 0);
  EXPECT_GT(v.egsozparticle2->particle_count(), 0);

  v.rpm = 7500;  // not above: stays
  v.vitesdegistirme();
  EXPECT_EQ(v.kacincivites, 2);
  // Below the down-shift point of 4500 rpm. The second call at the same rpm finds first gear
  // already engaged and changes nothing.
  v.rpm = 4400;
  v.vitesdegistirme();
  EXPECT_EQ(v.kacincivites, 1);
  EXPECT_FLOAT_EQ(v.kullanilanforce, 3.0f * 5000);  // not 8000 again
  v.vitesdegistirme();
  EXPECT_EQ(v.kacincivites, 1);  // no gear below first

  v.kacincivites = 6;
  v.rpm = 9000;
  v.vitesdegistirme();
  EXPECT_EQ(v.kacincivites, 6);  // no gear above sixth
}

TEST_F(DrivingTest, ElectricCarsShiftSilently) {
  // Cars 13 and 17 stand on either side of the silent range 14 to 16 and must still bang and
  // flame. All five have to change gear.
  for (int car : {13, 14, 15, 16, 17}) {
    SCOPED_TRACE(car);
    profile::set(profile::keys::kacinciaraba, car);
    velocitytest& v = load_driving();
    v.rpm = 8000;
    v.vitesdegistirme();
    EXPECT_EQ(v.kacincivites, 2);
    const bool silent = car >= 14 && car <= 16;
    EXPECT_EQ(v.audiosourceler[velocitytest::kAudioOneShots]->one_shots_playing() == 0, silent);
    EXPECT_EQ(v.egsozparticle1->particle_count() == 0, silent);
  }
}

TEST_F(DrivingTest, TheGearTimerRunsEveryTenthOfASecond) {
  velocitytest& v = load_driving();
  v.gearratios = {3.0f, 2.1f, 1.6f, 1.35f, 1.2f, 1.0f};
  // Hold an rpm above the up-shift point: one change per 0.1 s, so 0.25 s gives two or three.
  v.frendugmesi = true;
  int changes = 0;
  int last = v.kacincivites;
  // Fifteen frames are 0.25 s. The count depends on where the timer stood at the start, so two or
  // three changes are both right. Three changes from first reach only fourth, so the top gear
  // can't hide one.
  for (int i = 0; i < 15; ++i) {
    // Each late step recalculates the rpm from the speed, so it is raised again before every frame
    // for the timer to find. The held brake also keeps the idle roll from setting the car moving.
    v.rpm = 9000;
    v.speed = 0;
    engine->frame(1.0f / 60.0f);
    v.rpm = 9000;
    if (v.kacincivites != last) ++changes;
    last = v.kacincivites;
  }
  EXPECT_GE(changes, 2);
  EXPECT_LE(changes, 3);
}

TEST_F(DrivingTest, BodyPitchEasesPerFrame) {
  velocitytest& v = load_driving();
  v.hizdugmesipress(true);
  frames(1);
  EXPECT_NEAR(v.onarkahiz, -0.4f, 1e-5f);
  v.hizdugmesipress(false);
  v.frendugmesipress(true);
  // Starts the brake from level. Otherwise the pitch left by the throttle would be part of the
  // measured step.
  v.onarkahiz = 0;
  frames(1);
  EXPECT_NEAR(v.onarkahiz, 0.4f, 1e-5f);
  EXPECT_TRUE(v.solstop->active_self());
  v.frendugmesipress(false);
  // No frame has run since the release, so the call itself must switch the brake light off.
  EXPECT_FALSE(v.sagstop->active_self());
}

TEST_F(DrivingTest, LateStepTurnsWheelsAndLeansTheBody) {
  velocitytest& v = load_driving();
  v.kontrolsensormu = false;
  v.sagabasmak = true;
  frames(30);
  const float side = v.yanalhiz;
  // Without real sideways motion the angles below would all be near zero and prove little.
  ASSERT_GT(side, 1.0f);
  auto yaw = [](GameObject* o) { return o->transform().local_euler_angles().y; };
  // The left wheel's rest position is turned by half a circle, so its angle is shifted by 180 and
  // wrapped. At 15 m/s sideways the wheels steer 3 degrees, the body yaws 7.5 and leans 5.
  EXPECT_NEAR(yaw(v.onlastikler[velocitytest::kFrontWheelLeft]), wrap_degrees(side / 5 + 180), 0.05f);
  EXPECT_NEAR(yaw(v.onlastikler[velocitytest::kFrontWheelRight]), side / 5, 0.05f);
  EXPECT_NEAR(yaw(v.carbodyyekseni), side * 0.5f, 0.05f);
  EXPECT_NEAR(v.carbodysagasola->transform().local_euler_angles().z, side / 3, 0.05f);
  // The read-out and the engine.
  v.speed = 123.9f;
  frames(1);
  // The frame may include a physics step that rewrites the speed, so the text is compared with the
  // current value rather than 123.9. The read-out cuts off decimals and does not round.
  EXPECT_EQ(v.gameplaycanvastext[velocitytest::kHudSpeed]->text(), std::to_string(static_cast<int>(v.speed)));
  EXPECT_NEAR(v.rpm, v.speed * v.gearratios[static_cast<size_t>(v.kacincivites - 1)] * 33, 1e-2f);
  EXPECT_NEAR(v.audiosourceler[velocitytest::kAudioEngine]->pitch, v.rpm / 4000, 1e-4f);
  // Slow or standing still, the engine idles at a quarter of the clip's speed rather than
  // falling silent at pitch 0.
  for (float slow : {0.0f, 1.0f}) {
    v.speed = slow;
    frames(1);
    // At 1 km/h even a ratio of 3 gives only about 100 rpm, a pitch of 0.025, so the floor of 0.25
    // decides.
    EXPECT_NEAR(v.audiosourceler[velocitytest::kAudioEngine]->pitch, std::max(0.25f, v.rpm / 4000), 1e-4f);
    EXPECT_GE(v.audiosourceler[velocitytest::kAudioEngine]->pitch, 0.25f - 1e-4f);
  }
}

TEST_F(DrivingTest, AFullTankLasts334LateFrames) {
  velocitytest& v = load_driving();
  v.nosdugmesipress(true);
  ASSERT_TRUE(v.nosbasmak);
  EXPECT_TRUE(v.nosparticle1->is_playing());
  EXPECT_TRUE(v.audiosourceler[velocitytest::kAudioNitro]->is_playing());
  EXPECT_FLOAT_EQ(v.audiosourceler[velocitytest::kAudioEngine]->volume, 0.3f);
  // Each late frame burns 0.3 of the 100 units, whatever its length. After 333 frames 0.1 is left,
  // and the next takes the tank just below zero. Only the frame after that notices and shuts the
  // nitro down, so the level may briefly be negative.
  frames(333);
  EXPECT_GT(v.nosmiktar, 0.0f);
  frames(1);
  EXPECT_LT(v.nosmiktar, 0.0f);
  EXPECT_FALSE(v.nosbittimi);
  frames(1);
  EXPECT_TRUE(v.nosbittimi);
  EXPECT_FALSE(v.nosbasmak);
  EXPECT_FALSE(v.nosbutton->active_self());
  EXPECT_FALSE(v.nosparticle1->is_playing());
  EXPECT_FALSE(v.nosparticle2->is_playing());
  EXPECT_FALSE(v.audiosourceler[velocitytest::kAudioNitro]->is_playing());
  EXPECT_FLOAT_EQ(v.audiosourceler[velocitytest::kAudioEngine]->volume, 0.2f);
  // Pressing again does nothing; a late release still puts the engine back to 0.2.
  v.nosdugmesipress(true);
  EXPECT_FALSE(v.nosbasmak);
  // The volume is already 0.2 here, so it is raised by hand to make the effect of the release
  // visible.
  v.set_engine_volume(0.3f);
  v.nosdugmesipress(false);
  EXPECT_FLOAT_EQ(v.audiosourceler[velocitytest::kAudioEngine]->volume, 0.2f);
}

TEST_F(DrivingTest, ReleasingTheNitroKeepsWhatIsLeft) {
  velocitytest& v = load_driving();
  v.nosdugmesipress(true);
  frames(100);
  v.nosdugmesipress(false);
  const float left = v.nosmiktar;
  // One hundred frames at 0.3 each use 30 units.
  EXPECT_NEAR(left, 70.0f, 0.01f);
  // Letting go pauses the sound, whereas an empty tank stops it.
  EXPECT_TRUE(v.audiosourceler[velocitytest::kAudioNitro]->is_paused());
  frames(50);
  // The tank neither drains nor refills while the nitro is off.
  EXPECT_FLOAT_EQ(v.nosmiktar, left);
  v.nosdugmesipress(true);
  EXPECT_TRUE(v.nosbasmak);
}

TEST_F(DrivingTest, FieldOfViewEasesWithTheNitroOnTheWideCamerasOnly) {
  velocitytest& v = load_driving();
  Camera& cam0 = *v.kameralar[velocitytest::kCameraChase];
  ASSERT_FLOAT_EQ(cam0.field_of_view, 60);
  v.nosdugmesipress(true);
  frames(1);
  // Each frame covers 2 percent of the distance to 100 degrees: 60 + 40 x 0.02 = 60.8. The next
  // step is slightly smaller, since it is taken from the new value.
  EXPECT_NEAR(cam0.field_of_view, 60.8f, 1e-4f);
  frames(1);
  EXPECT_NEAR(cam0.field_of_view, 60.8f + (100 - 60.8f) * 0.02f, 1e-4f);

  // The close and bumper cameras keep theirs; the high one widens like the chase camera.
  v.kameradegistir();
  const float fov1 = v.kameralar[velocitytest::kCameraClose]->field_of_view;
  frames(5);
  EXPECT_FLOAT_EQ(v.kameralar[velocitytest::kCameraClose]->field_of_view, fov1);
  v.kameradegistir();
  v.kameradegistir();
  EXPECT_EQ(v.hangikamera, 3);
  // Read before the frame, so the check does not depend on the angle this camera starts with.
  const float fov3 = v.kameralar[velocitytest::kCameraHigh]->field_of_view;
  frames(1);
  EXPECT_NEAR(v.kameralar[velocitytest::kCameraHigh]->field_of_view, fov3 + (100 - fov3) * 0.02f, 1e-4f);

  // Released: back towards 60.
  v.nosdugmesipress(false);
  v.kameralar[velocitytest::kCameraHigh]->field_of_view = 80;
  frames(1);
  // The same 2 percent, now towards 60: 80 - 20 x 0.02 = 79.6.
  EXPECT_NEAR(v.kameralar[velocitytest::kCameraHigh]->field_of_view, 79.6f, 1e-4f);

  // Used up: eases only while above 60.5.
  v.nosbittimi = true;
  // Just under the limit, so three frames must leave it untouched. From 70 the easing runs again
  // and takes off 0.2.
  v.kameralar[velocitytest::kCameraHigh]->field_of_view = 60.4f;
  frames(3);
  EXPECT_FLOAT_EQ(v.kameralar[velocitytest::kCameraHigh]->field_of_view, 60.4f);
  v.kameralar[velocitytest::kCameraHigh]->field_of_view = 70;
  frames(1);
  EXPECT_NEAR(v.kameralar[velocitytest::kCameraHigh]->field_of_view, 69.8f, 1e-4f);
}

TEST_F(DrivingTest, CameraButtonStepsThroughTheFourCameras) {
  velocitytest& v = load_driving();
  // Five presses go once round and one further, which covers the wrap from the last camera to the
  // first. After each press exactly one camera object may be active.
  for (int expected : {1, 2, 3, 0, 1}) {
    v.kameradegistir();
    EXPECT_EQ(v.hangikamera, expected);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v.kameralar[static_cast<size_t>(i)]->game_object().active_self(), i == expected);
  }
}

TEST_F(DrivingTest, SteeringGoesOnAfterACrash) {
  velocitytest& v = load_driving();
  v.kontrolsensormu = false;
  v.kazami = true;
  v.sagabasmak = true;
  frames(10);
  EXPECT_GT(v.yanalhiz, 1.0f);
  // Forward motion is braked and then held at zero by the crash rule, while the sideways easing
  // carries on.
  EXPECT_NEAR(v.rb->velocity().z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace nl::game::testing

namespace nl::game::testing {
namespace {

TEST_F(DrivingTest, KeyboardTiltSteersAboutAsFastAsTheButtons) {
  // Car 1 has a tilt gain of 0.10, which makes tilt match the buttons' 16 m/s. The default car, at
  // 0.15, would steer faster.
  profile::set(profile::keys::kacinciaraba, 1);
  velocitytest& v = load_driving();
  ASSERT_TRUE(v.kontrolsensormu);
  clear_road();
  v.rb->set_position({292.05f, 0, 0});  // the left lane, the whole road to the right
  Input::inject_key(Key::d, true);
  frames(40);
  // The emulated phone at full tilt: 0.4 g x 400 x 0.1 = 16 m/s for car 1, as the button.
  EXPECT_NEAR(v.yanalhiz, 16.0f, 1.0f);
  Input::inject_key(Key::d, false);
  // Two seconds without a key let the emulated tilt level out and the car run straight again.
  frames(120);
  EXPECT_NEAR(v.yanalhiz, 0.0f, 0.5f);
}

}  // namespace
}  // namespace nl::game::testing

namespace nl::game::testing {
namespace {

TEST_F(DrivingTest, TheCarIsDrawnBetweenItsLastTwoPhysicsSteps) {
  velocitytest& v = load_driving();
  clear_road();
  // Keeps the run from timing out while the car is being watched.
  v.kalanzaman = 1e6f;
  GameObject* visual = v.game_object().transform().find("gorsel") ? &v.game_object().transform().find("gorsel")->game_object() : nullptr;
  ASSERT_NE(visual, nullptr);
  v.hizdugmesipress(true);
  frames(120);
  // Drawn positions advance every frame, though the body moves only 50 times a second.
  float last = visual->transform().position().z;
  int stalled = 0;
  // With 60 frames to 50 physics steps a second, about ten of these frames have no step of their
  // own. A visual that simply copied the body would stand still in them and be counted as stalled.
  for (int i = 0; i < 60; ++i) {
    frames(1);
    const float body_z = v.rb->position().z;
    const float drawn = visual->transform().position().z;
    // The distance covered in one physics step, for example 0.4 m at 20 m/s. The drawn car may
    // trail the body by up to this much but never lead it. The 5 percent slack covers a velocity
    // that differs a little from the distance really moved.
    const float step = v.rb->velocity().z * TimeState::fixed_delta;
    EXPECT_LE(drawn, body_z + 1e-3f);
    EXPECT_GE(drawn, body_z - step * 1.05f - 1e-3f);
    if (drawn <= last + 1e-4f) ++stalled;
    last = drawn;
  }
  EXPECT_EQ(stalled, 0);
}

}  // namespace
}  // namespace nl::game::testing
