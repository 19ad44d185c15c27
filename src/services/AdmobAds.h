// AdmobAds: the game's one advert manager and the keeper of the level tables.
//
// The first manager to wake becomes Instance and is kept across scene loads; any later one
// (every scene that uses adverts carries one, so a scene started directly still has a
// manager) switches itself off and is destroyed at the end of the frame, leaving the live
// manager and its state untouched. Scenes reach it through Instance or the tag "admobads".
//
// It routes a finished rewarded video by kacincibolum to the receiver registered for that
// route (services/reward_receiver.h): 0 the driving scene's velocitytest, 2 the menu's
// UIManagerMenu, anything else nobody. SDK events arrive on the main thread in the input
// phase.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "platform/core/component.h"
#include "services/reward_receiver.h"

namespace nl {
class Scene;
class GameObject;
}  // namespace nl

namespace nl::game {

class AdmobAds : public Component {
 public:
  static AdmobAds* Instance;
  static AdmobAds* instance() { return Instance; }

  AdmobAds();
  ~AdmobAds() override;

  // Reward route: 0 driving scene, 2 menu, 3 nobody.
  int kacincibolum = 2;
  bool videohazirmi = false;
  bool banneryuklumu = false;

  std::unique_ptr<ads::BannerView> bannerView;
  std::unique_ptr<ads::InterstitialAd> interstitial;
  ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;
  ads::AdRequest request;
  ads::AdRequest requestInterstitial;
  ads::AdRequest requestRewarded;

  std::string bannerId;
  std::string interstitialId;
  std::string rewardedId;

  // Distance goal (km) and time limit (s) of city n at index n - 1.
  std::vector<std::int32_t> bolumkackm;
  std::vector<std::int32_t> bolumsure;

  // Start-up of the SDK and the three adverts; the boot scene calls it once.
  void ilkgiris();
  void banneryukle();
  void bannersil();
  void bannerac();
  void bannerkapat();
  void interstialyukle();
  void interstialgoster();
  void rewardedyukle();
  void rewardedgoster();
  bool rewardedhazirmi() const { return videohazirmi; }
  void bolumayarla(int sayi);
  // City number (1-based). A city past the end reads the last entry, below 1 the first.
  int bolumkmal(int kacincilevel) const;
  int bolumsureal(int kacincilevel) const;

  // SDK events.
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad();
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoRewarded();
  void HandleRewardBasedVideoClosed();

  // The receivers of the reward routes. A receiver registered for a route replaces the one
  // before it; removing a receiver that is not registered changes nothing. Routes outside
  // 0..3 are ignored.
  static void add_reward_receiver(int route, RewardReceiver& receiver);
  static void remove_reward_receiver(const RewardReceiver& receiver);
  static RewardReceiver* reward_receiver(int route);  // or nullptr

  // Our own read-outs for tools and scenarios.
  bool banner_alive() const;    // a current banner view exists and is not destroyed
  bool banner_visible() const;  // on screen
  bool interstitial_loaded() const;
  bool started_up() const { return ilkgiris_done_; }
  // Rewards handed to a live controller so far, per route (0 and 2).
  int rewards_paid_driving = 0;
  int rewards_paid_menu = 0;

  void awake() override;
  void start() override;
  void update() override;
  void on_destroy() override;

 private:
  bool ilkgiris_done_ = false;
  bool kept_ = false;  // this is the live manager
  // An interstitial replaced while on screen stays alive until the player closes it.
  std::unique_ptr<ads::InterstitialAd> retired_interstitial_;
};

// The manager's object as every scene carries it: named "AdmobAds", tagged "admobads",
// with the build's unit ids and the level tables from assets/content/levels.json.
GameObject& add_ads_manager(Scene& scene);

// The level tables as the content file gives them (read once per process). A missing or
// broken file logs an error and yields one safe city (5 km in 150 s).
struct LevelTables {
  std::vector<std::int32_t> km;
  std::vector<std::int32_t> seconds;
};
const LevelTables& level_tables();
// Parses a levels document; entries that are not positive whole numbers take the previous
// city's values (the first city's fallback is 5 km in 150 s). Never throws.
LevelTables parse_level_tables(const std::string& json_text, std::string* error = nullptr);

}  // namespace nl::game
