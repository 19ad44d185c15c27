// Boot and the two loading screens, run headless on the real scene builders of scenes 0, 1
// and 8. The menu and the driving scenes are stood in for by empty marker scenes, so these
// tests see only the flow between them.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../services/ads_env.h"
#include "flow/loadingbargameplay.h"
#include "flow/loadingbarscript.h"
#include "flow/splashscreen.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"
#include "services/AdmobAds.h"

using namespace nl;
using namespace nl::game;
using nl::test::frames;

namespace {

void flow_scenes(SceneManager& sm) {
  register_all_scenes(sm);
  for (int n = 2; n <= 7; ++n)
    sm.register_builder(n, [](Scene& s) {
      add_ads_manager(s);  // as the real menu and driving scenes do
      s.create("marker");
    });
}

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override { engine = nl::test::ads_engine(flow_scenes); }
  void TearDown() override {
    engine.reset();
    ads::reset();
  }
  int scene() { return engine->scenes().active_number(); }
  template <typename T>
  T* find() {
    for (Component* c : engine->scenes().active().components())
      if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  std::unique_ptr<Engine> engine;
};

// The game's own keys in the store (the localisation table keeps one of its own).
std::map<std::string, int> game_int_keys() {
  std::map<std::string, int> out;
  profile::Kind k;
  for (const auto& e : Prefs::store().all())
    if (profile::kind_of(e.key, k)) out[e.key] = e.i;
  return out;
}

TEST_F(FlowTest, FreshProfileThroughBoot) {
  ASSERT_TRUE(engine->scenes().load_scene_now(0));
  const std::map<std::string, int> expected = {{"starttobeginmi", 1},
                                               {"kontrolsensor", 0},
                                               {"menukacincigiris", 0},
                                               {"multiplayeroyunmu", 5},
                                               {"kacinciharitaacik", 1}};
  EXPECT_EQ(game_int_keys(), expected);
  ASSERT_NE(splashscreen::Instance, nullptr);
  ASSERT_NE(AdmobAds::Instance, nullptr);

  // The menu load waits 3 s of game time.
  while (engine->time().time < 2.999) {
    ASSERT_EQ(splashscreen::Instance->ao, nullptr) << "load started at " << engine->time().time << " s";
    ASSERT_EQ(scene(), 0);
    frames(*engine, 1);
  }
  EXPECT_TRUE(AdmobAds::Instance->started_up());  // ilkgiris ran after set-up
  frames(*engine, 3);
  EXPECT_EQ(scene(), 2);
  EXPECT_EQ(splashscreen::Instance, nullptr);
  EXPECT_EQ(game_int_keys(), expected);  // boot wrote nothing more
}

TEST_F(FlowTest, ExistingProfileKeepsItsValues) {
  Prefs::set_int("kontrolsensor", 1);
  Prefs::set_int("menukacincigiris", 7);
  Prefs::set_int("kacinciharitaacik", 12);
  Prefs::set_int("multiplayeroyunmu", 0);
  Prefs::set_int("starttobeginmi", 2);
  Prefs::set_int("money", 4321);
  ASSERT_TRUE(engine->scenes().load_scene_now(0));
  EXPECT_EQ(Prefs::get_int("kontrolsensor"), 1);
  EXPECT_EQ(Prefs::get_int("menukacincigiris"), 7);
  EXPECT_EQ(Prefs::get_int("kacinciharitaacik"), 12);
  EXPECT_EQ(Prefs::get_int("money"), 4321);
  EXPECT_EQ(Prefs::get_int("multiplayeroyunmu"), 5);  // every start
  EXPECT_EQ(Prefs::get_int("starttobeginmi"), 1);
}

struct GameplayCase {
  bool has_key;
  int stored;
  int expect_scene;
};

class GameplayLoading : public FlowTest, public ::testing::WithParamInterface<GameplayCase> {};

TEST_P(GameplayLoading, StepsTheBarAndLoadsTheChosenScene) {
  const GameplayCase c = GetParam();
  if (c.has_key) Prefs::set_int("hangibolumyuklenecek", c.stored);
  engine->time().time_scale = 0;  // a restart from the pause menu
  ASSERT_TRUE(engine->scenes().load_scene_now(8));
  EXPECT_FLOAT_EQ(Time::time_scale(), 1.0f);
  auto* c8 = find<loadingbargameplay>();
  ASSERT_NE(c8, nullptr);
  EXPECT_EQ(c8->hangibolumyuklenecek, c.expect_scene);
  ASSERT_NE(c8->loadingtext, nullptr);
  EXPECT_EQ(c8->loadingtext->key(), "loading");
  ASSERT_NE(c8->loadingbar, nullptr);

  frames(*engine, 1);  // after set-up: the banner is swapped for a loading one
  EXPECT_EQ(c8->admobscript, AdmobAds::Instance);
  EXPECT_TRUE(ads::fire_test_event("banner-loaded"));

  // The bar's width at each frame, until the load is released.
  std::vector<float> widths;
  while (!c8->ao) {
    frames(*engine, 1);
    ASSERT_EQ(scene(), 8);
    EXPECT_FLOAT_EQ(c8->loadingbar->size_delta.y, loading_bar_height);
    if (widths.empty() || widths.back() != c8->loadingbar->size_delta.x) widths.push_back(c8->loadingbar->size_delta.x);
    ASSERT_LT(engine->time().time, 3.2);
  }
  EXPECT_GE(engine->time().time, 3.0);                        // never sooner than 3 s
  EXPECT_EQ(widths, (std::vector<float>{0, 120, 180, 270}));  // 240 then 270 in one frame
  EXPECT_TRUE(c8->ao->allow_scene_activation);
  EXPECT_TRUE(ads::fire_test_event("interstitial-loaded"));  // asked for before the load
  frames(*engine, 1);
  EXPECT_EQ(scene(), c.expect_scene);
}

INSTANTIATE_TEST_SUITE_P(Flow, GameplayLoading,
                         ::testing::Values(GameplayCase{true, 5, 5}, GameplayCase{true, 3, 3}, GameplayCase{true, 7, 7},
                                           GameplayCase{false, 0, 2},
                                           // Damaged values go to the menu, never to this screen again.
                                           GameplayCase{true, 8, 2}, GameplayCase{true, 99, 2},
                                           GameplayCase{true, -1, 2}));

TEST_F(FlowTest, MenuLoadingFromAPausedRun) {
  ASSERT_TRUE(engine->scenes().load_scene_now(3));
  frames(*engine, 1);
  AdmobAds* m = AdmobAds::Instance;
  ASSERT_NE(m, nullptr);
  m->banneryukle();
  ASSERT_TRUE(ads::fire_test_event("banner-loaded"));
  frames(*engine, 1);
  ASSERT_TRUE(m->banneryuklumu);

  engine->time().time_scale = 0;  // paused, then "main menu"
  engine->scenes().load_scene(1);
  frames(*engine, 1);  // scene 1 goes live; its load starts and is released at once
  ASSERT_EQ(scene(), 1);
  EXPECT_FLOAT_EQ(Time::time_scale(), 1.0f);
  auto* c1 = find<loadingbarscript>();
  ASSERT_NE(c1, nullptr);
  ASSERT_NE(c1->ao, nullptr);
  EXPECT_TRUE(c1->ao->allow_scene_activation);
  EXPECT_FLOAT_EQ(c1->loadingbar->size_delta.x, 270.0f);
  EXPECT_FLOAT_EQ(c1->loadingbar->size_delta.y, 15.0f);
  EXPECT_EQ(c1->loadingtext->key(), "loading");
  EXPECT_FALSE(m->banneryuklumu);  // the loaded banner was removed
  EXPECT_FALSE(m->banner_alive());
  frames(*engine, 1);
  EXPECT_EQ(scene(), 2);
  EXPECT_EQ(AdmobAds::Instance, m);
}

TEST_F(FlowTest, ScenesStartedDirectlyStillHaveAManager) {
  for (int n : {1, 8}) {
    SCOPED_TRACE(n);
    auto e = nl::test::ads_engine(flow_scenes);
    ASSERT_TRUE(e->scenes().load_scene_now(n));
    frames(*e, 1);
    ASSERT_NE(AdmobAds::Instance, nullptr);
    EXPECT_TRUE(AdmobAds::Instance->started_up());
    EXPECT_GE(AdmobAds::Instance->bolumkackm.size(), 40u);
  }
}

TEST_F(FlowTest, WholeTripBootMenuDriveMenu) {
  ASSERT_TRUE(engine->scenes().load_scene_now(0));
  nl::test::seconds(*engine, 3.2f);
  ASSERT_EQ(scene(), 2);
  AdmobAds* m = AdmobAds::Instance;
  m->bolumayarla(0);
  Prefs::set_int("hangibolumyuklenecek", 4);
  engine->scenes().load_scene(8);
  nl::test::seconds(*engine, 3.2f);
  ASSERT_EQ(scene(), 4);
  engine->scenes().load_scene(1);
  frames(*engine, 3);
  EXPECT_EQ(scene(), 2);
  EXPECT_EQ(AdmobAds::Instance, m);  // one manager all the way
  EXPECT_EQ(m->kacincibolum, 0);
  std::set<AdmobAds*> managers;
  for (GameObject* o : GameObject::find_all_with_tag("admobads"))
    if (auto* a = o->get<AdmobAds>()) managers.insert(a);
  EXPECT_EQ(managers.size(), 1u);
}

}  // namespace
