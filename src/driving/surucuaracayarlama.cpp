// The driving scene's paint and the assembly of the chosen car from the cars' geometry.
#include "driving/surucuaracayarlama.h"

#include <string>

#include "art/cars/car_geometry.h"
#include "art/sounds/sound_names.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/resources.h"
#include "profile/profile_keys.h"

namespace nl::game {

// Static, so the whole class shares one copy: it holds zeros until an awake() fills it, and a
// later awake() overwrites it for every reader.
std::array<float, 21> surucuaracayarlama::arababilgileri{};
std::array<float, 6> surucuaracayarlama::digerbilgiler{};

std::array<float, 21> surucuaracayarlama::geometry_for(std::int32_t car) { return cars::geometry(car); }

std::array<float, 6> surucuaracayarlama::attachments_for(std::int32_t car) { return cars::attachments(car); }

// Writes `out` only for colours 1 to 9. For any other number it returns false with `out`
// untouched, so a caller must test the result before using the colour.
bool surucuaracayarlama::paint_for(std::int32_t colour, Color& out) {
  // Scales 0..255 channels to the 0..1 range of Color: rgb(212, 118, 0) becomes about (0.831,
  // 0.463, 0) with alpha 1.
  auto rgb = [](int r, int g, int b) {
    return Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f);
  };
  // The driving scene's own paint; the garage shows black and yellow a shade different.
  switch (colour) {
    case 1: out = Color(1, 1, 1, 1); return true;
    case 2: out = Color(0, 0, 0, 1); return true;
    case 3: out = rgb(212, 118, 0); return true;
    case 4: out = rgb(212, 0, 153); return true;
    case 5: out = rgb(240, 0, 0); return true;
    case 6: out = rgb(96, 17, 233); return true;
    case 7: out = rgb(13, 202, 219); return true;
    case 8: out = rgb(24, 234, 104); return true;
    case 9: out = rgb(197, 130, 12); return true;
    default: return false;
  }
}

// The car number has to be settled first, because the camera, both tables, the model name, the
// engine clip and the paint all depend on it. Each wired object is tested before use, so a scene
// lacking one still gets the rest of the set-up.
void surucuaracayarlama::awake() {
  kamera1 = GameObject::find_with_tag("MainCamera");

  // Without a stored entry the field keeps the value it already had, 1 unless the scene set
  // another. The same holds for the colour.
  if (profile::has(profile::keys::kacinciaraba)) kacinciaraba = profile::get(profile::keys::kacinciaraba);
  if (profile::has(profile::keys::arabarengi)) arabarengi = profile::get(profile::keys::arabarengi);

  // The pose is local, so it is relative to the camera's parent. For other car numbers the camera
  // stays as the scene placed it.
  if ((kacinciaraba == 14 || kacinciaraba == 15) && kamera1) {
    kamera1->transform().set_local_position(kTallCarCameraPosition);
    kamera1->transform().set_local_euler_angles(kTallCarCameraEuler);
  }

  arababilgileri = geometry_for(kacinciaraba);
  digerbilgiler = attachments_for(kacinciaraba);
  // A reference to the static table, so it must be read after the assignment above.
  const auto& g = arababilgileri;

  for (size_t i = 0; i < lastikler.size(); ++i) {
    // Each wheel takes three consecutive floats: wheel 2 starts at kWheelSlot + 6 and reads x, y,
    // z from there.
    const size_t w = cars::kWheelSlot + i * 3;
    if (lastikler[i]) lastikler[i]->transform().set_local_position({g[w], g[w + 1], g[w + 2]});
  }

  // The body model: a template registered by the art under "araba<n>".
  const std::string model = "araba" + std::to_string(kacinciaraba);
  // If no template comes back for the name, koyulanaraba keeps its old value and the remaining
  // set-up still runs.
  if (auto prefab = Resources::load<std::function<GameObject&(Scene&)>>(model)) {
    Transform* parent = parentobject ? &parentobject->transform() : nullptr;
    koyulanaraba = &game_object().scene().instantiate(*prefab, parent);
    constexpr size_t m = cars::kModelPositionSlot;
    // Set after the model has been given its parent, so the table's point is an offset from
    // parentobject when there is one.
    koyulanaraba->transform().set_local_position({g[m], g[m + 1], g[m + 2]});
  }

  if (arabatemelobject) {
    if (auto* box = arabatemelobject->get<BoxCollider>()) {
      constexpr size_t c = cars::kColliderCentreSlot, z = cars::kColliderSizeSlot;
      box->set_center({g[c], g[c + 1], g[c + 2]});
      box->set_size({g[z], g[z + 1], g[z + 2]});
    }
  }

  // Each attachment pair: the first point as the table has it (the left one but for the
  // single-exhaust cars), its twin mirrored in x.
  const auto& d = digerbilgiler;
  const Vec3 exhaust{d[cars::kExhaustSlot], d[cars::kExhaustSlot + 1], d[cars::kExhaustSlot + 2]};
  const Vec3 lamp{d[cars::kLampSlot], d[cars::kLampSlot + 1], d[cars::kLampSlot + 2]};
  // Flips only x: a point (-0.4, 0.3, -2) has its twin at (0.4, 0.3, -2).
  const Vec3 mirror{-1.0f, 1.0f, 1.0f};
  auto place = [this](size_t i, Vec3 p) {
    if (digerobjeler[i]) digerobjeler[i]->transform().set_local_position(p);
  };
  // Only the two exhaust objects depend on this test. Flames and lamps are placed below for every
  // car, the flames at the same points the exhaust pair uses.
  if (cars::single_exhaust(kacinciaraba)) {
    if (digerobjeler[kExhaustLeft]) digerobjeler[kExhaustLeft]->set_active(false);
    if (digerobjeler[kExhaustRight]) digerobjeler[kExhaustRight]->set_active(false);
  } else {
    place(kExhaustLeft, exhaust);
    place(kExhaustRight, exhaust * mirror);
  }
  place(kFlameLeft, exhaust);
  place(kFlameRight, exhaust * mirror);
  place(kLampLeft, lamp);
  place(kLampRight, lamp * mirror);

  if (enginesoundobject) {
    if (auto* src = enginesoundobject->get<AudioSource>()) {
      // The clip must be assigned before play(), which starts whatever clip the source holds.
      src->clip = Resources::load<AudioClip>(sounds::engine(kacinciaraba));
      src->play();
    }
  }

  // Cars numbered 14 and up skip the paint and keep their model's own materials.
  if (kacinciaraba <= 13) {
    Color paint;
    // The search runs after the body model is instantiated, so a tagged object belonging to that
    // model can be found too.
    if (GameObject* body = GameObject::find_with_tag("oyundakiarabalar"); body && paint_for(arabarengi, paint)) {
      if (auto* r = body->get<MeshRenderer>()) r->material().set_color("_Color", paint);
    }
  }
}

}  // namespace nl::game

using nl::game::surucuaracayarlama;
NL_REFLECT(surucuaracayarlama) {
  field("lastikler", &surucuaracayarlama::lastikler);
  field("koyulanaraba", &surucuaracayarlama::koyulanaraba);
  field("arabatemelobject", &surucuaracayarlama::arabatemelobject);
  field("parentobject", &surucuaracayarlama::parentobject);
  field("kacinciaraba", &surucuaracayarlama::kacinciaraba);
  field("digerobjeler", &surucuaracayarlama::digerobjeler);
  // Static members have no pointer-to-member, so the two tables are exposed through a function
  // instead of field().
  computed("arababilgileri", [](const surucuaracayarlama&) { return surucuaracayarlama::arababilgileri; });
  computed("digerbilgiler", [](const surucuaracayarlama&) { return surucuaracayarlama::digerbilgiler; });
  field("enginesoundobject", &surucuaracayarlama::enginesoundobject);
  field("arabarengi", &surucuaracayarlama::arabarengi);
  field("kamera1", &surucuaracayarlama::kamera1);
}
