// The driving scene's world: sun and environment, the twenty road segments with their walls
// and per-theme scenery (merged to one mesh per segment), the turning rotors and sails, and
// the pool of eighteen traffic cars with their lamps.
//
// Published in ctx.named: "trafikolusturma", "yololusturma", "bolumayarlama", "gunes".
// Reads "surucu" (the player's car) in its wiring step.
#include <algorithm>
#include <string>
#include <vector>

#include "art/road/road_segment.h"
#include "art/scenery/theme_scenery.h"
#include "art/traffic/traffic_vehicles.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/lens_flare.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/i18n/localization.h"
#include "platform/render/render_settings.h"
#include "profile/profile_keys.h"
#include "scenes/driving/driving_scene.h"
#include "scenes/driving/world_parts.h"
#include "services/city_launch.h"
#include "world/AtlasMagickMerge.h"
#include "world/agacrenderquene.h"
#include "world/bolumayarlama.h"
#include "world/ruzgartirbunleri.h"
#include "world/traffic_car.h"
#include "world/trafikolusturma.h"
#include "world/world_content.h"
#include "world/yeldegirmenleri.h"
#include "world/yololusturma.h"

namespace nl::game {

namespace {

std::string two_digits(int i) {
  std::string s = std::to_string(i);
  return s.size() < 2 ? "0" + s : s;
}

GameObject& child(Scene& s, const std::string& name, GameObject& parent, Vec3 local = Vec3(0)) {
  GameObject& o = s.create(name, &parent.transform());
  o.transform().set_local_position(local);
  return o;
}

// A copy of a mesh moved by an offset.
std::shared_ptr<Mesh> lowered(const Mesh& m, Vec3 offset) {
  auto out = std::make_shared<Mesh>(m);
  for (Vec3& p : out->positions) p += offset;
  out->mark_dirty();
  return out;
}

// A merged mesh of the segment's lamp heads: one draw call, no collider (light, not matter).
void add_glows(Scene& s, GameObject& seg, const std::vector<art::Placement>& glows) {
  if (glows.empty()) return;
  std::vector<CombineInstance> parts;
  for (const auto& g : glows) parts.push_back({g.mesh.get(), g.transform, -1});
  auto mesh = std::make_shared<Mesh>("lamp glows");
  mesh->combine(parts, true);
  mesh->mark_dirty();
  GameObject& o = child(s, "isiklar", seg);
  o.add<MeshRenderer>(mesh, art::scenery_glow_material());
}

void build_road(DrivingSceneContext& ctx, const WorldContent& wc, const art::ThemeLook& look) {
  Scene& s = ctx.scene;
  RenderSettings::fog = true;
  const art::RoadLayout& L = wc.road;
  auto road_mesh = art::make_road_segment_mesh(L, look.road, look.verge_width);
  auto world_mat = art::world_vertex_material();

  GameObject& root = s.create("yollar");
  auto& yol = root.add<yololusturma>();
  GameObject& rotor_owner = s.create("ruzgartirbunleri");
  auto& turbines = rotor_owner.add<ruzgartirbunleri>();
  GameObject& sail_owner = s.create("yeldegirmenleri");
  auto& mills = sail_owner.add<yeldegirmenleri>();
  GameObject& trees = s.create("agacrenderquene");
  trees.add<agacrenderquene>().agacmaterials = {world_mat};

  const float wall_h = L.wall_height + 0.2f;  // from below the road up to the barrier's top
  // The gantry signs point on to the city of this run and off to the next one.
  art::SignLegend legend;
  {
    const int city = std::max(1, profile::get(profile::keys::kacinciharitaoynanan));
    legend.ahead = Localization::text(city_name_key(city));
    legend.exit = Localization::text(city_name_key(city + 1));
  }
  for (int k = 0; k < wc.segment_count; ++k) {
    GameObject& seg = s.create("yol" + std::to_string(k + 1), &root.transform());
    seg.transform().set_position(Vec3(L.origin_x, 0.0f, L.length * static_cast<float>(k)));
    yol.yollar.push_back(&seg);

    GameObject& surface = child(s, "yolyuzeyi", seg);
    surface.add<MeshRenderer>(road_mesh, world_mat);
    surface.set_static(true);

    // The walls the player's car scrapes along (found by name on contact).
    for (int side = 0; side < 2; ++side) {
      const float inner = (side == 0 ? L.wall_left() : L.wall_right()) - L.origin_x;
      const float cx = inner + (side == 0 ? -1.0f : 1.0f) * L.wall_thickness * 0.5f;
      GameObject& wall = child(s, "yanduvar", seg);
      auto& box = wall.add<BoxCollider>();
      box.set_center(Vec3(cx, wall_h * 0.5f - 0.2f, 0.0f));
      box.set_size(Vec3(L.wall_thickness, wall_h, L.length));
    }

    // Scenery: sources under "kaynak", merged into "manzara" in the first frame.
    const art::SegmentScenery sc = art::make_segment_scenery(ctx.theme, k, L, legend);
    GameObject& merger = child(s, "manzara", seg);
    merger.add<MeshRenderer>();
    merger.add<MeshCollider>();
    auto& merge = merger.add<AtlasMagickMerge>();
    merge.mat = world_mat;
    merge.runInEditor = true;
    GameObject& sources = child(s, "kaynak", merger);
    for (const auto& p : sc.props) {
      GameObject& prop = s.create("parca", &sources.transform());
      const Mat4& m = p.transform;
      prop.transform().set_local_position(Vec3(m[3]));
      const Vec3 sx(m[0]), sy(m[1]), sz(m[2]);
      const Vec3 scale(glm::length(sx), glm::length(sy), glm::length(sz));
      prop.transform().set_local_rotation(glm::quat_cast(glm::mat3(sx / scale.x, sy / scale.y, sz / scale.z)));
      prop.transform().set_local_scale(scale);
      prop.add<MeshRenderer>(p.mesh, world_mat);
      prop.set_static(true);
    }
    add_glows(s, seg, sc.lamp_glows);

    auto add_turning = [&](const art::Placement& p, const char* name) -> GameObject& {
      GameObject& o = s.create(name, &seg.transform());
      const Mat4& m = p.transform;
      o.transform().set_local_position(Vec3(m[3]));
      o.transform().set_local_rotation(glm::quat_cast(glm::mat3(m)));
      o.add<MeshRenderer>(p.mesh, world_mat);
      return o;
    };
    for (const auto& r : sc.turbine_rotors) turbines.ruzgartirbun.push_back(&add_turning(r, "ruzgartirbunu"));
    for (const auto& r : sc.windmill_sails) mills.ruzgartirbun.push_back(&add_turning(r, "yeldegirmeni"));
  }

  ctx.named["yololusturma"] = &root;
  ctx.wiring.push_back([&ctx, &yol] { yol.araba = ctx.get("surucu"); });
}

void build_traffic(DrivingSceneContext& ctx, const WorldContent& wc) {
  Scene& s = ctx.scene;
  GameObject& owner = s.create("trafikolusturma");
  auto& traffic = owner.add<trafikolusturma>();
  traffic.trafikxkonumlar.assign(wc.road.lanes.begin(), wc.road.lanes.end());

  auto body_mat = art::traffic_body_material();
  auto brake_mat = art::traffic_brake_material();
  auto signal_mat = art::traffic_signal_material();
  const Color brake_glow(1.0f, 0.12f, 0.08f, 1.0f), signal_glow(1.0f, 0.6f, 0.1f, 1.0f);

  for (int i = 0; i < trafikolusturma::kPoolSize; ++i) {
    const TrafficCarSpec car_spec =
        static_cast<size_t>(i) < wc.pool.size() ? wc.pool[static_cast<size_t>(i)] : TrafficCarSpec{};
    const art::TrafficModel model = art::make_traffic_model(car_spec.kind, car_spec.paint, i);

    // "trafik" + two digits: the pool index sits at characters 7 and 8 of the name.
    GameObject& car = s.create("trafik" + two_digits(i));
    car.set_tag("trafikarabalar");
    car.add<TrafficCar>().pool_index = i;
    // Parked off the road until the pool sends it in.
    car.transform().set_position(Vec3(trafikolusturma::kParkingStep * static_cast<float>(i), wc.body_height, 0.0f));
    auto& rb = car.add<Rigidbody>();
    rb.set_mass(wc.traffic_mass);
    rb.set_drag(wc.traffic_drag);
    rb.set_use_gravity(false);
    rb.set_constraints(Rigidbody::FreezeRotation | Rigidbody::FreezePositionY);
    auto& box = car.add<BoxCollider>();
    const float bottom = wc.collider_bottom - wc.body_height;
    const float top = std::max(wc.collider_top, model.size.y) - wc.body_height;
    box.set_center(Vec3(0.0f, (top + bottom) * 0.5f, 0.0f));
    box.set_size(Vec3(model.size.x, top - bottom, model.size.z));
    auto& shadow = car.add<BlobShadow>();
    shadow.ground_y = 0.0f;
    shadow.size = Vec2(model.size.x + 0.4f, model.size.z + 0.5f);

    // The model stands on the road: drop it by the body's height into the car's own frame,
    // so the car draws from its own transform with the lamps one level below.
    const Vec3 drop(0.0f, -wc.body_height, 0.0f);
    car.add<MeshRenderer>(lowered(*model.body, drop), body_mat);

    const char* lamp_names[4] = {"stop_sol", "stop_sag", "sinyal_sol", "sinyal_sag"};
    for (int l = 0; l < trafikolusturma::kLampsPerCar; ++l) {
      GameObject& lamp = child(s, lamp_names[l], car, model.lamp_centres[static_cast<size_t>(l)] + drop);
      // The lamp's mesh is centred on the lamp object; its glow sits just behind the rear lamp.
      lamp.add<MeshRenderer>(lowered(*model.lamps[static_cast<size_t>(l)], -model.lamp_centres[static_cast<size_t>(l)]),
                             l < 2 ? brake_mat : signal_mat);
      auto& flare = lamp.add<LensFlare>();
      flare.color = l < 2 ? brake_glow : signal_glow;
      flare.brightness = l < 2 ? 0.5f : 0.45f;
      flare.size = 1.0f;
      // Built switched on, so the lamp's renderer and flare register at scene set-up and
      // lighting it mid-run grows no list; the pool switches every lamp off in its start.
      traffic.aracisiklari.push_back(&lamp);
    }
    traffic.trafikarabalar.push_back(&car);
  }

  ctx.named["trafikolusturma"] = &owner;
  ctx.wiring.push_back([&ctx, &traffic] { traffic.surucu = ctx.get("surucu"); });
}

}  // namespace

void build_driving_environment(DrivingSceneContext& ctx) {
  const art::ThemeLook look = art::theme_look(ctx.theme);
  Scene& s = ctx.scene;
  RenderSettings::fog = true;
  GameObject& sun = s.create("gunes");
  sun.transform().set_euler_angles(look.sun_euler);
  auto& light = sun.add<Light>();
  light.color = look.sun_color;
  light.intensity = look.sun_intensity;
  ctx.named["gunes"] = &sun;

  GameObject& env = s.create("bolumayarlama");
  env.add<bolumayarlama>();
  ctx.named["bolumayarlama"] = &env;
}

void build_driving_road(DrivingSceneContext& ctx) { build_road(ctx, world_content(), art::theme_look(ctx.theme)); }

void build_driving_traffic(DrivingSceneContext& ctx) { build_traffic(ctx, world_content()); }

void build_driving_world(DrivingSceneContext& ctx) {
  build_driving_environment(ctx);
  build_driving_road(ctx);
  build_driving_traffic(ctx);
}

}  // namespace nl::game
