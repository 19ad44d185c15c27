// What each fuzz target feeds its bytes to. The libFuzzer programs in this folder and the
// regression suite (tests/fuzz_regressions) share these, so an input that once crashed is
// replayed through exactly the same code on every test run.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/app.h"
#include "platform/app/cli.h"
#include "platform/automation/harness.h"
#include "platform/automation/input_file.h"
#include "platform/automation/replay.h"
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

// A recording: the reader must refuse or accept anything without harm, and what it accepts
// must write back to text that reads again as the same recording.
inline void replay_reader(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto r = nl::Replay::parse(std::string(as_text(data, size)), error);
  if (!r) {
    if (error.empty()) __builtin_trap();
    return;
  }
  std::string text = r->header_text();
  for (std::size_t i = 0; i < r->frames.size(); ++i)
    text += nl::frame_text(r->frames[i], i ? &r->frames[i - 1] : nullptr) + "\n";
  if (r->end_checksum) {
    char end[64];
    std::snprintf(end, sizeof end, "end %zu %016llx\n", r->frames.size(), static_cast<unsigned long long>(*r->end_checksum));
    text += end;
  }
  const auto back = nl::Replay::parse(text, error);
  if (!back || back->frames.size() != r->frames.size() || back->header_text() != r->header_text() ||
      back->end_checksum != r->end_checksum)
    __builtin_trap();
}

// The command line: the bytes are split at NULs into arguments, with the game's own
// options declared as the game declares them.
inline void command_line(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (char c : as_text(data, size)) {
    if (c == '\0') {
      args.push_back(arg);
      arg.clear();
      if (args.size() >= 64) break;
    } else {
      arg += c;
    }
  }
  if (!arg.empty() && args.size() < 64) args.push_back(arg);
  nl::GameHooks hooks;
  hooks.options.push_back({"car", "quick race: drive car N (1-18)", true});
  hooks.options.push_back({"city", "quick race: city N (1-999)", true});
  hooks.options.push_back({"flag", "a game flag", false});
  const nl::ParseResult r = nl::parse_command_line(args, hooks);
  if (r.ok()) {
    const nl::AppOptions& o = r.options;
    // What the parser lets through, the application relies on.
    if (o.fps < 1 || o.width < 1 || o.height < 1 || o.fps_cap < 0) __builtin_trap();
    if (o.memory_profile && !o.profile.empty()) __builtin_trap();
    if (o.frames && *o.frames < 0) __builtin_trap();
  } else {
    // One clear line, whatever was typed: no newline, no terminal control byte.
    for (char c : r.error)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) __builtin_trap();
  }
}

// A scenario file as the harness loads it (size and type checks, then the check before the
// run): whatever it holds, what is echoed is a few short lines without control bytes.
inline void scenario_file(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/nl-fuzz-scenario-" + std::to_string(::getpid()) + ".scn";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return;
  }
  std::string text, error;
  if (!nl::read_input_file(path, nl::kMaxScenarioBytes, "scenario file", text, error)) {
    if (size <= static_cast<std::size_t>(nl::kMaxScenarioBytes)) __builtin_trap();
    return;
  }
  if (text != as_text(data, size)) __builtin_trap();
  std::ostringstream out;
  const int errors = nl::check_scenario(text, path, out);
  const std::string shown = out.str();
  std::size_t lines = 0, length = 0;
  for (char c : shown) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\n') {
      ++lines;
      length = 0;
      continue;
    }
    if (u < 0x20 || u == 0x7f) __builtin_trap();
    if (++length > 1200) __builtin_trap();
  }
  if (lines > 12 || (errors > 0) != !shown.empty()) __builtin_trap();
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
