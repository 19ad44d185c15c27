#include "profile/money.h"

#include <limits>

#include "profile/profile_keys.h"

namespace nl::game::profile {

namespace {
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
}  // namespace

// Compared before adding, so no int64 delta can overflow the sum.
std::int32_t saturating_add(std::int32_t value, std::int64_t delta) {
  if (delta > kMax - value) return static_cast<std::int32_t>(kMax);
  if (delta < kMin - value) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(value + delta);
}

std::int32_t saturating_sub(std::int32_t value, std::int64_t delta) {
  // value - delta > max  <=>  delta < value - max (and likewise for min).
  if (delta < value - kMax) return static_cast<std::int32_t>(kMax);
  if (delta > value - kMin) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(value - delta);
}

std::int32_t add_money(std::int64_t amount) {
  const std::int32_t after = saturating_add(get(keys::money), amount);
  set(keys::money, after);
  return after;
}

std::int32_t subtract_money(std::int64_t amount) {
  const std::int32_t after = saturating_sub(get(keys::money), amount);
  set(keys::money, after);
  return after;
}

}  // namespace nl::game::profile
