// The player's horn: a looping horn whose volume is switched, and a ray straight ahead that
// asks the traffic car it meets to get out of the way.
#include "driving/velocitytest.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace nl::game {

void velocitytest::arabakornaplay(bool kornases) {
  AudioSource* horn = audiosourceler[6];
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

  const int index = traffic_index_from_name(h.object->name());
  if (index < 0) return;
  // The traffic's own horn test, made through its operations so either side can change alone:
  // only when no horn lane change is under way, and never for the car the random lane
  // change picked last.
  Value idle, random_car;
  if (!reflect::get_field(*trafikolusturmascript, "seritdegistirmeislemikorna", idle) ||
      !reflect::get_field(*trafikolusturmascript, "hangiaracserit", random_car))
    return;
  if (!idle.as_bool() || random_car.as_int() == index) return;
  reflect::set_field(*trafikolusturmascript, "hangiaracseritkorna", Value(index));
  reflect::call_op(*trafikolusturmascript, "seritdegistirmekorna", ValueList{Value(index)});
}

}  // namespace nl::game
