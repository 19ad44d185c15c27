// The ads module's place in the frame: in the input phase (SDK callbacks arrive with the
// other platform events) it advances the provider in real time and delivers queued events.
#include "platform/core/subsystem.h"
#include "platform/ads/ads.h"
#include "platform/ads/overlay.h"
#include "platform/ads/service.h"
#include "platform/core/engine.h"

namespace nl::ads {
namespace {

class AdsSubsystem final : public Subsystem {
 public:
  AdsSubsystem() { ++detail::service().pumps; }
  ~AdsSubsystem() override { --detail::service().pumps; }
  const char* subsystem_name() const override { return "ads"; }

  void begin_frame() override {
    auto& s = detail::service();
    const float dt = Engine::has_current() ? Engine::current().time().unscaled_delta : 0.f;
    s.tick(dt);
    s.deliver();
    overlay_.update();
  }

 private:
  detail::Overlay overlay_;
};

}  // namespace

std::unique_ptr<Subsystem> make_subsystem() { return std::make_unique<AdsSubsystem>(); }

}  // namespace nl::ads
