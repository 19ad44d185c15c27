// The local provider: the desktop game's own house adverts. Loads settle after a short
// delay of real time (adverts run while the game is paused, and a full-screen one holds the
// game still while it is up); with adverts disabled every load fails, quietly.
#include "platform/ads/service.h"

namespace nl::ads {
namespace detail {

// Real-time delays, seconds.
constexpr float kInitDelay = 0.2f;
constexpr float kBannerLoadDelay = 0.6f;
constexpr float kInterstitialLoadDelay = 0.9f;
constexpr float kRewardedLoadDelay = 1.2f;
constexpr float kFailDelay = 0.3f;
constexpr float kRewardedLength = 5.0f;          // the countdown of a rewarded video
constexpr float kInterstitialCloseAfter = 2.0f;  // the close button appears after this

namespace {

class LocalProvider final : public Provider {
 public:
  explicit LocalProvider(bool disabled) : disabled_(disabled) {}
  ProviderKind kind() const override { return ProviderKind::local; }
  bool holds_game_under_full_screen() const override { return true; }

  void initialise(Service&) override {
    init_pending_ = true;
    init_timer_ = kInitDelay;
  }

  void begin_load(Service&, Unit& u) override {
    if (disabled_)
      u.load_timer = kFailDelay;
    else if (u.format == Format::banner)
      u.load_timer = kBannerLoadDelay;
    else if (u.format == Format::interstitial)
      u.load_timer = kInterstitialLoadDelay;
    else
      u.load_timer = kRewardedLoadDelay;
  }

  void tick(Service& s, float dt) override {
    if (init_pending_ && (init_timer_ -= dt) <= 0) {
      init_pending_ = false;
      s.mark_initialised();
    }
    // settle_load only flips state and queues; the table does not change size here.
    for (auto& u : s.units()) {
      if (u.state != State::loading) continue;
      u.load_timer -= dt;
      if (u.load_timer <= 0) s.settle_load(u, !disabled_);
    }
    FullScreen& fs = s.fullscreen();
    if (fs.id != 0) {
      fs.elapsed += dt;
      if (fs.format == Format::rewarded && fs.elapsed >= kRewardedLength) s.give_reward();
    }
  }

 private:
  bool disabled_;
  bool init_pending_ = false;
  float init_timer_ = 0;
};

}  // namespace

std::unique_ptr<Provider> make_local_provider(bool disabled) { return std::make_unique<LocalProvider>(disabled); }

float rewarded_length() { return kRewardedLength; }
float interstitial_close_after() { return kInterstitialCloseAfter; }

}  // namespace detail

float rewarded_seconds_left() {
  const auto& fs = detail::service().fullscreen();
  if (fs.id == 0 || fs.format != detail::Format::rewarded) return 0;
  const float left = detail::kRewardedLength - fs.elapsed;
  return left > 0 ? left : 0;
}

bool close_full_screen_advert() {
  auto& s = detail::service();
  const auto& fs = s.fullscreen();
  if (fs.id == 0) return false;
  if (fs.format == detail::Format::interstitial && fs.elapsed < detail::kInterstitialCloseAfter) return false;
  s.close_fullscreen();
  return true;
}

float interstitial_close_in() {
  const auto& fs = detail::service().fullscreen();
  if (fs.id == 0 || fs.format != detail::Format::interstitial) return 0;
  const float left = detail::kInterstitialCloseAfter - fs.elapsed;
  return left > 0 ? left : 0;
}

}  // namespace nl::ads
