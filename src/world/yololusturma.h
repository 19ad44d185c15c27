// yololusturma: the endless road. Twenty segments lie end to end along +z; every 2 s the
// segment the car has left behind jumps one whole road length (20 x 216) ahead, so the
// same objects carry the road for the whole run. No per-frame work.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"

namespace nl::game {

class yololusturma : public nl::Component {
 public:
  static constexpr float kSegmentLength = 216.0f;  // units along z between segment origins
  static constexpr int kSegmentCount = 20;
  static constexpr int kCycleLength = 4320;    // kSegmentCount * kSegmentLength
  static constexpr int kTriggerMargin = 20;    // how far past a segment's end the car must be
  static constexpr int kPlacementLead = 4104;  // 19 * 216
  static constexpr float kRoadX = 200.0f;      // x of every segment origin
  static constexpr float kFirstCheck = 1.0f;   // s
  static constexpr float kCheckPeriod = 2.0f;  // s

  // Scene-wired: entries 0..19 are segments 1..20; the watched object (the player's car).
  std::vector<GameObject*> yollar;
  GameObject* araba = nullptr;

  std::int32_t kacinciyol = 1;  // 1-based segment that moves next
  std::int32_t yolkackere = 0;  // road length added by completed cycles

  void start() override;
  // The road step: moves at most one segment.
  void yolabak();
};

}  // namespace nl::game
