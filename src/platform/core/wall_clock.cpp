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
  // Frame times are floats: sixty frames of 1/60 s may sum a hair under one second, and the
  // clock must still have moved on by then.
  const double elapsed = std::max(0.0, engine_time() - g_engine_time_at_pin);
  const std::time_t at = static_cast<std::time_t>(g_start + static_cast<std::int64_t>(std::floor(elapsed + 1e-6)));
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

bool parse_local_moment(std::string_view date, std::string_view time, std::int64_t& out) {
  auto digits = [](std::string_view s, size_t at, size_t n, int& v) {
    v = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
      v = v * 10 + (s[i] - '0');
    }
    return true;
  };
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' || time.size() != 8 || time[2] != ':' || time[5] != ':')
    return false;
  if (!digits(date, 0, 4, y) || !digits(date, 5, 2, mo) || !digits(date, 8, 2, d) || !digits(time, 0, 2, h) ||
      !digits(time, 3, 2, mi) || !digits(time, 6, 2, se))
    return false;
  if (y < 1970 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || se > 59) return false;
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = se;
  const std::time_t at = timegm(&t);
  // timegm rolls 31 April over into May: only a date that reads back the same is real.
  if (t.tm_mday != d || t.tm_mon != mo - 1) return false;
  out = static_cast<std::int64_t>(at);
  return true;
}

}  // namespace nl::wall_clock
