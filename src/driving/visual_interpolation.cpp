#include "driving/visual_interpolation.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/rigidbody.h"

namespace nl::game {

void VisualInterpolation::on_enable() {
  if (body) body->set_interpolate(false);
}

void VisualInterpolation::on_disable() {
  // Switched off: the renderer draws the body (and the visual root with it) between steps.
  if (body) body->set_interpolate(true);
  if (visual) visual->transform().set_local_position(Vec3(0));
}

void VisualInterpolation::late_update() {
  if (!body || !visual) return;
  const float alpha = Engine::current().time().interpolation;
  Vec3 offset = body->interpolated_position(alpha) - body->position();
  if (glm::length(offset) > kMaxOffset) offset = Vec3(0);
  // Into the body's own frame (the visual root is its child).
  visual->transform().set_local_position(glm::inverse(body->rotation()) * offset);
}

}  // namespace nl::game

using nl::game::VisualInterpolation;
NL_REFLECT(VisualInterpolation) { field("visual", &VisualInterpolation::visual); }
