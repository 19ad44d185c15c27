// A small highway scene for the renderer's tests, screenshots and benchmark: road segments,
// cars made of boxes (painted body, glass, tyres, lamps with glows, a blob shadow), roadside
// props, sky, fog, a sun, exhaust particles and a camera with a blur effect.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/blur_effect.h"
#include "platform/render/camera.h"
#include "platform/render/lens_flare.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/static_batching.h"

namespace nl::testscene {

// Builds a complete highway scene in code, with sizes and counts taken from the options, and hands
// back pointers to the parts a test may want to inspect or change. Geometry starts as lists of
// boxes given as centre and size; each list becomes one submesh, and the renderer's material list
// must follow the same order. Meshes are shared between objects, while each car gets its own
// paint. Building also writes the global render settings for sky, ambient light and fog, so a
// caller that needs the defaults afterwards must reset them. Batching the props comes last, once
// all of them are placed.
struct Options {
  int road_segments = 20;
  float segment_length = 50.0f;
  int cars = 19;
  int props = 200;
  bool batch_props = true;
};

// The raw pointers refer to objects created in the scene and do not keep them alive; the materials
// are shared. With zero cars, exhaust stays null, the car lists stay empty and both first-car
// points stay at the origin.
struct Handles {
  Camera* camera = nullptr;
  BlurEffect* blur = nullptr;
  std::vector<GameObject*> cars;
  std::vector<std::shared_ptr<Material>> paints;
  std::shared_ptr<Material> lamp;
  std::vector<LensFlare*> flares;
  ParticleSystem* exhaust = nullptr;
  GameObject* props_root = nullptr;
  std::shared_ptr<Material> sky;
  Color fog{176 / 255.0f, 154 / 255.0f, 130 / 255.0f, 1};
  // Both points are computed once during the build and do not follow the car if it moves.
  Vec3 first_car_tail_lamp{0};  // world position of the nearest car's left tail lamp
  Vec3 first_car_body{0};       // a point on that car's rear face, above the lamps
};

inline void add_box(Mesh& m, Vec3 centre, Vec3 size, int submesh_unused = 0) {
  (void)submesh_unused;
  auto box = Mesh::make_box(size);
  // The instance holds a raw pointer, so box must stay alive until combine returns.
  CombineInstance ci{box.get(), glm::translate(Mat4(1), centre)};
  // True merges the box into a single submesh, so a whole group can be drawn with one material.
  m.combine(std::span<const CombineInstance>(&ci, 1), true);
}

// A mesh with one submesh per group of boxes.
inline std::shared_ptr<Mesh> boxes(const std::vector<std::vector<std::pair<Vec3, Vec3>>>& groups) {
  auto out = std::make_shared<Mesh>("boxes");
  // Owns the parts until the final combine: pieces holds only raw pointers, which would dangle
  // after each loop pass without this.
  std::vector<std::shared_ptr<Mesh>> keep;
  std::vector<CombineInstance> pieces;
  for (const auto& g : groups) {
    auto part = std::make_shared<Mesh>();
    for (const auto& [c, s] : g) add_box(*part, c, s);
    keep.push_back(part);
    pieces.push_back({part.get(), Mat4(1)});
  }
  // False keeps every part as its own submesh, numbered in the order of groups.
  out->combine(pieces, false);
  return out;
}

inline Handles build(Scene& scene, const Options& o = {}) {
  Handles h;
  h.sky = Material::make_sky("skybox4", {0.30f, 0.50f, 0.85f}, {0.80f, 0.74f, 0.66f}, {0.45f, 0.40f, 0.35f},
                             {1.0f, 0.9f, 0.7f}, 0.05f, 0.35f);
  RenderSettings::skybox = h.sky;
  RenderSettings::ambient_sky_color = {168 / 255.0f, 159 / 255.0f, 148 / 255.0f, 1};
  RenderSettings::fog = true;
  RenderSettings::fog_color = h.fog;
  // The camera stands at z = -8 and car i at z = 12 + 14i, so car 3 is 62 ahead and before the
  // fog, car 4 at 76 is just inside it, and car 10 at 160 is past its end.
  RenderSettings::fog_start_distance = 75;
  RenderSettings::fog_end_distance = 150;

  GameObject& sun = scene.create("Sun");
  sun.transform().set_local_euler_angles({50, 30, 0});  // high behind the camera: the car rears are lit
  sun.add<Light>().intensity = 0.9f;

  GameObject& cam = scene.create("Main Camera");
  cam.set_tag("MainCamera");
  cam.transform().set_local_position({0, 3.0f, -8.0f});
  cam.transform().set_local_euler_angles({8, 0, 0});
  h.camera = &cam.add<Camera>();
  // The default road ends at z = 990, 998 from the camera, so it fits within the far plane.
  h.camera->far_clip = 1200;
  h.blur = &cam.add<BlurEffect>();

  // Road: asphalt, markings, walls; one mesh shared by every segment.
  const float L = o.segment_length;
  // The slab is 0.2 thick and centred at -0.1, which puts the driving surface at y = 0, the height
  // the cars, walls and markings are placed from.
  std::vector<std::pair<Vec3, Vec3>> asphalt{{{0, -0.1f, 0}, {14, 0.2f, L}}};
  // Markings reach y = 0.02, slightly above the asphalt, so they are not hidden by it. For L = 50
  // each dashed line gets five dashes, starting at z = -23, -13, -3, 7 and 17; the next segment's
  // first falls at 27, so the spacing carries on across the joint as long as L is a multiple of
  // 10.
  std::vector<std::pair<Vec3, Vec3>> marks;
  for (float x : {-3.5f, 0.0f, 3.5f})
    for (float z = -L / 2 + 2; z < L / 2; z += 10) marks.push_back({{x, 0.01f, z + 1.5f}, {0.15f, 0.02f, 3}});
  marks.push_back({{-6.8f, 0.01f, 0}, {0.15f, 0.02f, L}});
  marks.push_back({{6.8f, 0.01f, 0}, {0.15f, 0.02f, L}});
  // Two barriers, then two wide ground strips whose tops lie at -0.1, below the road, and which
  // start at its edges, x = -7 and 7. All four share the wall material.
  std::vector<std::pair<Vec3, Vec3>> walls{{{-7.3f, 0.45f, 0}, {0.4f, 0.9f, L}},
                                           {{7.3f, 0.45f, 0}, {0.4f, 0.9f, L}},
                                           {{-40, -0.15f, 0}, {66, 0.1f, L}},
                                           {{40, -0.15f, 0}, {66, 0.1f, L}}};
  auto road_mesh = boxes({asphalt, marks, walls});
  auto m_asphalt = std::make_shared<Material>(ShaderKind::lit, "asphalt");
  m_asphalt->set_color("_Color", {0.22f, 0.22f, 0.24f});
  auto m_marks = std::make_shared<Material>(ShaderKind::unlit, "markings");
  m_marks->set_color("_Color", {0.9f, 0.9f, 0.85f});
  auto m_walls = std::make_shared<Material>(ShaderKind::lit, "walls");
  m_walls->set_color("_Color", {0.55f, 0.6f, 0.45f});
  GameObject& road = scene.create("yol");
  for (int i = 0; i < o.road_segments; ++i) {
    GameObject& seg = scene.create("yol" + std::to_string(i), &road.transform());
    // Segments are centred on their own origin, so half a length is added: with L = 50 the first
    // covers z = -10 to 40, beginning behind the camera, and the second 40 to 90.
    seg.transform().set_local_position({0, 0, L * i + L / 2 - 10});
    auto& mr = seg.add<MeshRenderer>();
    mr.mesh = road_mesh;
    mr.materials = {m_asphalt, m_marks, m_walls};
  }

  // Cars.
  auto car_mesh = boxes({
      {{{0, 0.55f, 0}, {1.8f, 0.6f, 4.2f}}},     // body
      {{{0, 1.1f, -0.2f}, {1.5f, 0.5f, 2.0f}}},  // glass
      {{{-0.85f, 0.3f, 1.3f}, {0.3f, 0.6f, 0.6f}},
       {{0.85f, 0.3f, 1.3f}, {0.3f, 0.6f, 0.6f}},
       {{-0.85f, 0.3f, -1.3f}, {0.3f, 0.6f, 0.6f}},
       {{0.85f, 0.3f, -1.3f}, {0.3f, 0.6f, 0.6f}}},                                                     // tyres
      {{{-0.6f, 0.65f, -2.13f}, {0.4f, 0.18f, 0.08f}}, {{0.6f, 0.65f, -2.13f}, {0.4f, 0.18f, 0.08f}}},  // lamps
  });
  auto m_glass = std::make_shared<Material>(ShaderKind::car_paint, "glass");
  m_glass->set_color("_Color", {0.05f, 0.07f, 0.1f});
  m_glass->set_color("_ReflectColor", {0.6f, 0.6f, 0.6f});
  auto m_tyre = std::make_shared<Material>(ShaderKind::lit, "tyre");
  m_tyre->set_color("_Color", {0.06f, 0.06f, 0.06f});
  h.lamp = std::make_shared<Material>(ShaderKind::emissive, "stoplamba");
  // One lamp material serves every car, so changing it through the handles changes all tail lamps
  // together.
  h.lamp->set_color("_Color", {0.6f, 0.05f, 0.03f});
  h.lamp->set_color("_EmissionColor", {1.0f, 0.15f, 0.08f});
  h.lamp->set_float("_EmissionStrength", 1.5f);
  const Color paints[] = {{0.25f, 0.27f, 0.32f}, {0.83f, 0.46f, 0}, {0.06f, 0.79f, 0.86f}, {0.94f, 0, 0}, {1, 1, 1}};
  const float lanes[4] = {-5.25f, -1.75f, 1.75f, 5.25f};
  for (int i = 0; i < o.cars; ++i) {
    GameObject& car = scene.create("araba" + std::to_string(i));
    const float x = lanes[i % 4] + (i == 0 ? 3.5f : 0.0f);  // the nearest car sits ahead of the camera
    // Car 0 is centred in front of the camera; the others keep their lane, 14 apart. Car 1 stands
    // at x = -1.75, z = 26 and car 5 at the same x, z = 82.
    car.transform().set_local_position({i == 0 ? 0.0f : x, 0, 12.0f + i * 14.0f});
    // A separate material per car lets one be repainted alone; the five colours repeat from car 5
    // on.
    auto paint = std::make_shared<Material>(ShaderKind::car_paint, "paint");
    paint->set_color("_Color", paints[i % 5]);
    paint->set_color("_SpecColor", {62 / 255.0f, 62 / 255.0f, 62 / 255.0f, 128 / 255.0f});
    paint->set_color("_ReflectColor", {0.7f, 0.7f, 0.7f});
    h.paints.push_back(paint);
    auto& mr = car.add<MeshRenderer>();
    mr.mesh = car_mesh;
    // Same order as the mesh's groups: body, glass, tyres, lamps.
    mr.materials = {paint, m_glass, m_tyre, h.lamp};
    car.add<BlobShadow>();
    for (float side : {-0.6f, 0.6f}) {
      GameObject& glow = scene.create("stoplamba", &car.transform());
      // The lamp boxes end at z = -2.17, so the glow sits just behind them instead of inside. Left
      // comes first, which makes flares[2 * i] the left one of car i.
      glow.transform().set_local_position({side, 0.65f, -2.2f});
      auto& fl = glow.add<LensFlare>();
      fl.color = {1.0f, 0.25f, 0.15f};
      fl.size = 1.0f;
      fl.brightness = 0.8f;
      h.flares.push_back(&fl);
    }
    if (i == 0) {
      GameObject& ex = scene.create("egsozparticle1", &car.transform());
      ex.transform().set_local_position({0.5f, 0.3f, -2.2f});
      // The half turn points the emitter's local forward axis out behind the car.
      ex.transform().set_local_euler_angles({0, 180, 0});
      auto& ps = ex.add<ParticleSystem>();
      ps.rate = 60;
      ps.speed = 2.5f;
      ps.start_size = 0.35f;
      ps.end_size = 1.2f;
      ps.start_color = {0.8f, 0.8f, 0.85f, 0.5f};
      ps.end_color = {0.6f, 0.6f, 0.65f, 0.0f};
      ps.blend = ParticleBlend::alpha;
      ps.gravity = {0, 0.6f, 0};
      ps.play_on_awake = true;
      h.exhaust = &ps;
      // Read after the car has been positioned, or the points would miss its offset. Both lie 0.01
      // behind the surface they mark: for the car at z = 12 they come out as (-0.6, 0.65, 9.82)
      // and (0, 0.4, 9.89).
      const Mat4 w = car.transform().world_matrix();
      h.first_car_tail_lamp = Vec3(w * Vec4(-0.6f, 0.65f, -2.18f, 1));
      h.first_car_body = Vec3(w * Vec4(0.0f, 0.4f, -2.11f, 1));
    }
    h.cars.push_back(&car);
  }

  // Roadside props: trees and lamp posts.
  auto tree = boxes({{{{0, 1.2f, 0}, {0.4f, 2.4f, 0.4f}}}, {{{0, 3.5f, 0}, {2.2f, 2.6f, 2.2f}}}});
  auto post = boxes(
      {{{{0, 3, 0}, {0.2f, 6, 0.2f}}, {{0.8f, 6, 0}, {1.6f, 0.15f, 0.3f}}}, {{{1.4f, 5.85f, 0}, {0.5f, 0.1f, 0.3f}}}});
  auto m_bark = std::make_shared<Material>(ShaderKind::lit, "bark");
  m_bark->set_color("_Color", {0.35f, 0.25f, 0.15f});
  auto m_leaf = std::make_shared<Material>(ShaderKind::lit, "leaf");
  m_leaf->set_color("_Color", {0.2f, 0.45f, 0.18f});
  auto m_metal = std::make_shared<Material>(ShaderKind::lit, "metal");
  m_metal->set_color("_Color", {0.5f, 0.5f, 0.52f});
  auto m_bulb = std::make_shared<Material>(ShaderKind::emissive, "bulb");
  m_bulb->set_color("_Color", {1.0f, 0.95f, 0.8f});
  GameObject& props = scene.create("scenery");
  h.props_root = &props;
  for (int i = 0; i < o.props; ++i) {
    const bool is_post = i % 4 == 0;
    const float side = (i % 2 == 0) ? -1.0f : 1.0f;
    GameObject& p = scene.create(is_post ? "direk" : "agac", &props.transform());
    // Integer division gives props i and i + 1 (i even) the same z, one on each side. By default
    // the pairs are 1000 / 100 = 10 apart, from -5 to 985. The max avoids dividing by zero when
    // only one prop is asked for.
    const float z = static_cast<float>(i / 2) * (o.road_segments * L / std::max(1, o.props / 2)) - 5.0f;
    // Posts stand in line at 8; trees are scattered over five distances from 10 to 20. Prop 2
    // gives 14 % 5 = 4, so x = -20, and prop 3 gives 21 % 5 = 1, so x = 12.5.
    const float x = side * (is_post ? 8.0f : 10.0f + static_cast<float>((i * 7) % 5) * 2.5f);
    p.transform().set_local_position({x, 0, z});
    if (is_post && side > 0) p.transform().set_local_euler_angles({0, 180, 0});
    p.set_static(true);
    auto& mr = p.add<MeshRenderer>();
    mr.mesh = is_post ? post : tree;
    // Both meshes have two submeshes, in this order: trunk and crown for a tree, pole with arm and
    // bulb for a post.
    mr.materials = is_post ? std::vector<std::shared_ptr<Material>>{m_metal, m_bulb}
                           : std::vector<std::shared_ptr<Material>>{m_bark, m_leaf};
  }
  // Has to follow the loop, because it works on the children the root has at that moment, with
  // their final positions and static flags.
  if (o.batch_props) StaticBatching::combine(props);
  return h;
}

}  // namespace nl::testscene
