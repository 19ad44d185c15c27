// The showroom stage: a dark studio with a lit turntable, the 18 cars on it (one shown at a
// time), their headlight flares and the light they throw, the orbiting camera and its close-up for the two
// tall cars, the main screen's framing beside the mission card, and the engine-sound player.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "art/cars/car_geometry.h"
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
#include "platform/core/time.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "scenes/menu/headlight_light.h"
#include "scenes/menu/layout.h"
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
    GameObject& b = child(s, "tavan_isik", stage, {0, 6.4f, static_cast<float>(i) * 1.6f});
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

// How far a car reaches from the turntable's axis (m): the farthest corner of its drawn
// parts' bounds, in the car's own frame, so the same from every side the orbit shows.
float reach_from_axis(GameObject& car) {
  const Mat4 to_car = glm::inverse(car.transform().world_matrix());
  std::vector<MeshRenderer*> parts;
  car.get_all_in_children(parts, true);
  float reach = 0;
  for (MeshRenderer* r : parts) {
    if (!r->mesh || r->game_object().compare_tag("lightbeam")) continue;
    const Bounds& b = r->mesh->bounds();
    const Mat4 m = to_car * r->game_object().transform().world_matrix();
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
      const Vec3 p(m * Vec4(corner, 1));
      reach = std::max(reach, std::hypot(p.x, p.z));
    }
  }
  return reach;
}

// On the main screen the mission card holds the left of the screen and the daily buttons its
// right: the camera slides sideways (and back, in a narrow window or for a long car) so the
// shown car stands whole in the space between them from every side the orbit shows, and
// slides home when the garage or the intro has the stage. The slide moves the camera and the
// point it looks at alike, so the car keeps its look.
class MainScreenFraming : public Component {
 public:
  UIManagerMenu* menu = nullptr;
  clicksolsag* carousel = nullptr;
  menucamerac* follow = nullptr;
  Camera* camera = nullptr;
  Transform* slide = nullptr;  // between the orbit's pivot and the camera's target
  float home_distance = 0;     // m, the garage's camera distance
  std::vector<float> reach;    // m, each car's reach_from_axis, by car number - 1

  void update() override {
    if (!menu || !carousel || !follow || !camera || !slide) return;
    const UiSystem* ui = UiSystem::current();
    if (!canvas_) {
      if (GameObject* c = game_object().scene().find("menucanvas", true)) canvas_ = c->get<Canvas>();
    }
    if (!canvas_ || !ui) return;
    const bool main_screen = menu->bikeregirismenu == 1 && !menu->hangiileri && menu->hangimenu == 0;
    const float dt = Time::unscaled_delta_time();
    blend_ += ((main_screen ? 1.0f : 0.0f) - blend_) * std::clamp(dt * 5.0f, 0.0f, 1.0f);

    // The free space between the card and the right column, as parts of the screen's width.
    const float w = std::max(canvas_->width(), 1.0f);
    const float from = menu_layout::kCardRight / w, to = 1.0f - menu_layout::kRightColumn / w;
    const Vec2 window = ui->window_size();
    const float aspect = window.x / std::max(window.y, 1.0f);
    const float half_view = std::tan(glm::radians(camera->field_of_view) * 0.5f) * aspect;  // per m of depth
    // A car of reach r seen from d metres spans at most r / sqrt(d^2 - r^2) per metre of depth
    // either side of its centre: far enough back, that fills 92 % of the space at most.
    const size_t car = static_cast<size_t>(std::max(carousel->suankiaraba - 1, 0));
    const float r = car < reach.size() ? reach[car] : 0.0f;
    const float q = std::max(to - from, 0.1f) * 0.92f * half_view;
    const float distance = std::max(home_distance, r * std::sqrt(1.0f + 1.0f / (q * q)));
    const float centre = from + to - 1.0f;  // the space's middle, -1 (left edge) to 1 (right)
    follow->distance = home_distance + (distance - home_distance) * blend_;
    slide->set_local_position({-centre * half_view * follow->distance * blend_, 0, 0});
  }

 private:
  Canvas* canvas_ = nullptr;
  float blend_ = 0;
};

GameObject& build_car(Scene& s, GameObject& parent, int n) {
  GameObject& root = child(s, "araba" + std::to_string(n) + "_sergi", parent);
  const cars::Geometry g = surucuaracayarlama::geometry_for(n);
  // The collider's centre height and depth, its width and length, and the body's place.
  constexpr std::size_t centre_y = cars::kColliderCentreSlot + 1, centre_z = cars::kColliderCentreSlot + 2;
  constexpr std::size_t width = cars::kColliderSizeSlot, length = cars::kColliderSizeSlot + 2;
  constexpr std::size_t model = cars::kModelPositionSlot;
  auto& shadow = root.add<BlobShadow>();
  shadow.ground_y = 0.13f;
  shadow.size = {g[width] + 0.7f, g[length] + 0.9f};
  shadow.offset = {0, 0, g[centre_z]};
  shadow.opacity = 0.75f;

  if (auto prefab = Resources::load<ModelTemplate>(cars::model_name(n))) {
    GameObject& body = s.instantiate(*prefab, &root.transform());
    body.transform().set_local_position({g[model], g[model + 1], g[model + 2]});
    if (auto* r = body.get<MeshRenderer>(); r && !r->materials.empty())
      r->materials[0] = UIManagerMenu::paint_material(n);
  }
  // Wheels 0 and 3 steer: they turn on a pivot of their own, the tyre inside keeps its flip.
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t w = cars::kWheelSlot + 3 * i;
    GameObject& pivot = child(s, "teker" + std::to_string(i), root, {g[w], g[w + 1], g[w + 2]});
    if (i == cars::kWheelFrontRight || i == cars::kWheelFrontLeft) pivot.set_tag("ontakimlar");
    GameObject& tyre = child(s, "lastik", pivot);
    // The left-hand tyres are turned round, so their rims face outwards.
    if (i == cars::kWheelRearLeft || i == cars::kWheelFrontLeft) tyre.transform().set_local_euler_angles({0, 180, 0});
    tyre.add<MeshRenderer>(cars::wheel_mesh(n), cars::wheel_material());
  }
  // Head lamps at the nose: a flare each (dark until flashed) and a beam.
  const float nose = g[centre_z] + g[length] * 0.5f;
  const float lamp_x = g[width] * 0.36f;
  const float lamp_y = std::max(0.6f, g[centre_y] + 0.14f);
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
  GameObject& slide = child(s, "kamerakaydir", pivot);
  GameObject& target = child(s, "kamerahedef", slide, {0, 0.15f, 0});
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
  auto& framing = cam_obj.add<MainScreenFraming>();
  framing.menu = &m;
  framing.follow = &follow;
  framing.camera = &cam;
  framing.slide = &slide.transform();
  framing.home_distance = follow.distance;
  framing.carousel = &carousel;
  for (GameObject* car : carousel.arabalar) framing.reach.push_back(reach_from_axis(*car));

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
