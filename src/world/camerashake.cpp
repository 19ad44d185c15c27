#include "world/camerashake.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"

namespace nl::game {

void camerashake::on_enable() { _transform = &transform(); }

void camerashake::Shake(float girdi) {
  if (!_transform) _transform = &transform();
  // A shake already under way keeps the rest pose it saved, so the camera always returns
  // to where it was before the first jolt.
  if (!shaking) {
    originPosition = _transform->local_position();
    originRotation = _transform->local_rotation();
  }
  shake_intensity = girdi;
  shaking = true;
  shake_decay = kDecayPerFrame;
}

void camerashake::update() {
  if (!shaking || !_transform) return;
  if (shake_intensity > 0) {
    _transform->set_local_position(originPosition + Random::global().inside_unit_sphere() * shake_intensity);
    shake_intensity -= shake_decay;
  } else {
    shaking = false;
    _transform->set_local_position(originPosition);
    _transform->set_local_rotation(originRotation);
  }
}

}  // namespace nl::game

using nl::game::camerashake;
NL_REFLECT(camerashake) {
  field("originPosition", &camerashake::originPosition);
  field("shake_decay", &camerashake::shake_decay);
  field("shake_intensity", &camerashake::shake_intensity);
  field("shaking", &camerashake::shaking);
  op("Shake", &camerashake::Shake);
}
