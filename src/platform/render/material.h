// Material: a shader kind plus named properties, as game code sets them ("_Color",
// "_SpecColor", "_ReflectColor", "_EmissionColor"). Shared through shared_ptr between
// renderers; copy it (std::make_shared<Material>(*m)) for a per-object paint job.
//
// What each kind does with the properties (all 3D kinds get the scene's linear fog):
//   lit          _Color x texture x vertex colour, lit by the sun and the ambient sky colour,
//                Blinn-Phong highlight of _SpecColor (alpha = gloss) and _Shininess
//   car_paint    lit, plus a fresnel reflection of the sky tinted by _ReflectColor
//   unlit        _Color x texture x vertex colour, no lighting
//   emissive     unlit base plus _EmissionColor (defaults to _Color) x _EmissionStrength:
//                lamps, signs; looks lit at night and in fog
//   sky          procedural sky (see make_sky); used through RenderSettings::skybox
//   particles    additive: on a mesh (light beams, glow cards) _Color x texture is added to
//                what is behind it; drawn with the transparent queue
//   transparent  lit, alpha-blended by _Color's alpha x texture alpha, drawn back to front
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/ui_draw.h"

namespace nl {

enum class ShaderKind : std::uint8_t { lit, car_paint, unlit, emissive, sky, particles, transparent };

// Draw order buckets, lower first. Opaque queues (below 2500) draw front to back grouped by
// material; the rest draw back to front.
namespace RenderQueue {
constexpr int background = 1000;
constexpr int geometry = 2000;
constexpr int alpha_test = 2450;
constexpr int transparent = 3000;
constexpr int overlay = 4000;
constexpr int shader_default = -1;  // use the kind's own queue
}  // namespace RenderQueue

class Material {
 public:
  explicit Material(ShaderKind kind = ShaderKind::lit, std::string name = {});
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  std::string name;
  ShaderKind kind;
  TextureId texture = 0;  // 0 = white
  Vec2 texture_scale{1, 1};
  Vec2 texture_offset{0, 0};
  bool double_sided = false;
  // RenderQueue::shader_default (-1) means the kind's own queue.
  int render_queue = RenderQueue::shader_default;
  int effective_queue() const;

  // Named colours. get_color of an unset name reads the kind's default (white for _Color,
  // black for _EmissionColor, grey for _ReflectColor, none for _SpecColor except on car paint).
  void set_color(std::string_view name, const Color& c);
  Color get_color(std::string_view name) const;
  bool has_color(std::string_view name) const;
  Color color() const { return get_color("_Color"); }
  void set_color(const Color& c) { set_color("_Color", c); }

  void set_float(std::string_view name, float v);
  float get_float(std::string_view name) const;  // unset: the kind's default, else 0
  bool has_float(std::string_view name) const;

  // Bumped on every change (the renderer caches its uniforms by it).
  unsigned version() const { return version_; }

  // A procedural sky: vertical gradient top / horizon / bottom, a sun disc with glow in the
  // direction of the scene's sun light, and a haze band that thickens towards the horizon.
  // Properties: _SkyTopColor, _HorizonColor, _GroundColor, _SunColor, _SunSize (radians of the
  // disc), _Haze (0..1), _Exposure.
  static std::shared_ptr<Material> make_sky(std::string name, Color top, Color horizon, Color bottom, Color sun,
                                            float sun_size = 0.04f, float haze = 0.4f);

 private:
  struct NamedColor {
    std::string name;
    Color value;
  };
  struct NamedFloat {
    std::string name;
    float value;
  };
  std::vector<NamedColor> colors_;
  std::vector<NamedFloat> floats_;
  unsigned version_ = 0;
};

}  // namespace nl
