/*
 * Turns image settings into mesh shapes in the element's local frame. Graphic::draw calls
 * build_key first and, when the key differs from the last one, runs populate into a recording at
 * alpha 1; otherwise it replays the kept shapes, and the group alpha is applied at replay. A
 * setting that populate reads must therefore also go into the matching build_key, or changing it
 * leaves the old picture on screen. The reflection blocks at the end expose some of the fields by
 * name.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_mesh.h"

namespace nl {

namespace {
bool axis_aligned(const Affine2& m) { return std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f; }
}  // namespace

bool Image::build_key(std::vector<std::uint32_t>& k, const RectTransform& rt, const UiMesh& mesh) {
  key_put(k, rt.layout().size);
  key_put(k, rt.pivot);
  key_put(k, mesh.pixels_per_unit());
  // Four flags share one word: an axis-aligned image with a gradient gives 1 + 2 = 3. Of the
  // transform's rotation, only whether it is axis-aligned enters the key.
  key_put(k, static_cast<std::uint32_t>(axis_aligned(mesh.transform())) | (gradient ? 2u : 0u) |
                 (preserve_aspect ? 4u : 0u) | (blurred_backdrop ? 8u : 0u));
  key_put(k, static_cast<std::uint32_t>(texture));
  key_put(k, Vec2{uv.x, uv.y});
  key_put(k, Vec2{uv.z, uv.w});
  key_put(k, corner_radius);
  key_put(k, color);
  key_put(k, tint);
  key_put(k, gradient_bottom);
  key_put(k, outline_width);
  key_put(k, outline_color);
  key_put(k, shadow_size);
  key_put(k, shadow_offset);
  key_put(k, shadow_color);
  key_put(k, fill_amount);
  key_put(k, texture_aspect);
  return true;
}

bool RawImage::build_key(std::vector<std::uint32_t>& k, const RectTransform& rt, const UiMesh& mesh) {
  key_put(k, rt.layout().size);
  key_put(k, rt.pivot);
  key_put(k, mesh.pixels_per_unit());
  key_put(k, static_cast<std::uint32_t>(texture));
  key_put(k, Vec2{uv.x, uv.y});
  key_put(k, Vec2{uv.z, uv.w});
  key_put(k, corner_radius);
  key_put(k, color);
  key_put(k, tint);
  return true;
}

void Image::populate(UiMesh& mesh, const RectTransform& rt, float alpha) {
  const Vec2 size = rt.layout().size;
  // Puts the pivot at the origin: a 200 x 100 rect with pivot (0.5, 1) spans x -100..100 and y
  // -100..0.
  Vec2 mn{-rt.pivot.x * size.x, -rt.pivot.y * size.y};
  Vec2 mx = mn + size;
  if (preserve_aspect && texture != 0 && texture_aspect > 0 && size.y > 0) {
    const float rect_aspect = size.x / size.y;
    const Vec2 c = (mn + mx) * 0.5f;
    Vec2 half = size * 0.5f;
    // Shrinks one side about the centre: in a 200 x 100 rect, a texture aspect of 1 gives 100 x
    // 100 and an aspect of 4 gives 200 x 50.
    if (rect_aspect > texture_aspect)
      half.x = half.y * texture_aspect;
    else
      half.y = half.x / texture_aspect;
    mn = c - half;
    mx = c + half;
  }
  const Color top = final_color(alpha);
  // A fully transparent color or tint hides the shadow and outline too, since nothing below runs.
  if (top.a <= 0.0f) return;
  const float radius = std::min(corner_radius, 0.5f * std::min(mx.x - mn.x, mx.y - mn.y));

  if (shadow_size > 0 && shadow_color.a > 0) {
    Color sc = shadow_color;
    sc.a *= alpha * color.a * tint.a;
    mesh.soft_shadow(mn + shadow_offset, mx + shadow_offset, radius, shadow_size, pack_rgba(sc));
  }

  Vec2 fmx = mx;
  if (fill_amount < 1) fmx.x = mn.x + (mx.x - mn.x) * std::clamp(fill_amount, 0.0f, 1.0f);
  if (fmx.x > mn.x) {
    if (blurred_backdrop) mesh.blurred_backdrop = true;
    if (texture != 0) {
      Vec4 u = uv;
      // Cuts the texture along with the rect instead of squeezing it: at fill 0.25, u from 0 to 1
      // becomes 0 to 0.25 on a quarter of the width.
      if (fill_amount < 1) u.z = uv.x + (uv.z - uv.x) * std::clamp(fill_amount, 0.0f, 1.0f);
      mesh.rounded_textured(mn, fmx, radius, u, texture, pack_rgba(top));
    } else {
      Color bottom = top;
      if (gradient) {
        bottom = {gradient_bottom.r * tint.r, gradient_bottom.g * tint.g, gradient_bottom.b * tint.b,
                  gradient_bottom.a * tint.a * alpha};
      }
      mesh.rounded_rect(mn, fmx, radius, pack_rgba(top), pack_rgba(bottom));
    }
    // The flag sits on the mesh, so it is cleared before the outline and later graphics are drawn.
    mesh.blurred_backdrop = false;
  }
  if (outline_width > 0 && outline_color.a > 0) {
    Color oc = outline_color;
    oc.a *= alpha * tint.a;
    mesh.rounded_outline(mn, mx, radius, outline_width, pack_rgba(oc));
  }
}

void RawImage::populate(UiMesh& mesh, const RectTransform& rt, float alpha) {
  const Vec2 size = rt.layout().size;
  const Vec2 mn{-rt.pivot.x * size.x, -rt.pivot.y * size.y};
  const Color c = final_color(alpha);
  if (c.a <= 0) return;
  mesh.rounded_textured(mn, mn + size, corner_radius, uv, texture, pack_rgba(c));
}

}  // namespace nl

NL_REFLECT_NAMED(nl::Image, Image) {
  property(
      "alpha", [](const nl::Image& i) { return i.color.a; }, [](nl::Image& i, float a) { i.color.a = a; });
  field("fill_amount", &nl::Image::fill_amount);
  field("raycast_target", &nl::Image::raycast_target);
  property(
      "texture", [](const nl::Image& i) { return static_cast<int>(i.texture); },
      [](nl::Image& i, int t) { i.texture = static_cast<nl::TextureId>(t); });
  property(
      "color", [](const nl::Image& i) { return nl::Vec3(i.color.r, i.color.g, i.color.b); },
      [](nl::Image& i, nl::Vec3 c) {
        // Replaces only the rgb part; alpha has its own property above.
        i.color = {c.x, c.y, c.z, i.color.a};
      });
}

NL_REFLECT_NAMED(nl::RawImage, RawImage) {
  property(
      "texture", [](const nl::RawImage& i) { return static_cast<int>(i.texture); },
      [](nl::RawImage& i, int t) { i.texture = static_cast<nl::TextureId>(t); });
}
