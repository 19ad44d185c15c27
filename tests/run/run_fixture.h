// A whole driving scene, headless, with the profile a launch from the menu writes, and the
// helpers the run tests share: end the run, hold the car where a test wants it, run the
// results to their end, drive the test advert provider.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driving/velocitytest.h"
#include "platform/ads/ads.h"
#include "platform/app/headless_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/games/games.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/animator.h"
#include "platform/ui/text.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"
#include "services/AdmobAds.h"

namespace nl::game::testing {

namespace keys = profile::keys;

class RunTest : public ::testing::Test {
 public:
  void SetUp() override {
    games::reset();
    engine = make_headless_engine([](SceneManager& s) { register_all_scenes(s); });
  }
  void TearDown() override {
    if (engine) Time::set_time_scale(1);
    engine.reset();
    games::reset();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->frame(1.0f / 60.0f);
  }

  // The profile of a city launch; `extra` may change it before the scene loads.
  velocitytest& city_run(int city = 1, int scene = 3, const std::function<void()>& extra = {}) {
    profile::set(keys::multiplayeroyunmu, 0);
    profile::set(keys::kacinciaraba, 1);
    profile::set(keys::kacinciharitaoynanan, city);
    profile::set(keys::kacincisehir, city);
    profile::set(keys::hangibolumyuklenecek, scene);
    if (extra) extra();
    return load(scene);
  }

  velocitytest& rival_run(int stake, int scene = 5) {
    profile::set(keys::multiplayeroyunmu, 3);
    profile::set(keys::kacinciaraba, 1);
    profile::set(keys::hangimulti, stake);
    return load(scene);
  }

  velocitytest& load(int scene) {
    EXPECT_TRUE(engine->scenes().load_scene_now(scene));
    frames(1);
    velocitytest* v = velocitytest::Instance;
    EXPECT_NE(v, nullptr);
    // Rewarded videos pay the run, as the menu's launch sets it.
    if (AdmobAds::Instance) AdmobAds::Instance->bolumayarla(0);
    return *v;
  }

  // Takes the traffic off the road so nothing bumps the car unasked.
  void clear_road() {
    Scene& s = engine->scenes().active();
    if (GameObject* t = s.find("trafikolusturma")) t->set_active(false);
    std::vector<GameObject*> cars;
    s.find_all_with_tag("trafikarabalar", cars);
    for (GameObject* c : cars) c->set_active(false);
  }

  // Pool car `index` ("trafik07"), also while the road is cleared.
  GameObject* traffic_car(int index) {
    const std::string name = std::string("trafik") + (index < 10 ? "0" : "") + std::to_string(index);
    GameObject* car = engine->scenes().active().find(name, true);
    EXPECT_NE(car, nullptr) << name;
    return car;
  }

  // Puts the car at z, standing.
  static void place(velocitytest& v, float z) {
    const Vec3 p = v.rb->position();
    v.rb->set_position({p.x, p.y, z});
    v.rb->set_velocity({0, 0, 0});
  }

  // Frames with the car held standing at z (the results read its place as they go).
  void hold(velocitytest& v, float z, int n) {
    for (int i = 0; i < n; ++i) {
      place(v, z);
      frames(1);
    }
    place(v, z);
  }

  // Ends the run by the clock at the next late step.
  static void time_up(velocitytest& v) { v.kalanzaman = 0.0001f; }

  static void heavy_hit(velocitytest& v, GameObject* other, float impulse_z = 30000.0f) {
    Collision c;
    c.other = other;
    c.impulse = {0, 0, impulse_z};
    v.on_collision_enter(c);
  }

  // Runs the results sequence and the count-up to their end (about 5.3 s).
  void finish_results(velocitytest& v, float z) {
    hold(v, z, 60 * 7);
    EXPECT_FALSE(v.sayimsuruyor);
  }

  // Test adverts: a rewarded video or an interstitial becomes ready.
  void rewarded_ready() {
    ASSERT_TRUE(ads::fire_test_event("rewarded-loaded"));
    frames(1);
    ASSERT_TRUE(AdmobAds::Instance && AdmobAds::Instance->rewardedhazirmi());
  }
  // The video on screen runs to its end and is closed.
  void watch_video() {
    ASSERT_TRUE(ads::fire_test_event("reward"));
    frames(1);
    ads::fire_test_event("rewarded-closed");
    frames(1);
  }

  static std::string text(Text* t) { return t ? t->text() : std::string("<none>"); }
  static std::string state(Animator* a) { return a ? a->state() : std::string("<none>"); }

  std::unique_ptr<Engine> engine;
};

}  // namespace nl::game::testing
