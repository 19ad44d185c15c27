// What each fuzz target feeds its bytes to. The libFuzzer programs in this folder and the
// regression suite (tests/fuzz_regressions) share these, so an input that once crashed is
// replayed through exactly the same code on every test run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/scenario_parser.h"
#include "platform/i18n/localization.h"
#include "platform/net/protocol.h"
#include "profile/encodings.h"
#include "services/AdmobAds.h"

namespace nl::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Every digit-text and clock-text reader of the profile, on the same stored text. Readers
// must accept anything, and what the writers make of it must read back to the same values.
inline void profile_readers(const std::uint8_t* data, std::size_t size) {
  using namespace nl::game::profile;
  const std::string_view text = as_text(data, size);
  const Ownership owned = read_ownership(text);
  if (read_ownership(write_ownership(owned)) != owned) __builtin_trap();
  const Colours colours = read_colours(text);
  if (read_colours(write_colours(colours)) != colours) __builtin_trap();
  const std::string values = read_upgrade_values(text);
  if (values.size() != static_cast<std::size_t>(upgrade_text_length)) __builtin_trap();
  for (int car = 0; car < car_count; ++car) {
    const UpgradeValues v = upgrade_values_of(text, car);
    for (int stat = 0; stat < upgrade_stats; ++stat) {
      if (v[stat] < upgrade_default(car, stat) || v[stat] > upgrade_maximum(car, stat)) __builtin_trap();
      (void)steps_for_value(car, stat, v[stat]);
    }
    if (upgrade_values_of(with_upgrade_value(values, car, car % upgrade_stats, v[car % upgrade_stats]), car)[car % upgrade_stats] != v[car % upgrade_stats]) __builtin_trap();
  }
  const Steps steps = read_upgrade_steps(text);
  if (read_upgrade_steps(write_upgrade_steps(steps)) != steps) __builtin_trap();
  (void)clock_hours(text);
  (void)clock_minutes(text);
  (void)clock_seconds(text);
  (void)clock_month(text);
  for (std::size_t pos = 0; pos < 12; ++pos) (void)two_digits_at(text, pos);
}

inline void scenario_parser(const std::uint8_t* data, std::size_t size) {
  std::vector<nl::scenario::ParseError> errors;
  const auto commands = nl::scenario::parse(as_text(data, size), errors);
  for (const auto& c : commands)
    for (const auto& t : c.args) (void)nl::scenario::parse_literal(t);
}

inline void po_reader(const std::uint8_t* data, std::size_t size) {
  const nl::PoFile po = nl::parse_po(as_text(data, size));
  for (const auto& e : po.entries) (void)e.id.size();
}

inline void level_tables(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto tables = nl::game::parse_level_tables(std::string(as_text(data, size)), &error);
  if (tables.km.size() != tables.seconds.size() || tables.km.empty()) __builtin_trap();
  for (std::size_t i = 0; i < tables.km.size(); ++i)
    if (tables.km[i] <= 0 || tables.seconds[i] <= 0) __builtin_trap();
}

// The rival race's message decoder: whatever a peer sends, decode() either refuses it or
// returns a message that encodes back to exactly the bytes received.
inline void rival_messages(const std::uint8_t* data, std::size_t size) {
  const auto m = nl::net::decode(data, size);
  if (!m) return;
  nl::net::Wire w{};
  if (!nl::net::encode(*m, w)) __builtin_trap();
  for (std::size_t i = 0; i < w.size(); ++i)
    if (w[i] != data[i]) __builtin_trap();
}

}  // namespace nl::fuzz
