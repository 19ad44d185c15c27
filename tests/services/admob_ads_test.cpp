// AdmobAds: persistence across loads, the banner, interstitial and rewarded flows, the
// reward routes and the level tables.
#include <gtest/gtest.h>

#include "ads_env.h"
#include "build_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "services/AdmobAds.h"

using namespace nl;
using nl::game::AdmobAds;
using nl::test::ads_engine;
using nl::test::frames;

namespace {

// Stand-ins for the two reward handlers: each registers for its route at set-up, as the
// driving and menu controllers do.
template <int Route>
struct FakeReceiver : Component, nl::game::RewardReceiver {
  int paid = 0;
  void awake() override { AdmobAds::add_reward_receiver(Route, *this); }
  void on_destroy() override { AdmobAds::remove_reward_receiver(*this); }
  void videoizlendiadmobad() override { ++paid; }
};
using FakeDrive = FakeReceiver<nl::game::kRewardRouteDriving>;
using FakeMenu = FakeReceiver<nl::game::kRewardRouteMenu>;
}  // namespace

namespace {

constexpr int kSceneA = 40, kSceneB = 41, kDrive = 42, kMenu = 43;

void register_test_scenes(SceneManager& sm) {
  sm.register_builder(kSceneA, [](Scene& s) { nl::game::add_ads_manager(s); });
  sm.register_builder(kSceneB, [](Scene& s) {
    nl::game::add_ads_manager(s);
    s.create("other").set_tag("admobads");  // a stray tag must not confuse anyone
  });
  sm.register_builder(kDrive, [](Scene& s) {
    nl::game::add_ads_manager(s);
    s.create("car").add<FakeDrive>();
  });
  sm.register_builder(kMenu, [](Scene& s) {
    nl::game::add_ads_manager(s);
    s.create("menu").add<FakeMenu>();
  });
}

class AdmobAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = ads_engine(register_test_scenes);
  }
  void TearDown() override {
    engine.reset();
    ads::reset();
  }
  void load(int n) {
    engine->scenes().load_scene(n);
    frames(*engine, 2);
  }
  AdmobAds& manager() {
    EXPECT_NE(AdmobAds::Instance, nullptr);
    return *AdmobAds::Instance;
  }
  std::unique_ptr<Engine> engine;
};

TEST_F(AdmobAdsTest, FirstManagerIsKeptAndLaterOnesDestroyThemselves) {
  ASSERT_TRUE(engine->scenes().load_scene_now(kSceneA));
  frames(*engine, 1);
  AdmobAds* first = AdmobAds::Instance;
  ASSERT_NE(first, nullptr);
  first->bolumayarla(0);
  first->videohazirmi = true;

  load(kSceneB);
  EXPECT_EQ(AdmobAds::Instance, first);
  EXPECT_EQ(first->kacincibolum, 0);
  EXPECT_TRUE(first->videohazirmi);
  std::vector<GameObject*> managers;
  for (GameObject* o : GameObject::find_all_with_tag("admobads"))
    if (o->get<AdmobAds>()) managers.push_back(o);
  ASSERT_EQ(managers.size(), 1u);
  EXPECT_EQ(managers[0]->get<AdmobAds>(), first);
  EXPECT_EQ(GameObject::find_with_tag("admobads"), &first->game_object());
  // The scene's own copy is gone, not merely hidden.
  for (const auto& o : engine->scenes().active().objects()) EXPECT_EQ(o->get<AdmobAds>(), nullptr);
}

TEST_F(AdmobAdsTest, StartUpMakesTheThreeAdvertsAndLeavesTheBannerUnloaded) {
  ASSERT_TRUE(engine->scenes().load_scene_now(kSceneA));
  frames(*engine, 1);  // a scene other than boot starts the SDK itself
  AdmobAds& m = manager();
  EXPECT_TRUE(m.started_up());
  EXPECT_TRUE(m.banner_alive());
  EXPECT_FALSE(m.banner_visible());
  EXPECT_FALSE(ads::fire_test_event("banner-loaded"));  // the start-up banner is not loading
  EXPECT_TRUE(ads::fire_test_event("interstitial-loaded"));
  EXPECT_TRUE(ads::fire_test_event("rewarded-loaded"));
  frames(*engine, 1);
  EXPECT_TRUE(m.interstitial_loaded());
  EXPECT_TRUE(m.videohazirmi);
  EXPECT_TRUE(m.rewardedhazirmi());
  EXPECT_EQ(m.bannerId, nl::build::admob_banner_id);
  EXPECT_EQ(m.rewardedId, nl::build::admob_rewarded_id);
}

TEST_F(AdmobAdsTest, BannerLifecycle) {
  ASSERT_TRUE(engine->scenes().load_scene_now(kSceneA));
  frames(*engine, 1);
  AdmobAds& m = manager();

  // bannersil on a banner that never loaded leaves it alive.
  m.bannersil();
  EXPECT_TRUE(m.banner_alive());

  // A loading banner that fails stays current and unloaded; bannersil leaves it too.
  m.banneryukle();
  ASSERT_TRUE(ads::fire_test_event("banner-failed"));
  frames(*engine, 1);
  EXPECT_TRUE(m.banner_alive());
  EXPECT_FALSE(m.banneryuklumu);
  m.bannersil();
  EXPECT_TRUE(m.banner_alive());

  // A fresh one loads and shows itself; hide and show follow the menu.
  m.banneryukle();
  ASSERT_TRUE(ads::fire_test_event("banner-loaded"));
  frames(*engine, 1);
  EXPECT_TRUE(m.banneryuklumu);
  EXPECT_TRUE(m.banner_visible());
  m.bannerkapat();
  EXPECT_FALSE(m.banner_visible());
  m.bannerac();
  EXPECT_TRUE(m.banner_visible());

  // bannersil on a loaded banner destroys it and clears the flag.
  m.bannersil();
  EXPECT_FALSE(m.banneryuklumu);
  EXPECT_FALSE(m.banner_alive());
  EXPECT_FALSE(ads::banner_on_screen());
  m.bannerac();  // nothing to show: no effect, no crash
  EXPECT_FALSE(ads::banner_on_screen());
}

TEST_F(AdmobAdsTest, AReplacedBannerCannotComeBackLater) {
  ASSERT_TRUE(engine->scenes().load_scene_now(kSceneA));
  frames(*engine, 1);
  AdmobAds& m = manager();
  m.banneryukle();  // still loading when the next loading screen replaces it
  m.banneryukle();
  ASSERT_TRUE(ads::fire_test_event("banner-loaded"));   // the newest one
  EXPECT_FALSE(ads::fire_test_event("banner-loaded"));  // the old one is gone, not pending
  frames(*engine, 1);
  m.bannersil();
  EXPECT_FALSE(ads::banner_on_screen());
}

TEST_F(AdmobAdsTest, StartUpBannerFailureDestroysItButKeepsTheFlag) {
  ASSERT_TRUE(engine->scenes().load_scene_now(kSceneA));
  frames(*engine, 1);
  AdmobAds& m = manager();
  m.HandleOnAdFailedToLoad();
  EXPECT_FALSE(m.banner_alive());
  EXPECT_FALSE(m.banneryuklumu);
  m.bannerac();
  m.bannerkapat();
  m.bannersil();
}

TEST_F(AdmobAdsTest, AtMostOneInterstitialPerLoad) {
  ASSERT_TRUE(engine->scenes().load_scene_now(kSceneA));
  frames(*engine, 1);
  AdmobAds& m = manager();
  m.interstialgoster();  // not loaded yet: nothing
  EXPECT_EQ(ads::showing(), ads::Showing::none);
  ASSERT_TRUE(ads::fire_test_event("interstitial-loaded"));
  frames(*engine, 1);
  m.interstialyukle();  // loaded: kept, no new load
  EXPECT_FALSE(ads::fire_test_event("interstitial-loaded"));
  m.interstialgoster();
  EXPECT_EQ(ads::showing(), ads::Showing::interstitial);
  ASSERT_TRUE(ads::fire_test_event("interstitial-closed"));
  frames(*engine, 1);
  m.interstialgoster();
  EXPECT_EQ(ads::showing(), ads::Showing::none);
  m.interstialyukle();
  ASSERT_TRUE(ads::fire_test_event("interstitial-loaded"));
  frames(*engine, 1);
  m.interstialgoster();
  EXPECT_EQ(ads::showing(), ads::Showing::interstitial);
}

TEST_F(AdmobAdsTest, InterstitialOnScreenSurvivesTheNextLoad) {
  ASSERT_TRUE(engine->scenes().load_scene_now(kSceneA));
  frames(*engine, 1);
  AdmobAds& m = manager();
  ASSERT_TRUE(ads::fire_test_event("interstitial-loaded"));
  frames(*engine, 1);
  m.interstialgoster();
  m.interstialyukle();  // the loading screen asks for the next one while this one shows
  EXPECT_EQ(ads::showing(), ads::Showing::interstitial);
  ASSERT_TRUE(ads::fire_test_event("interstitial-closed"));
  ASSERT_TRUE(ads::fire_test_event("interstitial-loaded"));
  frames(*engine, 2);
  EXPECT_EQ(ads::showing(), ads::Showing::none);
  EXPECT_TRUE(m.interstitial_loaded());
}

// Watches one rewarded video to its end, from load to close.
void watch_video(Engine& e, AdmobAds& m, bool to_the_end = true) {
  if (!m.videohazirmi) {
    ASSERT_TRUE(ads::fire_test_event("rewarded-loaded"));
    frames(e, 1);
  }
  ASSERT_TRUE(m.rewardedhazirmi());
  m.rewardedgoster();
  ASSERT_EQ(ads::showing(), ads::Showing::rewarded);
  if (to_the_end) {
    ASSERT_TRUE(ads::fire_test_event("reward"));
  }
  ASSERT_TRUE(ads::fire_test_event("rewarded-closed"));
  frames(e, 1);
}

TEST_F(AdmobAdsTest, RewardRoutes) {
  struct Case {
    int route;
    int scene;
    int drive_paid, menu_paid;
  };
  const Case cases[] = {
      {0, kDrive, 1, 0},  // the driving scene pays
      {2, kMenu, 0, 1},   // the menu pays
      {3, kMenu, 0, 0},   // a wheel spin's video pays nobody
      {0, kMenu, 0, 0},   // the driving scene is not live: nobody
      {7, kDrive, 0, 0},  // any other route: nobody
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("route " + std::to_string(c.route));
    ASSERT_TRUE(engine->scenes().load_scene_now(c.scene));
    frames(*engine, 1);
    AdmobAds& m = manager();
    m.bolumayarla(c.route);
    watch_video(*engine, m);
    auto* drive = GameObject::find("car") ? GameObject::find("car")->get<FakeDrive>() : nullptr;
    auto* menu = GameObject::find("menu") ? GameObject::find("menu")->get<FakeMenu>() : nullptr;
    EXPECT_EQ(drive ? drive->paid : 0, c.drive_paid);
    EXPECT_EQ(menu ? menu->paid : 0, c.menu_paid);
    EXPECT_EQ(m.rewards_paid_driving, c.drive_paid);
    EXPECT_EQ(m.rewards_paid_menu, c.menu_paid);
    m.rewards_paid_driving = m.rewards_paid_menu = 0;
    EXPECT_FALSE(m.videohazirmi);
    EXPECT_EQ(m.kacincibolum, c.route);  // never reset by a reward
    // Closing loads the next video at once.
    EXPECT_TRUE(ads::fire_test_event("rewarded-loaded"));
    frames(*engine, 1);
    EXPECT_TRUE(m.videohazirmi);
  }
}

TEST_F(AdmobAdsTest, ClosingEarlyPaysNothingAndTheRouteOutlivesTheVideo) {
  ASSERT_TRUE(engine->scenes().load_scene_now(kMenu));
  frames(*engine, 1);
  AdmobAds& m = manager();
  m.bolumayarla(3);  // a wheel spin
  watch_video(*engine, m);
  watch_video(*engine, m);  // a money video later in the same visit still pays nobody
  auto* menu = GameObject::find("menu")->get<FakeMenu>();
  EXPECT_EQ(menu->paid, 0);
  m.bolumayarla(2);
  watch_video(*engine, m, /*to_the_end=*/false);
  EXPECT_EQ(menu->paid, 0);
  watch_video(*engine, m);
  EXPECT_EQ(menu->paid, 1);
}

TEST_F(AdmobAdsTest, OnlyALiveRegisteredReceiverIsPaid) {
  ASSERT_TRUE(engine->scenes().load_scene_now(kMenu));
  frames(*engine, 1);
  AdmobAds& m = manager();
  GameObject* menu_object = GameObject::find("menu");
  ASSERT_NE(menu_object, nullptr);
  auto* menu = menu_object->get<FakeMenu>();
  EXPECT_EQ(AdmobAds::reward_receiver(nl::game::kRewardRouteMenu), menu);
  m.bolumayarla(nl::game::kRewardRouteMenu);
  menu_object->set_active(false);  // switched off: not live
  watch_video(*engine, m);
  EXPECT_EQ(menu->paid, 0);
  menu_object->set_active(true);
  watch_video(*engine, m);
  EXPECT_EQ(menu->paid, 1);
  // Leaving the scene takes the receiver off its route.
  ASSERT_TRUE(engine->scenes().load_scene_now(kSceneA));
  frames(*engine, 1);
  EXPECT_EQ(AdmobAds::reward_receiver(nl::game::kRewardRouteMenu), nullptr);
}

TEST_F(AdmobAdsTest, ShowingWithoutAReadyVideoDoesNothing) {
  ASSERT_TRUE(engine->scenes().load_scene_now(kSceneA));
  frames(*engine, 1);
  AdmobAds& m = manager();
  m.rewardedgoster();
  EXPECT_EQ(ads::showing(), ads::Showing::none);
  m.rewardedyukle();  // a load already under way counts
  ASSERT_TRUE(ads::fire_test_event("rewarded-loaded"));
  EXPECT_FALSE(ads::fire_test_event("rewarded-loaded"));
}

TEST_F(AdmobAdsTest, ReflectedOperationsReachTheManager) {
  ASSERT_TRUE(engine->scenes().load_scene_now(kSceneA));
  frames(*engine, 1);
  AdmobAds& m = manager();
  ASSERT_TRUE(reflect::call_op(m, "bolumayarla", {Value(0)}));
  EXPECT_EQ(m.kacincibolum, 0);
  Value v;
  ASSERT_TRUE(reflect::get_field(m, "banner_alive", v));
  EXPECT_TRUE(v.as_bool());
  ASSERT_TRUE(reflect::get_field(m, "bolumkackm", v));
  ASSERT_NE(v.as_list(), nullptr);
  EXPECT_GE(v.as_list()->size(), 40u);
}

}  // namespace
