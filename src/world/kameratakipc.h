// kameratakipc: turns a camera pivot about its vertical axis by dragging a finger (or the
// mouse) across the screen: a drag over the whole screen width turns it by 400 degrees,
// measured from where the latest touch began. Touches that begin on the UI do not turn it.
#pragma once

#include <cstdint>

#include "platform/core/component.h"

namespace nl {
class GameObject;
}

namespace nl::game {

class kameratakipc : public Component {
 public:
  GameObject* kameratakip = nullptr;  // the pivot
  bool kamerailkdokunmami = false;
  std::int32_t kamerailkx = 0;
  std::int32_t kamerailkdokunmax = 0;
  bool guiyebasildimi = false;

  static constexpr float kDegreesPerScreenWidth = 400.0f;

  void update() override;
};

}  // namespace nl::game
