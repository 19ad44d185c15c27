// The player car's tuning, read from assets/content/cars.json: gear ratios, mass and drag per
// car, the starting lane and the lanes of the road.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace nl::game {

struct CarTuning {
  std::vector<float> gearratios{3.0f, 2.1f, 1.6f, 1.35f, 1.2f, 1.0f};
  float mass = 1600;         // kg
  float drag = 0.053f;       // per second (linear, see Rigidbody)
  float angular_drag = 0.05f;
  std::array<float, 4> lanes{292.05f, 295.35f, 298.65f, 301.95f};
  int start_lane = 1;
  float start_z = 0;
  float road_y = 0;
};

// The tunings of cars 1..18 (entry 0 unused) from the text of a cars.json; a damaged
// document gives the built-in values, a missing entry the document's common ones. `source`
// names the document in warnings; error, when given, says the first thing damaged: not JSON,
// a car missing or listed twice, a list of lanes or gear ratios of the wrong length, a drag
// or mass that is not a positive number. The game's own table (car_tuning) refuses any of
// them, naming the file.
std::array<CarTuning, 19> car_tunings_from(const std::string& text, const std::string& source,
                                           std::string* error = nullptr);

// The tuning of car 1..18 (another number gets car 1's). Reads the file once per process.
const CarTuning& car_tuning(int car_number);

}  // namespace nl::game
