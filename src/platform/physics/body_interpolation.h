// BodyInterpolation: where to draw the bodies the physics world moves. Bodies move 50 times
// a second; a renderer drawing at any other rate asks here once a frame for the bodies moving
// now and draws each one, with everything under its object, between its last two steps.
// Their Transforms keep the physics pose: game code, rays and the harness never see the
// drawn one.
//
// Header-only on purpose: a renderer asks without linking the physics module. With no
// physics world running nothing is listed, and everything is drawn where its Transform is.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace nl {

class Transform;

struct DrawnBodyPose {
  const Transform* body = nullptr;  // the body's object
  Vec3 position{0};                 // its Transform's world pose (the last step's)
  Quat rotation{1, 0, 0, 0};
  Vec3 drawn_position{0};  // where to draw it
  Quat drawn_rotation{1, 0, 0, 0};
};

class BodyInterpolation {
 public:
  using Source = void (*)(float alpha, std::vector<DrawnBodyPose>& out);

  // Fills `out` (cleared first) with the awake, non-kinematic bodies of the current physics
  // world that interpolate, drawn at alpha (0 = the step before the last, 1 = the last; the
  // frame's Time interpolation). Bodies drawn where their Transform is (just put somewhere by
  // game code, not moved in the last step) are left out. Allocates only when `out` grows.
  static void gather(float alpha, std::vector<DrawnBodyPose>& out) {
    out.clear();
    if (source_) source_(alpha, out);
  }

  // The physics world installs its lister when it is made; nothing else should call this.
  static void set_source(Source s) { source_ = s; }

 private:
  inline static Source source_ = nullptr;
};

}  // namespace nl
