// The steer left control of the driving HUD.
#pragma once

#include "driving/hold_button.h"

namespace nl::game {

class oyunsolui : public HoldButton {
 protected:
  void held(bool on) override;
  void holders_changed() override;
};

}  // namespace nl::game
