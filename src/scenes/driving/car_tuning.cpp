/*
 * Turns the text of cars.json into a table indexed by car number, and serves it to the game.
 * Values are layered: built-in defaults, then the document's common values, then each car's own
 * entry. Faults are reported through the error string separately from filling the table, so a
 * caller can get both a complaint and a table.
 */
#include "scenes/driving/car_tuning.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/data_dir.h"
#include "platform/core/log.h"

namespace nl::game {
namespace {

// Passing an error slot lets faults that still leave a filled table reach data_file_damaged.
std::array<CarTuning, 19> load() {
  std::string error;
  auto tunings = car_tunings_from(read_data_file("content/cars.json"), data_path("content/cars.json"), &error);
  if (!error.empty()) data_file_damaged(data_path("content/cars.json"), error);
  return tunings;
}

}  // namespace

std::array<CarTuning, 19> car_tunings_from(const std::string& text, const std::string& source, std::string* error) {
  std::array<CarTuning, 19> out{};
  // The first thing wrong with the document, for the game's loader to refuse it; the table
  // itself keeps values that drive whatever the document says.
  auto damaged = [error](const std::string& why) {
    if (error && error->empty()) *error = why;
  };
  // Only reports; the size tests further down decide whether a list is used. A string in a list of
  // the right length makes get throw, which ends in the handler below.
  auto numbers = [](const nlohmann::json& v, size_t count) {
    if (!v.is_array() || v.size() != count) return false;
    for (const auto& x : v)
      if (!x.is_number()) return false;
    return true;
  };
  // An absent key passes, since the value from the layer beneath then stands. The contains test
  // must come first because a const json may not be indexed with a missing key.
  auto positive = [](const nlohmann::json& c, const char* key) {
    return !c.contains(key) || (c[key].is_number() && c[key].get<double>() > 0);
  };
  try {
    const auto doc = nlohmann::json::parse(text);
    if (!doc.is_object()) damaged("not a JSON object");
    if (doc.contains("lanes") && !numbers(doc["lanes"], 4)) damaged("\"lanes\" is not a list of 4 numbers");
    if (doc.contains("base_gearratios") && !numbers(doc["base_gearratios"], 6))
      damaged("\"base_gearratios\" is not a list of 6 numbers");
    if (!positive(doc, "mass")) damaged("\"mass\" is not a positive number");
    if (!doc.contains("cars") || !doc["cars"].is_array()) damaged("no \"cars\" list");
    CarTuning common;
    common.mass = doc.value("mass", common.mass);
    common.angular_drag = doc.value("angular_drag", common.angular_drag);
    if (doc.contains("lanes") && doc["lanes"].size() == 4)
      for (size_t i = 0; i < 4; ++i) common.lanes[i] = doc["lanes"][i].get<float>();
    if (doc.contains("start")) {
      common.start_lane = doc["start"].value("lane", common.start_lane);
      common.start_z = doc["start"].value("z", common.start_z);
    }
    // The car is placed by indexing the lanes with this; a lane off the road keeps the default.
    if (common.start_lane < 0 || common.start_lane >= static_cast<int>(common.lanes.size())) {
      log::warn("car tuning: {} starts in lane {}, which is not on the road", source, common.start_lane);
      damaged("the start lane " + std::to_string(common.start_lane) + " is not on the road");
      common.start_lane = CarTuning{}.start_lane;
    }
    common.road_y = doc.value("road_y", common.road_y);
    if (doc.contains("base_gearratios") && doc["base_gearratios"].size() == 6)
      common.gearratios = doc["base_gearratios"].get<std::vector<float>>();
    // Has to come after the last change to common and before the car entries. A car without its
    // own mass gets the document's; drag is not read at the top level, so it falls back to the
    // built-in 0.053.
    for (auto& t : out) t = common;
    std::array<bool, 19> listed{};
    for (const auto& c : doc.value("cars", nlohmann::json::array())) {
      // An entry without "car" reads as 0 and is skipped as out of range.
      const int n = c.value("car", 0);
      if (n < 1 || n > 18) {
        damaged("a \"cars\" entry names no car from 1 to 18");
        continue;
      }
      // The second entry is still applied over the first, so fields it omits keep the first one's
      // values.
      if (listed[static_cast<size_t>(n)]) damaged("car " + std::to_string(n) + " is listed twice");
      listed[static_cast<size_t>(n)] = true;
      if (c.contains("gearratios") && !numbers(c["gearratios"], 6))
        damaged("the gear ratios of car " + std::to_string(n) + " are not a list of 6 numbers");
      if (!positive(c, "drag") || !positive(c, "mass"))
        damaged("the drag or mass of car " + std::to_string(n) + " is not a positive number");
      CarTuning& t = out[static_cast<size_t>(n)];
      if (c.contains("gearratios") && c["gearratios"].size() == 6) t.gearratios = c["gearratios"].get<std::vector<float>>();
      t.drag = c.value("drag", t.drag);
      t.mass = c.value("mass", t.mass);
    }
    for (int n = 1; n <= 18; ++n)
      if (!listed[static_cast<size_t>(n)]) {
        damaged("car " + std::to_string(n) + " has no entry in \"cars\"");
        break;
      }
  } catch (const std::exception& e) {
    log::warn("car tuning: {} is damaged ({}), using built-in values", source, e.what());
    if (error) *error = e.what();
    // The throw may come after some cars were filled in, so the whole table is reset instead of
    // mixing document and built-in values.
    out = {};
  }
  return out;
}

const CarTuning& car_tuning(int car_number) {
  // Loaded on the first call and never changed, so returned references stay valid while the
  // program runs.
  static const std::array<CarTuning, 19> table = load();
  if (car_number < 1 || car_number > 18) car_number = 1;
  return table[static_cast<size_t>(car_number)];
}

}  // namespace nl::game
