// VisualInterpolation: draws a physics body's visible parts between its last two physics
// steps. The body moves 50 times a second and the screen shows 60 frames: without this the
// road would judder past the car (and the camera riding on it) at any speed. The visual root
// is a child of the body that carries everything seen or looked through (body, wheels, lamps,
// cameras); each late step it is offset from the body by where the body would be drawn.
// Physics, rays and game logic keep using the body's own position. While this is on, the
// renderer's own drawing of bodies between steps leaves this body alone (it would move the
// visual root twice).
#pragma once

#include "platform/core/component.h"

namespace nl {
class GameObject;
class Rigidbody;
}  // namespace nl

namespace nl::game {

class VisualInterpolation : public Component {
 public:
  Rigidbody* body = nullptr;
  GameObject* visual = nullptr;  // a child of the body's object
  // A step longer than this (a teleport) is drawn where the body is.
  static constexpr float kMaxOffset = 3.0f;  // m

  void on_enable() override;
  void on_disable() override;
  void late_update() override;
};

}  // namespace nl::game
