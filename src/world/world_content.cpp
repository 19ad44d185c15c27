/*
 * Builds the road layout and traffic pool from two JSON texts over a set of built-in values, so a
 * key that is absent leaves its default standing. The road is parsed first and checked as a whole
 * before the traffic text is touched, so damage in one text does not stop the other from being
 * read. The process-wide accessor reads both files, runs that parse once, reports the first
 * problem found and keeps the result for later callers.
 */
#include "world/world_content.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/data_dir.h"
#include "platform/core/log.h"
#include "world/trafikolusturma.h"
#include "world/yololusturma.h"

namespace nl::game {

namespace {

// The match is exact and case-sensitive; a name not listed here becomes a sedan without a warning.
art::TrafficKind kind_from(const std::string& s) {
  if (s == "hatchback") return art::TrafficKind::hatchback;
  if (s == "suv") return art::TrafficKind::suv;
  if (s == "van") return art::TrafficKind::van;
  if (s == "truck") return art::TrafficKind::truck;
  if (s == "bus") return art::TrafficKind::bus;
  return art::TrafficKind::sedan;
}

std::vector<TrafficCarSpec> default_pool() {
  using K = art::TrafficKind;
  const K kinds[18] = {K::sedan,     K::hatchback, K::suv, K::van,   K::sedan, K::truck,
                       K::hatchback, K::sedan,     K::suv, K::bus,   K::sedan, K::van,
                       K::hatchback, K::truck,     K::suv, K::sedan, K::van,   K::bus};
  std::vector<TrafficCarSpec> out;
  for (int i = 0; i < 18; ++i) {
    // t runs from 0 at the first car to 1 at the eighteenth, so the paint blends from (0.3, 0.5,
    // 0.8) to (0.9, 0.2, 0.2).
    const float t = static_cast<float>(i) / 17.0f;
    out.push_back({kinds[i], Color(0.3f + 0.6f * t, 0.5f - 0.3f * t, 0.8f - 0.6f * t)});
  }
  return out;
}

// Leaves out untouched when the key is absent or its value is not a number, so "3.5" in quotes is
// ignored and not reported. The contains() test must come first, because a const json may not be
// indexed with a missing key.
template <typename T>
void read(const nlohmann::json& j, const char* key, T& out) {
  if (j.contains(key) && j[key].is_number()) out = j[key].get<T>();
}

// What yololusturma and the lane changes of trafikolusturma are built around.
bool road_fits_the_streaming(const WorldContent& c) {
  const auto& l = c.road.lanes;
  // The outer lanes must lie on or beyond the limits and the two inner ones strictly between them,
  // in order.
  const bool lanes_ok = l[0] <= trafikolusturma::kLeftLimitX && l[1] > trafikolusturma::kLeftLimitX && l[1] <= l[2] &&
                        l[2] < trafikolusturma::kRightLimitX && l[3] >= trafikolusturma::kRightLimitX;
  return lanes_ok && c.segment_count == yololusturma::kSegmentCount && c.road.length == yololusturma::kSegmentLength &&
         c.road.origin_x == yololusturma::kRoadX;
}

}  // namespace

WorldContent world_content_from(std::istream* world_json, std::istream* traffic_json, ContentProblem* problem) {
  WorldContent c;
  c.pool = default_pool();
  try {
    // A null or failed stream is skipped with no problem recorded. A stream over empty text still
    // passes this test, and parse() then throws, so an empty file counts as damaged.
    if (world_json && *world_json) {
      std::istream& in = *world_json;
      const auto j = nlohmann::json::parse(in);
      if (j.contains("lanes") && j["lanes"].is_array() && j["lanes"].size() == 4)
        for (size_t i = 0; i < 4; ++i) c.road.lanes[i] = j["lanes"][i].get<float>();
      read(j, "lane_width", c.road.lane_width);
      read(j, "shoulder_left", c.road.shoulder_left);
      read(j, "shoulder_right", c.road.shoulder_right);
      read(j, "wall_height", c.road.wall_height);
      read(j, "wall_thickness", c.road.wall_thickness);
      read(j, "segment_length", c.road.length);
      read(j, "road_x", c.road.origin_x);
      read(j, "segment_count", c.segment_count);
    }
  } catch (const std::exception& e) {
    log::logf(log::Level::warn, "world.json: {}", e.what());
    if (problem) *problem = {"content/world.json", e.what()};
  }
  // Runs after the catch as well, since values read before an exception stay in c.
  if (!road_fits_the_streaming(c)) {
    log::logf(log::Level::warn,
              "world.json: road layout does not fit the road streaming and lane changes; built-in kept");
    if (problem && problem->file.empty())
      *problem = {"content/world.json", "the road layout does not fit the road streaming"};
    const WorldContent built_in;
    // The whole layout is replaced, including widths and wall sizes that were read correctly, so
    // file and built-in values are not mixed.
    c.road = built_in.road;
    c.segment_count = built_in.segment_count;
  }
  try {
    if (traffic_json && *traffic_json) {
      std::istream& in = *traffic_json;
      const auto j = nlohmann::json::parse(in);
      read(j, "body_height_above_road", c.body_height);
      read(j, "collider_bottom_above_road", c.collider_bottom);
      read(j, "collider_top_above_road", c.collider_top);
      read(j, "mass", c.traffic_mass);
      read(j, "drag", c.traffic_drag);
      // A list of fewer than 18 entries is passed over and the built-in pool stays; a longer one
      // is taken in full.
      if (j.contains("pool") && j["pool"].is_array() && j["pool"].size() >= 18) {
        c.pool.clear();
        for (const auto& e : j["pool"]) {
          TrafficCarSpec s;
          s.kind = kind_from(e.value("kind", std::string("sedan")));
          // Channels are given as 0 to 255 and stored as 0 to 1, so 51 becomes 0.2. Without
          // exactly three channels the car keeps the default paint of TrafficCarSpec.
          if (e.contains("paint") && e["paint"].is_array() && e["paint"].size() == 3)
            s.paint = Color(e["paint"][0].get<float>() / 255.0f, e["paint"][1].get<float>() / 255.0f,
                            e["paint"][2].get<float>() / 255.0f);
          c.pool.push_back(s);
        }
      }
    }
  } catch (const std::exception& e) {
    log::logf(log::Level::warn, "traffic.json: {}", e.what());
    if (problem && problem->file.empty()) *problem = {"content/traffic.json", e.what()};
  }
  return c;
}

const WorldContent& world_content() {
  // A function-local static is initialised once, even with several threads calling, so the
  // returned reference stays valid until the process exits.
  static const WorldContent content = [] {
    std::istringstream world(read_data_file("content/world.json")), traffic(read_data_file("content/traffic.json"));
    ContentProblem problem;
    WorldContent c = world_content_from(&world, &traffic, &problem);
    if (!problem.file.empty()) data_file_damaged(data_path(problem.file), problem.what);
    return c;
  }();
  return content;
}

}  // namespace nl::game
