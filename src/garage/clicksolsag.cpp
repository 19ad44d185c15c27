/*
 * Keeps a one-based car number in step with a row of models: a click hides the old model, shows
 * the new one and passes the change on. The menu controller is given the one-based number, the
 * upgrade display the zero-based index. Switching cars also empties the list of front wheels,
 * which late_update() fills again by tag before it goes on easing their yaw towards the device's
 * tilt.
 */
#include "garage/clicksolsag.h"

#include <algorithm>
#include <cmath>
#include "garage/UIManagerMenu.h"
#include "garage/menudatabase.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace nl::game {

clicksolsag* clicksolsag::Instance = nullptr;
std::int32_t clicksolsag::arabasayisi = 18;

namespace {
// Shorter-arc interpolation between two angles in degrees.
float lerp_angle(float a, float b, float t) {
  // From 350 to 10 the raw difference is -340, which becomes +20, so the wheel turns through 0
  // instead of back round the circle.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return a + d * std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

void clicksolsag::awake() { Instance = this; }

void clicksolsag::start() { ontakimlar = GameObject::find_all_with_tag("ontakimlar"); }

void clicksolsag::on_destroy() {
  // Cleared only if it still points here, so a later instance that has taken over is kept.
  if (Instance == this) Instance = nullptr;
}

void clicksolsag::show(int index) {
  // The cached wheels belong to the outgoing car; an empty list makes late_update() search again.
  ontakimlar.clear();
  const int current = suankiaraba - 1;
  if (current >= 0 && current < static_cast<int>(arabalar.size()) && arabalar[static_cast<size_t>(current)])
    arabalar[static_cast<size_t>(current)]->set_active(false);
  if (index >= 0 && index < static_cast<int>(arabalar.size()) && arabalar[static_cast<size_t>(index)])
    arabalar[static_cast<size_t>(index)]->set_active(true);
  // Stored whatever the index, so callers must keep it in range, as the two arrow handlers do.
  suankiaraba = index + 1;
}

void clicksolsag::solClicked() {
  if (suankiaraba <= 1) return;
  // From car 5 this passes index 3, which is car 4.
  show(suankiaraba - 2);
  arabadegistir();
}

void clicksolsag::sagClicked() {
  if (suankiaraba >= arabasayisi) return;
  show(suankiaraba);
  arabadegistir();
}

void clicksolsag::arabadegistir() {
  if (UIManagerMenu::Instance) UIManagerMenu::Instance->arabadegistir(suankiaraba);
  if (menudatabase::Instance) menudatabase::Instance->degerdegistir(suankiaraba - 1);
}

void clicksolsag::kullanilanaraciayarla(std::int32_t araba) {
  // The controller is not told here; its backbutton() calls this and sets its own hangiaraba.
  show(araba);
  if (menudatabase::Instance) menudatabase::Instance->degerdegistir(araba);
}

void clicksolsag::late_update() {
  const float target = Input::acceleration().x * kSteerDegreesPerG;
  if (ontakimlar.empty()) {
    ontakimlar = GameObject::find_all_with_tag("ontakimlar");
    return;
  }
  // The share of the remaining angle covered in this frame: 0.2 for a frame of 0.01 s, and clamped
  // to 1 from 0.05 s upwards.
  const float t = Time::delta_time() * kSteerFollow;
  for (GameObject* w : ontakimlar) {
    if (!w) continue;
    const Vec3 e = w->transform().local_euler_angles();
    w->transform().set_local_euler_angles({e.x, lerp_angle(e.y, target, t), e.z});
  }
}

}  // namespace nl::game

using nl::game::clicksolsag;
NL_REFLECT(clicksolsag) {
  field("suankiaraba", &clicksolsag::suankiaraba);
  computed("arabasayisi", [](const clicksolsag&) { return clicksolsag::arabasayisi; });
  field("arabalar", &clicksolsag::arabalar);
  field("ontakimlar", &clicksolsag::ontakimlar);
  op("solClicked", &clicksolsag::solClicked);
  op("sagClicked", &clicksolsag::sagClicked);
  op("arabadegistir", &clicksolsag::arabadegistir);
  op("kullanilanaraciayarla", &clicksolsag::kullanilanaraciayarla);
}
