// The player's horn: a looping horn whose volume is switched, and a ray straight ahead that
// asks the traffic car it meets to get out of the way.
#include "driving/velocitytest.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "world/traffic_car.h"
#include "world/trafikolusturma.h"

namespace nl::game {

void velocitytest::arabakornaplay(bool kornases) {
  AudioSource* horn = audiosourceler[kAudioHorn];
  if (!kornases) {
    if (horn) horn->volume = 0;
    return;
  }
  if (horn) {
    horn->volume = 1;
    if (!horn->is_playing()) horn->play();
  }
  if (!rb) return;

  const BoxCollider* box = game_object().get<BoxCollider>();
  const float length = box ? box->size().z : 0.0f;
  const Vec3 p = rb->position();
  const Vec3 origin{p.x, p.y, p.z + length * 0.5f + 1.0f};
  RaycastHit h;
  hit = RayHitInfo{};
  if (!Physics::raycast(origin, {0, 0, 1}, kHornRange, &h, rb)) return;
  hit = RayHitInfo{true, h.object, h.point, h.distance};
  if (!h.object || !h.object->compare_tag("trafikarabalar") || !trafikolusturmascript) return;

  const int index = TrafficCar::index_of(*h.object);
  if (index < 0) return;
  // The traffic's own horn test: only when no horn lane change is under way, and never for
  // the car the random lane change picked last; then the horn decision for that car.
  trafikolusturmascript->kornaserit(index);
}

}  // namespace nl::game
