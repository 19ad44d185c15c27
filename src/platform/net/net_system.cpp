#include "platform/net/net_system.h"

#include <thread>

#include "platform/core/log.h"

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
  s.port = e->port;
  s.loopback_only = loopback;
  if (const auto v4 = ipv4_host(*e)) {
    s.target = *v4;
  } else if (s.enabled) {
    // An IPv6 host the IPv4-only link cannot reach: the local network it is, in a window.
    log::warn("net: {} is an IPv6 address and the rival race speaks IPv4 only; looking on the local network instead",
              e->host);
  }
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
