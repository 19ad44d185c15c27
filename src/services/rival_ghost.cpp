#include "services/rival_ghost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/data_dir.h"
#include "platform/games/recorded_runs.h"
#include "profile/encodings.h"
#include "profile/profile_keys.h"

namespace nl::game::rival_ghost {
namespace {

// splitmix64: a small generator whose sequence is fixed by its seed on every platform.
std::uint64_t next(std::uint64_t& s) {
  std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double unit(std::uint64_t& s) { return static_cast<double>(next(s) >> 11) * (1.0 / 9007199254740992.0); }

constexpr int kCars = 18;
constexpr double kPaceSegment = 5.0;       // s between changes of pace
constexpr double kPaceSpread = 0.04;       // ± share of the cruising speed
constexpr double kIntegrationStep = 0.05;  // s
constexpr std::int32_t kRollOn = 300;      // m past the line the timeline runs on

// cars.json's conventions: the gear ratios are the base set scaled by 200 / rated top speed,
// and the drag is set so that full throttle in sixth levels out at 1.06 x the rated top
// speed. So the first gear's pull is drag x 1.06 x rated x first / sixth ratio.
constexpr float kRatedKmhAtRatioOne = 200;
constexpr float kFullThrottleShare = 1.06f;
// The paced driver is a driver among traffic, not a car flat out on an empty road: it holds
// 25 km/h + 3/4 of the rated top speed (175 km/h in the first car, 302.5 in the last), and
// launches at about three quarters of the car's first-gear pull (7 s to 63 % in the first).
constexpr float kCruiseBaseKmh = 25;
constexpr float kCruiseShare = 0.75f;
constexpr float kLaunchShare = 0.74f;

// The garage's cars that no city gate opens: 14 comes from watching videos, 18 from the
// wheel of fortune.
constexpr int kVideoCar = 14, kWheelCar = 18;
int cities_needed(int car) { return 2 * car - 2; }

bool figures_ok(const CarTuningFigures& f) {
  return f.first_ratio > 0.1f && f.first_ratio < 20 && f.top_ratio > 0.1f && f.top_ratio < 20 && f.drag > 1e-3f &&
         f.drag < 1;
}

const std::vector<CarPace>& paces() {
  static const std::vector<CarPace> table = [] {
    const std::string path = data_path("content/cars.json");
    std::string error;
    const auto figures = car_figures_from(read_data_file("content/cars.json"), &error);
    if (!error.empty()) data_file_damaged(path, error);
    std::vector<CarPace> out;
    out.reserve(figures.size());
    for (const CarTuningFigures& f : figures) out.push_back(pace_from_tuning(f));
    return out;
  }();
  return table;
}

// Stronger: a higher rated top speed; at the same, the stronger launch.
bool stronger(int a, int b) {
  const CarPace &pa = car_pace(a), &pb = car_pace(b);
  if (pa.rated_kmh != pb.rated_kmh) return pa.rated_kmh > pb.rated_kmh;
  return pa.launch_ms2 > pb.launch_ms2;
}

}  // namespace

std::string board_for(int stake) { return "rivalghost" + std::to_string(stake); }

CarPace pace_from_tuning(const CarTuningFigures& t) {
  const CarTuningFigures f = figures_ok(t) ? t : CarTuningFigures{};
  CarPace p;
  p.rated_kmh = kRatedKmhAtRatioOne / f.top_ratio;
  p.launch_ms2 = f.drag * kFullThrottleShare * (p.rated_kmh / 3.6f) * (f.first_ratio / f.top_ratio);
  p.cruise_kmh = kCruiseBaseKmh + kCruiseShare * p.rated_kmh;
  p.pull_away_s = (p.cruise_kmh / 3.6f) / (kLaunchShare * p.launch_ms2);
  return p;
}

std::vector<CarTuningFigures> car_figures_from(const std::string& json_text, std::string* error) {
  std::vector<CarTuningFigures> out(kCars + 1);
  const auto fail = [&](const std::string& what) {
    if (error) *error = what;
    out.assign(kCars + 1, CarTuningFigures{});
    return out;
  };
  const nlohmann::json doc = nlohmann::json::parse(json_text, nullptr, false);
  if (!doc.is_object()) return fail("not a JSON object");
  CarTuningFigures common;
  const auto ratios = [](const nlohmann::json& r, CarTuningFigures& f) {
    if (!r.is_array() || r.size() != 6 || !r[0].is_number() || !r[5].is_number()) return false;
    f.first_ratio = r[0].get<float>();
    f.top_ratio = r[5].get<float>();
    return true;
  };
  if (doc.contains("base_gearratios") && !ratios(doc["base_gearratios"], common))
    return fail("base_gearratios is not six numbers");
  for (auto& f : out) f = common;
  const auto cars = doc.find("cars");
  if (cars == doc.end() || !cars->is_array()) return fail("no list of cars");
  for (const auto& c : *cars) {
    if (!c.is_object() || !c.contains("car") || !c["car"].is_number_integer()) return fail("a car without its number");
    const int n = c["car"].get<int>();
    if (n < 1 || n > kCars) continue;
    CarTuningFigures& f = out[static_cast<size_t>(n)];
    if (c.contains("gearratios") && !ratios(c["gearratios"], f)) return fail("car " + std::to_string(n) + "'s gear ratios");
    if (c.contains("drag")) {
      if (!c["drag"].is_number()) return fail("car " + std::to_string(n) + "'s drag");
      f.drag = c["drag"].get<float>();
    }
    if (!figures_ok(f)) return fail("car " + std::to_string(n) + "'s ratios or drag are out of range");
  }
  return out;
}

const CarPace& car_pace(int car) {
  const auto& t = paces();
  if (car < 1 || car > kCars) car = 1;
  return t[static_cast<size_t>(car)];
}

int paced_car(int completed_cities, const std::function<bool(int)>& owns) {
  int best = 1;
  for (int n = 2; n <= kCars; ++n) {
    const bool sold = n != kVideoCar && n != kWheelCar;
    const bool reachable = (sold && completed_cities >= cities_needed(n)) || (owns && owns(n));
    if (reachable && stronger(n, best)) best = n;
  }
  return best;
}

int paced_car_from_profile() {
  namespace k = profile::keys;
  const int open = profile::has(k::kacinciharitaacik) ? profile::get(k::kacinciharitaacik) : 1;
  profile::Ownership owned = profile::default_ownership();
  if (profile::has(k::hangiarabalaracik)) owned = profile::read_ownership(profile::get(k::hangiarabalaracik));
  return paced_car(std::max(0, open - 1),
                   [&](int n) { return n >= 1 && n <= profile::car_count && owned[static_cast<size_t>(n - 1)] == 1; });
}

float paced_top_speed_kmh(int car) { return car_pace(std::clamp(car, 1, kCars)).cruise_kmh; }

std::vector<std::int32_t> paced_timeline(int car, std::uint64_t seed) {
  car = std::clamp(car, 1, kCars);
  std::vector<std::int32_t> out;
  const CarPace& p = car_pace(car);
  const double top = p.cruise_kmh / 3.6;
  const double pull_away = p.pull_away_s;
  std::uint64_t s = seed ^ (static_cast<std::uint64_t>(car) << 32);
  double pace = 1.0 + kPaceSpread * (2 * unit(s) - 1);
  double next_pace = kPaceSegment;
  double t = 0, z = 0;
  double next_step = kFirstStep;
  while (out.size() < games::kMaxRunSamples) {
    if (t >= next_pace) {
      pace = 1.0 + kPaceSpread * (2 * unit(s) - 1);
      next_pace += kPaceSegment;
    }
    const double v = top * pace * (1.0 - std::exp(-t / pull_away));
    z += v * kIntegrationStep;
    t += kIntegrationStep;
    if (t + 1e-9 >= next_step) {
      out.push_back(static_cast<std::int32_t>(z));
      next_step += kStepSeconds;
      if (z >= kFinishZ + kRollOn) break;
    }
  }
  return out;
}

}  // namespace nl::game::rival_ghost
