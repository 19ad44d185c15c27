// The level tables: content, read from the data folder's content/levels.json once per process.
#include <nlohmann/json.hpp>

#include "platform/core/data_dir.h"
#include "services/AdmobAds.h"

namespace nl::game {

namespace {
constexpr std::int32_t kFallbackKm = 5;
constexpr std::int32_t kFallbackSeconds = 150;
// Guards against a typo turning a city into an endless run.
constexpr std::int64_t kMaxKm = 1000;
constexpr std::int64_t kMaxSeconds = 36000;

// Leaves out untouched on failure. A number written as 5.0 parses as a float and is refused. The
// range test comes before the narrowing cast, so the cast cannot change the value.
bool whole_in(const nlohmann::json& v, std::int64_t max, std::int32_t& out) {
  if (!v.is_number_integer()) return false;
  const std::int64_t n = v.get<std::int64_t>();
  if (n <= 0 || n > max) return false;
  out = static_cast<std::int32_t>(n);
  return true;
}
}  // namespace

LevelTables parse_level_tables(const std::string& json_text, std::string* error) {
  LevelTables t;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    t.km.assign(1, kFallbackKm);
    t.seconds.assign(1, kFallbackSeconds);
    return t;
  };
  // With exceptions switched off, a syntax error yields a discarded value instead of a throw, so
  // that is tested before any access.
  nlohmann::json doc = nlohmann::json::parse(json_text, nullptr, false);
  if (doc.is_discarded()) return fail("not JSON");
  if (!doc.is_object() || !doc.contains("cities") || !doc["cities"].is_array() || doc["cities"].empty())
    return fail("no \"cities\" list");
  // The last good pair, carried forward so both lists keep one entry per city: {3, 100}, {0, 90},
  // {7, 200} give km 3, 3, 7 and seconds 100, 100, 200.
  std::int32_t km = kFallbackKm, seconds = kFallbackSeconds;
  int bad = 0;
  for (const auto& c : doc["cities"]) {
    std::int32_t k = 0, s = 0;
    // Both numbers must pass before either is used. contains() comes first because operator[] on a
    // const object needs an existing key.
    const bool ok = c.is_object() && c.contains("km") && c.contains("seconds") && whole_in(c["km"], kMaxKm, k) &&
                    whole_in(c["seconds"], kMaxSeconds, s);
    if (ok) {
      km = k;
      seconds = s;
    } else {
      ++bad;
    }
    t.km.push_back(km);
    t.seconds.push_back(seconds);
  }
  // A partly bad list still returns a full table; error then only reports the count.
  if (bad && error) *error = std::to_string(bad) + " cities without a positive whole km and seconds";
  return t;
}

const LevelTables& level_tables() {
  static const LevelTables tables = [] {
    std::string error;
    LevelTables t = parse_level_tables(read_data_file("content/levels.json"), &error);
    if (!error.empty()) data_file_damaged(data_path("content/levels.json"), error);
    return t;
  }();
  return tables;
}

}  // namespace nl::game
