#include "world/CarCamera.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"

namespace nl::game {

void CarCamera::start() { cam = game_object().get<Camera>(); }

void CarCamera::late_update() {
  // Normalised interpolation towards the identity: level, looking straight down the road.
  const float t = std::min(1.0f, kLevelRate * Time::delta_time());
  Quat q = transform().rotation();
  const Quat identity{1, 0, 0, 0};
  // Take the shorter way round (q and -q are the same rotation).
  if (glm::dot(q, identity) < 0) q = -q;
  Quat r = q * (1.0f - t) + identity * t;
  r = glm::normalize(r);
  transform().set_rotation(r);
}

}  // namespace nl::game

using nl::game::CarCamera;
NL_REFLECT(CarCamera) { field("cam", &CarCamera::cam); }
