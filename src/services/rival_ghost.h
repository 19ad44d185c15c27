// The ghost a rival race runs against when no opponent answers: the player's own best run at
// that stake (recorded while racing) or, with none yet, a paced driver. Either is a timeline
// of z positions, one per rival step (every 0.5 s from the race's first step on), which the
// race feeds to the same entry point a network rival's positions go to.
//
// The paced driver drives like the best car the player could own at their progress: the
// strongest car whose city gate they have reached (or a stronger one they own already), with
// its pace worked out from that car's tuning in content/cars.json.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nl::game::rival_ghost {

// Who the rival of a rival race is, as the lobby hands it to the driving scene
// ("multiplayerrakip").
enum Source : std::int32_t { none = 0, network = 1, recorded = 2, paced = 3 };

inline constexpr float kStepSeconds = 0.5f;   // the rival step's period
inline constexpr float kFirstStep = 1.0f;     // s from the race start to the first step
inline constexpr std::int32_t kFinishZ = 5000;

// Where a stake's best run is kept ("rivalghost5").
std::string board_for(int stake_thousands);

// What a car's tuning says of it, and how the paced driver drives it.
struct CarPace {
  float rated_kmh = 200;     // the car's rated top speed (its sixth gear's 6600 rpm)
  float launch_ms2 = 9.4f;   // its full-throttle pull in first gear, m/s²
  float cruise_kmh = 175;    // the speed the paced driver holds
  float pull_away_s = 7;     // time constant of the paced driver's launch
};

// The tuning of one car as cars.json gives it: the first and sixth gears' ratios and the
// linear drag.
struct CarTuningFigures {
  float first_ratio = 3.0f, top_ratio = 1.0f, drag = 0.053f;
};
CarPace pace_from_tuning(const CarTuningFigures& t);
// Cars 1..18 from the text of a cars.json (entry 0 unused); a missing entry takes the
// document's base ratios. `error` says what was damaged (the figures are then car 1's).
std::vector<CarTuningFigures> car_figures_from(const std::string& json_text, std::string* error = nullptr);
// Car 1..18's pace from the shipped cars.json (read once per process; another number gets
// car 1's).
const CarPace& car_pace(int car_number);

// The car the paced driver drives for a player with this many cities completed: the
// strongest (by rated top speed, then launch) among the cars the garage sells whose gate of
// 2 x (n - 1) completed cities is reached, and the cars `owns` says the player has (the
// video and wheel cars come no other way). Car 1 at least.
int paced_car(int completed_cities, const std::function<bool(int)>& owns);
// The same from the profile: its highest open city and its stored ownership.
int paced_car_from_profile();

// A driver pacing the given car (1..18): it pulls away like that car and holds about its
// cruising speed, with small changes of pace drawn from `seed`. The same car and seed give the
// same timeline. Runs a little past the finish, so the ghost crosses the line and rolls on.
std::vector<std::int32_t> paced_timeline(int car_number, std::uint64_t seed);
// The paced driver's cruising speed for a car, km/h.
float paced_top_speed_kmh(int car_number);

}  // namespace nl::game::rival_ghost
