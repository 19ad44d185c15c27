/*
 * Picks an environment preset when the component wakes and copies it into the global render
 * settings. The choice is written back to the profile at once, so the stored number is what the
 * next scene alternates from.
 */
#include "world/bolumayarlama.h"

#include "platform/core/reflect.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/resources/resources.h"
#include "profile/profile_keys.h"

namespace nl::game {

namespace {
const bolumayarlama::Preset kPreset3{
    "skybox4", Color(168 / 255.0f, 159 / 255.0f, 148 / 255.0f, 1.0f), {176, 154, 130}, 75.0f, 150.0f};
const bolumayarlama::Preset kPreset4{
    "skybox5", Color(142 / 255.0f, 142 / 255.0f, 142 / 255.0f, 1.0f), {220, 204, 196}, 75.0f, 150.0f};
}  // namespace

const bolumayarlama::Preset& bolumayarlama::preset(int number) { return number == 4 ? kPreset4 : kPreset3; }

void bolumayarlama::awake() {
  namespace keys = profile::keys;
  // A stored 3 gives 4; a stored 4, another value or a missing key gives 3.
  const int chosen = (profile::has(keys::kacinciskybox) && profile::get(keys::kacinciskybox) == 3) ? 4 : 3;
  kacinciskybox = chosen;
  profile::set(keys::kacinciskybox, chosen);

  const Preset& p = preset(chosen);
  RenderSettings::skybox = Resources::load<Material>(p.sky);  // nullptr when it cannot be made
  RenderSettings::ambient_sky_color = p.ambient;
  // Fog bytes are scaled to fractions here: preset 3's red of 176 becomes about 0.69.
  RenderSettings::fog_color = Color(p.fog_rgb[0] / 255.0f, p.fog_rgb[1] / 255.0f, p.fog_rgb[2] / 255.0f, 1.0f);
  RenderSettings::fog_start_distance = p.fog_start;
  RenderSettings::fog_end_distance = p.fog_end;
}

}  // namespace nl::game

NL_REFLECT_NAMED(nl::game::bolumayarlama, bolumayarlama) {
  field("kacinciskybox", &nl::game::bolumayarlama::kacinciskybox);
}
