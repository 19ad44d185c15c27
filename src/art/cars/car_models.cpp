/*
 * Builds the cars' bodies, wheels and materials on first request and offers each body as a
 * template. Start-up registration stores only functions; running a template calls body_mesh(),
 * makes a fresh paint and adds the shared glass, trim and lamp materials. Meshes stay cached for
 * the whole run, so a change to one shows on every object that uses it.
 */
#include "art/cars/car_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "art/cars/car_body.h"
#include "art/cars/car_geometry.h"
#include "art/scenery/low_poly.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/resources.h"

namespace nl::game::cars {
namespace {

using art::LowPoly;

// Makes a new material on each call, so recolouring one body's paint leaves other bodies of the
// same car alone.
std::shared_ptr<Material> paint_material(int car) {
  auto m = std::make_shared<Material>(ShaderKind::car_paint, "car_paint_" + std::to_string(car));
  m->set_color("_Color", factory_colour(car));
  m->set_color("_SpecColor", Color(1, 1, 1, 0.9f));
  m->set_color("_ReflectColor", Color(0.55f, 0.6f, 0.7f, 1));
  m->set_float("_Shininess", 0.85f);
  return m;
}

// Each material is made once and then shared by all cars. Any name other than "glass", "trim" or
// "head" gets the tail lamp material.
std::shared_ptr<Material> shared_material(const char* name) {
  static std::shared_ptr<Material> glass, trim, head, tail;
  const std::string n = name;
  if (n == "glass") {
    if (!glass) {
      glass = std::make_shared<Material>(ShaderKind::car_paint, "car_glass");
      glass->set_color("_Color", Color(0.05f, 0.07f, 0.1f, 1));
      glass->set_color("_SpecColor", Color(1, 1, 1, 1));
      glass->set_color("_ReflectColor", Color(0.8f, 0.85f, 0.95f, 1));
      glass->set_float("_Shininess", 0.95f);
    }
    return glass;
  }
  if (n == "trim") {
    if (!trim) {
      trim = std::make_shared<Material>(ShaderKind::lit, "car_trim");
      trim->set_color("_SpecColor", Color(0.5f, 0.5f, 0.5f, 0.5f));
    }
    return trim;
  }
  if (n == "head") {
    if (!head) {
      head = std::make_shared<Material>(ShaderKind::emissive, "car_head_lamp");
      head->set_color("_Color", Color(1.0f, 0.97f, 0.88f, 1));
      head->set_float("_EmissionStrength", 1.6f);
    }
    return head;
  }
  if (!tail) {
    tail = std::make_shared<Material>(ShaderKind::emissive, "car_tail_lamp");
    tail->set_color("_Color", Color(0.42f, 0.02f, 0.02f, 1));
    tail->set_float("_EmissionStrength", 0.55f);
  }
  return tail;
}

struct BodyCache {
  std::array<std::shared_ptr<Mesh>, kCarCount> meshes;
};
BodyCache& cache() {
  static BodyCache c;
  return c;
}

// Runs while this file's globals are initialised, when the style table in another source file may
// not be ready, so registration must not read a style.
const bool registered = (register_car_models(), true);

}  // namespace

std::string model_name(int car_number) { return "araba" + std::to_string(car_number); }

Color factory_colour(int car_number) {
  if (car_number < 1 || car_number > kCarCount) return Color(0.93f, 0.93f, 0.93f, 1);
  return style(car_number).colour;
}

// Null outside 1 to 18. slot refers into the cache (car 3 uses index 2) and is filled only once
// the mesh is complete.
std::shared_ptr<Mesh> body_mesh(int car) {
  if (car < 1 || car > kCarCount) return nullptr;
  auto& slot = cache().meshes[static_cast<size_t>(car - 1)];
  if (slot) return slot;
  BodyParts parts;
  build_body(car, parts);
  auto mesh = std::make_shared<Mesh>(model_name(car));
  // The order here must match the materials in register_car_models(): paint, glass, trim, head,
  // tail.
  const CombineInstance pieces[] = {{&parts.paint}, {&parts.glass}, {&parts.trim}, {&parts.head}, {&parts.tail}};
  mesh->combine(pieces, false);
  mesh->mark_dirty();
  slot = mesh;
  return slot;
}

// Cached per rim, not per car: cars 1 and 2 both have steel rims and share a mesh. An unknown
// number gets car 1's wheel, since style() falls back to it. The array has one slot for each Rim
// value, so a new rim needs a larger array.
std::shared_ptr<Mesh> wheel_mesh(int car_number) {
  static std::array<std::shared_ptr<Mesh>, 6> meshes;
  const Rim rim = style(car_number).rim;
  auto& m = meshes[static_cast<size_t>(rim)];
  if (m) return m;
  m = std::make_shared<Mesh>("car_wheel_" + std::to_string(static_cast<int>(rim)));
  build_wheel(rim, *m);
  m->mark_dirty();
  return m;
}

std::shared_ptr<Mesh> wheel_mesh() { return wheel_mesh(1); }

std::shared_ptr<Material> wheel_material() {
  static std::shared_ptr<Material> m;
  if (!m) {
    m = std::make_shared<Material>(ShaderKind::lit, "car_wheel");
    m->set_color("_SpecColor", Color(0.6f, 0.6f, 0.6f, 0.6f));
  }
  return m;
}

std::shared_ptr<Material> brake_lamp_material() {
  static std::shared_ptr<Material> m;
  if (!m) {
    m = std::make_shared<Material>(ShaderKind::emissive, "car_brake_lamp");
    m->set_color("_Color", Color(1.0f, 0.08f, 0.05f, 1));
    m->set_float("_EmissionStrength", 2.5f);
  }
  return m;
}

void register_car_models() {
  for (int car = 1; car <= kCarCount; ++car) {
    // Both lambdas copy car, because they run after the loop variable is gone.
    Resources::add_factory<ModelTemplate>(model_name(car), [car] {
      return std::make_shared<ModelTemplate>([car](Scene& scene) -> GameObject& {
        GameObject& body = scene.create(model_name(car));
        body.set_tag("oyundakiarabalar");
        auto& r = body.add<MeshRenderer>(body_mesh(car), paint_material(car));
        r.materials.push_back(shared_material("glass"));
        r.materials.push_back(shared_material("trim"));
        r.materials.push_back(shared_material("head"));
        r.materials.push_back(shared_material("tail"));
        return body;
      });
    });
  }
  (void)registered;
}

}  // namespace nl::game::cars
