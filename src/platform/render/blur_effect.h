// BlurEffect: a full-screen Gaussian blur of what its camera drew (the image effect switched
// on over a finished run). Add it to the camera's object; enable it to blur. The quality level
// picks the number of passes (0: one, 1: two, smoother), both at quarter resolution.
#pragma once

#include "platform/core/component.h"

namespace nl {

class BlurEffect : public Component {
 public:
  BlurEffect() { set_enabled(false); }
  float spread = 1.0f;  // blur radius multiplier
  int iterations = 0;   // 0: from the quality level; otherwise this many H+V passes
};

}  // namespace nl
