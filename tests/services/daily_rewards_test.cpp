// The wheel of fortune and the gift panel: the countdown's calendar, the prize table's
// bounds, and the whole flow in the real menu scene on a pinned wall clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ads_env.h"
#include "garage/UIManagerMenu.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/wall_clock.h"
#include "platform/i18n/localization.h"
#include "platform/share/links.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"
#include "services/AdmobAds.h"
#include "services/daily_rewards.h"

namespace nl::game {
namespace {

namespace k = profile::keys;

// --- The rules.

TEST(DailyRewardRules, ElapsedTimeIsCalendarArithmeticBetweenTheTwoMoments) {
  // Dates are month/day/year and times are on the 24-hour clock; elapsed is in seconds, and is
  // negative when the second moment is the earlier one.
  struct Case {
    const char *then_date, *then_time, *now_date, *now_time;
    std::int64_t elapsed;
  };
  // Rows can be checked by hand. From 03/31 23:00 to 04/02 01:00 is 1 + 24 + 1 = 26 hours. From
  // 03/15 to 05/15 is 16 days of March, 30 of April and 15 of May, 61 in all.
  const Case cases[] = {
      {"04/10/2026", "10:00:00", "04/10/2026", "12:30:15", 2 * 3600 + 30 * 60 + 15},  // same day
      {"04/10/2026", "23:00:00", "04/11/2026", "00:30:00", 5400},                     // next day
      {"03/31/2026", "23:00:00", "04/02/2026", "01:00:00", 26 * 3600},                // two days, a month end
      {"12/31/2026", "22:00:00", "01/01/2027", "01:00:00", 3 * 3600},                 // new year
      {"02/28/2028", "12:00:00", "03/01/2028", "12:00:00", 2 * 86400},                // a leap day between
      {"03/15/2026", "08:00:00", "05/15/2026", "08:00:00", 61LL * 86400},             // months later
      {"03/15/2025", "08:00:00", "03/15/2026", "08:00:00", 365LL * 86400},            // a year later
      {"04/10/2026", "10:00:00", "04/10/2026", "09:00:00", -3600},                    // clock set back
  };
  for (const Case& c : cases)
    EXPECT_EQ(seconds_between(c.then_date, c.then_time, c.now_date, c.now_time), c.elapsed)
        << c.then_date << " " << c.then_time << " -> " << c.now_date << " " << c.now_time;
}

// An elapsed time of one period brings the countdown to zero, so an unreadable stored start makes
// the spin available instead of locking it.
TEST(DailyRewardRules, AStoredMomentThatDoesNotReadCountsAsAWholePeriodAgo) {
  // These cover an empty value, month 13, February 30, letters, missing zero padding and a
  // two-digit year. The layout is strict, so a date a person could read is still rejected.
  for (const char* bad_date : {"", "13/01/2026", "02/30/2026", "ab/cd/efgh", "4/1/2026", "04/10/26"})
    EXPECT_EQ(seconds_between(bad_date, "10:00:00", "04/10/2026", "10:00:00"), DailyRewards::kPeriod) << bad_date;
  // Hour 24 and minute 60 are out of range, "10:00" has no seconds, and the last entry has a
  // letter O where a zero belongs.
  for (const char* bad_time : {"", "24:00:00", "10:60:00", "10:00", "1O:00:00"})
    EXPECT_EQ(seconds_between("04/10/2026", bad_time, "04/10/2026", "10:00:00"), DailyRewards::kPeriod) << bad_time;
}

// The countdown is 21600 minus the elapsed seconds, capped at 21600, so 5400 leaves 16200. At the
// other end the checks ask only for zero or less, not for a particular value.
TEST(DailyRewardRules, TheCountdownNeverExceedsThePeriod) {
  EXPECT_EQ(countdown_after(0), 21600);
  EXPECT_EQ(countdown_after(5400), 16200);
  EXPECT_EQ(countdown_after(21600), 0);
  EXPECT_LE(countdown_after(26 * 3600), 0);
  // This is 12,614,400,000 s, beyond 32 bits. Narrowed too early, it could come out as a positive
  // countdown.
  EXPECT_LE(countdown_after(400LL * 365 * 86400), 0);  // no wrap however far away
  EXPECT_EQ(countdown_after(-3600), 21600);
  EXPECT_EQ(countdown_after(-400LL * 365 * 86400), 21600);
}

TEST(DailyRewardRules, PrizeTableBoundsAreComparedInDoublePrecision) {
  struct Case {
    float angle;
    int segment;
  };
  // Segment 16 lies across the zero angle: it takes 349.2 and 359.99 as well as 0 and 11.5, so it
  // has two ranges to check.
  const Case cases[] = {
      {0.0f, 16},   {11.5f, 16},  {11.6f, 1},   // 11.6f is 11.6000004: above 11.6
      {34.1f, 1},                               // 34.1f is 34.0999985: still segment 1
      {34.2f, 2},   {56.6f, 2},   {79.0f, 3},   {100.0f, 4}, {124.0f, 5}, {146.0f, 6}, {169.0f, 7},
      {191.0f, 8},  {214.0f, 9},  {236.0f, 10}, {259.0f, 11}, {281.5f, 12}, {281.7f, 13}, {304.0f, 13},
      {326.5f, 14}, {349.0f, 15}, {349.2f, 16}, {359.99f, 16},
  };
  for (const Case& c : cases) EXPECT_EQ(wheel_segment(c.angle), c.segment) << c.angle;
  // Index 0 is a filler that lets the segment number be the index, and the loop starts at 1.
  // Segment 13 really does pay 0.
  const std::int32_t prizes[17] = {0,     35000, 2000, 3000, 10000, 5000, 500, 20000, 1000,
                                   50,    300,   20000, 1000, 0,     900,  10,  2500};
  for (int s = 1; s <= 16; ++s) EXPECT_EQ(wheel_prize(s), prizes[s]) << s;
}

// --- The menu scene on a pinned clock.

std::int64_t moment(const char* date, const char* time) {
  // The function returns a value, so it uses EXPECT: a fatal ASSERT works only in functions
  // returning void. A moment that does not read marks the test as failed and execution goes on.
  std::int64_t s = 0;
  EXPECT_TRUE(clock_moment(date, time, s)) << date << " " << time;
  return s;
}

// Gives the tests an engine with all scenes registered and the test advert provider. Profile
// values that a test depends on must be written before load(), because the menu works out its
// countdown from the stored start while it sets up.
class DailyRewardsScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The menu keeps static state, the owned cars among it, that would otherwise carry over from
    // an earlier test's engine.
    UIManagerMenu::reset_statics();
    engine_ = test::ads_engine([](SceneManager& s) { register_all_scenes(s); });
    profile::set(k::starttobeginmi, 2);  // straight to the main screen
    share::clear_opened_links();
  }
  void TearDown() override {
    // The pinned clock does not belong to the engine, so it has to be released separately or later
    // tests would run on it.
    wall_clock::unpin();
    engine_.reset();
    ads::reset();
  }
  // The clock is pinned before the scene loads because the menu reads the present moment during
  // its set-up. Running frames moves the pinned clock on, so 60 frames later it reads one second
  // more.
  UIManagerMenu& load(const char* date, const char* time) {
    wall_clock::pin(moment(date, time));
    EXPECT_TRUE(engine_->scenes().load_scene_now(2));
    EXPECT_NE(UIManagerMenu::Instance, nullptr);
    return *UIManagerMenu::Instance;
  }
  void frames(int n) { test::frames(*engine_, n); }
  // Runs frames until the wheel stops (at most a minute).
  void until_settled(UIManagerMenu& m) {
    // The limit of 3600 frames turns a wheel that never stops into a failed assertion instead of
    // an endless loop.
    for (int i = 0; i < 3600 && m.wheelfortunehazirmi; ++i) frames(1);
    ASSERT_FALSE(m.wheelfortunehazirmi);
  }
  // A menu visit whose spin is ready: the stored start is a day old.
  UIManagerMenu& load_ready() {
    profile::set(k::eskisistemsaati, "10:00:00");
    profile::set(k::eskisistemtarihi, "04/09/2026");
    UIManagerMenu& m = load("04/10/2026", "10:00:00");
    // One frame more than a second gets past the first tick, after which the spin button can be
    // used.
    frames(61);
    return m;
  }
  std::unique_ptr<Engine> engine_;
};

// With no start in the profile, the menu stores the present moment as the start, so nothing has
// elapsed and the full 21600 s remain.
TEST_F(DailyRewardsScene, AFirstVisitStoresTheStartAndCountsDownSixHours) {
  UIManagerMenu& m = load("07/04/2026", "18:45:30");
  EXPECT_EQ(profile::get(k::eskisistemsaati), "18:45:30");
  EXPECT_EQ(profile::get(k::eskisistemtarihi), "07/04/2026");
  EXPECT_EQ(m.gerisayimsaniye, 0);
  EXPECT_EQ(m.gerisayim, 21600);
  // 59 frames stop just short of the first tick and the next two cross it. From there 60 frames
  // make exactly one more tick.
  frames(59);
  EXPECT_EQ(m.gerisayim, 21600) << "the first tick comes one second after set-up";
  frames(2);
  EXPECT_EQ(m.gerisayim, 21599);
  EXPECT_EQ(m.gerisayimtext, "05:59:59");
  EXPECT_EQ(m.gerisayimtextcanvas->text(), "05:59:59");
  EXPECT_EQ(m.moregametext->text(), "05:59:59");
  frames(60);
  EXPECT_EQ(m.gerisayimtext, "05:59:58");
  // The three fields split the same count: 21598 = 5 × 3600 + 59 × 60 + 58.
  EXPECT_EQ(m.saat, 5);
  EXPECT_EQ(m.dakika, 59);
  EXPECT_EQ(m.saniye, 58);
}

// From 23:00 to 00:30 across the new year is 5400 s, which leaves 16200. The first tick makes it
// 16199, shown as 04:29:59.
TEST_F(DailyRewardsScene, TheNextDayCountsFromTheStoredMoment) {
  profile::set(k::eskisistemsaati, "23:00:00");
  profile::set(k::eskisistemtarihi, "12/31/2026");
  UIManagerMenu& m = load("01/01/2027", "00:30:00");
  EXPECT_EQ(m.gerisayimsaniye, 5400);
  EXPECT_EQ(m.gerisayim, 16200);
  EXPECT_EQ(profile::get(k::eskisistemsaati), "23:00:00") << "only a spin moves the start";
  frames(61);
  EXPECT_EQ(m.gerisayimtext, "04:29:59");
}

// Plain subtraction would give 21600 + 3600 = 25200, a wait of seven hours; the cap holds it at
// six.
TEST_F(DailyRewardsScene, AClockSetBackWaitsNoMoreThanSixHours) {
  profile::set(k::eskisistemsaati, "10:00:00");
  profile::set(k::eskisistemtarihi, "04/10/2026");
  UIManagerMenu& m = load("04/10/2026", "09:00:00");
  EXPECT_EQ(m.gerisayimsaniye, -3600);
  EXPECT_EQ(m.gerisayim, 21600);
  frames(61);
  EXPECT_EQ(m.gerisayimtext, "05:59:59");
}

TEST_F(DailyRewardsScene, ZeroShowsForOneTickThenTheSpinIsOffered) {
  // One second short of six hours ago.
  profile::set(k::eskisistemsaati, "04:00:01");
  profile::set(k::eskisistemtarihi, "04/10/2026");
  UIManagerMenu& m = load("04/10/2026", "10:00:00");
  // From 04:00:01 to 10:00:00 is 21599 s, so one second remains. The first tick takes it to zero
  // and shows the zeros, and the second puts up the offer.
  EXPECT_EQ(m.gerisayim, 1);
  frames(61);
  EXPECT_EQ(m.gerisayimtext, "00:00:00");
  frames(60);
  EXPECT_EQ(m.gerisayimtext, "SPIN!");
  EXPECT_EQ(m.moregametext->text(), "SPIN!");
  EXPECT_TRUE(m.gerisayimbutton->interactable());
}

// The refusal has to be complete: it gives a sound and a text animation, but counts no spin,
// writes nothing to the profile and does not bring up the wheel.
TEST_F(DailyRewardsScene, ASpinIsRefusedWhileTheCountdownRuns) {
  UIManagerMenu& m = load("04/10/2026", "10:00:00");
  frames(61);
  const int errors = m.error_sounds;
  m.zarbutton();
  EXPECT_EQ(m.error_sounds, errors + 1);
  EXPECT_EQ(m.zartextanim->state(), "zartextduzu");
  EXPECT_EQ(m.kacwheelfortune, 0);
  // Checks that the key is absent, because reading a value could not tell an unwritten count from
  // a stored zero.
  EXPECT_FALSE(profile::has(k::kacwheelfortune));
  EXPECT_FALSE(m.wheelfortunehazirmi);
  EXPECT_FALSE(m.wheelfortune->active_self());
}

// The count, the new start, the countdown and the muting all happen inside zarbutton(), while the
// prize is paid when the wheel stops. The checks are split the same way, before and after the
// loop.
TEST_F(DailyRewardsScene, ASpinTurnsTheWheelPaysTheSegmentUnderThePointerAndRestartsTheCountdown) {
  UIManagerMenu& m = load_ready();
  ASSERT_LE(m.gerisayim, 0);
  ASSERT_TRUE(m.gerisayimbutton->interactable());
  AudioSource* music = UIManagerMenu::music;
  ASSERT_NE(music, nullptr);
  const std::int32_t money = m.money;
  frames(30);  // the clock moves on: the new start is the moment of the spin
  m.zarbutton();
  EXPECT_EQ(m.kacwheelfortune, 1);
  EXPECT_EQ(profile::get(k::kacwheelfortune), 1);
  EXPECT_TRUE(m.wheelfortunehazirmi);
  EXPECT_TRUE(m.wheelfortune->active_self());
  EXPECT_TRUE(music->mute);
  EXPECT_EQ(m.gerisayim, 21600);
  EXPECT_FALSE(m.gerisayimbutton->interactable());
  // load_ready() ran 61 frames and the test 30 more, so the clock stands about 1.5 s past 10:00:00
  // and the stored second is 01.
  EXPECT_EQ(profile::get(k::eskisistemsaati), "10:00:01");
  EXPECT_EQ(profile::get(k::eskisistemtarihi), "04/10/2026");
  // With the route on nobody, a video shown along with the spin adds no reward to the prize.
  EXPECT_EQ(AdmobAds::Instance->kacincibolum, kRewardRouteNobody);

  // Fifteen seconds of frames at 60 a second, give or take one.
  int turning = 0;
  // If the wheel never stops, the loop ends at 2000 frames and the check against 900 fails.
  while (m.wheelfortunehazirmi && turning < 2000) {
    frames(1);
    ++turning;
  }
  EXPECT_NEAR(turning, 900, 2);
  // The segment is worked out again from the angle the wheel came to rest at, so the payment is
  // compared with what is under the pointer, wherever that turns out to be.
  const int segment = wheel_segment(m.wheelfortuneici->transform().local_euler_angles().z);
  EXPECT_EQ(m.kacinciwheelfortune, segment);
  EXPECT_EQ(m.money, money + wheel_prize(segment));
  EXPECT_EQ(profile::get(k::money), money + wheel_prize(segment));
  // The prize reads as every amount does, in the language's grouping.
  ASSERT_NE(m.prize_text, nullptr);
  // The text is checked only for a paying segment, since the wheel may stop on the one that pays
  // 0.
  if (wheel_prize(segment) > 0) {
    EXPECT_EQ(m.prize_text->text(), "+" + format_count(wheel_prize(segment)));
  }
  EXPECT_FALSE(m.wheelfortune->active_self());
  EXPECT_FALSE(music->mute);
  EXPECT_EQ(m.award_sounds, 1);
}

// A spin mutes the music itself, so at the end it must restore the earlier setting; simply
// unmuting would switch on music that had been turned off.
TEST_F(DailyRewardsScene, MusicSwitchedOffStaysOffAfterASpin) {
  UIManagerMenu& m = load_ready();
  UIManagerMenu::music->mute = true;
  m.zarbutton();
  until_settled(m);
  EXPECT_TRUE(UIManagerMenu::music->mute);
}

TEST_F(DailyRewardsScene, EverySpinStartsAtFullSpeed) {
  UIManagerMenu& m = load_ready();
  m.zarbutton();
  until_settled(m);
  // Six hours later, the menu still open.
  m.gerisayim = 0;
  m.zarbutton();
  frames(1);
  EXPECT_TRUE(m.wheelfortunehazirmi) << "the second spin must turn, not stop on its first frame";
  // A frame has already run, so this is a lower limit and not the exact starting speed.
  EXPECT_GT(m.wheelfortunehiz, 2.9f);
  until_settled(m);
  EXPECT_EQ(m.kacwheelfortune, 2);
}

TEST_F(DailyRewardsScene, TheTenthSpinOwnsCar18AndNoOtherDoes) {
  // The stored counts lead to spins 9, 10 and 11: one short, an exact hit and one past. Spin 11
  // shows that the car is granted on the tenth spin itself, not to any count of ten or more.
  for (int before : {8, 9, 10}) {
    UIManagerMenu::reset_statics();
    // The old engine is destroyed before the next is built; plain assignment would build the new
    // one while the old was still alive.
    engine_.reset();
    engine_ = test::ads_engine([](SceneManager& s) { register_all_scenes(s); });
    profile::set(k::starttobeginmi, 2);
    profile::set(k::kacwheelfortune, before);
    UIManagerMenu& m = load_ready();
    m.zarbutton();
    EXPECT_EQ(profile::get(k::kacwheelfortune), before + 1);
    const bool owned = before + 1 == 10;
    EXPECT_EQ(UIManagerMenu::hangiarabalaracik[17], owned ? 1 : 0) << "spin " << before + 1;
    EXPECT_EQ(profile::has(k::hangiarabalaracik), owned) << "spin " << before + 1;
    if (owned) {
      // The string has one digit for each of 18 cars, and index 17 is its last. The leading 1 is
      // the first car, which is owned as well.
      EXPECT_EQ(profile::get(k::hangiarabalaracik), "100000000000000001");
    }
  }
}

// The spin's own video sends a reward event while the route is on nobody, so nothing is paid. Once
// that video has closed the route is back on the menu, and a video opened by videoizle() pays
// 1000.
TEST_F(DailyRewardsScene, TheSpinsVideoPaysNobodyAndTheMenusLaterVideosPayAgain) {
  UIManagerMenu& m = load_ready();
  ASSERT_TRUE(ads::fire_test_event("rewarded-loaded"));
  frames(1);
  m.zarbutton();
  EXPECT_EQ(ads::showing(), ads::Showing::rewarded);
  ASSERT_TRUE(ads::fire_test_event("reward"));
  ASSERT_TRUE(ads::fire_test_event("rewarded-closed"));
  frames(3);
  EXPECT_EQ(AdmobAds::Instance->rewards_paid_menu, 0);
  EXPECT_EQ(AdmobAds::Instance->kacincibolum, kRewardRouteMenu);
  // The wheel is still turning after the video closes. Money is read only when it has stopped, or
  // the prize would be mixed into the 1000 checked below.
  until_settled(m);
  const std::int32_t money = m.money;

  ASSERT_TRUE(ads::fire_test_event("rewarded-loaded"));
  frames(1);
  m.videoizle();
  ASSERT_TRUE(ads::fire_test_event("reward"));
  ASSERT_TRUE(ads::fire_test_event("rewarded-closed"));
  frames(3);
  EXPECT_EQ(AdmobAds::Instance->rewards_paid_menu, 1);
  EXPECT_EQ(m.money, money + 1000);
}

// No rewarded video is loaded here, so the spin falls back to the interstitial. The route must
// wait for that advert to close, however many frames pass in the meantime.
TEST_F(DailyRewardsScene, WithoutAVideoTheSpinShowsTheInterstitialAndTheRouteComesBackAfterIt) {
  UIManagerMenu& m = load_ready();
  ASSERT_TRUE(ads::fire_test_event("interstitial-loaded"));
  frames(1);
  m.zarbutton();
  EXPECT_EQ(ads::showing(), ads::Showing::interstitial);
  frames(5);
  EXPECT_EQ(AdmobAds::Instance->kacincibolum, kRewardRouteNobody) << "still on screen";
  ASSERT_TRUE(ads::fire_test_event("interstitial-closed"));
  frames(2);
  EXPECT_EQ(AdmobAds::Instance->kacincibolum, kRewardRouteMenu);
}

TEST_F(DailyRewardsScene, EachSocialRewardPaysOncePerProfile) {
  UIManagerMenu& m = load("04/10/2026", "10:00:00");
  frames(3);
  // Both social buttons stay off until hediyebutton() opens the panel.
  EXPECT_FALSE(m.facebookbutton->interactable());
  EXPECT_FALSE(m.youtubebutton->interactable());
  m.hediyebutton();
  EXPECT_TRUE(m.facebookbutton->interactable());
  EXPECT_TRUE(m.youtubebutton->interactable());
  EXPECT_FALSE(m.hediyevideobutton->interactable()) << "no video is loaded";

  m.facebooklike();
  EXPECT_EQ(m.money, 5000);
  EXPECT_EQ(profile::get(k::facebookbutton), 1);
  EXPECT_FALSE(m.facebookbutton->interactable());
  ASSERT_FALSE(share::opened_links().empty());
  EXPECT_EQ(share::opened_links().back(), "https://www.facebook.com/nitrolane");
  // Called directly, past the disabled button, so the method itself has to refuse the second
  // payment.
  m.facebooklike();  // however it is reached again
  EXPECT_EQ(m.money, 5000);

  m.youtobebutton();
  EXPECT_EQ(m.money, 8000);
  EXPECT_EQ(share::opened_links().back(), "https://www.youtube.com/@nitrolane");
  m.hediyebuttontersi();

  // A later visit on the same profile: the panel leaves both off for good.
  UIManagerMenu::reset_statics();
  engine_.reset();
  HeadlessEngineOptions o;
  o.register_scenes = [](SceneManager& s) { register_all_scenes(s); };
  // Keeps the stored profile for the new engine. ads_engine() has no such option, so the engine is
  // built from options here and the advert module is added by hand.
  o.keep_prefs = true;
  engine_ = make_headless_engine(o);
  test::ensure_ads_module(*engine_);
  UIManagerMenu& again = load("04/10/2026", "11:00:00");
  frames(3);
  again.hediyebutton();
  EXPECT_FALSE(again.facebookbutton->interactable());
  EXPECT_FALSE(again.youtubebutton->interactable());
  // The statics were reset and the engine replaced, so the 8000 can only have come back from the
  // profile.
  EXPECT_EQ(again.money, 8000);
}

}  // namespace
}  // namespace nl::game
