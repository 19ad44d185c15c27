// The ghost a rival race runs against when no opponent answers: the player's own best run at
// that stake (recorded while racing) or, with none yet, a paced driver. Either is a timeline
// of z positions, one per rival step (every 0.5 s from the race's first step on), which the
// race feeds to the same entry point a network rival's positions go to.
#pragma once

#include <cstdint>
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

// A driver pacing the given car (1..18): it pulls away like that car and holds about its top
// speed, with small changes of pace drawn from `seed`. The same car and seed give the same
// timeline. Runs a little past the finish, so the ghost crosses the line and rolls on.
std::vector<std::int32_t> paced_timeline(int car_number, std::uint64_t seed);
// The paced driver's cruising speed for a car, km/h.
float paced_top_speed_kmh(int car_number);

}  // namespace nl::game::rival_ghost
