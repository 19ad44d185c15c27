// The rival of a rival race: the object tagged "multiplayeryeni", a car in the lane to the
// right of the player's start lane. It has no body or collider, so traffic and the player
// drive through it; its model is chosen when the race knows who the rival is.
#include "driving/rival_car.h"
#include "profile/profile_keys.h"
#include "scenes/driving/car_tuning.h"
#include "scenes/driving/driving_scene.h"

namespace nl::game {

void build_driving_rival(DrivingSceneContext& ctx) {
  const int tuned_car = profile::has(profile::keys::kacinciaraba) ? profile::get(profile::keys::kacinciaraba) : 6;
  const CarTuning& tune = car_tuning(tuned_car);
  GameObject& rival = ctx.scene.create("multiplayeryeni");
  rival.set_tag("multiplayeryeni");
  auto& car = rival.add<RivalCar>();
  const std::size_t lane = static_cast<std::size_t>(tune.start_lane + 1 < 4 ? tune.start_lane + 1 : tune.start_lane - 1);
  car.lane_x = tune.lanes[lane];
  car.road_y = tune.road_y;
  rival.transform().set_position({car.lane_x, car.road_y, tune.start_z});
}

}  // namespace nl::game
