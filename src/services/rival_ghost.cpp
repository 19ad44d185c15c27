#include "services/rival_ghost.h"

#include <algorithm>
#include <cmath>

#include "platform/games/recorded_runs.h"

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

constexpr double kPullAwaySeconds = 7.0;   // time constant of the paced driver's launch
constexpr double kPaceSegment = 5.0;       // s between changes of pace
constexpr double kPaceSpread = 0.04;       // ± share of the cruising speed
constexpr double kIntegrationStep = 0.05;  // s
constexpr std::int32_t kRollOn = 300;      // m past the line the timeline runs on

}  // namespace

std::string board_for(int stake) { return "rivalghost" + std::to_string(stake); }

float paced_top_speed_kmh(int car) {
  car = std::clamp(car, 1, 18);
  // The showroom runs from modest saloons to supercars; so does the paced driver.
  return 175.0f + 7.5f * static_cast<float>(car - 1);
}

std::vector<std::int32_t> paced_timeline(int car, std::uint64_t seed) {
  std::vector<std::int32_t> out;
  const double top = paced_top_speed_kmh(car) / 3.6;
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
    const double v = top * pace * (1.0 - std::exp(-t / kPullAwaySeconds));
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
