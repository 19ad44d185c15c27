/*
 * Keeps one ads manager alive across scenes and runs its banner, interstitial and rewarded video.
 * ilkgiris creates all three once; after that, scenes ask for loads and shows, and the ad
 * callbacks update the flags. When a video is rewarded, kacincibolum picks the route and the
 * receiver registered on that route is paid. The manager also answers what distance and time a
 * city has, from tables copied in when it is created.
 */
#include "services/AdmobAds.h"

#include <algorithm>
#include <array>

#include "build_settings.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"

namespace nl::game {

AdmobAds* AdmobAds::Instance = nullptr;
namespace {
// One receiver per route 0..3 (3 stays empty: nobody is paid for a wheel spin's video).
constexpr int kRoutes = 4;
// Plain pointers that own nothing. A receiver's destructor takes it out again, so an entry does
// not outlive its object.
std::array<RewardReceiver*, kRoutes> g_receivers{};

// Tells whether a receiver was really called, so that the counters count payments made. A reward
// with nobody live on its route is dropped, not kept for later.
bool pay(int route) {
  RewardReceiver* r = AdmobAds::reward_receiver(route);
  // Receivers are components; one switched off is not live and is not paid.
  const auto* c = dynamic_cast<const Component*>(r);
  // A receiver that is not a Component gives a null c and is paid without the active check.
  if (!r || (c && !c->game_object().active_in_hierarchy())) {
    log::debug("ads: nobody live on route {} to pay the reward", route);
    return false;
  }
  r->videoizlendiadmobad();
  return true;
}

// Cities count from 1, and those past the end use the last entry: in a table of 50, city 1 reads
// index 0 and city 60 reads index 49. An empty table gives 0.
int table_entry(const std::vector<std::int32_t>& table, int city) {
  if (table.empty()) return 0;
  // Compared before subtracting: a damaged progress value may hold the smallest int.
  if (city < 1) return table.front();
  const size_t i = std::min(static_cast<size_t>(city) - 1, table.size() - 1);
  return table[i];
}
}  // namespace

AdmobAds::AdmobAds()
    : bannerId(build::admob_banner_id),
      interstitialId(build::admob_interstitial_id),
      rewardedId(build::admob_rewarded_id) {}

AdmobAds::~AdmobAds() {
  if (Instance == this) Instance = nullptr;
  // The shared video object outlives every manager; it must not call into a dead one.
  if (rewardBasedVideo) rewardBasedVideo->clear_callbacks();
}

void AdmobAds::awake() {
  // The first manager to wake is kept across scene loads; one that a later scene brings along
  // removes itself below.
  if (Instance == nullptr) {
    Instance = this;
    kept_ = true;
    GameObject::dont_destroy_on_load(game_object());
    return;
  }
  if (Instance != this) {
    // Off at once, so no lookup by tag finds this one before it goes.
    game_object().set_active(false);
    GameObject::destroy(game_object());
  }
}

void AdmobAds::start() {
  // The boot scene starts the SDK; a scene started directly (a developer's --scene N)
  // has no boot, so the kept manager starts it itself.
  if (kept_ && !ilkgiris_done_ && Engine::current().scenes().active_number() != 0) ilkgiris();
}

void AdmobAds::update() {
  // Frees the interstitial that interstialyukle set aside, once it has left the screen.
  if (retired_interstitial_ && !retired_interstitial_->is_showing()) retired_interstitial_.reset();
}

void AdmobAds::on_destroy() {
  // A duplicate manager leaves here, so its removal does not clear the callbacks the kept one has
  // set on the shared video.
  if (Instance != this) return;
  Instance = nullptr;
  if (rewardBasedVideo) rewardBasedVideo->clear_callbacks();
  rewardBasedVideo = nullptr;
  bannerView.reset();
  interstitial.reset();
  retired_interstitial_.reset();
}

// Sets the ads up once; later calls return at the flag. The interstitial and the video are
// requested right away so they have time to load before they are needed.
void AdmobAds::ilkgiris() {
  if (ilkgiris_done_) return;
  ilkgiris_done_ = true;
  ads::initialise(build::admob_app_id, [] {});

  // The start-up banner is made but not loaded: the first banner load is the gameplay
  // loading screen's.
  bannerView = std::make_unique<ads::BannerView>(bannerId, ads::AdSize::banner(), ads::AdPosition::top);
  bannerView->on_ad_loaded = [this] { HandleOnAdLoaded(); };
  bannerView->on_ad_failed_to_load = [this] { HandleOnAdFailedToLoad(); };
  request = ads::AdRequest{};

  interstitial = std::make_unique<ads::InterstitialAd>(interstitialId);
  requestInterstitial = ads::AdRequest{};
  interstitial->load_ad(requestInterstitial);

  rewardBasedVideo = &ads::RewardBasedVideoAd::instance();
  // These callbacks hold this manager's address inside an object it does not own, which is why
  // on_destroy and the destructor clear them.
  rewardBasedVideo->on_ad_loaded = [this] { HandleRewardBasedVideoLoaded(); };
  rewardBasedVideo->on_ad_rewarded = [this] { HandleRewardBasedVideoRewarded(); };
  rewardBasedVideo->on_ad_closed = [this] { HandleRewardBasedVideoClosed(); };
  requestRewarded = ads::AdRequest{};
  rewardBasedVideo->load_ad(requestRewarded, rewardedId);
}

void AdmobAds::banneryukle() {
  // The view it replaces goes with it: a banner left behind unloaded could still finish
  // loading later and sit on screen with nothing able to hide it.
  bannerView = std::make_unique<ads::BannerView>(bannerId, ads::AdSize::banner(), ads::AdPosition::top);
  bannerView->on_ad_loaded = [this] { HandleOnAdLoaded(); };
  bannerView->load_ad(request);
}

void AdmobAds::bannersil() {
  // Nothing happens unless a banner has loaded, and clearing the flag makes a second call
  // harmless. The view object stays but counts as destroyed, so banner_alive turns false.
  if (!banneryuklumu) return;
  banneryuklumu = false;
  if (bannerView) bannerView->destroy();
}

void AdmobAds::bannerac() {
  if (bannerView) bannerView->show();
}

void AdmobAds::bannerkapat() {
  if (bannerView) bannerView->hide();
}

void AdmobAds::interstialyukle() {
  // A loaded ad is kept for showing. One still on screen moves to retired_interstitial_, so that
  // replacing it does not destroy it in the middle of its display; otherwise the old object is
  // simply replaced.
  if (interstitial && interstitial->is_loaded()) return;
  if (interstitial && interstitial->is_showing()) retired_interstitial_ = std::move(interstitial);
  interstitial = std::make_unique<ads::InterstitialAd>(interstitialId);
  requestInterstitial = ads::AdRequest{};
  interstitial->load_ad(requestInterstitial);
}

void AdmobAds::interstialgoster() {
  if (interstitial && interstitial->is_loaded()) interstitial->show();
}

void AdmobAds::rewardedyukle() {
  if (!rewardBasedVideo) return;
  rewardBasedVideo->load_ad(requestRewarded, rewardedId);
}

void AdmobAds::rewardedgoster() {
  // The flag is set when a video loads and cleared once it is rewarded or closed, so a request
  // between videos shows nothing.
  if (videohazirmi && rewardBasedVideo) rewardBasedVideo->show();
}

// Chooses who is paid. The value is read when the reward arrives, not when the video starts, so it
// must stay unchanged until then.
void AdmobAds::bolumayarla(int sayi) { kacincibolum = sayi; }

int AdmobAds::bolumkmal(int kacincilevel) const { return table_entry(bolumkackm, kacincilevel); }
int AdmobAds::bolumsureal(int kacincilevel) const { return table_entry(bolumsure, kacincilevel); }

void AdmobAds::HandleOnAdLoaded() { banneryuklumu = true; }

void AdmobAds::HandleOnAdFailedToLoad() {
  if (bannerView) bannerView->destroy();
}

void AdmobAds::HandleRewardBasedVideoLoaded() { videohazirmi = true; }

void AdmobAds::HandleRewardBasedVideoRewarded() {
  if (kacincibolum == kRewardRouteDriving) {
    if (pay(kRewardRouteDriving)) ++rewards_paid_driving;
  } else if (kacincibolum == kRewardRouteMenu) {
    if (pay(kRewardRouteMenu)) ++rewards_paid_menu;
  }
  // Cleared for every route, including those that pay nobody, because the video has been used
  // either way.
  videohazirmi = false;
}

void AdmobAds::add_reward_receiver(int route, RewardReceiver& receiver) {
  // Routes out of range and the one that pays nobody are ignored. On the others a new receiver
  // replaces the earlier one.
  if (route < 0 || route >= kRoutes || route == kRewardRouteNobody) return;
  g_receivers[static_cast<size_t>(route)] = &receiver;
}

void AdmobAds::remove_reward_receiver(const RewardReceiver& receiver) {
  // Goes through all the routes, since one receiver may be registered on several.
  for (RewardReceiver*& r : g_receivers)
    if (r == &receiver) r = nullptr;
}

RewardReceiver* AdmobAds::reward_receiver(int route) {
  if (route < 0 || route >= kRoutes) return nullptr;
  return g_receivers[static_cast<size_t>(route)];
}

// By now the derived part is already gone; removal compares addresses and calls nothing on the
// receiver.
RewardReceiver::~RewardReceiver() { AdmobAds::remove_reward_receiver(*this); }

void AdmobAds::HandleRewardBasedVideoClosed() {
  // The next video is requested as soon as this one closes, rewarded or not.
  requestRewarded = ads::AdRequest{};
  if (rewardBasedVideo) rewardBasedVideo->load_ad(requestRewarded, rewardedId);
  videohazirmi = false;
}

bool AdmobAds::banner_alive() const { return bannerView && !bannerView->is_destroyed(); }
bool AdmobAds::banner_visible() const { return bannerView && bannerView->is_visible(); }
bool AdmobAds::interstitial_loaded() const { return interstitial && interstitial->is_loaded(); }

GameObject& add_ads_manager(Scene& scene) {
  GameObject& obj = scene.create("AdmobAds");
  obj.set_tag("admobads");
  AdmobAds& m = obj.add<AdmobAds>();
  // bolumkmal and bolumsureal read these two tables, and until they are filled both return 0.
  const LevelTables& t = level_tables();
  m.bolumkackm = t.km;
  m.bolumsure = t.seconds;
  return obj;
}

// Fields, computed values and operations are reached through these strings, so renaming one breaks
// whoever uses the old name. Computed values have no stored field and come from their getter.
NL_REFLECT(AdmobAds) {
  field("kacincibolum", &AdmobAds::kacincibolum);
  field("videohazirmi", &AdmobAds::videohazirmi);
  field("banneryuklumu", &AdmobAds::banneryuklumu);
  field("bannerId", &AdmobAds::bannerId);
  field("interstitialId", &AdmobAds::interstitialId);
  field("rewardedId", &AdmobAds::rewardedId);
  field("bolumkackm", &AdmobAds::bolumkackm);
  field("bolumsure", &AdmobAds::bolumsure);
  computed("rewardedhazirmi", [](const AdmobAds& a) { return a.rewardedhazirmi(); });
  computed("banner_alive", [](const AdmobAds& a) { return a.banner_alive(); });
  computed("banner_visible", [](const AdmobAds& a) { return a.banner_visible(); });
  computed("interstitial_loaded", [](const AdmobAds& a) { return a.interstitial_loaded(); });
  computed("started_up", [](const AdmobAds& a) { return a.started_up(); });
  field("rewards_paid_driving", &AdmobAds::rewards_paid_driving);
  field("rewards_paid_menu", &AdmobAds::rewards_paid_menu);
  op("ilkgiris", &AdmobAds::ilkgiris);
  op("banneryukle", &AdmobAds::banneryukle);
  op("bannersil", &AdmobAds::bannersil);
  op("bannerac", &AdmobAds::bannerac);
  op("bannerkapat", &AdmobAds::bannerkapat);
  op("interstialyukle", &AdmobAds::interstialyukle);
  op("interstialgoster", &AdmobAds::interstialgoster);
  op("rewardedyukle", &AdmobAds::rewardedyukle);
  op("rewardedgoster", &AdmobAds::rewardedgoster);
  op("bolumayarla", &AdmobAds::bolumayarla);
  op("HandleOnAdLoaded", &AdmobAds::HandleOnAdLoaded);
  op("HandleOnAdFailedToLoad", &AdmobAds::HandleOnAdFailedToLoad);
  op("HandleRewardBasedVideoLoaded", &AdmobAds::HandleRewardBasedVideoLoaded);
  op("HandleRewardBasedVideoRewarded", &AdmobAds::HandleRewardBasedVideoRewarded);
  op("HandleRewardBasedVideoClosed", &AdmobAds::HandleRewardBasedVideoClosed);
}

}  // namespace nl::game
