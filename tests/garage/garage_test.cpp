// The garage's components in the real menu scene, run headless: money, ownership text,
// price labels, the showroom carousel and camera, the headlight flag, and an idle frame's
// allocations.
#include <gtest/gtest.h>
#include "../support/counting_new.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "garage/UIManagerMenu.h"
#include "garage/clicksolsag.h"
#include "garage/menucamerac.h"
#include "garage/menudatabase.h"
#include "platform/app/headless_engine.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/i18n/localization.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/material.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "profile/encodings.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"
#include "services/AdmobAds.h"

namespace nl::game {
namespace {

namespace k = profile::keys;

// The engine is built in SetUp but the menu only in load, so a test can write profile keys in
// between and have the menu's set-up read them.
class MenuScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The menu's static members outlive an engine, so without this a car bought or a label built
    // in one test would show up in the next.
    UIManagerMenu::reset_statics();
    engine_ = make_headless_engine([](SceneManager& s) { register_all_scenes(s); });
  }
  void TearDown() override { engine_.reset(); }
  // Builds the menu on the current profile and runs its first frames.
  UIManagerMenu& load(int frames = 3) {
    EXPECT_TRUE(engine_->scenes().load_scene_now(2));
    run_frames(*engine_, frames);
    EXPECT_NE(UIManagerMenu::Instance, nullptr);
    return *UIManagerMenu::Instance;
  }
  std::unique_ptr<Engine> engine_;
};

TEST_F(MenuScene, MoneyOnAProfileWithoutMoneyStoresExactlyTheAmount) {
  UIManagerMenu& m = load();
  // Set-up wrote 0; take the key away as a profile that lost it would.
  Prefs::delete_key(std::string(k::money.name));
  ASSERT_FALSE(profile::has(k::money));
  // The amount is kept twice, in this field and in the profile key, so both are put to zero before
  // adding.
  m.money = 0;
  m.moneydatabase(1250);
  EXPECT_EQ(profile::get(k::money), 1250);
  EXPECT_EQ(m.money, 1250);

  Prefs::delete_key(std::string(k::money.name));
  m.moneydatabaseeksilt(300);  // an absent key reads 0
  // The two copies are changed separately: the key goes from absent, read as 0, to -300, while the
  // field goes from 1250 to 950. Neither is refreshed from the other, and a balance may go below
  // zero.
  EXPECT_EQ(profile::get(k::money), -300);
  EXPECT_EQ(m.money, 950);
}

TEST_F(MenuScene, MoneyAdditionsSaturateInsteadOfWrapping) {
  // Only 10 is left below the 32-bit limit, so adding 1000 would overflow by 990; both copies must
  // stop at the limit.
  profile::set(k::money, std::numeric_limits<std::int32_t>::max() - 10);
  UIManagerMenu& m = load();
  m.moneydatabase(1000);
  EXPECT_EQ(profile::get(k::money), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(m.money, std::numeric_limits<std::int32_t>::max());
  // A capped balance is an ordinary number afterwards: spending 5 takes exactly 5 off the limit.
  m.moneydatabaseeksilt(5);
  EXPECT_EQ(profile::get(k::money), std::numeric_limits<std::int32_t>::max() - 5);
}

TEST_F(MenuScene, SetUpOnAFreshProfileWritesTheFirstEntryKeys) {
  // A 1 in this key marks the first entry since boot. Set-up answers it by playing the intro and
  // then writes 2, which later entries see.
  profile::set(k::starttobeginmi, 1);
  UIManagerMenu& m = load();
  EXPECT_EQ(profile::get(k::multiplayeroyunmu), 2);
  EXPECT_EQ(profile::get(k::kacinciaraba), 1);
  EXPECT_EQ(profile::get(k::money), 0);
  EXPECT_EQ(profile::get(k::kacvideo), 0);
  EXPECT_EQ(profile::get(k::menukacincigiris), 1);
  EXPECT_EQ(profile::get(k::starttobeginmi), 2);
  // The field holds the count as it was on entry and the key is already one higher, so a first
  // visit gives 0 and 1.
  EXPECT_EQ(m.menukacincigiris, 0);
  EXPECT_EQ(m.bikeregirismenu, 0);  // the intro waits for a touch
  // A fresh profile gets its ownership only in memory;
  // BuyingACarResetsItsPaintAndWritesEighteenCharacters shows the key being written by a purchase.
  EXPECT_FALSE(profile::has(k::hangiarabalaracik));
  ASSERT_EQ(UIManagerMenu::hangiarabalaracik.size(), 18u);
  EXPECT_EQ(UIManagerMenu::hangiarabalaracik[UIManagerMenu::car_slot(UIManagerMenu::kStarterCar)], 1);
  // The loop can start at 1 because the starter car sits in slot 0.
  for (size_t i = 1; i < 18; ++i) EXPECT_EQ(UIManagerMenu::hangiarabalaracik[i], 0) << i;
}

TEST_F(MenuScene, ReturningFromARunSkipsTheIntroAndResetsTheHandOver) {
  profile::set(k::starttobeginmi, 2);
  profile::set(k::multiplayeroyunmu, 0);
  // Set-up puts the selected car back to 1 whatever the run left here, so 7 is just a value that
  // would be noticed if it stayed.
  profile::set(k::kacinciaraba, 7);
  profile::set(k::menukacincigiris, 4);
  UIManagerMenu& m = load();
  EXPECT_EQ(m.bikeregirismenu, 1);
  EXPECT_EQ(profile::get(k::multiplayeroyunmu), 2);
  EXPECT_EQ(profile::get(k::kacinciaraba), 1);
  // The visit count is read before it is raised: 4 in the field, 5 in the key.
  EXPECT_EQ(m.menukacincigiris, 4);
  EXPECT_EQ(profile::get(k::menukacincigiris), 5);
}

TEST_F(MenuScene, PriceLabelsGroupThousandsAsTheLanguageDoes) {
  load();
  // English groups with a comma; the money counter and every other amount use the same form.
  const std::vector<std::string> want = {"0",       "4,000",   "7,000",   "10,000",  "13,000",  "20,000",
                                         "30,000",  "35,000",  "50,000",  "60,000",  "70,000",  "90,000",
                                         "110,000", "120,000", "150,000", "200,000", "250,000", "300,000"};
  EXPECT_EQ(UIManagerMenu::aracfiyatlari, want);
  EXPECT_EQ(UIManagerMenu::price_label(1234567), "1,234,567");
  EXPECT_EQ(UIManagerMenu::price_label(999), "999");
  // The minus sign is not counted as a digit when grouping, so no separator follows it.
  EXPECT_EQ(UIManagerMenu::price_label(-4000), "-4,000");
  // The language is shared by the whole process, so it is put back at the end for the tests that
  // expect English labels.
  const std::string before = Localization::language();
  const std::vector<std::pair<const char*, const char*>> by_language = {
      {"de", "1.234.567"}, {"tr", "1.234.567"}, {"fr", "1 234 567"}, {"ru", "1 234 567"}};
  for (const auto& [code, text] : by_language) {
    ASSERT_TRUE(Localization::set_language(code));
    EXPECT_EQ(UIManagerMenu::price_label(1234567), text) << code;
  }
  Localization::set_language(before);
}

TEST_F(MenuScene, CarPricesAreTheAmountsTheLabelsShow) {
  UIManagerMenu& m = load();
  ASSERT_EQ(m.arabafiyatlari.size(), 18u);
  for (size_t i = 0; i < 18; ++i) {
    std::string digits = UIManagerMenu::aracfiyatlari[i];
    // Prices and labels are two separate lists that must agree. Stripping the English comma turns
    // "4,000" into "4000", which can be compared with the number; another language's separator
    // would not be removed.
    std::erase(digits, ',');
    EXPECT_EQ(std::to_string(m.arabafiyatlari[i]), digits) << "car " << i + 1;
  }
}

TEST_F(MenuScene, CarouselEndsDoNothingAndAChangeTellsTheSwitchThenTheUpgrades) {
  load();
  clicksolsag* c = clicksolsag::Instance;
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->arabalar.size(), 18u);
  // No car change in this test leads to 9, so finding it unchanged proves the switch was not
  // called.
  UIManagerMenu::hangiaraba = 9;  // a value only a switch would change
  c->solClicked();
  EXPECT_EQ(c->suankiaraba, 1);
  EXPECT_EQ(UIManagerMenu::hangiaraba, 9) << "left at car 1 calls nothing";

  c->sagClicked();
  EXPECT_EQ(c->suankiaraba, 2);
  EXPECT_EQ(UIManagerMenu::hangiaraba, 2);
  // The two numbers count differently: the menu's starts at 1 and the upgrades' at 0, so car 2 is
  // 2 in one and 1 in the other.
  EXPECT_EQ(menudatabase::Instance->hangiaraba, 1);
  EXPECT_FALSE(c->arabalar[UIManagerMenu::car_slot(1)]->active_self());
  EXPECT_TRUE(c->arabalar[UIManagerMenu::car_slot(2)]->active_self());

  // The jump takes an index from 0, so 17 shows car 18, the last one.
  c->kullanilanaraciayarla(17);
  EXPECT_EQ(c->suankiaraba, 18);
  EXPECT_EQ(UIManagerMenu::hangiaraba, 2) << "the jump leaves the shown-car number to its caller";
  EXPECT_EQ(menudatabase::Instance->hangiaraba, 17);
  c->sagClicked();
  EXPECT_EQ(c->suankiaraba, 18);
  // Counting all the cars checks that the jump also hid car 2, since two active cars would stand
  // inside each other.
  int shown = 0;
  for (GameObject* o : c->arabalar) shown += o->active_self() ? 1 : 0;
  EXPECT_EQ(shown, 1);
}

TEST_F(MenuScene, FrontWheelsFollowTheTiltAndEaseBack) {
  load();
  clicksolsag* c = clicksolsag::Instance;
  ASSERT_EQ(c->ontakimlar.size(), 2u);
  // Euler angles come back in 0 to 360, so a left turn of 40 reads as 320 and is brought back to
  // -40.
  auto yaw = [&] {
    float y = c->ontakimlar[0]->transform().local_euler_angles().y;
    return y > 180 ? y - 360 : y;
  };
  Input::inject_tilt({1, -1, 0});
  // The wheels ease towards the tilt rather than jump, so the test gives them 60 frames to arrive.
  // Full tilt either way ends at 40 degrees.
  run_frames(*engine_, 60);
  EXPECT_NEAR(yaw(), 40.0f, 0.5f);
  Input::inject_tilt({-1, -1, 0});
  run_frames(*engine_, 60);
  EXPECT_NEAR(yaw(), -40.0f, 0.5f);
  Input::inject_tilt({0, -1, 0});
  run_frames(*engine_, 60);
  EXPECT_NEAR(yaw(), 0.0f, 0.5f);
  // The injected tilt is global input state and would otherwise steer the wheels in later tests.
  Input::clear_tilt();
  // A car change clears the list; the next late step finds the new car's wheels.
  c->sagClicked();
  EXPECT_TRUE(c->ontakimlar.empty());
  run_frames(*engine_, 1);
  ASSERT_EQ(c->ontakimlar.size(), 2u);
  // Two wheels alone could still be the old car's, so the parent is checked as well.
  EXPECT_TRUE(c->ontakimlar[0]->transform().is_child_of(c->arabalar[UIManagerMenu::car_slot(2)]->transform()));
}

TEST_F(MenuScene, HeadlightFlagFollowsTheCameraPivotsYaw) {
  UIManagerMenu& m = load();
  ASSERT_NE(m.kameratakip, nullptr);
  struct Case {
    float yaw;
    bool front;
  };
  // The front counts as seen within 70 degrees either side of yaw 0. With angles from 0 to 360 the
  // other edge lies at 290, so the cases stand half a degree to each side of both edges: 289.5 is
  // 70.5 the other way and is off.
  for (Case c : {Case{0, true}, Case{69.5f, true}, Case{70.5f, false}, Case{180, false}, Case{289.5f, false},
                 Case{290.5f, true}, Case{359, true}}) {
    m.kameratakip->transform().set_local_euler_angles({0, c.yaw, 0});
    // Calling update directly keeps a whole frame, in which other components could turn the pivot,
    // from running between the yaw and the check.
    m.update();
    EXPECT_EQ(m.faryansinmi, c.front) << "yaw " << c.yaw;
  }
}

TEST_F(MenuScene, BuyingACarResetsItsPaintAndWritesEighteenCharacters) {
  profile::set(k::kacinciharitaacik, 3);
  // Car 2 costs 4,000, which leaves 1000 after the purchase.
  profile::set(k::money, 5000);
  UIManagerMenu& m = load();
  auto paint = UIManagerMenu::paint_material(2);
  // The paint is made red first, so that the reset to white can be seen.
  paint->set_color("_Color", Color(1, 0, 0, 1));
  m.arabadegistir(2);
  m.buybutton();
  // One character for each car in slot order: the starter car and car 2 are owned, the other
  // sixteen are not.
  EXPECT_EQ(profile::get(k::hangiarabalaracik), "110000000000000000");
  EXPECT_EQ(m.money, 1000);
  EXPECT_EQ(paint->get_color("_Color"), Color(1, 1, 1, 1));
  const Color specular = paint->get_color("_SpecColor");
  EXPECT_NEAR(specular.r, 0.2431f, 1e-3f);
  EXPECT_NEAR(specular.a, 0.5020f, 1e-3f);
  EXPECT_EQ(paint->get_color("_ReflectColor"), Color(0.7f, 0.7f, 0.7f, 1));
  // A second press on a car already owned takes nothing.
  m.buybutton();
  EXPECT_EQ(m.money, 1000);
}

TEST_F(MenuScene, PaintLastsAcrossMenuVisits) {
  profile::set(k::money, 1000);
  UIManagerMenu& m = load();
  m.kirmizirenk();
  const Color red = UIManagerMenu::paint_material(1)->get_color("_Color");
  ASSERT_NEAR(red.r, 240.0f / 255.0f, 1e-4f);
  // The second load replaces the scene, so the first reference must not be used from here on. The
  // paint survives because its material is not part of the scene.
  UIManagerMenu& again = load();
  EXPECT_EQ(UIManagerMenu::paint_material(1)->get_color("_Color"), red);
  // The colour stays opened as well as applied, so coming back to the menu does not lock red
  // again.
  EXPECT_EQ(again.aracrenkleriacikolanlar[static_cast<size_t>(profile::colour_slot(5))], 1);  // red
}

TEST_F(MenuScene, CityListHasAButtonForEveryCityOfTheTablesWithItsLock) {
  // The key is the highest open city: with 4, indices 0 to 3 have their lock hidden and city 5 is
  // the first locked one.
  profile::set(k::kacinciharitaacik, 4);
  UIManagerMenu& m = load();
  const size_t cities = level_tables().km.size();
  // With four cities or fewer no lock would be showing and the last loop would prove only half of
  // the rule.
  ASSERT_GT(cities, 4u);
  std::vector<int> args;
  for (Component* c : engine_->scenes().active().components())
    if (auto* b = dynamic_cast<Button*>(c); b && b->bound_operation() == "UIManagerMenu.citybuttons")
      args.push_back(b->bound_argument().value_or(-1));
  ASSERT_EQ(args.size(), cities);
  // The arguments are compared in the order the components were found, so this checks the order of
  // the buttons and rules out a missing or repeated city.
  for (size_t i = 0; i < cities; ++i) EXPECT_EQ(args[i], static_cast<int>(i) + 1);
  ASSERT_EQ(m.sehirkilitleri.size(), cities);
  for (size_t i = 0; i < cities; ++i) EXPECT_EQ(m.sehirkilitleri[i]->active_self(), i >= 4) << "city " << i + 1;
}

TEST_F(MenuScene, MissionPastTheEndOfTheTablesShowsTheLastCity) {
  const LevelTables& t = level_tables();
  // The key lies 7 past the table's end, so an unclamped lookup would read outside it.
  profile::set(k::kacinciharitaacik, static_cast<std::int32_t>(t.km.size()) + 7);
  load();
  UIManagerMenu& m = *UIManagerMenu::Instance;
  ASSERT_NE(m.gorevyol, nullptr);
  EXPECT_EQ(m.gorevyol->text(), std::to_string(t.km.back()) + " KM");
  EXPECT_EQ(m.gorevsure->text(), std::to_string(t.seconds.back()) + " SECONDS");
  // Only the table lookup is clamped; the mission number shown is still the player's own.
  EXPECT_EQ(m.gorevkonum->text(), std::to_string(t.km.size() + 7));
}

TEST(MenuCamera, StandingTargetKeepsItsGoalAndTheCameraSettlesBehindIt) {
  auto engine = make_headless_engine();
  Scene& s = engine->scenes().active();
  GameObject& target = s.create("target");
  target.transform().set_position({0, 0, 0});
  GameObject& cam = s.create("cam");
  auto& c = cam.add<menucamerac>();
  c.target = &target.transform();
  // The target is assigned before the scene goes live, so the camera has it from its first frame.
  s.go_live();
  run_frames(*engine, 1);
  EXPECT_FALSE(c.reset);
  // Creeping at 0.5 units per second: the tracked velocity and goal stay as seeded.
  const Vec3 seeded = c.currentVelocity;
  for (int i = 0; i < 30; ++i) {
    // 0.5 / 60 a frame moves the target only 0.25 units in these 30 frames. Such slow creeping
    // must not count as driving, or the camera would swing round a car that is practically
    // standing.
    target.transform().translate({0.5f / 60.0f, 0, 0});
    run_frames(*engine, 1);
  }
  EXPECT_EQ(c.currentVelocity, seeded);
  EXPECT_FLOAT_EQ(c.wantedRotationAngle, 0.0f);
  // The camera eases into place, so it gets 400 frames before its position is measured.
  run_frames(*engine, 400);
  const Vec3 p = cam.transform().position();
  const Vec3 t = target.transform().position();
  EXPECT_NEAR(p.y, t.y + c.height, 0.05f);
  // With a goal angle of 0 the target faces +z, so behind it means a smaller z by the full
  // distance.
  EXPECT_NEAR(t.z - p.z, c.distance, 0.05f);
  // Moving fast along +x turns the goal towards +x (90 degrees).
  for (int i = 0; i < 120; ++i) {
    // 10 units a second for 120 frames, two seconds at 60 a second: fast enough for the direction
    // of travel to take over the goal angle.
    target.transform().translate({10.0f / 60.0f, 0, 0});
    run_frames(*engine, 1);
  }
  EXPECT_NEAR(c.wantedRotationAngle, 90.0f, 1.0f);
}

TEST_F(MenuScene, AnIdleMenuFrameAllocatesNothing) {
  // With 2 the intro is skipped, so the frames measured are those of the menu itself.
  profile::set(k::starttobeginmi, 2);
  // The long warm-up lets first-frame work, such as buffers growing to size, finish before
  // counting starts.
  load(120);
  alloc_probe::count = 0;
  alloc_probe::counting = true;
  run_frames(*engine_, 120);
  // Counting stops before the check, so that anything gtest allocates is left out.
  alloc_probe::counting = false;
  EXPECT_EQ(alloc_probe::count.load(), 0);
}

}  // namespace
}  // namespace nl::game
