// DrivingInput: the desktop side of the driving controls that the on-screen buttons cannot
// take by themselves: the gamepad's left stick presses the steering buttons (button scheme),
// and losing the window's focus or a gamepad disconnecting in the middle of a run presses the
// pause button, as a phone does when a call comes in.
#pragma once

#include "platform/core/component.h"

namespace nl::game {

class HoldButton;
class velocitytest;

class DrivingInput : public Component {
 public:
  velocitytest* car = nullptr;
  HoldButton* left = nullptr;   // the steer-left control
  HoldButton* right = nullptr;  // the steer-right control
  float stick_threshold = 0.35f;

  void update() override;

  // Whether the run is in a state the pause button would pause (driving, not yet paused).
  bool run_in_progress() const;

 private:
  bool stick_left_ = false;
  bool stick_right_ = false;
};

}  // namespace nl::game
