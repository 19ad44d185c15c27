// The driving controls: the scheme's buttons, presses by mouse, keyboard and gamepad, pausing
// on focus loss, and the horn's request to the traffic.
#include <cmath>
#include <string>

#include "driving/oyungazui.h"
#include "driving/oyunsagui.h"
#include "driving/velocitytest.h"
#include "driving_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics.h"
#include "platform/ui/rect_transform.h"
#include "profile/profile_keys.h"
#include "world/traffic_car.h"
#include "world/trafikolusturma.h"
#include "world/world_content.h"

namespace nl::game::testing {
namespace {

TEST_F(DrivingTest, ControlSchemeShowsItsButtons) {
  struct Case {
    int key;  // -1: absent
    bool tilt, left, right, brake, hidden_brake;
  };
  const Case cases[] = {
      {-1, true, false, false, false, true},  // the scene's own default: tilt
      {0, false, true, true, true, false},
      {1, true, false, false, false, true},
      {2, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Prefs::clear();
    if (c.key >= 0) profile::set(profile::keys::kontrolsensor, c.key);
    velocitytest& v = load_driving();
    EXPECT_EQ(v.kontrolsensormu, c.tilt);
    EXPECT_EQ(v.solbuton->active_self(), c.left);
    EXPECT_EQ(v.sagbuton->active_self(), c.right);
    EXPECT_EQ(v.frenbuton->active_self(), c.brake);
    EXPECT_EQ(v.frenbutongizli->active_self(), c.hidden_brake);
  }
}

Vec2 centre_of(GameObject* o) {
  UiSystem::current()->layout();
  return o->get<RectTransform>()->screen_rect().center();
}

TEST_F(DrivingTest, OnScreenButtonsHoldWithTheMouse) {
  profile::set(profile::keys::kontrolsensor, 0);
  velocitytest& v = load_driving();
  GameObject* gas = v.gameplaycanvastext[velocitytest::kHudSpeed]->game_object().scene().find("gaz");
  ASSERT_NE(gas, nullptr);
  const Vec2 p = centre_of(gas);
  Input::inject_touch(0, p, TouchPhase::began);
  frames(1);
  EXPECT_TRUE(v.hizdugmesi);
  EXPECT_TRUE(gas->get<oyungazui>()->pressing);
  Input::inject_touch(0, p, TouchPhase::stationary);
  frames(3);
  EXPECT_TRUE(v.hizdugmesi);
  Input::inject_touch(0, p, TouchPhase::ended);
  frames(1);
  EXPECT_FALSE(v.hizdugmesi);

  const Vec2 r = centre_of(v.sagbuton);
  Input::inject_touch(0, r, TouchPhase::began);
  frames(1);
  EXPECT_TRUE(v.sagabasmak);
  EXPECT_TRUE(v.sagbuton->get<oyunsagui>()->pressing);
  Input::inject_touch(0, r, TouchPhase::ended);
  frames(1);
  EXPECT_FALSE(v.sagabasmak);
}

TEST_F(DrivingTest, KeysAndPadButtonsPressTheControls) {
  profile::set(profile::keys::kontrolsensor, 0);
  velocitytest& v = load_driving();
  struct Case {
    const char* name;
    Key key;
    bool velocitytest::*flag;
  };
  const Case cases[] = {{"W throttle", Key::w, &velocitytest::hizdugmesi},
                        {"up throttle", Key::up, &velocitytest::hizdugmesi},
                        {"S brake", Key::s, &velocitytest::frendugmesi},
                        {"A left", Key::a, &velocitytest::solabasmak},
                        {"right arrow right", Key::right, &velocitytest::sagabasmak},
                        {"space nitro", Key::space, &velocitytest::nosbasmak},
                        {"shift nitro", Key::lshift, &velocitytest::nosbasmak}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input::inject_key(c.key, true);
    frames(1);
    EXPECT_TRUE(v.*c.flag);
    Input::inject_key(c.key, false);
    frames(1);
    EXPECT_FALSE(v.*c.flag);
  }
  Input::inject_gamepad_button(GamepadButton::right_trigger, true);
  frames(1);
  EXPECT_TRUE(v.hizdugmesi);
  Input::inject_gamepad_button(GamepadButton::right_trigger, false);
  frames(1);
  EXPECT_FALSE(v.hizdugmesi);
  Input::inject_gamepad_axis(GamepadAxis::left_x, 0.9f);
  frames(1);
  EXPECT_TRUE(v.sagabasmak);
  Input::inject_gamepad_axis(GamepadAxis::left_x, 0.0f);
  frames(1);
  EXPECT_FALSE(v.sagabasmak);

  // C switches the camera on release, like a tap.
  Input::inject_key(Key::c, true);
  frames(1);
  Input::inject_key(Key::c, false);
  frames(1);
  EXPECT_EQ(v.hangikamera, 1);
  // The horn key switches the looping horn's volume.
  Input::inject_key(Key::h, true);
  frames(1);
  EXPECT_FLOAT_EQ(v.audiosourceler[velocitytest::kAudioHorn]->volume, 1);
  Input::inject_key(Key::h, false);
  frames(1);
  EXPECT_FLOAT_EQ(v.audiosourceler[velocitytest::kAudioHorn]->volume, 0);
}

// A key presses the steering control all or nothing; its push eases in over a few steps, so
// a tap nudges the car where a finger's tap of the same length swings it across.
TEST_F(DrivingTest, AKeyTapNudgesTheCarWhereAFingerSteersAtOnce) {
  profile::set(profile::keys::kontrolsensor, 0);
  velocitytest& v = load_driving();
  frames(5);
  auto sideways_after = [&](int steps_held, bool by_key) {
    const Vec2 p = centre_of(v.sagbuton);
    if (by_key)
      Input::inject_key(Key::d, true);
    else
      Input::inject_touch(0, p, TouchPhase::began);
    for (int i = 0; i < steps_held; ++i) step();
    const float vx = v.yanalhiz;
    if (by_key)
      Input::inject_key(Key::d, false);
    else
      Input::inject_touch(0, p, TouchPhase::ended);
    // Let the car settle straight again before the next try.
    for (int i = 0; i < 120; ++i) step();
    return vx;
  };
  const float key_tap = sideways_after(3, true), finger_tap = sideways_after(3, false);
  EXPECT_GT(key_tap, 0.0f);
  EXPECT_LT(key_tap, finger_tap * 0.5f) << "a short key tap eases in";
  // The press lands in the first frame's UI step, after its physics step: two steps act.
  const float finger = 16.0f * (1.0f - std::pow(0.9f, 2.0f));
  EXPECT_NEAR(finger_tap, finger, 0.3f) << "a finger steers as it always has";
  const float key_held = sideways_after(40, true), finger_held = sideways_after(40, false);
  EXPECT_NEAR(key_held, finger_held, finger_held * 0.05f) << "held, a key steers as hard as a finger";
  EXPECT_FALSE(v.steer_by_keys && v.sagabasmak);
}

TEST_F(DrivingTest, LosingFocusPausesARun) {
  velocitytest& v = load_driving();
  frames(5);
  Input::inject_focus(false);
  frames(1);
  EXPECT_EQ(Time::time_scale(), 0.0f);
  EXPECT_FLOAT_EQ(v.audiosourceler[velocitytest::kAudioEngine]->volume, 0);
}

TEST_F(DrivingTest, EscapePauses) {
  load_driving();
  Input::inject_key(Key::escape, true);
  frames(1);
  Input::inject_key(Key::escape, false);
  frames(1);
  EXPECT_EQ(Time::time_scale(), 0.0f);
}

// A scene with the real traffic component and its eighteen pooled cars, all parked, and the
// bare player car; the horn aims at whichever car a test places ahead.
class HornTest : public DrivingTest {
 protected:
  velocitytest& build() {
    engine->scenes().register_builder(91, [this](Scene& s) {
      const WorldContent& w = world_content();
      GameObject& car = s.create("surucu");
      car.transform().set_position({w.road.lanes[1], 0, 0});
      auto& rb = car.add<Rigidbody>();
      rb.set_mass(1600);
      rb.set_use_gravity(false);
      rb.set_constraints(Rigidbody::FreezeRotation | Rigidbody::FreezePositionY);
      auto& box = car.add<BoxCollider>();
      box.set_center({0, 0.54f, 0.15f});
      box.set_size({1.68f, 0.75f, 4.23f});
      auto& v = car.add<velocitytest>();
      v.audiosourceler[velocitytest::kAudioHorn] = &car.add<AudioSource>();

      GameObject& t = s.create("trafikolusturma");
      auto& traffic = t.add<trafikolusturma>();
      traffic.surucu = &car;
      traffic.trafikxkonumlar.assign(w.road.lanes.begin(), w.road.lanes.end());
      for (int i = 0; i < 18; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "trafik%02d", i);
        GameObject& c = s.create(name);
        c.set_tag("trafikarabalar");
        c.transform().set_position({5.0f * i, w.body_height, 0});
        auto& b = c.add<Rigidbody>();
        b.set_mass(w.traffic_mass);
        b.set_use_gravity(false);
        b.set_constraints(Rigidbody::FreezeRotation | Rigidbody::FreezePositionY);
        auto& cb = c.add<BoxCollider>();
        const float height = w.collider_top - w.collider_bottom;
        cb.set_center({0, w.collider_bottom + height * 0.5f - w.body_height, 0});
        cb.set_size({1.8f, height, 4.5f});
        traffic.trafikarabalar.push_back(&c);
        for (int l = 0; l < 4; ++l) traffic.aracisiklari.push_back(&s.create(std::string(name) + "_lamp", &c.transform()));
      }
      v.trafikolusturma = &t;
      traffic_ = &traffic;
    });
    EXPECT_TRUE(engine->scenes().load_scene_now(91));
    frames(1);
    return *velocitytest::Instance;
  }
  // Puts pool car i so that its rear lies `gap` ahead of where the horn ray starts.
  void place_ahead(velocitytest& v, int i, float gap) {
    const float ray_start = v.rb->position().z + 4.23f * 0.5f + 1.0f;
    Rigidbody* b = traffic_->trafikarabalar[static_cast<size_t>(i)]->get<Rigidbody>();
    b->set_position({v.rb->position().x, world_content().body_height, ray_start + gap + 2.25f});
    b->set_velocity(Vec3(0));
  }
  trafikolusturma* traffic_ = nullptr;
};

TEST_F(HornTest, ACarWithinSeventyUnitsGetsOutOfTheWay) {
  velocitytest& v = build();
  place_ahead(v, 5, 69.0f);
  v.arabakornaplay(true);
  EXPECT_FLOAT_EQ(v.audiosourceler[velocitytest::kAudioHorn]->volume, 1);
  EXPECT_TRUE(v.hit.any);
  EXPECT_EQ(traffic_->hangiaracseritkorna, 5);
  EXPECT_TRUE(traffic_->seritdegistiriliyormukorna);
  EXPECT_FALSE(traffic_->seritdegistirmeislemikorna);
  v.arabakornaplay(false);
  EXPECT_FLOAT_EQ(v.audiosourceler[velocitytest::kAudioHorn]->volume, 0);

  // While that change is under way another car ahead only hears the horn.
  place_ahead(v, 5, 300.0f);
  place_ahead(v, 7, 30.0f);
  v.arabakornaplay(true);
  EXPECT_EQ(traffic_->hangiaracseritkorna, 5);
}

TEST_F(HornTest, ACarSeventyOneUnitsAheadIsOutOfReach) {
  velocitytest& v = build();
  place_ahead(v, 5, 71.0f);
  v.arabakornaplay(true);
  EXPECT_FALSE(v.hit.any);
  EXPECT_EQ(traffic_->hangiaracseritkorna, 0);
  EXPECT_TRUE(traffic_->seritdegistirmeislemikorna);
}

TEST_F(HornTest, TheRandomLaneChangesLastCarIsLeftAlone) {
  velocitytest& v = build();
  ASSERT_EQ(traffic_->hangiaracserit, 0);
  place_ahead(v, 0, 20.0f);
  v.arabakornaplay(true);
  EXPECT_TRUE(v.hit.any);
  EXPECT_TRUE(traffic_->seritdegistirmeislemikorna);
  EXPECT_FALSE(traffic_->seritdegistiriliyormukorna);
}

TEST_F(HornTest, TheHornReadsThePoolIndexTheCarCarries) {
  velocitytest& v = build();
  // A pool wired by hand: its start gave every car its position in the pool.
  for (size_t i = 0; i < traffic_->trafikarabalar.size(); ++i)
    EXPECT_EQ(TrafficCar::index_of(*traffic_->trafikarabalar[i]), static_cast<int>(i));
  // So a name that no longer spells the index does not matter.
  traffic_->trafikarabalar[6]->set_name("trafik");
  place_ahead(v, 6, 20.0f);
  v.arabakornaplay(true);
  EXPECT_EQ(traffic_->hangiaracseritkorna, 6);
  EXPECT_TRUE(traffic_->seritdegistiriliyormukorna);
}

TEST_F(HornTest, TheHornButtonComponentSoundsTheHorn) {
  velocitytest& v = build();
  place_ahead(v, 9, 10.0f);
  // Through the reflected operation, as a binding would call it.
  ASSERT_TRUE(reflect::call_op(v, "arabakornaplay", {Value(true)}));
  EXPECT_EQ(traffic_->hangiaracseritkorna, 9);
}

}  // namespace
}  // namespace nl::game::testing
