#include "scenes/menu/wheel_face.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflect.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_mesh.h"
#include "services/daily_rewards.h"

namespace nl::game {

namespace {

constexpr int kStepsPerSegment = 8;  // arc pieces per wedge: round at any size on screen
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// A point at a clockwise angle from the top, in the disc's local frame (y up).
Vec2 at(Vec2 centre, float radius, float clockwise_deg) {
  const float r = clockwise_deg * kDegToRad;
  return {centre.x + radius * std::sin(r), centre.y + radius * std::cos(r)};
}

Color scaled(const Color& c, float k, float alpha) { return {c.r * k, c.g * k, c.b * k, c.a * alpha}; }
Color mixed(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A band between two radii over an arc, shaded from inner to outer colour.
void band(UiMesh& mesh, Vec2 c, float r0, float r1, float from_deg, float to_deg, int steps, std::uint32_t inner,
          std::uint32_t outer) {
  for (int i = 0; i < steps; ++i) {
    const float a0 = from_deg + (to_deg - from_deg) * static_cast<float>(i) / static_cast<float>(steps);
    const float a1 = from_deg + (to_deg - from_deg) * static_cast<float>(i + 1) / static_cast<float>(steps);
    const Vec2 p0 = at(c, r0, a0), p1 = at(c, r0, a1), q0 = at(c, r1, a0), q1 = at(c, r1, a1);
    mesh.triangle(p0, q0, q1, inner, outer, outer);
    mesh.triangle(p0, q1, p1, inner, outer, inner);
  }
}

}  // namespace

const std::array<float, WheelFace::kSegments>& WheelFace::upper_bounds() {
  static const std::array<float, kSegments> b = [] {
    std::array<float, kSegments> f{};
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<float>(wheel_upper_bounds()[i]);
    return f;
  }();
  return b;
}

float WheelFace::segment_centre(int segment) {
  // Segment k (1..15) runs from bound k-1 to bound k; segment 16 from 349.1 to 371.6.
  const auto& b = upper_bounds();
  if (segment >= 1 && segment < kSegments) return (b[segment - 1] + b[segment]) * 0.5f;
  return std::fmod((b[kSegments - 1] + b[0] + 360.0f) * 0.5f, 360.0f);
}

bool WheelFace::build_key(std::vector<std::uint32_t>& k, const RectTransform& rt, const UiMesh& mesh) {
  key_put(k, rt.layout().size);
  key_put(k, rt.pivot);
  key_put(k, mesh.pixels_per_unit());
  for (const Color& c : segment_colours) key_put(k, c);
  key_put(k, rim);
  key_put(k, rim_dark);
  key_put(k, divider);
  key_put(k, rim_width);
  key_put(k, tint);
  return true;
}

void WheelFace::populate(UiMesh& mesh, const RectTransform& rt, float alpha) {
  const Vec2 size = rt.layout().size;
  const Vec2 mn{-rt.pivot.x * size.x, -rt.pivot.y * size.y};
  const Vec2 c = mn + size * 0.5f;
  const float radius = 0.5f * std::min(size.x, size.y);
  const float face = radius - rim_width;
  const float a = alpha * tint.a;
  if (a <= 0 || face <= 0) return;
  const auto& b = upper_bounds();

  // A dark drop under the disc, so it lifts off the panel.
  band(mesh, c + Vec2{0, -8}, radius * 0.8f, radius + 16, 0, 360, 64, pack_rgba({0, 0, 0, 0.45f * a}),
       pack_rgba({0, 0, 0, 0}));

  // The wedges: darker at the hub, full colour at the rim.
  for (int s = 1; s <= kSegments; ++s) {
    const float from = s == kSegments ? b[kSegments - 1] : b[s - 1];
    const float to = s == kSegments ? b[0] + 360.0f : b[s];
    const Color& col = segment_colours[static_cast<size_t>(s - 1)];
    band(mesh, c, 0, face, from, to, kStepsPerSegment, pack_rgba(scaled(col, 0.55f, a)),
         pack_rgba(scaled(col, 1.0f, a)));
    // A lighter lip along the outer edge of each wedge.
    band(mesh, c, face * 0.93f, face, from, to, kStepsPerSegment, pack_rgba(scaled(col, 1.0f, a)),
         pack_rgba(scaled(mixed(col, {1, 1, 1, 1}, 0.35f), 1.0f, a)));
  }

  // Dividers: soft-edged spokes at every bound.
  const float half_width = 1.4f;
  for (float bound : b) {
    const Vec2 dir{std::sin(bound * kDegToRad), std::cos(bound * kDegToRad)};
    const Vec2 side{dir.y * half_width, -dir.x * half_width};
    const Vec2 p0 = c + dir * (face * 0.18f), p1 = c + dir * face;
    const std::uint32_t on = pack_rgba({divider.r, divider.g, divider.b, divider.a * a});
    const std::uint32_t off = pack_rgba({divider.r, divider.g, divider.b, 0});
    mesh.triangle(p0, p1, p1 + side, on, on, off);
    mesh.triangle(p0, p1 + side, p0 + side, on, off, off);
    mesh.triangle(p0, p1, p1 - side, on, on, off);
    mesh.triangle(p0, p1 - side, p0 - side, on, off, off);
  }

  // The rim: metal shaded across its width, with a thin dark line inside.
  const int rim_steps = 96;
  band(mesh, c, face - 2, face, 0, 360, rim_steps, pack_rgba({0, 0, 0, 0.45f * a}), pack_rgba({0, 0, 0, 0.45f * a}));
  band(mesh, c, face, face + rim_width * 0.5f, 0, 360, rim_steps, pack_rgba(scaled(rim_dark, 1, a)),
       pack_rgba(scaled(rim, 1, a)));
  band(mesh, c, face + rim_width * 0.5f, radius, 0, 360, rim_steps, pack_rgba(scaled(rim, 1, a)),
       pack_rgba(scaled(rim_dark, 1, a)));
  // Feathered outer edge.
  band(mesh, c, radius, radius + 1.2f, 0, 360, rim_steps, pack_rgba(scaled(rim_dark, 1, a)),
       pack_rgba({rim_dark.r, rim_dark.g, rim_dark.b, 0}));

  // Studs on the rim, one per divider: small lamps.
  for (float bound : b) {
    const Vec2 p = at(c, face + rim_width * 0.5f, bound);
    const float r = rim_width * 0.32f;
    band(mesh, p, 0, r, 0, 360, 12, pack_rgba({1, 1, 0.9f, a}), pack_rgba({1.0f, 0.85f, 0.45f, a}));
    band(mesh, p, r, r + 1.0f, 0, 360, 12, pack_rgba({1.0f, 0.85f, 0.45f, a}), pack_rgba({1, 0.8f, 0.4f, 0}));
  }
}

bool WheelPointer::build_key(std::vector<std::uint32_t>& k, const RectTransform& rt, const UiMesh& mesh) {
  key_put(k, rt.layout().size);
  key_put(k, rt.pivot);
  key_put(k, mesh.pixels_per_unit());
  key_put(k, color);
  key_put(k, shade);
  key_put(k, edge);
  key_put(k, tint);
  return true;
}

void WheelPointer::populate(UiMesh& mesh, const RectTransform& rt, float alpha) {
  const Vec2 size = rt.layout().size;
  const Vec2 mn{-rt.pivot.x * size.x, -rt.pivot.y * size.y};
  const Vec2 mx = mn + size;
  const float a = alpha * tint.a;
  if (a <= 0) return;
  const float cx = (mn.x + mx.x) * 0.5f;
  const Vec2 tip{cx, mn.y}, left{mn.x, mx.y}, right{mx.x, mx.y};
  const Vec2 mid{cx, mn.y + (mx.y - mn.y) * 0.55f};
  const std::uint32_t top = pack_rgba(scaled(color, 1, a)), low = pack_rgba(scaled(shade, 1, a));
  // A soft shadow to the lower right, then the two halves of the arrow and its edge.
  const std::uint32_t sh = pack_rgba({0, 0, 0, 0.35f * a}), none = pack_rgba({0, 0, 0, 0});
  const Vec2 off{3, -4};
  mesh.triangle(tip + off, left + off, right + off, sh, none, none);
  mesh.triangle(left, right, mid, top, top, top);
  mesh.triangle(left, mid, tip, top, top, low);
  mesh.triangle(right, tip, mid, top, low, low);
  const std::uint32_t e = pack_rgba({edge.r, edge.g, edge.b, edge.a * a});
  const std::uint32_t e0 = pack_rgba({edge.r, edge.g, edge.b, 0});
  auto line = [&](Vec2 p, Vec2 q) {
    const Vec2 d = q - p;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0) return;
    const Vec2 n{-d.y / len * 1.6f, d.x / len * 1.6f};
    mesh.triangle(p, q, q + n, e, e, e0);
    mesh.triangle(p, q + n, p + n, e, e0, e0);
    mesh.triangle(p, q, q - n, e, e, e0);
    mesh.triangle(p, q - n, p - n, e, e0, e0);
  };
  line(left, tip);
  line(tip, right);
  line(right, left);
}

}  // namespace nl::game

using nl::game::WheelFace;
using nl::game::WheelPointer;
NL_REFLECT(WheelFace) { field("rim_width", &WheelFace::rim_width); }
NL_REFLECT(WheelPointer) {}
