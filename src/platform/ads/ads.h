// The advert SDK layer: banners, interstitials and the shared rewarded video, behind one
// small API shaped like the mobile advert SDKs, so the game's ads manager reads the same on
// every platform. Two providers stand behind it:
//
//   local  the desktop game's own house adverts, drawn full-screen by our UI: a banner strip
//          at the top, an interstitial card whose close button appears after 2 s, and a
//          rewarded video with a 5 s countdown (closing early forfeits the reward). While a
//          full-screen one is up the game stands still, as a phone pauses an app under an
//          advert: no game time passes, physics does not step (Time::suspended); the banner
//          holds nothing. Esc, Enter and the pad close a card once its close button shows.
//          Loads complete after a short delay; with adverts disabled (--no-ads) every load
//          fails quietly.
//   test   the default of headless runs: nothing happens until fire_test_event() says so;
//          with adverts disabled every load fails at once instead.
//
// Threading and timing: everything runs on the main thread. Events (the on_ad_* callbacks)
// are queued and delivered in the input phase of the next frame by the ads subsystem
// (make_subsystem()); without a live ads subsystem they are delivered at once. A callback may
// create, load, show or destroy adverts, including its own.
//
// Ownership: the game owns its BannerView and InterstitialAd objects; destroying one
// destroys the advert and drops its pending events. RewardBasedVideoAd is one shared object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace nl {
class Subsystem;
}

namespace nl::ads {

enum class ProviderKind { local, test };

// Every request the game makes is an empty one: no keywords, no targeting.
struct AdRequest {};

enum class AdPosition { top, bottom };
// Canvas-independent advert size in density-independent pixels; banner() is the standard 320x50.
struct AdSize {
  int width = 320;
  int height = 50;
  static constexpr AdSize banner() { return {320, 50}; }
};

// --- Set-up -----------------------------------------------------------------------------
// Chooses the provider and whether adverts are disabled. May be called at any time; adverts
// made earlier are dropped. The default is the test provider, adverts enabled.
void configure(ProviderKind kind, bool disabled = false);
ProviderKind provider_kind();
bool ads_disabled();
// Provider name for the command line: "local" or "test"; false for anything else.
bool parse_provider(std::string_view name, ProviderKind& out);

// Initialises the SDK with the application id; on_complete runs (as an event) when done.
void initialise(std::string_view app_id, std::function<void()> on_complete = {});
bool initialised();

// What the local provider's house adverts say: the game's name and a line under it.
void set_house_advert(std::string title, std::string tagline);
const std::string& house_title();
const std::string& house_tagline();

// Forgets every advert, callback and pending event and goes back to the default
// configuration (tests, and the app between runs).
void reset();

// The frame hook: delivers events, runs the local provider's timers and draws its adverts.
// The app adds one to every engine it builds.
std::unique_ptr<Subsystem> make_subsystem();

// --- Banner -----------------------------------------------------------------------------
class BannerView {
 public:
  // Creates the banner view; it shows itself once loaded until hidden.
  BannerView(std::string_view unit_id, AdSize size, AdPosition position);
  ~BannerView();  // destroys the advert
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  std::function<void()> on_ad_loaded;
  std::function<void()> on_ad_failed_to_load;

  void load_ad(const AdRequest& request);
  void show();
  void hide();
  void destroy();  // the view goes away at once; later calls do nothing

  bool is_loaded() const;
  bool is_visible() const;  // loaded, not hidden, not destroyed: on screen
  bool is_destroyed() const;
  std::uint32_t id() const { return id_; }

 private:
  std::uint32_t id_;
};

// --- Interstitial -----------------------------------------------------------------------
class InterstitialAd {
 public:
  explicit InterstitialAd(std::string_view unit_id);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  std::function<void()> on_ad_loaded;
  std::function<void()> on_ad_failed_to_load;
  std::function<void()> on_ad_closed;

  void load_ad(const AdRequest& request);
  bool is_loaded() const;
  // Shows it when loaded (else nothing). A shown interstitial is spent: is_loaded() turns
  // false and it never shows again.
  void show();
  bool is_showing() const;
  void destroy();
  std::uint32_t id() const { return id_; }

 private:
  std::uint32_t id_;
};

// --- Rewarded video (one shared object) --------------------------------------------------
class RewardBasedVideoAd {
 public:
  static RewardBasedVideoAd& instance();

  std::function<void()> on_ad_loaded;
  std::function<void()> on_ad_failed_to_load;
  std::function<void()> on_ad_rewarded;  // the player watched it to the end
  std::function<void()> on_ad_closed;

  // Loading while a video is loaded keeps it (no new event); while one is loading, the
  // load already under way counts.
  void load_ad(const AdRequest& request, std::string_view unit_id);
  bool is_loaded() const;
  void show();  // when loaded; else nothing
  bool is_showing() const;
  // Drops every callback (the ads manager going away).
  void clear_callbacks();

 private:
  RewardBasedVideoAd() = default;
};

// --- Test provider ----------------------------------------------------------------------
// Drives the test provider, with the scenario harness's event names:
//   banner-loaded | banner-failed            the newest banner whose load is under way
//   interstitial-loaded | interstitial-failed the newest interstitial being loaded
//   interstitial-closed                      the interstitial on screen
//   rewarded-loaded | rewarded-failed        the rewarded video being loaded
//   reward | rewarded-closed                 the rewarded video on screen
// The state changes at once; the callback is delivered like any event. Returns false (and
// changes nothing) when the name is unknown, the test provider is not the current one, or
// no advert is in a state to receive the event.
bool fire_test_event(std::string_view event);

// --- What is on screen (the local provider's overlay, tools, tests) ---------------------
enum class Showing { none, interstitial, rewarded };
Showing showing();
bool banner_on_screen();
// Rewarded video countdown left, seconds (0 when nothing counts down).
float rewarded_seconds_left();
// What the local advert's close button does: ends the full-screen advert on screen (a
// rewarded video closed before its countdown ends pays nothing). False when nothing is on
// screen, or the interstitial's close button has not appeared yet.
bool close_full_screen_advert();
// Seconds until the interstitial's close button appears (0 once it is there).
float interstitial_close_in();

}  // namespace nl::ads
