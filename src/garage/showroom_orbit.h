// ShowroomOrbit: turns the showroom camera's pivot slowly round the stage, so the car on
// the turntable is seen from every side; a finger dragged across the stage (not on a
// button) turns it by hand, and the slow turn resumes a moment after.
#pragma once

#include "platform/core/component.h"

namespace nl::game {

class ShowroomOrbit : public Component {
 public:
  float degrees_per_second = 7.0f;
  float drag_degrees_per_pixel = 0.25f;
  float resume_after = 2.5f;  // s without a drag before the slow turn goes on

  void update() override;

 private:
  float idle_ = 10.0f;
};

}  // namespace nl::game
