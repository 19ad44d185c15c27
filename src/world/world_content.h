// The world's content tables: the road layout (assets/content/world.json) and the traffic pool
// (assets/content/traffic.json). Read once per process, at start-up: the game stops with the
// file named when one is missing or broken; world_content_from() on its own keeps the
// built-in values, which match the shipped files.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "art/road/road_segment.h"
#include "art/traffic/traffic_vehicles.h"

namespace nl::game {

struct TrafficCarSpec {
  art::TrafficKind kind = art::TrafficKind::sedan;
  Color paint{0.8f, 0.1f, 0.1f};
};

struct WorldContent {
  art::RoadLayout road;
  int segment_count = 20;
  float body_height = 0.5f;       // traffic body origin above the road, m
  float collider_bottom = -0.2f;  // above the road, m
  float collider_top = 2.3f;      // at least; taller vehicles reach their own height
  float traffic_mass = 2000.0f;   // kg
  float traffic_drag = 0.0f;
  std::vector<TrafficCarSpec> pool;  // 18 entries
};

const WorldContent& world_content();

// The tables from the two files' texts (either may be null: built-in values). Road geometry
// the road streaming or the lane changes cannot work with (other than twenty segments, other
// segment spacing or x, lanes outside the lane-change limits) is refused with a warning and
// the built-in layout kept. problem, when given, names the first file that was damaged
// ("content/world.json" or "content/traffic.json") and what was wrong with it.
struct ContentProblem {
  std::string file;
  std::string what;
};
WorldContent world_content_from(std::istream* world_json, std::istream* traffic_json,
                                ContentProblem* problem = nullptr);

}  // namespace nl::game
