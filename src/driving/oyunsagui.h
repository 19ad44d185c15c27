// The steer right control of the driving HUD.
#pragma once

#include "driving/hold_button.h"

namespace nl::game {

class oyunsagui : public HoldButton {
 protected:
  void held(bool on) override;
  void holders_changed() override;
};

}  // namespace nl::game
