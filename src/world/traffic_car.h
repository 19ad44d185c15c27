// TrafficCar: what a pooled traffic car knows about itself — its pool index, the position
// of the car in trafikolusturma::trafikarabalar. The scene builder sets it when it builds
// the pool, and the pool's start() makes it true for every car it owns (a pool put
// together by hand gets the component there). The player's car reads it when it hits a
// traffic car or sounds its horn at one; the object's name "trafik00" … "trafik17" carries
// the same number for the eye and the tools.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace nl::game {

class TrafficCar : public Component {
 public:
  std::int32_t pool_index = -1;  // 0 .. trafikolusturma::kPoolSize - 1; -1 outside a pool

  // The pool index of a traffic car object, or -1 for an object no pool owns.
  static int index_of(const GameObject& car) {
    const TrafficCar* t = car.get<TrafficCar>();
    return t ? t->pool_index : -1;
  }
};

}  // namespace nl::game
