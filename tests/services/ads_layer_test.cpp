// The advert layer on its own: the test provider's events, the local provider's timings,
// and callbacks that change the adverts they come from.
#include <gtest/gtest.h>

#include "ads_env.h"

using namespace nl;
using nl::test::ads_engine;
using nl::test::frames;
using nl::test::seconds;

namespace {

// Drives banners, interstitials and the rewarded video through load, show and close on a headless
// engine, and checks what callbacks and queries report. Under the test provider a load waits until
// fire_test_event() names its outcome; the call returns whether the event was accepted, and the
// callback runs in a later frame. Under the local provider loads and countdowns settle with time,
// so those tests step by seconds. The last tests look at the overlay's objects and the game clock.
// The rewarded video is one shared instance, so its callbacks are cleared before the captured
// locals go away.
TEST(TestProvider, BannerEventsArriveInTheNextFrame) {
  auto e = ads_engine();
  ads::BannerView banner("b", ads::AdSize::banner(), ads::AdPosition::top);
  int loaded = 0, failed = 0;
  banner.on_ad_loaded = [&] { ++loaded; };
  banner.on_ad_failed_to_load = [&] { ++failed; };

  EXPECT_FALSE(ads::fire_test_event("banner-loaded"));  // nothing loading yet
  banner.load_ad({});
  frames(*e, 5);
  EXPECT_FALSE(banner.is_loaded());  // the test provider waits to be told
  ASSERT_TRUE(ads::fire_test_event("banner-loaded"));
  EXPECT_EQ(loaded, 0);  // delivered in the frame, not inside the call
  frames(*e, 1);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(banner.is_visible());
  EXPECT_TRUE(ads::banner_on_screen());
  banner.hide();
  EXPECT_FALSE(banner.is_visible());
  EXPECT_FALSE(ads::banner_on_screen());
  banner.show();
  EXPECT_TRUE(banner.is_visible());
  EXPECT_FALSE(ads::fire_test_event("banner-failed"));  // nothing loading any more
  EXPECT_EQ(failed, 0);
  banner.destroy();
  EXPECT_TRUE(banner.is_destroyed());
  EXPECT_FALSE(ads::banner_on_screen());
}

// A refusal is a false return. Unknown and empty names fail under the test provider, and a known
// name fails under the local one even though a banner load is pending.
TEST(TestProvider, UnknownEventsAndOtherProvidersAreRefused) {
  auto e = ads_engine();
  EXPECT_FALSE(ads::fire_test_event("banner-exploded"));
  EXPECT_FALSE(ads::fire_test_event(""));
  ads::configure(ads::ProviderKind::local);
  ads::BannerView banner("b", ads::AdSize::banner(), ads::AdPosition::top);
  banner.load_ad({});
  EXPECT_FALSE(ads::fire_test_event("banner-loaded"));
}

// Both banners are loading when the first event fires, and b, loaded last, takes it. That leaves a
// as the one pending load, so banner-failed is still accepted and settles a.
TEST(TestProvider, EventsGoToTheNewestLoad) {
  auto e = ads_engine();
  ads::BannerView a("a", ads::AdSize::banner(), ads::AdPosition::top);
  ads::BannerView b("b", ads::AdSize::banner(), ads::AdPosition::top);
  a.load_ad({});
  b.load_ad({});
  ASSERT_TRUE(ads::fire_test_event("banner-loaded"));
  frames(*e, 1);
  EXPECT_TRUE(b.is_loaded());
  EXPECT_FALSE(a.is_loaded());
  ASSERT_TRUE(ads::fire_test_event("banner-failed"));
  frames(*e, 1);
  EXPECT_FALSE(a.is_loaded());
}

// Follows showing() through one interstitial: a show before the load leaves it at none, a show
// after the load sets it to interstitial, and the delivered close event brings it back to none.
TEST(TestProvider, InterstitialShowsOnceAndCloses) {
  auto e = ads_engine();
  ads::InterstitialAd ad("i");
  int closed = 0;
  ad.on_ad_closed = [&] { ++closed; };
  ad.show();  // not loaded: nothing
  EXPECT_EQ(ads::showing(), ads::Showing::none);
  ad.load_ad({});
  ASSERT_TRUE(ads::fire_test_event("interstitial-loaded"));
  frames(*e, 1);
  ASSERT_TRUE(ad.is_loaded());
  ad.show();
  EXPECT_EQ(ads::showing(), ads::Showing::interstitial);
  EXPECT_FALSE(ad.is_loaded());  // spent
  // A reward belongs to the rewarded video, so it is refused while an interstitial is the advert
  // on screen.
  EXPECT_FALSE(ads::fire_test_event("reward"));
  ASSERT_TRUE(ads::fire_test_event("interstitial-closed"));
  frames(*e, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ads::showing(), ads::Showing::none);
  ad.show();  // a shown interstitial never shows again
  EXPECT_EQ(ads::showing(), ads::Showing::none);
  // Nothing is on screen by now, so there is no advert for the event to close.
  EXPECT_FALSE(ads::fire_test_event("interstitial-closed"));
}

// The video comes from instance() rather than a local object like the other adverts, so whatever
// is set on it outlives the test unless it is cleared.
TEST(TestProvider, RewardedVideoCycle) {
  auto e = ads_engine();
  auto& v = ads::RewardBasedVideoAd::instance();
  int loaded = 0, rewarded = 0, closed = 0;
  v.on_ad_loaded = [&] { ++loaded; };
  v.on_ad_rewarded = [&] { ++rewarded; };
  v.on_ad_closed = [&] { ++closed; };
  v.load_ad({}, "r");
  EXPECT_FALSE(ads::fire_test_event("reward"));  // not on screen
  ASSERT_TRUE(ads::fire_test_event("rewarded-loaded"));
  frames(*e, 1);
  EXPECT_EQ(loaded, 1);
  v.load_ad({}, "r");  // already loaded: kept, no new event
  frames(*e, 1);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(v.is_loaded());
  v.show();
  EXPECT_TRUE(v.is_showing());
  ASSERT_TRUE(ads::fire_test_event("reward"));
  EXPECT_FALSE(ads::fire_test_event("reward"));  // one reward per video
  // The reward and the close are both queued before the next frame, and that single frame delivers
  // both.
  ASSERT_TRUE(ads::fire_test_event("rewarded-closed"));
  frames(*e, 1);
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(v.is_loaded());
  // The lambdas hold references to this test's counters. Left on the shared instance, they would
  // dangle once the test returns.
  v.clear_callbacks();
}

// A headless run with adverts off (--no-ads): loads fail as they would in the window, and a
// script cannot then report an advert loaded, shown or paid.
TEST(TestProvider, DisabledAdvertsFailAndRefuseScriptedEvents) {
  // The test provider is still the one configured, but here the loads fail by themselves: no
  // failure event is fired for them.
  auto e = ads_engine({}, ads::ProviderKind::test, /*disabled=*/true);
  int banner_failed = 0;
  ads::BannerView banner("b", ads::AdSize::banner(), ads::AdPosition::top);
  banner.on_ad_failed_to_load = [&] { ++banner_failed; };
  banner.load_ad({});
  ads::InterstitialAd inter("i");
  inter.load_ad({});
  auto& v = ads::RewardBasedVideoAd::instance();
  bool v_loaded = false, v_failed = false;
  v.on_ad_loaded = [&] { v_loaded = true; };
  v.on_ad_failed_to_load = [&] { v_failed = true; };
  v.load_ad({}, "r");
  frames(*e, 1);
  EXPECT_EQ(banner_failed, 1);
  EXPECT_TRUE(v_failed);
  for (const char* event : {"banner-loaded", "interstitial-loaded", "rewarded-loaded", "reward"}) {
    SCOPED_TRACE(event);
    EXPECT_FALSE(ads::fire_test_event(event));
  }
  // One more frame gives a wrongly queued event the chance to arrive before the loaded flags are
  // read.
  frames(*e, 1);
  EXPECT_FALSE(banner.is_loaded());
  EXPECT_FALSE(inter.is_loaded());
  EXPECT_FALSE(v.is_loaded());
  EXPECT_FALSE(v_loaded);
  v.clear_callbacks();
}

// Two lifetimes are checked: a banner destroyed between the queueing of its event and the frame
// that would deliver it, and a banner destroyed by its own callback while that callback is
// running.
TEST(AdObjects, DestroyedAdvertsGetNoEventsAndCallbacksMayDestroyThemselves) {
  auto e = ads_engine();
  int calls = 0;
  {
    ads::BannerView gone("g", ads::AdSize::banner(), ads::AdPosition::top);
    gone.on_ad_loaded = [&] { ++calls; };
    gone.load_ad({});
    ASSERT_TRUE(ads::fire_test_event("banner-loaded"));
  }  // destroyed with its event still queued
  frames(*e, 1);
  EXPECT_EQ(calls, 0);

  auto self = std::make_unique<ads::BannerView>("s", ads::AdSize::banner(), ads::AdPosition::top);
  // The lambda holds self by reference, so reset() deletes the banner that owns the running
  // callback, and the delivering code must not touch that banner afterwards. The count goes up
  // first because the captures may be gone after the reset.
  self->on_ad_loaded = [&] {
    ++calls;
    self.reset();  // what a manager replacing its banner from a callback does
  };
  self->load_ad({});
  ASSERT_TRUE(ads::fire_test_event("banner-loaded"));
  frames(*e, 1);
  // The total is 1 because the first banner added nothing; only the second one's callback ran.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(self, nullptr);
}

// Two frames are 1/30 s, too short for a load to settle. After a further 1.5 s the initialise
// callback has run and both adverts are loaded.
TEST(LocalProvider, LoadsSettleAfterAShortDelay) {
  auto e = ads_engine({}, ads::ProviderKind::local);
  bool init = false;
  ads::initialise("app", [&] { init = true; });
  ads::BannerView banner("b", ads::AdSize::banner(), ads::AdPosition::top);
  ads::InterstitialAd inter("i");
  banner.load_ad({});
  inter.load_ad({});
  frames(*e, 2);
  EXPECT_FALSE(banner.is_loaded());
  seconds(*e, 1.5f);
  EXPECT_TRUE(init);
  EXPECT_TRUE(banner.is_loaded());
  EXPECT_TRUE(inter.is_loaded());
}

// The count must be exactly 1 after two seconds: a disabled load reports its failure once, and the
// layer does not keep retrying it.
TEST(LocalProvider, DisabledAdvertsFailQuietly) {
  auto e = ads_engine({}, ads::ProviderKind::local, /*disabled=*/true);
  EXPECT_TRUE(ads::ads_disabled());
  int failed = 0;
  ads::BannerView banner("b", ads::AdSize::banner(), ads::AdPosition::top);
  banner.on_ad_failed_to_load = [&] { ++failed; };
  banner.load_ad({});
  auto& v = ads::RewardBasedVideoAd::instance();
  bool v_failed = false;
  v.on_ad_failed_to_load = [&] { v_failed = true; };
  v.load_ad({}, "r");
  seconds(*e, 2);
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(v_failed);
  EXPECT_FALSE(banner.is_loaded());
  EXPECT_FALSE(v.is_loaded());
  v.clear_callbacks();
}

// At the first check the advert has been up for 1.5 s, so about half a second is left and closing
// is refused. Another 0.7 s makes 2.2 s, and the same call succeeds.
TEST(LocalProvider, InterstitialCloseButtonAppearsAfterTwoSeconds) {
  auto e = ads_engine({}, ads::ProviderKind::local);
  ads::InterstitialAd inter("i");
  int closed = 0;
  inter.on_ad_closed = [&] { ++closed; };
  inter.load_ad({});
  // This covers the load delay. Without it show() would find nothing loaded and do nothing.
  seconds(*e, 1.5f);
  inter.show();
  ASSERT_EQ(ads::showing(), ads::Showing::interstitial);
  seconds(*e, 1.5f);
  EXPECT_GT(ads::interstitial_close_in(), 0.f);
  EXPECT_FALSE(ads::close_full_screen_advert());
  seconds(*e, 0.7f);
  // The remaining time stops at zero instead of going negative once the wait is over.
  EXPECT_FLOAT_EQ(ads::interstitial_close_in(), 0.f);
  EXPECT_TRUE(ads::close_full_screen_advert());
  frames(*e, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ads::showing(), ads::Showing::none);
}

// Closing is accepted in both cases and raises on_ad_closed once. Only the reward differs: none
// after 2 s, one after 5.5 s.
TEST(LocalProvider, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  struct Case {
    float watch_s;
    int rewards;
  };
  for (const Case c : {Case{2.0f, 0}, Case{5.5f, 1}}) {
    auto e = ads_engine({}, ads::ProviderKind::local);
    auto& v = ads::RewardBasedVideoAd::instance();
    int rewarded = 0, closed = 0;
    v.on_ad_rewarded = [&] { ++rewarded; };
    v.on_ad_closed = [&] { ++closed; };
    v.load_ad({}, "r");
    seconds(*e, 2);
    ASSERT_TRUE(v.is_loaded());
    v.show();
    // Adverts count real time: a paused game does not hold the countdown.
    e->time().time_scale = 0;
    seconds(*e, c.watch_s);
    EXPECT_TRUE(ads::close_full_screen_advert());
    frames(*e, 1);
    EXPECT_EQ(rewarded, c.rewards) << "watched " << c.watch_s << " s";
    EXPECT_EQ(closed, 1);
    v.clear_callbacks();
  }
}

}  // namespace

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"

namespace {

// Searches the persistent scene by exact name and returns a borrowed pointer, or null when there
// is no such object. An object that exists but is hidden is still found, so callers test
// active_in_hierarchy() separately.
GameObject* overlay_part(const char* name) {
  for (const auto& o : nl::Engine::current().scenes().persistent().objects())
    if (o->name() == name) return o.get();
  return nullptr;
}

// Checks the overlay through its scene objects instead of the advert queries. The full-screen and
// close objects are looked up once, and the close button is used again for the rewarded video, so
// the overlay has to keep its objects between adverts.
TEST(LocalOverlay, DrawsBannerAndCardsAndClosesByItsButton) {
  auto e = ads_engine({}, ads::ProviderKind::local);
  frames(*e, 2);
  EXPECT_EQ(overlay_part("AdOverlay"), nullptr);  // nothing built before an advert shows

  ads::BannerView banner("b", ads::AdSize::banner(), ads::AdPosition::top);
  banner.load_ad({});
  nl::test::seconds(*e, 1);
  ASSERT_NE(overlay_part("adbanner"), nullptr);
  EXPECT_TRUE(overlay_part("adbanner")->active_in_hierarchy());
  banner.hide();
  // The overlay follows the banner's state in a frame, so one is run before the object is looked
  // at.
  frames(*e, 1);
  EXPECT_FALSE(overlay_part("adbanner")->active_in_hierarchy());
  banner.show();

  ads::InterstitialAd inter("i");
  int closed = 0;
  inter.on_ad_closed = [&] { ++closed; };
  inter.load_ad({});
  nl::test::seconds(*e, 1.2f);
  inter.show();
  frames(*e, 1);
  GameObject* full = overlay_part("adfullscreen");
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(full->active_in_hierarchy());
  EXPECT_FALSE(overlay_part("adbanner")->active_in_hierarchy());  // covered by the card
  GameObject* close = overlay_part("adclose");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->active_in_hierarchy());  // not before 2 s
  // With the frame already run this passes the 2 s wait, so the close button must now be active.
  nl::test::seconds(*e, 2.1f);
  ASSERT_TRUE(close->active_in_hierarchy());
  // The click goes through the button component, not close_full_screen_advert(), so it also proves
  // that the button is wired to the close. Two frames are allowed for the close to be delivered
  // and for the banner to come back.
  ASSERT_TRUE(close->get<Button>()->click());
  frames(*e, 2);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(full->active_in_hierarchy());
  EXPECT_TRUE(overlay_part("adbanner")->active_in_hierarchy());

  // The rewarded video: closing at once through the button forfeits.
  auto& v = ads::RewardBasedVideoAd::instance();
  int rewarded = 0;
  v.on_ad_rewarded = [&] { ++rewarded; };
  v.load_ad({}, "r");
  nl::test::seconds(*e, 1.5f);
  v.show();
  frames(*e, 1);
  ASSERT_TRUE(close->active_in_hierarchy());  // always closable; closing early pays nothing
  ASSERT_TRUE(close->get<Button>()->click());
  frames(*e, 2);
  EXPECT_EQ(rewarded, 0);
  v.clear_callbacks();
}

}  // namespace

#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace {

// Counts the game's own steps, and falls under gravity.
class Stepper : public nl::Component {
 public:
  // Read before and after an advert: equal values mean that the component was not stepped in
  // between.
  int updates = 0, fixed = 0, timer_calls = 0;
  void start() override {
    // A repeating timer is counted apart from the two update methods, because it could go on
    // running even when they are held.
    invoke_repeating([this] { ++timer_calls; }, 0.1f, 0.1f);
  }
  void update() override { ++updates; }
  void fixed_update() override { ++fixed; }
};

// Runs 1.5 s under the banner alone, then 3 s under an interstitial, comparing the clock, the body
// and the three counters. Closing the advert must then let all of it move on from the values where
// it stopped.
TEST(LocalProvider, AFullScreenAdvertHoldsTheGameStillAndTheBannerDoesNot) {
  auto e = ads_engine({}, ads::ProviderKind::local);
  GameObject& box = e->scenes().persistent().create("box");
  box.add<BoxCollider>();
  Rigidbody& body = box.add<Rigidbody>();
  Stepper& steps = box.add<Stepper>();
  ads::BannerView banner("b", ads::AdSize::banner(), ads::AdPosition::top);
  banner.load_ad({});
  ads::InterstitialAd inter("i");
  inter.load_ad({});
  seconds(*e, 1.5f);
  ASSERT_TRUE(ads::banner_on_screen());
  ASSERT_TRUE(inter.is_loaded());
  EXPECT_GT(steps.updates, 0) << "the banner holds nothing";
  EXPECT_GT(Time::time(), 1.0f);

  inter.show();
  frames(*e, 1);  // the frame that showed it had started already
  // The baseline is taken after that frame so that its step is already included. Taken before it,
  // the equality checks below could fail by one step.
  const float clock = Time::time();
  const Vec3 where = body.position();
  const int updates = steps.updates, fixed = steps.fixed, timers = steps.timer_calls;
  // Three seconds is also longer than the 2 s wait for the close button, so the Esc press below is
  // accepted.
  seconds(*e, 3);
  EXPECT_TRUE(Time::suspended());
  EXPECT_FLOAT_EQ(Time::time(), clock) << "no game time passes under the advert";
  EXPECT_EQ(body.position(), where) << "physics stands";
  EXPECT_EQ(steps.updates, updates);
  EXPECT_EQ(steps.fixed, fixed);
  EXPECT_EQ(steps.timer_calls, timers);
  EXPECT_GT(Time::unscaled_time(), clock + 2.5f) << "real time goes on (the close button's countdown)";

  // Esc closes it once its close button shows, as the cross does.
  Input::inject_key(Key::escape, true);
  frames(*e, 1);
  // The key is down for one frame and then released, which makes a single press.
  Input::inject_key(Key::escape, false);
  frames(*e, 2);
  EXPECT_EQ(ads::showing(), ads::Showing::none);
  EXPECT_FALSE(Time::suspended());
  seconds(*e, 0.5f);
  // The 0.06 s tolerance is a little over three frames at 60 a second, enough for the frames that
  // were run while closing.
  EXPECT_NEAR(Time::time(), clock + 0.5f, 0.06f) << "the game goes on from where it stood";
  EXPECT_GT(steps.updates, updates);
  EXPECT_LT(body.position().y, where.y);
}

TEST(TestProvider, ScriptedFullScreenAdvertsHoldNothing) {
  // The headless runs' scripted adverts are not drawn, and the game under them runs on.
  auto e = ads_engine();
  ads::InterstitialAd inter("i");
  inter.load_ad({});
  ASSERT_TRUE(ads::fire_test_event("interstitial-loaded"));
  frames(*e, 1);
  inter.show();
  const float clock = Time::time();
  // No close event is fired, so the advert stays up for the whole second in which the clock must
  // advance.
  seconds(*e, 1);
  EXPECT_FALSE(Time::suspended());
  EXPECT_GT(Time::time(), clock + 0.9f);
}

}  // namespace
