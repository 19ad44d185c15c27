/*
 * Keeps a material's named colours and numbers in two lists that hold just the names that were
 * set, and answers reads of other names with defaults. Lookups walk a list comparing names, and
 * the setters overwrite an existing entry, so the setters never store a name twice. The setters
 * raise version_; writing public fields such as texture or render_queue does not.
 */
#include "platform/render/material.h"

namespace nl {

Material::Material(ShaderKind k, std::string n) : name(std::move(n)), kind(k) {}

int Material::effective_queue() const {
  // An explicit queue wins over the kind, and 0 counts as explicit; a negative value falls through
  // to the kind.
  if (render_queue >= 0) return render_queue;
  switch (kind) {
    case ShaderKind::sky:
      return RenderQueue::background;
    case ShaderKind::particles:
    case ShaderKind::transparent:
      return RenderQueue::transparent;
    default:
      return RenderQueue::geometry;
  }
}

void Material::set_color(std::string_view n, const Color& c) {
  // Raised even when the new value equals the old one.
  ++version_;
  for (auto& e : colors_)
    if (e.name == n) {
      e.value = c;
      return;
    }
  colors_.push_back({std::string(n), c});
}

Color Material::get_color(std::string_view n) const {
  for (const auto& e : colors_)
    if (e.name == n) return e.value;
  // An emissive material with only _Color set to red therefore glows red; with neither set, the
  // nested call falls through to white.
  if (n == "_EmissionColor") return kind == ShaderKind::emissive ? get_color("_Color") : Color{0, 0, 0, 1};
  // Plain surfaces are matte unless given a highlight; paint has a modest one.
  if (n == "_SpecColor") return kind == ShaderKind::car_paint ? Color{0.25f, 0.25f, 0.25f, 0.5f} : Color{0, 0, 0, 0};
  if (n == "_ReflectColor") return {0.5f, 0.5f, 0.5f, 1.0f};
  if (n == "_SkyTopColor") return {0.25f, 0.45f, 0.80f, 1};
  if (n == "_HorizonColor") return {0.75f, 0.80f, 0.85f, 1};
  if (n == "_GroundColor") return {0.35f, 0.33f, 0.30f, 1};
  if (n == "_SunColor") return {1.0f, 0.92f, 0.75f, 1};
  return {1, 1, 1, 1};
}

// False for an unset name, although get_color still returns a default for it.
bool Material::has_color(std::string_view n) const {
  for (const auto& e : colors_)
    if (e.name == n) return true;
  return false;
}

void Material::set_float(std::string_view n, float v) {
  ++version_;
  for (auto& e : floats_)
    if (e.name == n) {
      e.value = v;
      return;
    }
  floats_.push_back({std::string(n), v});
}

float Material::get_float(std::string_view n) const {
  for (const auto& e : floats_)
    if (e.name == n) return e.value;
  if (n == "_Shininess") return 0.4f;
  if (n == "_EmissionStrength") return 1.0f;
  if (n == "_SunSize") return 0.04f;
  if (n == "_Haze") return 0.4f;
  if (n == "_Exposure") return 1.0f;
  return 0.0f;
}

bool Material::has_float(std::string_view n) const {
  for (const auto& e : floats_)
    if (e.name == n) return true;
  return false;
}

std::shared_ptr<Material> Material::make_sky(std::string n, Color top, Color horizon, Color bottom, Color sun,
                                             float sun_size, float haze) {
  auto m = std::make_shared<Material>(ShaderKind::sky, std::move(n));
  m->set_color("_SkyTopColor", top);
  m->set_color("_HorizonColor", horizon);
  m->set_color("_GroundColor", bottom);
  m->set_color("_SunColor", sun);
  m->set_float("_SunSize", sun_size);
  // _Exposure stays unset and reads as 1 through get_float.
  m->set_float("_Haze", haze);
  return m;
}

}  // namespace nl
