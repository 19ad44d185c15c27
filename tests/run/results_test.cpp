// The end of a city run: the three endings and their latches, the results rows, the
// count-up, the money rule with the rewarded videos, the unlock and the top speed.
#include <climits>

#include "build_settings.h"
#include "platform/i18n/localization.h"
#include "driving/run_steps.h"
#include "platform/ui/canvas.h"
#include "profile/money.h"
#include "run_fixture.h"
#include "world/trafikolusturma.h"

namespace nl::game::testing {
namespace {

TEST(RunNumbers, EarningsAndTheDistanceRow) {
  // 4 near misses, 1500 m and 12.3 s at high speed.
  EXPECT_EQ(run_steps::run_earnings(4, 1500.0f, 12.3f), 544);
  EXPECT_EQ(run_steps::run_earnings(0, 0.0f, 0.0f), 0);
  EXPECT_EQ(run_steps::run_earnings(0, 4.99f, 0.066f), 0);  // each part is cut by itself
  struct Km {
    float km;
    const char* text;
  };
  const Km cases[] = {{1.5f, "1.5"}, {0.0f, "0"}, {12.3456f, "12.3"}, {0.123456f, "0.12"}, {2.0f, "2"},
                      {123.456f, "123."}, {1234.5f, "1234"}};
  for (const Km& c : cases) {
    char out[8];
    run_steps::format_km(c.km, out);
    EXPECT_STREQ(out, c.text) << c.km;
  }
}

TEST(RunNumbers, MoneySaturatesInsteadOfWrapping) {
  EXPECT_EQ(profile::saturating_add(100, 544), 644);
  EXPECT_EQ(profile::saturating_add(INT32_MAX - 10, 544), INT32_MAX);
  EXPECT_EQ(profile::saturating_add(INT32_MAX, 4LL * 544), INT32_MAX);
  EXPECT_EQ(profile::saturating_add(-50, 20), -30);
}

TEST(RunNumbers, RunningScore) {
  // Banked combos, a point per 10 m, ten per second at high speed.
  EXPECT_EQ(run_steps::running_score_value(300, 1234.0f, 2.55f), 300 + 123 + 25);
  EXPECT_EQ(run_steps::running_score_value(0, 9.9f, 0.09f), 0);
}

TEST_F(RunTest, WorkedExampleOnTheResults) {
  profile::set(keys::money, 1000);
  velocitytest& v = city_run();
  clear_road();
  place(v, 1500);
  v.toplamcombosayisi = 4;
  v.highspeedtotal = 12.3f;
  time_up(v);
  hold(v, 1500, 2);
  ASSERT_TRUE(v.surebittimi);
  EXPECT_FALSE(v.canvaslar[velocitytest::kCanvasHud]->active_self());
  EXPECT_TRUE(v.canvaslar[velocitytest::kCanvasResults]->active_self());
  EXPECT_FALSE(v.canvaslar[velocitytest::kCanvasCrash]->active_self());  // the glass only cracks in a crash
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultBackdrop]), "gameoverbackgroundduzu");
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultCard]), "gameoverbackgroundduzu");
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimCrackedGlass]), "");

  // Rows come in one by one: nothing before 2.25 s, the score row then, each row 0.5 s later.
  hold(v, 1500, 60 * 2 + 10);
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultScore]), "");
  hold(v, 1500, 10);
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultScore]), "gameoverscoreduzu");
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultDistance]), "");
  hold(v, 1500, 30);
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultDistance]), "gameoverdistanceduzu");
  EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultKm]), "1.5");
  EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultDistanceMoney]), "100");
  hold(v, 1500, 30);
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultNearMiss]), "gameovernearmissduzu");
  EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultNearMisses]), "4");
  EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultNearMissMoney]), "60");
  hold(v, 1500, 30);
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultHighSpeed]), "gameoveroverspeedduzu");
  EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultHighSpeed]), "12.3");
  EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultHighSpeedMoney]), "184");
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultMoney]), "");
  hold(v, 1500, 30);
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultMoney]), "gameovermoneyduzu");
  EXPECT_FLOAT_EQ(v.totalmoney, 544.0f);
  EXPECT_TRUE(v.sayimsuruyor);
  EXPECT_TRUE(v.audiosourceler[velocitytest::kAudioCountUp]->is_playing());
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultOpposite]), "");  // the opposite-lane row never shows

  finish_results(v, 1500);
  EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultMoney]), "544");
  EXPECT_EQ(profile::get(keys::money), 1544);
  EXPECT_FALSE(v.audiosourceler[velocitytest::kAudioCountUp]->is_playing());
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultMainMenu]), "gameovermainmenuduzu");
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultRestart]), "gameoverrestartduzu");
  EXPECT_FALSE(v.nexticon->active_self());
  EXPECT_FALSE(v.ikikatbutton->active_self());
}

TEST_F(RunTest, CountUpTicks) {
  velocitytest& v = city_run();
  clear_road();
  v.surebittimi = true;  // a finished count behaves as after a time-up
  const float amounts[] = {0, 1, 7, 544, 1000, 99999, 1234567};
  for (float amount : amounts) {
    v.totalmoney = amount;
    v.gameoversayi = 0;
    v.kazanceklendi = true;  // the money is not what this test is about
    v.sayimsuruyor = true;
    int ticks = 0;
    while (v.sayimsuruyor && ticks < 1000) {
      v.sayim();
      ++ticks;
      if (v.sayimsuruyor && ticks == 99) {
        // 99 % of the money on the 99th tick.
        EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultMoney]),
                  format_count(static_cast<long long>(v.gameoversayi)))
            << amount;
        EXPECT_NEAR(v.gameoversayi, amount * 0.99f, amount * 1e-4f + 1e-3f) << amount;
      }
    }
    EXPECT_EQ(ticks, amount == 0 ? 1 : 100) << amount;
    EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultMoney]), format_count(static_cast<long long>(amount)))
        << amount;
    // A tick after the end changes nothing.
    v.gameovertexts[velocitytest::kResultMoney]->set_text("x");
    v.sayim();
    EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultMoney]), "x");
  }
}

TEST_F(RunTest, CountUpRunsOnItsTimer) {
  velocitytest& v = city_run();
  clear_road();
  place(v, 3000);
  time_up(v);
  // 4.25 s of rows, then 100 ticks at 0.01 s: about one more second.
  hold(v, 3000, 255 + 2);
  ASSERT_TRUE(v.sayimsuruyor);
  EXPECT_FLOAT_EQ(v.totalmoney, 600.0f);
  hold(v, 3000, 30);
  EXPECT_TRUE(v.sayimsuruyor);
  EXPECT_GT(v.gameoversayi, 0.0f);
  EXPECT_LT(v.gameoversayi, 600.0f);
  hold(v, 3000, 40);
  EXPECT_FALSE(v.sayimsuruyor);
  EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultMoney]), "600");
  EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultScore]), format_count(v.totalscore));
}

// The three ways the earnings reach the money, and the videos.
TEST_F(RunTest, MoneyRule) {
  enum class Path { no_offer_then_leave, offer_then_menu, offer_then_restart, watch_x4, closed_early, ten_second_video };
  struct Case {
    Path path;
    int money_after;  // start 1000, earnings 600 (3000 m)
    const char* name;
  };
  const Case cases[] = {
      {Path::no_offer_then_leave, 1600, "credited at the last tick, leaving adds nothing"},
      {Path::offer_then_menu, 1600, "pending, credited once by the main menu button"},
      {Path::offer_then_restart, 1600, "pending, credited once by the restart button"},
      {Path::watch_x4, 1000 + 4 * 600, "four times by the video, leaving adds nothing"},
      {Path::closed_early, 1600, "a video closed early leaves the offer, leaving credits once"},
      {Path::ten_second_video, 1600, "after a 10 s video: no offer, credited at the last tick"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    profile::set(keys::money, 1000);
    velocitytest* run = &city_run();
    clear_road();
    if (c.path != Path::no_offer_then_leave) rewarded_ready();
    // The +10 s icon shows when a video is ready as the run starts.
    if (c.path == Path::ten_second_video) {
      run = &load(3);
      clear_road();
    }
    velocitytest& v = *run;
    if (c.path == Path::ten_second_video) {
      EXPECT_TRUE(v.videoiconartion->active_self());
      const float before = v.kalanzaman;
      v.videoiconartionbutton();
      EXPECT_FALSE(v.videoiconartion->active_self());
      EXPECT_FALSE(v.hangivideobutton);
      watch_video();
      EXPECT_NEAR(v.kalanzaman, before + 10.0f, 0.1f);
      EXPECT_TRUE(v.videoizledimi);
      EXPECT_FALSE(v.videoreklambikere);
      rewarded_ready();  // a new video is there by the end; it is still not offered
    }
    place(v, 3000);
    time_up(v);
    finish_results(v, 3000);

    const bool offered = c.path != Path::no_offer_then_leave && c.path != Path::ten_second_video;
    EXPECT_EQ(v.ikikatbutton->active_self(), offered);
    EXPECT_EQ(profile::get(keys::money), offered ? 1000 : 1600);

    if (c.path == Path::watch_x4) {
      v.ikikatkazan();
      EXPECT_TRUE(v.hangivideobutton);
      watch_video();
      EXPECT_EQ(text(v.gameovertexts[velocitytest::kResultMoney]), "2,400");
      EXPECT_FALSE(v.ikikatbutton->active_self());
      EXPECT_EQ(profile::get(keys::kacvideo), 1);
      // A second payout for the same run pays nothing more.
      v.videoizlendiadmobad();
    }
    if (c.path == Path::closed_early) {
      v.ikikatkazan();
      ASSERT_TRUE(ads::fire_test_event("rewarded-closed"));
      frames(1);
      EXPECT_TRUE(v.ikikatbutton->active_self());
      EXPECT_EQ(profile::get(keys::money), 1000);
    }
    if (c.path == Path::offer_then_restart) v.restartbutton();
    else v.mainmenu();
    EXPECT_EQ(profile::get(keys::money), c.money_after);
    // Pressing twice before the scene goes credits nothing more.
    if (c.path == Path::offer_then_restart) v.restartbutton();
    else v.mainmenu();
    EXPECT_EQ(profile::get(keys::money), c.money_after);
    frames(2);
  }
}

TEST_F(RunTest, FinishUnlocksOnlyFromTheHighestCity) {
  struct Case {
    int played;  // 0: key absent
    int open;    // 0: key absent
    int open_after;  // 0: still absent
  };
  const Case cases[] = {{3, 3, 4}, {2, 3, 3}, {1, 0, 0}, {0, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "played " << c.played << " open " << c.open);
    TearDown();
    SetUp();
    velocitytest& v = city_run(c.played, 3, [&] {
      if (c.played) profile::set(keys::kacinciharitaoynanan, c.played);
      else Prefs::delete_key(keys::kacinciharitaoynanan.name);
      if (c.open) profile::set(keys::kacinciharitaacik, c.open);
    });
    clear_road();
    place(v, v.gidilecekmesafe * 1000.0f + 1.0f);
    frames(1);
    ASSERT_TRUE(v.finishmi);
    EXPECT_TRUE(v.frendugmesi);
    EXPECT_EQ(v.finishsayi, 1);
    if (c.open_after) {
      EXPECT_EQ(profile::get(keys::kacinciharitaacik), c.open_after);
    }
    else EXPECT_FALSE(profile::has(keys::kacinciharitaacik));
    // The latch: staying past the line does it once.
    hold(v, v.gidilecekmesafe * 1000.0f + 1.0f, 3);
    if (c.open_after) {
      EXPECT_EQ(profile::get(keys::kacinciharitaacik), c.open_after);
    }
  }
}

TEST_F(RunTest, CrashAndTimeUpUnlockNothing) {
  for (int crash = 0; crash < 2; ++crash) {
    TearDown();
    SetUp();
    velocitytest& v = city_run(2, 3, [] { profile::set(keys::kacinciharitaacik, 2); });
    clear_road();
    if (crash) heavy_hit(v, traffic_car(4));
    else time_up(v);
    hold(v, 100, 2);
    place(v, v.gidilecekmesafe * 1000.0f + 1.0f);
    frames(2);
    EXPECT_FALSE(v.finishmi);
    EXPECT_EQ(profile::get(keys::kacinciharitaacik), 2);
  }
}

TEST_F(RunTest, FinishResults) {
  // After a finish with no offer only the restart button comes in, and the flag stays on it.
  velocitytest& v = city_run();
  clear_road();
  const float line = v.gidilecekmesafe * 1000.0f;
  place(v, line + 1);
  frames(1);
  ASSERT_TRUE(v.finishmi);
  finish_results(v, line + 1);
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultMainMenu]), "");
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimResultRestart]), "gameoverrestartduzu");
  EXPECT_TRUE(v.nexticon->active_self());

  // With an offer the main menu button comes in too.
  TearDown();
  SetUp();
  velocitytest& w = city_run();
  clear_road();
  rewarded_ready();
  place(w, line + 1);
  frames(1);
  finish_results(w, line + 1);
  EXPECT_TRUE(w.ikikatbutton->active_self());
  EXPECT_EQ(state(w.animasyonlar[velocitytest::kAnimResultMainMenu]), "gameovermainmenuduzu");
  EXPECT_EQ(state(w.animasyonlar[velocitytest::kAnimResultRestart]), "gameoverrestartduzu");
}

// Only the first ending counts; what comes after it is a bump.
TEST_F(RunTest, EndingsCannotFollowOneAnother) {
  enum class End { crash, time_up, finish };
  const End all[] = {End::crash, End::time_up, End::finish};
  for (End first : all) {
    for (End second : all) {
      // A crash can follow nothing, not even a crash; time and the finish only come once.
      if (first == second && first != End::crash) continue;
      SCOPED_TRACE(::testing::Message() << "first " << static_cast<int>(first) << " then " << static_cast<int>(second));
      TearDown();
      SetUp();
      velocitytest& v = city_run();
      clear_road();
      const float line = v.gidilecekmesafe * 1000.0f;
      auto cause = [&](End e) {
        if (e == End::crash) heavy_hit(v, traffic_car(2));
        if (e == End::time_up) v.kalanzaman = -1;
        if (e == End::finish) place(v, line + 5);
      };
      place(v, 100);
      cause(first);
      frames(2);
      const bool crashed = v.kazami, timed = v.surebittimi, finished = v.finishmi;
      EXPECT_EQ(crashed, first == End::crash);
      EXPECT_EQ(timed, first == End::time_up);
      EXPECT_EQ(finished, first == End::finish);
      const int horn = v.kornasirasi;
      cause(second);
      frames(2);
      EXPECT_EQ(v.kazami, crashed);
      EXPECT_EQ(v.surebittimi, timed);
      EXPECT_EQ(v.finishmi, finished);
      if (second == End::crash) {
        EXPECT_EQ(v.kornasirasi, (horn + 1) % 10);  // a bump's horn instead
      }
    }
  }
}

TEST_F(RunTest, CollisionRules) {
  velocitytest& v = city_run();
  clear_road();
  auto* traffic = dynamic_cast<trafikolusturma*>(v.trafikolusturmascript);
  ASSERT_NE(traffic, nullptr);
  GameObject* car7 = traffic_car(7);
  ASSERT_NE(car7, nullptr);

  // A light bump: the car is marked, a horn answers and the next horn is queued.
  heavy_hit(v, car7, 12000);
  EXPECT_EQ(traffic->kazaliarabalar[7], 1);
  EXPECT_FALSE(v.kazami);
  EXPECT_EQ(v.kornasirasi, 1);
  EXPECT_TRUE(v.audiosourceler[velocitytest::kAudioBumpedHorn]->is_playing());
  // Ten bumps go round the ten horns.
  for (int i = 0; i < 9; ++i) heavy_hit(v, car7, -25000);  // exactly the limit is still light
  EXPECT_EQ(v.kornasirasi, 0);
  EXPECT_FALSE(v.kazami);

  // The side wall sounds and shakes; other objects do nothing.
  GameObject& wall = engine->scenes().active().create("yanduvar");
  heavy_hit(v, &wall, 90000);
  EXPECT_FALSE(v.kazami);
  EXPECT_EQ(v.kornasirasi, 0);

  // Heavy on x counts as much as on z; the crash blurs the view and cracks the glass.
  Collision c;
  c.other = traffic_car(11);
  c.impulse = {-25001, 0, 0};
  v.on_collision_enter(c);
  EXPECT_TRUE(v.kazami);
  EXPECT_EQ(traffic->kazaliarabalar[11], 1);
  frames(1);
  EXPECT_TRUE(v.canvaslar[velocitytest::kCanvasCrash]->active_self());
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimCrackedGlass]), "gameoverkirikcamduzu");
  // The glass draws over the HUD and under the results card and its buttons.
  const auto order = [&v](size_t i) { return v.canvaslar[i]->get<Canvas>()->sort_order; };
  EXPECT_GT(order(velocitytest::kCanvasCrash), order(velocitytest::kCanvasHud));
  EXPECT_LT(order(velocitytest::kCanvasCrash), order(velocitytest::kCanvasResults));
  EXPECT_LT(order(velocitytest::kCanvasResults), order(velocitytest::kCanvasPause));
  // The clock stands still after a crash.
  const float left = v.kalanzaman;
  frames(30);
  EXPECT_FLOAT_EQ(v.kalanzaman, left);
}

TEST_F(RunTest, TopSpeedSavedAndSubmittedOnlyWhenBeaten) {
  struct Case {
    int stored;     // 0: no record yet
    float reached;  // km/h this run
    bool signed_in;
    int saved;      // "topspeed" after the run
    bool submitted;
  };
  const Case cases[] = {
      {250, 240, true, 250, false},  // not beaten: nothing written, nothing sent
      {250, 250, true, 250, false},  // level is not beaten
      {250, 263.7f, true, 263, true},
      {250, 263.7f, false, 263, false},  // no account: saved, not sent
      {0, 180.2f, true, 180, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.stored << " -> " << c.reached << (c.signed_in ? " signed in" : ""));
    TearDown();
    SetUp();
    if (c.signed_in) games::sign_in();
    velocitytest& v = city_run(1, 3, [&] {
      if (c.stored) profile::set(keys::topspeed, c.stored);
    });
    clear_road();
    EXPECT_EQ(v.topspeed, c.stored);
    v.speed = c.reached;
    v.run_late_step();
    v.speed = 0;
    time_up(v);
    frames(2);
    ASSERT_TRUE(v.surebittimi);
    if (c.saved) {
      EXPECT_EQ(profile::get(keys::topspeed), c.saved);
    }
    const auto best = [] {
      games::sign_in();
      return games::my_best(build::leaderboard_id);
    }();
    EXPECT_EQ(best.has_value(), c.submitted);
    if (best) {
      EXPECT_EQ(best->score, c.saved);
    }
  }
}

TEST_F(RunTest, TenSecondIconGoesPastTwoHundredMetres) {
  velocitytest& v = city_run();
  clear_road();
  rewarded_ready();
  // Shown after set-up only when a video was ready then; reload with one ready.
  profile::set(keys::kacinciharitaoynanan, 1);
  velocitytest& w = load(3);
  clear_road();
  EXPECT_TRUE(w.videoiconartion->active_self());
  place(w, 199);
  frames(1);
  EXPECT_TRUE(w.videoiconartion->active_self());
  place(w, 201);
  frames(1);
  EXPECT_FALSE(w.videoiconartion->active_self());
  EXPECT_FALSE(w.videoiconbikere);
  (void)v;
}

}  // namespace
}  // namespace nl::game::testing

namespace nl::game::testing {
namespace {

// The real scene's bodies: driving flat out into a standing traffic car is a crash; rolling
// into one at the idle speed is a bump.
TEST_F(RunTest, RealCollisionsCrashOrBump) {
  struct Case {
    float speed;  // m/s into the standing car
    bool crash;
  };
  const Case cases[] = {{60.0f, true}, {9.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    TearDown();
    SetUp();
    velocitytest& v = city_run();
    clear_road();
    GameObject* other = traffic_car(3);
    ASSERT_NE(other, nullptr);
    other->set_active(true);
    auto* body = other->get<Rigidbody>();
    const Vec3 p = v.rb->position();
    body->set_position({p.x, body->position().y, p.z + 40.0f});
    body->set_velocity({0, 0, 0});
    int horn = v.kornasirasi;
    for (int i = 0; i < 420 && !v.kazami && v.kornasirasi == horn; ++i) {
      const Vec3 w = v.rb->velocity();
      v.rb->set_velocity({0, w.y, c.speed});
      v.speed = c.speed * 3.6f;  // so the idle roll does not take over
      v.hizdugmesi = c.speed > 10;
      frames(1);
    }
    EXPECT_EQ(v.kazami, c.crash);
    if (!c.crash) {
      EXPECT_EQ(v.kornasirasi, horn + 1);
    }
    EXPECT_EQ(dynamic_cast<trafikolusturma*>(v.trafikolusturmascript)->kazaliarabalar[3], 1);
  }
}

}  // namespace
}  // namespace nl::game::testing
