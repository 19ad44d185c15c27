// The showroom stage: a dark studio with a lit turntable, the 18 cars on it (one shown at a
// time), their headlight flares and the light they throw, the orbiting camera and its close-up for the two
// tall cars, and the engine-sound player.
#include <cmath>
#include <string>

#include "art/cars/car_models.h"
#include "art/scenery/low_poly.h"
#include "art/sounds/sound_names.h"
#include "driving/surucuaracayarlama.h"
#include "garage/UIManagerMenu.h"
#include "garage/clicksolsag.h"
#include "garage/menuarac180.h"
#include "garage/menuaracsesleri.h"
#include "garage/menucamerac.h"
#include "garage/showroom_orbit.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/lens_flare.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/resources/resources.h"
#include "platform/ui/animator.h"
#include "scenes/menu/headlight_light.h"
#include "scenes/menu/menu_scene.h"

namespace nl::game {
namespace {

constexpr Color kStudio{0.035f, 0.04f, 0.06f, 1};
constexpr float kTurntableRadius = 3.6f;
constexpr float kCarsHeight = 0.13f;  // the turntable's top, where the cars stand

GameObject& child(Scene& s, const std::string& name, GameObject& parent, Vec3 pos = Vec3(0)) {
  GameObject& o = s.create(name, &parent.transform());
  o.transform().set_local_position(pos);
  return o;
}

std::shared_ptr<Material> lit(const char* name, Color c, Color specular = Color(0, 0, 0, 0)) {
  auto m = std::make_shared<Material>(ShaderKind::lit, name);
  m->set_color("_Color", c);
  if (specular.a > 0) m->set_color("_SpecColor", specular);
  return m;
}

std::shared_ptr<Material> glow(const char* name, Color c, float strength) {
  auto m = std::make_shared<Material>(ShaderKind::emissive, name);
  m->set_color("_Color", c);
  m->set_float("_EmissionStrength", strength);
  return m;
}

void build_studio(Scene& s, GameObject& stage) {
  // Floor: a wide dark glossy plane that the fog fades into the studio's black.
  GameObject& floor = child(s, "zemin", stage);
  floor.add<MeshRenderer>(Mesh::make_quad({80, 80}),
                          lit("menu_floor", {0.10f, 0.11f, 0.14f, 1}, {0.5f, 0.5f, 0.55f, 0.7f}));

  // Turntable: a metal plinth with a glowing ring round its edge and a lighter top.
  auto plinth = std::make_shared<Mesh>("menu_turntable");
  {
    art::LowPoly lp(*plinth);
    lp.cylinder({0, 0.06f, 0}, kTurntableRadius, 0.12f, 1, 48, {0.22f, 0.23f, 0.27f, 1});
    lp.cylinder({0, 0.125f, 0}, kTurntableRadius - 0.15f, 0.01f, 1, 48, {0.30f, 0.31f, 0.35f, 1});
    plinth->mark_dirty();
  }
  GameObject& table = child(s, "doner_platform", stage);
  table.add<MeshRenderer>(plinth, lit("menu_turntable", {1, 1, 1, 1}, {0.8f, 0.8f, 0.85f, 0.85f}));
  auto ring = std::make_shared<Mesh>("menu_turntable_ring");
  {
    art::LowPoly lp(*ring);
    lp.cylinder({0, 0.015f, 0}, kTurntableRadius + 0.12f, 0.03f, 1, 64, {1, 1, 1, 1});
    ring->mark_dirty();
  }
  child(s, "isik_halka", stage).add<MeshRenderer>(ring, glow("menu_ring", {1.0f, 0.36f, 0.06f, 1}, 1.1f));

  // Back wall panels in a half ring behind the stage, with tall light strips between them.
  auto wall_mat = lit("menu_wall", {0.08f, 0.09f, 0.12f, 1}, {0.3f, 0.3f, 0.35f, 0.5f});
  auto strip_mat = glow("menu_strip", {0.55f, 0.75f, 1.0f, 1}, 1.4f);
  auto panel = Mesh::make_box({4.2f, 6.0f, 0.3f});
  auto strip = Mesh::make_box({0.12f, 5.2f, 0.12f});
  for (int i = 0; i < 13; ++i) {
    const float a = glm::radians(-90.0f + 15.0f * static_cast<float>(i));
    const Vec3 p(std::sin(a) * 15.0f, 3.0f, std::cos(a) * 15.0f);
    GameObject& w = child(s, "duvar", stage, p);
    w.transform().set_local_euler_angles({0, glm::degrees(a), 0});
    w.add<MeshRenderer>(panel, wall_mat);
    GameObject& l = child(s, "isik_serit", w, {2.15f, 0.2f, -0.2f});
    l.add<MeshRenderer>(strip, strip_mat);
  }
  // Overhead light bars over the turntable.
  auto bar = Mesh::make_box({5.0f, 0.08f, 0.35f});
  auto bar_mat = glow("menu_ceiling", {1.0f, 0.97f, 0.92f, 1}, 2.0f);
  for (int i = -1; i <= 1; ++i) {
    GameObject& b = child(s, "tavan_isik", stage, {0, 5.2f, static_cast<float>(i) * 1.6f});
    b.add<MeshRenderer>(bar, bar_mat);
  }

  // Key light from above and in front; the studio's ambient keeps the far side readable.
  GameObject& sun = child(s, "isik", stage);
  sun.transform().set_local_euler_angles({52, 28, 0});
  auto& light = sun.add<Light>();
  light.color = {1.0f, 0.97f, 0.92f, 1};
  light.intensity = 1.15f;
  RenderSettings::ambient_sky_color = {0.34f, 0.36f, 0.44f, 1};
  RenderSettings::skybox = nullptr;
  RenderSettings::fog = true;
  RenderSettings::fog_color = kStudio;
  RenderSettings::fog_start_distance = 14.0f;
  RenderSettings::fog_end_distance = 32.0f;
}

std::shared_ptr<Material> beam_material() {
  static std::shared_ptr<Material> m;
  if (!m) {
    m = std::make_shared<Material>(ShaderKind::particles, "menu_light_beam");
    // Warm lamp light; how much each vertex gets is in its alpha (headlight_light.h).
    m->set_color("_Color", {1.0f, 0.93f, 0.78f, 1.0f});
    m->double_sided = true;
  }
  return m;
}

GameObject& build_car(Scene& s, GameObject& parent, int n) {
  GameObject& root = child(s, "araba" + std::to_string(n) + "_sergi", parent);
  const auto g = surucuaracayarlama::geometry_for(n);
  auto& shadow = root.add<BlobShadow>();
  shadow.ground_y = 0.13f;
  shadow.size = {g[15] + 0.7f, g[17] + 0.9f};
  shadow.offset = {0, 0, g[14]};
  shadow.opacity = 0.75f;

  if (auto prefab = Resources::load<ModelTemplate>(cars::model_name(n))) {
    GameObject& body = s.instantiate(*prefab, &root.transform());
    body.transform().set_local_position({g[18], g[19], g[20]});
    if (auto* r = body.get<MeshRenderer>(); r && !r->materials.empty())
      r->materials[0] = UIManagerMenu::paint_material(n);
  }
  // Wheels 0 and 3 steer: they turn on a pivot of their own, the tyre inside keeps its flip.
  for (int i = 0; i < 4; ++i) {
    GameObject& pivot = child(s, "teker" + std::to_string(i), root, {g[i * 3], g[i * 3 + 1], g[i * 3 + 2]});
    if (i == 0 || i == 3) pivot.set_tag("ontakimlar");
    GameObject& tyre = child(s, "lastik", pivot);
    if (i >= 2) tyre.transform().set_local_euler_angles({0, 180, 0});
    tyre.add<MeshRenderer>(cars::wheel_mesh(n), cars::wheel_material());
  }
  // Head lamps at the nose: a flare each (dark until flashed) and a beam.
  const float nose = g[14] + g[17] * 0.5f;
  const float lamp_x = g[15] * 0.36f;
  const float lamp_y = std::max(0.6f, g[13] + 0.14f);
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -lamp_x : lamp_x;
    GameObject& f = child(s, "far", root, {x, lamp_y, nose + 0.02f});
    f.set_tag("farlar");
    auto& flare = f.add<LensFlare>();
    flare.brightness = 0;
    flare.size = 2.2f;
    flare.fade_speed = 14;
    flare.color = {1.0f, 0.96f, 0.85f, 1};
    const Vec3 glass(x, lamp_y, nose + 0.05f);
    GameObject& beam = child(s, "farizi", root, glass);
    beam.set_tag("lightbeam");
    HeadlampStage stage;
    stage.lamp = glass;
    stage.table_radius = kTurntableRadius;
    stage.table_top = 0.0f;          // the cars stand on the turntable's top
    stage.floor_y = -kCarsHeight;
    auto& r = beam.add<MeshRenderer>(headlight_light_mesh(stage), beam_material());
    r.visible = false;
  }
  return root;
}

}  // namespace

void build_menu_showroom(MenuSceneContext& ctx) {
  Scene& s = ctx.scene;
  UIManagerMenu& m = ctx.menu;

  GameObject& stage = s.create("sahne");
  stage.add<menuarac180>();
  build_studio(s, stage);

  // The cars face the camera's resting place: the stage is turned round.
  GameObject& cars_root = child(s, "arabalar", stage, {0, kCarsHeight, 0});
  cars_root.transform().set_local_euler_angles({0, 180, 0});
  auto& carousel = cars_root.add<clicksolsag>();
  ctx.carousel = &carousel;
  for (int n = 1; n <= cars::kCarCount; ++n) {
    GameObject& car = build_car(s, cars_root, n);
    carousel.arabalar.push_back(&car);
    if (n != 1) car.set_active(false);
  }

  // Camera: its pivot orbits the stage; the camera follows a target on the pivot, so the
  // orbit is smoothed. The close-up for the tall cars lifts that target.
  GameObject& pivot = s.create("kameratakip");
  pivot.transform().set_local_euler_angles({0, 332, 0});
  pivot.add<ShowroomOrbit>();
  GameObject& target = child(s, "kamerahedef", pivot, {0, 0.15f, 0});
  auto& cam_anim = target.add<Animator>();
  cam_anim.use_unscaled_time = true;
  {
    Clip in;
    in.position("", {{0, Vec3(0, 0.15f, 0)}, {0.8f, Vec3(0, 0.4f, 0), Ease::in_out_cubic}});
    cam_anim.add_state("menukameraanimationduzu", std::move(in));
    Clip out;
    out.position("", {{0, Vec3(0, 0.4f, 0)}, {0.8f, Vec3(0, 0.15f, 0), Ease::in_out_cubic}});
    cam_anim.add_state("menukameraanimationtersi", std::move(out));
  }
  m.kameratakip = &pivot;
  m.menukameraanim = &cam_anim;

  GameObject& cam_obj = s.create("Main Camera");
  cam_obj.set_tag("MainCamera");
  cam_obj.transform().set_position({0, 2.0f, -7.0f});
  auto& cam = cam_obj.add<Camera>();
  cam.field_of_view = 38;
  cam.near_clip = 0.2f;
  cam.far_clip = 120;
  cam.clear_flags = CameraClear::solid_color;
  cam.background = kStudio;
  cam_obj.add<AudioListener>();
  auto& follow = cam_obj.add<menucamerac>();
  follow.target = &target.transform();
  follow.followVelocity = false;
  follow.distance = 9.6f;
  follow.height = 1.9f;
  follow.targetHeightRatio = 0.55f;
  follow.rotationDamping = 4;
  follow.heightDamping = 3;

  // Engine sounds of the garage: the fade is an animated alpha the volume follows.
  GameObject& engine = s.create("menuaracsesleri");
  auto& src = engine.add<AudioSource>();
  src.loop = true;
  src.volume = 0;
  auto& es = engine.add<menuaracsesleri>();
  for (int n = 1; n <= sounds::engine_count; ++n)
    es.motorsesleri.push_back(Resources::load<AudioClip>(sounds::engine(n)));
  ctx.engine_sounds = &es;
}

}  // namespace nl::game
