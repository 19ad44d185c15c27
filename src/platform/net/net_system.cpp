#include "platform/net/net_system.h"

#include <thread>

namespace nl::net {

Settings settings_for(bool headless, std::string_view rival_host) {
  Settings s;
  if (rival_host.empty()) {
    s.enabled = !headless;
    return s;
  }
  const auto e = parse_endpoint(rival_host);
  if (!e) return s;
  const bool loopback = is_loopback(e->host);
  s.enabled = !headless || loopback;
  s.target = e->host;
  s.port = e->port;
  s.loopback_only = loopback;
  return s;
}

void NetSystem::end_frame() {
  using clock = std::chrono::steady_clock;
  const Link& l = link();
  const bool live = l.available() && (l.status() == Status::searching || l.status() == Status::matched);
  const auto now = clock::now();
  if (!headless_ || !live) {
    last_ = now;
    return;
  }
  const auto due = last_ + std::chrono::duration_cast<clock::duration>(std::chrono::duration<float>(frame_time_));
  // Never more than one frame's wait: a stall is not paid back with a burst.
  if (due > now && due - now < std::chrono::milliseconds(200)) std::this_thread::sleep_until(due);
  last_ = std::max(due, now);
}

}  // namespace nl::net
