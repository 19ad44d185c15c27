#include "platform/core/wall_clock.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace nl::wall_clock {
namespace {
bool g_pinned = false;
std::int64_t g_start = 0;
double g_engine_time_at_pin = 0;

double engine_time() { return Engine::has_current() ? Engine::current().time().unscaled_time : 0.0; }
}  // namespace

std::tm local_now() {
  std::tm t{};
  if (!g_pinned) {
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &t);
    return t;
  }
  const double elapsed = std::max(0.0, engine_time() - g_engine_time_at_pin);
  const std::time_t at = static_cast<std::time_t>(g_start + static_cast<std::int64_t>(std::floor(elapsed)));
  gmtime_r(&at, &t);  // local_start already holds the zone's offset
  return t;
}

void pin(std::int64_t local_start) {
  g_pinned = true;
  g_start = local_start;
  g_engine_time_at_pin = engine_time();
}

void unpin() { g_pinned = false; }
bool pinned() { return g_pinned; }

std::int64_t local_seconds_now() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return static_cast<std::int64_t>(now) + t.tm_gmtoff;
}

}  // namespace nl::wall_clock
