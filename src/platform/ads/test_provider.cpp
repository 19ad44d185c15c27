// The test provider: loads wait until a scenario or a test says how they end.
#include <string_view>

#include "platform/ads/service.h"

namespace nl::ads {
namespace detail {
namespace {

class TestProvider final : public Provider {
 public:
  explicit TestProvider(bool disabled) : disabled_(disabled) {}
  ProviderKind kind() const override { return ProviderKind::test; }
  void initialise(Service& s) override { s.mark_initialised(); }
  // With adverts off a load fails at once, as it does in the desktop game, so a script
  // cannot make an advert appear in a run that has none.
  void begin_load(Service& s, Unit& u) override {
    if (disabled_) s.settle_load(u, false);
  }

 private:
  bool disabled_;
};

// The newest unit of a format whose load is under way.
Unit* newest_loading(Service& s, Format f) {
  Unit* best = nullptr;
  for (auto& u : s.units())
    if (u.format == f && u.state == State::loading && (!best || u.load_order > best->load_order)) best = &u;
  return best;
}

}  // namespace

std::unique_ptr<Provider> make_test_provider(bool disabled) { return std::make_unique<TestProvider>(disabled); }

}  // namespace detail

bool fire_test_event(std::string_view event) {
  using namespace detail;
  Service& s = service();
  if (s.kind() != ProviderKind::test) return false;

  auto settle = [&](Format f, bool ok) {
    Unit* u = newest_loading(s, f);
    if (!u) return false;
    s.settle_load(*u, ok);
    return true;
  };
  auto on_screen = [&](Format f) { return s.fullscreen().id != 0 && s.fullscreen().format == f; };

  if (event == "banner-loaded") return settle(Format::banner, true);
  if (event == "banner-failed") return settle(Format::banner, false);
  if (event == "interstitial-loaded") return settle(Format::interstitial, true);
  if (event == "interstitial-failed") return settle(Format::interstitial, false);
  if (event == "rewarded-loaded") return settle(Format::rewarded, true);
  if (event == "rewarded-failed") return settle(Format::rewarded, false);
  if (event == "interstitial-closed") {
    if (!on_screen(Format::interstitial)) return false;
    s.close_fullscreen();
    return true;
  }
  if (event == "reward") {
    if (!on_screen(Format::rewarded) || s.fullscreen().reward_given) return false;
    s.give_reward();
    return true;
  }
  if (event == "rewarded-closed") {
    if (!on_screen(Format::rewarded)) return false;
    s.close_fullscreen();
    return true;
  }
  return false;
}

}  // namespace nl::ads
