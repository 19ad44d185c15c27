/*
 * Keeps a fixed set of road segments under the car by moving the one it has passed to the far end.
 * A repeating timer calls the step, which compares the car's z with a threshold built from the
 * segment counter and the completed road length.
 */
#include "world/yololusturma.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace nl::game {

void yololusturma::start() {
  invoke_repeating([this] { yolabak(); }, kFirstCheck, kCheckPeriod);
}

void yololusturma::yolabak() {
  if (!araba || yollar.size() < static_cast<size_t>(kSegmentCount)) return;
  const float z = araba->transform().position().z;
  const std::int32_t k = kacinciyol;
  const std::int32_t b = yolkackere;
  // Only this step writes the counter, but a script or a tool may: a number outside the
  // twenty segments names no segment to move.
  if (k < 1 || k > kSegmentCount) return;
  const std::int32_t threshold = b + static_cast<std::int32_t>(kSegmentLength) * k + kTriggerMargin;
  if (!(z > static_cast<float>(threshold))) return;

  GameObject* seg = yollar[static_cast<size_t>(k - 1)];
  if (seg) {
    // With b = 0 and k = 1 the car must pass z = 236, and the segment then lands at 216 + 4104 =
    // 4320.
    const std::int32_t nz = b + static_cast<std::int32_t>(kSegmentLength) * k + kPlacementLead;
    seg->transform().set_position(Vec3(kRoadX, 0.0f, static_cast<float>(nz)));
  }
  kacinciyol = k + 1;
  // After segment 20 the base grows by 4320, so the next threshold, 4556, follows 4340 by one
  // segment length.
  if (kacinciyol == kSegmentCount + 1) {
    kacinciyol = 1;
    yolkackere = b + kCycleLength;
  }
}

}  // namespace nl::game

NL_REFLECT_NAMED(nl::game::yololusturma, yololusturma) {
  field("yollar", &nl::game::yololusturma::yollar);
  field("araba", &nl::game::yololusturma::araba);
  field("kacinciyol", &nl::game::yololusturma::kacinciyol);
  field("yolkackere", &nl::game::yololusturma::yolkackere);
  op("yolabak", &nl::game::yololusturma::yolabak);
}
