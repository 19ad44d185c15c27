// Pause, the ways out of a run with their advert calls and scene numbers, and the rival race.
#include <algorithm>

#include "platform/core/transform.h"
#include "platform/i18n/localization.h"
#include "platform/ui/button.h"
#include "platform/render/blur_effect.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"
#include "run_fixture.h"

namespace nl::game::testing {
namespace {

TEST_F(RunTest, PauseFreezesTheRunAndResumes) {
  velocitytest& v = city_run();
  clear_road();
  v.hizdugmesipress(true);
  frames(30);
  const float z = v.rb->position().z;
  const float left = v.kalanzaman;
  v.pausebutton();
  EXPECT_EQ(Time::time_scale(), 0.0f);
  EXPECT_EQ(v.audiosourceler[velocitytest::kAudioEngine]->volume, 0.0f);
  EXPECT_FALSE(v.canvaslar[velocitytest::kCanvasHud]->active_self());
  EXPECT_TRUE(v.canvaslar[velocitytest::kCanvasPause]->active_self());
  frames(60);
  EXPECT_FLOAT_EQ(v.rb->position().z, z);
  EXPECT_FLOAT_EQ(v.kalanzaman, left);
  EXPECT_TRUE(v.canvaslar[velocitytest::kCanvasPause]->active_self());

  v.pausecontiune();
  EXPECT_EQ(Time::time_scale(), 1.0f);
  EXPECT_FLOAT_EQ(v.audiosourceler[velocitytest::kAudioEngine]->volume, 0.5f);
  EXPECT_TRUE(v.canvaslar[velocitytest::kCanvasHud]->active_self());
  EXPECT_FALSE(v.canvaslar[velocitytest::kCanvasPause]->active_self());
  EXPECT_FALSE(AdmobAds::Instance->banner_visible());
  frames(30);
  EXPECT_GT(v.rb->position().z, z);
  EXPECT_LT(v.kalanzaman, left);
}

TEST_F(RunTest, PauseMenuButtonsAreBound) {
  velocitytest& v = city_run();
  v.pausebutton();
  frames(1);
  // The pause card's buttons call the run's operations by name.
  std::vector<std::string> bound;
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (auto* b = o.get<Button>()) bound.push_back(b->bound_operation());
    for (Transform* c : o.transform().children()) walk(c->game_object());
  };
  walk(*v.canvaslar[velocitytest::kCanvasPause]);
  EXPECT_NE(std::find(bound.begin(), bound.end(), "velocitytest.pausecontiune"), bound.end());
  EXPECT_NE(std::find(bound.begin(), bound.end(), "velocitytest.pauserestart"), bound.end());
  EXPECT_NE(std::find(bound.begin(), bound.end(), "velocitytest.pausemainmenu"), bound.end());
}

// Where each way out goes, what it writes, and whether it shows an interstitial.
TEST_F(RunTest, LeavingRoutes) {
  enum class Op { pausemainmenu, pauserestart, mainmenu, restartbutton, restartgame };
  struct Case {
    Op op;
    int mode;
    bool video_paid;
    int scene_after;      // scene number live after the load; 0 = stays in the run
    bool interstitial;
    int bolum_after;      // "hangibolumyuklenecek" after the call
  };
  // The city run was launched for city 7 into scene 4 (a stale value the restart button keeps).
  const Case cases[] = {
      {Op::pausemainmenu, 0, false, 1, false, 4},
      {Op::pausemainmenu, 3, false, 1, true, 4},
      {Op::pausemainmenu, 3, true, 1, false, 4},
      {Op::pauserestart, 0, false, 8, true, 5},
      {Op::pauserestart, 0, true, 8, false, 5},
      {Op::pauserestart, 3, false, 0, false, 4},
      {Op::mainmenu, 0, false, 1, true, 4},
      {Op::mainmenu, 0, true, 1, false, 4},
      {Op::mainmenu, 3, false, 1, false, 4},
      {Op::restartbutton, 0, false, 8, true, 4},
      {Op::restartbutton, 3, false, 8, false, 4},
      {Op::restartgame, 0, false, 8, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "op " << static_cast<int>(c.op) << " mode " << c.mode
                                    << (c.video_paid ? " after a video" : ""));
    TearDown();
    SetUp();
    profile::set(keys::multiplayeroyunmu, c.mode);
    profile::set(keys::kacinciaraba, 1);
    profile::set(keys::kacincisehir, 7);
    profile::set(keys::kacinciharitaoynanan, 7);
    profile::set(keys::hangibolumyuklenecek, 4);
    velocitytest& v = load(4);
    clear_road();
    ASSERT_TRUE(ads::fire_test_event("interstitial-loaded"));
    frames(1);
    if (c.video_paid) {
      v.videoreklambikere = false;
      v.videoizledimi = true;
    }
    AdmobAds::Instance->bolumayarla(0);
    if (c.op == Op::pausemainmenu || c.op == Op::pauserestart) v.pausebutton();
    switch (c.op) {
      case Op::pausemainmenu: v.pausemainmenu(); break;
      case Op::pauserestart: v.pauserestart(); break;
      case Op::mainmenu: v.mainmenu(); break;
      case Op::restartbutton: v.restartbutton(); break;
      case Op::restartgame: v.restartgame(); break;
    }
    EXPECT_EQ(ads::showing() == ads::Showing::interstitial, c.interstitial);
    EXPECT_EQ(profile::get(keys::hangibolumyuklenecek), c.bolum_after);
    const bool to_menu = c.scene_after == 1;
    if (to_menu) {
      EXPECT_EQ(AdmobAds::Instance->kacincibolum, 2);
    }
    if (c.op == Op::restartbutton) {
      EXPECT_EQ(Time::time_scale(), 1.0f);
    }
    ads::close_full_screen_advert();
    frames(1);
    EXPECT_EQ(engine->scenes().active_number(), c.scene_after ? c.scene_after : 4);
  }
}

TEST_F(RunTest, RivalRaceSetUp) {
  velocitytest& v = rival_run(3);
  EXPECT_EQ(v.multiplayeroyunmu, 3);
  EXPECT_EQ(v.multiplayerkacparalikoyun, 3);
  EXPECT_FLOAT_EQ(v.kalanzaman, 120.0f - 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(v.gidilecekmesafe, 5.0f);
  EXPECT_FALSE(v.videoiconartion->active_self());
  EXPECT_TRUE(v.multiplayerarabaui->active_self());
  if (v.finishraceobject) {
    EXPECT_FLOAT_EQ(v.finishraceobject->transform().position().z, 5000.0f);
  }

  // The clock runs on below zero and ends nothing; heavy hits are bumps.
  clear_road();
  v.kalanzaman = 0.01f;
  frames(5);
  EXPECT_LT(v.kalanzaman, 0.0f);
  EXPECT_FALSE(v.surebittimi);
  Collision c;
  c.other = traffic_car(0);
  c.impulse = {0, 0, 90000};
  v.on_collision_enter(c);
  EXPECT_FALSE(v.kazami);
  EXPECT_EQ(v.kornasirasi, 1);
  EXPECT_FALSE(v.active_camera()->game_object().get<BlurEffect>()->enabled());
}

TEST_F(RunTest, RivalPositionFeed) {
  // Outside a rival race the feed is ignored.
  velocitytest& city = city_run();
  city.multiplayerarabadeger(2500);
  EXPECT_EQ(city.multiplayerzkonum, 0);

  TearDown();
  SetUp();
  velocitytest& v = rival_run(1);
  clear_road();
  v.multiplayerarabadeger(2500);
  EXPECT_EQ(v.multiplayerzkonum, 2500);
  EXPECT_FLOAT_EQ(v.multiplayerarabaui->transform().local_position().x, 0.0f);
  EXPECT_FLOAT_EQ(v.multiplayerarabaui->transform().local_position().y, -18.5f);
  v.multiplayerarabadeger(5000);
  EXPECT_FLOAT_EQ(v.multiplayerarabaui->transform().local_position().x, 250.0f);

  // The rival leaves while the player is ahead: the last position stays.
  v.multiplayerarabadeger(2000);
  place(v, 3000);
  v.oyuncuayrildi();
  EXPECT_TRUE(v.multiplayercarpiui->active_self());
  EXPECT_EQ(v.multiplayerzkonum, 2000);
  // Behind or level: the rival counts as far ahead.
  place(v, 2000);
  v.oyuncuayrildi();
  EXPECT_EQ(v.multiplayerzkonum, 10000);
}

TEST_F(RunTest, RivalOutcomes) {
  enum class Feed { none, ahead_at_finish, left_while_ahead, left_while_behind };
  struct Case {
    Feed feed;
    bool wins;
  };
  const Case cases[] = {{Feed::none, true}, {Feed::ahead_at_finish, false}, {Feed::left_while_ahead, true},
                        {Feed::left_while_behind, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "feed " << static_cast<int>(c.feed));
    TearDown();
    SetUp();
    profile::set(keys::money, 500);  // the lobby took the stake already
    profile::set(keys::kacinciharitaacik, 4);
    velocitytest& v = rival_run(2);
    clear_road();
    if (c.feed == Feed::left_while_ahead) {
      v.multiplayerarabadeger(1000);
      place(v, 1500);
      v.oyuncuayrildi();
    }
    if (c.feed == Feed::left_while_behind) {
      v.multiplayerarabadeger(1000);
      place(v, 800);
      v.oyuncuayrildi();
    }
    if (c.feed == Feed::ahead_at_finish) v.multiplayerarabadeger(5200);
    place(v, 5000);
    frames(1);
    ASSERT_TRUE(v.finishmi);
    EXPECT_EQ(v.multiplayerkimkazandi, c.wins);
    EXPECT_TRUE(v.active_camera()->game_object().get<BlurEffect>()->enabled());
    EXPECT_TRUE(v.canvaslar[velocitytest::kCanvasResults]->active_self());
    EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultRival]), "");
    hold(v, 5000, 60 * 3 + 10);
    EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimRivalPlayer]), "multiplayeraracduzu");
    EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimRivalOpponent]), "multiplayeraracduzu");
    // 201 ticks at 0.01 s: the count is over a little after 5 s.
    hold(v, 5000, 60 * 3);
    EXPECT_FALSE(v.multisayimsuruyor);
    EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultRival]), Localization::text(c.wins ? "youwin" : "youlose"));
    EXPECT_EQ(text(v.multiaraba1text), c.wins ? "4,000" : "0");
    EXPECT_EQ(text(v.multiaraba2text), c.wins ? "0" : "4,000");
    EXPECT_EQ(profile::get(keys::money), c.wins ? 500 + 4000 : 500);
    EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultMainMenu]), "gameovermainmenuduzu");
    EXPECT_EQ(profile::get(keys::kacinciharitaacik), 4);  // a race opens no city
    // Leaving credits nothing more.
    v.mainmenu();
    EXPECT_EQ(profile::get(keys::money), c.wins ? 4500 : 500);
    frames(1);
  }
}

// The results' restart after a rival race runs the race again only for its stake, taken
// again from the balance the race left (its win paid in), as the lobby takes it; short of
// it, the restart is refused with the lobby's words and the results stay. Two presses pay
// once. A network rival went with the last race: the rematch is against a ghost (the run
// the race just recorded at that stake).
TEST_F(RunTest, RivalRestartTakesTheStakeAgain) {
  struct Case {
    const char* what;
    int money_before;  // the lobby took the first stake already
    int rival;         // "multiplayerrakip"
    bool rival_ahead;
    int money_after_race;
    bool restarts;
    int money_after_restart;
    int rival_after;
  };
  const Case cases[] = {
      {"a win pays, the rematch takes the stake from it", 1500, 0, false, 5500, true, 3500, 0},
      {"a loss leaves too little: refused", 1500, 0, true, 1500, false, 1500, 0},
      {"exactly the stake", 2000, 0, true, 2000, true, 0, 0},
      {"the network rival has gone: the best run just recorded next", 2500, 1, false, 2500, true, 500, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    profile::set(keys::money, c.money_before);
    profile::set(keys::multiplayerrakip, c.rival);
    profile::set(keys::hangibolumyuklenecek, 5);
    velocitytest& v = rival_run(2);
    profile::set(keys::kacinciaraba, 7);        // the car raced (the lobby wrote it)
    profile::set(keys::kacinciharitaacik, 11);  // ten cities done: car 6's gate is reached
    clear_road();
    if (c.rival_ahead) v.multiplayerarabadeger(5200);
    place(v, 5000);
    frames(1);
    ASSERT_TRUE(v.finishmi);
    hold(v, 5000, 60 * 7);
    ASSERT_FALSE(v.multisayimsuruyor);
    ASSERT_EQ(profile::get(keys::money), c.money_after_race);
    const std::string outcome = text(v.gameovertexts[velocitytest::kResultRival]);

    v.restartbutton();
    v.restartbutton();
    EXPECT_EQ(profile::get(keys::money), c.money_after_restart);
    EXPECT_EQ(profile::get(keys::multiplayerrakip), c.rival_after);
    if (c.rival == 1) {
      // A pace car stands ready on the best car the player could own by now, not the car raced.
      EXPECT_EQ(profile::get(keys::multiplayerrakiparaba), 6);
    }
    EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultRival]),
              c.restarts ? outcome : Localization::text("not_enough_money"));
    frames(1);
    EXPECT_EQ(engine->scenes().active_number(), c.restarts ? 8 : 5);
    EXPECT_EQ(profile::get(keys::multiplayeroyunmu), 3);
  }
}

TEST_F(RunTest, RivalCountMovesThePotInStepsOfFifteen) {
  for (bool wins : {true, false}) {
    SCOPED_TRACE(wins ? "win" : "lose");
    TearDown();
    SetUp();
    velocitytest& v = rival_run(3);
    clear_road();
    v.multiplayerkimkazandi = wins;
    v.multisayimsuruyor = true;
    Text* mine = wins ? v.multiaraba1text : v.multiaraba2text;
    Text* theirs = wins ? v.multiaraba2text : v.multiaraba1text;
    int ticks = 0;
    int winner = 3000, loser = 3000;
    while (v.multisayimsuruyor && ticks < 1000) {
      v.sayimmultiplayer();
      ++ticks;
      if (v.multisayimsuruyor) {
        EXPECT_EQ(text(mine), format_count(winner));
        EXPECT_EQ(text(theirs), format_count(loser));
        winner += 15;
        loser -= 15;
      }
    }
    EXPECT_EQ(ticks, 201);
    EXPECT_EQ(text(mine), "6,000");
    EXPECT_EQ(text(theirs), "0");
  }
}

TEST_F(RunTest, RivalStakeZeroEndsAtOnce) {
  profile::set(keys::money, 70);
  velocitytest& v = rival_run(0);
  v.multisayimsuruyor = true;
  v.sayimmultiplayer();
  EXPECT_FALSE(v.multisayimsuruyor);
  EXPECT_EQ(text(v.multiaraba1text), "0");
  EXPECT_EQ(profile::get(keys::money), 70);
}

}  // namespace
}  // namespace nl::game::testing
