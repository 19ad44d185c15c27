// The rival link's place in the frame. It picks the link at start from the command line
// (settings_for) and, in headless runs with a live link, holds each frame to the wall clock:
// the headless clock otherwise runs as fast as the machine, and a rival on the other end of
// the link lives in real time.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "platform/core/subsystem.h"
#include "platform/net/rival_link.h"

namespace nl::net {

// Headless runs use the null twin unless `rival_host` is a loopback address; windowed runs
// look on the local network (the broadcast address) or at `rival_host`.
Settings settings_for(bool headless, std::string_view rival_host);

class NetSystem final : public Subsystem {
 public:
  explicit NetSystem(bool headless) : headless_(headless) {}
  const char* subsystem_name() const override { return "net"; }
  void animate(float, float unscaled_dt) override { frame_time_ = unscaled_dt; }
  void end_frame() override;

 private:
  bool headless_;
  float frame_time_ = 1.0f / 60.0f;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace nl::net
