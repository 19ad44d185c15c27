// The small scenery animators: rotors, a self-driving prop and the one-shot model turns.
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "world/arachareket.h"
#include "world/ruzgartirbunleri.h"
#include "world/teslagameplayrotate.h"
#include "world/tirvekamyon180.h"
#include "world/yeldegirmenleri.h"

namespace nl::game {

// Null entries are skipped. At 1.5 degrees a frame a full turn takes 240 frames, or 4 seconds at
// 60 fps.
void ruzgartirbunleri::late_update() {
  for (GameObject* rotor : ruzgartirbun)
    if (rotor) rotor->transform().rotate(Vec3(0.0f, 0.0f, kDegreesPerFrame));
}

// The step goes into the x component here, where the loop above uses z.
void yeldegirmenleri::late_update() {
  for (GameObject* sails : ruzgartirbun)
    if (sails) sails->transform().rotate(Vec3(kDegreesPerFrame, 0.0f, 0.0f));
}

// Scaling by the frame time keeps the speed independent of the frame rate: a 0.02 s frame moves
// the prop 0.6 units.
void arachareket::update() {
  Transform& t = transform();
  t.translate(t.forward() * (kSpeed * Time::delta_time()));
}

// The turn adds to the orientation the scene gave the model, so it must run just once.
void teslagameplayrotate::awake() { transform().rotate(Vec3(0.0f, -90.0f, 0.0f)); }

void tirvekamyon180::awake() { transform().rotate(Vec3(0.0f, 180.0f, 0.0f)); }

}  // namespace nl::game

NL_REFLECT_NAMED(nl::game::ruzgartirbunleri, ruzgartirbunleri) {
  field("ruzgartirbun", &nl::game::ruzgartirbunleri::ruzgartirbun);
}
NL_REFLECT_NAMED(nl::game::yeldegirmenleri, yeldegirmenleri) {
  field("ruzgartirbun", &nl::game::yeldegirmenleri::ruzgartirbun);
}
NL_REFLECT_NAMED(nl::game::arachareket, arachareket) {}
NL_REFLECT_NAMED(nl::game::teslagameplayrotate, teslagameplayrotate) {}
NL_REFLECT_NAMED(nl::game::tirvekamyon180, tirvekamyon180) {}
