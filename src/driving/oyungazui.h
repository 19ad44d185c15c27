// The throttle control of the driving HUD.
#pragma once

#include "driving/hold_button.h"

namespace nl::game {

class oyungazui : public HoldButton {
 protected:
  void held(bool on) override;
};

}  // namespace nl::game
