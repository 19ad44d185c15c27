/*
 * Turns stored digit texts into small arrays and numbers and back again, and formats and parses
 * the clock texts. Nearly every reader goes through digit_at, which settles missing, non-digit and
 * oversized characters one position at a time, so bad input yields a usable value instead of an
 * error. Upgrade values are also held between a per-car default and maximum, both derived from one
 * constant table. The functions keep no state between calls.
 */
#include "profile/encodings.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/wall_clock.h"

namespace nl::game::profile {

namespace {
constexpr std::string_view kDefaultValues =
    "121212151515181518211818242424243027273030273330303333333633333636364236424242303030181818424242424242424242";
// default_at indexes the table without a bounds check, up to 17 * 6 + 2 * 2 + 1 = 107, so the
// length has to match exactly.
static_assert(kDefaultValues.size() == upgrade_text_length);

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One character of a digit text by the reading rule: padding when missing or not a digit,
// clamped to max when above it.
int digit_at(std::string_view s, size_t i, int padding, int max) {
  // The length test must come first, since it keeps s[i] from being read past the end.
  if (i >= s.size() || !is_digit(s[i])) return padding;
  return std::min(s[i] - '0', max);
}

int clamp_car(int car_index) { return car_index < 0 || car_index >= car_count ? 0 : car_index; }
int clamp_stat(int stat) { return stat < 0 || stat >= upgrade_stats ? 0 : stat; }

// Each car takes six digits, two per stat: car index 2, handling (1) starts at 2 * 6 + 1 * 2 = 14
// and reads 15. Both arguments must already be in range.
int default_at(int car_index, int stat) {
  const size_t p = static_cast<size_t>(car_index * 6 + stat * 2);
  return (kDefaultValues[p] - '0') * 10 + (kDefaultValues[p + 1] - '0');
}
}  // namespace

Ownership read_ownership(std::string_view stored) {
  Ownership o{};
  for (int i = 0; i < car_count; ++i) o[i] = digit_at(stored, static_cast<size_t>(i), 0, 1);
  // Set after the loop so that it overrides a stored "0"; write_ownership does not force this
  // entry itself.
  o[0] = 1;
  return o;
}

std::string write_ownership(const Ownership& owned) {
  std::string s(car_count, '0');
  for (int i = 0; i < car_count; ++i) s[i] = owned[i] ? '1' : '0';
  return s;
}

Ownership default_ownership() {
  Ownership o{};
  o[0] = 1;
  return o;
}

Colours read_colours(std::string_view stored) {
  Colours c{};
  for (int i = 0; i < colour_slots; ++i) c[i] = digit_at(stored, static_cast<size_t>(i), 0, 1);
  return c;
}

std::string write_colours(const Colours& owned) {
  std::string s(colour_slots, '0');
  for (int i = 0; i < colour_slots; ++i) s[i] = owned[i] ? '1' : '0';
  return s;
}

int colour_slot(int colour_number) { return colour_number >= 2 && colour_number <= 9 ? colour_number - 2 : -1; }

std::string_view default_upgrade_values() { return kDefaultValues; }

int upgrade_default(int car_index, int stat) { return default_at(clamp_car(car_index), clamp_stat(stat)); }
int upgrade_maximum(int car_index, int stat) {
  return upgrade_default(car_index, stat) + upgrade_step_max * upgrade_step_size;
}

// Each digit is repaired before the pair is clamped. For car index 0 power (12 to 30), "2x" takes
// its second digit from the default and reads 22, while "95" is clamped to 30.
std::string read_upgrade_values(std::string_view stored) {
  std::string out(kDefaultValues);
  for (int car = 0; car < car_count; ++car)
    for (int stat = 0; stat < upgrade_stats; ++stat) {
      const size_t p = static_cast<size_t>(car * 6 + stat * 2);
      const int hi = digit_at(stored, p, kDefaultValues[p] - '0', 9);
      const int lo = digit_at(stored, p + 1, kDefaultValues[p + 1] - '0', 9);
      const int v = std::clamp(hi * 10 + lo, upgrade_default(car, stat), upgrade_maximum(car, stat));
      out[p] = static_cast<char>('0' + v / 10);
      out[p + 1] = static_cast<char>('0' + v % 10);
    }
  return out;
}

UpgradeValues upgrade_values_of(std::string_view text, int car_index) {
  // Repairing first guarantees 108 digits, so the lambda can decode without checks.
  const std::string clean = read_upgrade_values(text);
  const int car = clamp_car(car_index);
  auto at = [&](int stat) {
    const size_t p = static_cast<size_t>(car * 6 + stat * 2);
    return (clean[p] - '0') * 10 + (clean[p + 1] - '0');
  };
  return UpgradeValues{at(power), at(handling), at(brake)};
}

std::string with_upgrade_value(std::string_view text, int car_index, int stat, int value) {
  std::string out = read_upgrade_values(text);
  // An index out of range changes nothing here, whereas upgrade_default would fall back to index 0
  // and p would point at the wrong place.
  if (car_index < 0 || car_index >= car_count || stat < 0 || stat >= upgrade_stats) return out;
  const int v = std::clamp(value, upgrade_default(car_index, stat), upgrade_maximum(car_index, stat));
  const size_t p = static_cast<size_t>(car_index * 6 + stat * 2);
  out[p] = static_cast<char>('0' + v / 10);
  out[p + 1] = static_cast<char>('0' + v % 10);
  return out;
}

Steps read_upgrade_steps(std::string_view stored) {
  Steps s{};
  for (int i = 0; i < upgrade_stats; ++i) s[i] = digit_at(stored, static_cast<size_t>(i), 0, upgrade_step_max);
  return s;
}

std::string write_upgrade_steps(const Steps& steps) {
  std::string s(upgrade_stats, '0');
  // Clamping keeps each entry a single digit character.
  for (int i = 0; i < upgrade_stats; ++i) s[i] = static_cast<char>('0' + std::clamp(steps[i], 0, upgrade_step_max));
  return s;
}

// The division drops remainders, so a value between steps counts as the higher step: with a range
// of 12 to 30, 20 gives 6 - 10 / 3 = 3.
int steps_for_value(int car_index, int stat, int value) {
  const int v = std::clamp(value, upgrade_default(car_index, stat), upgrade_maximum(car_index, stat));
  return upgrade_step_max - (upgrade_maximum(car_index, stat) - v) / upgrade_step_size;
}

// Replays pin the clock so that a recorded run writes the same clock texts again.
std::tm local_now() { return wall_clock::local_now(); }

// The clamps keep every field at two digits, so the text has a fixed width and fits the buffer;
// second 60 allows for a leap second.
std::string clock_time_text(const std::tm& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", std::clamp(t.tm_hour, 0, 23), std::clamp(t.tm_min, 0, 59),
                std::clamp(t.tm_sec, 0, 60));
  return buf;
}

std::string clock_date_text(const std::tm& t) {
  char buf[24];
  // tm_mon counts from 0 and tm_year from 1900, hence the offsets before clamping.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", std::clamp(t.tm_mon + 1, 1, 12), std::clamp(t.tm_mday, 1, 31),
                std::clamp(t.tm_year + 1900, 0, 9999));
  return buf;
}

int two_digits_at(std::string_view text, size_t pos) {
  return digit_at(text, pos, 0, 9) * 10 + digit_at(text, pos + 1, 0, 9);
}

}  // namespace nl::game::profile
