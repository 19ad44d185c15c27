#include "scenes/menu/headlight_light.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nl::game {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTiltDeg = 7.0f;      // the lamps aim a little down, as road lamps do
constexpr float kInnerDeg = 14.0f;    // full brightness inside this cone
constexpr float kOuterDeg = 48.0f;    // nothing outside this one
constexpr float kReach = 2.0f;         // metres at which the light has halved by distance
constexpr float kPoolPeak = 0.5f;     // added brightness at the pool's hot spot, per lamp
constexpr float kBeamPeak = 0.12f;    // the beam's haze at the glass
constexpr float kBeamLength = 2.8f;
constexpr float kLift = 0.008f;       // above the surface it lights, clear of its depth

Vec3 aim() {
  const float t = kTiltDeg * kPi / 180.0f;
  return {0.0f, -std::sin(t), std::cos(t)};
}

float smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Adds the vertex of grid point i once and returns its index.
struct Grid {
  std::vector<Vec3> pos;
  std::vector<float> alpha;
  std::vector<int> emitted;
};

std::uint32_t take(Grid& g, size_t i, Mesh& m, const Vec3& origin) {
  if (g.emitted[i] < 0) {
    g.emitted[i] = static_cast<int>(m.positions.size());
    m.positions.push_back(g.pos[i] - origin);
    m.normals.emplace_back(0, 1, 0);
    m.uvs.emplace_back(0, 0);
    m.colors.emplace_back(1, 1, 1, g.alpha[i]);
  }
  return static_cast<std::uint32_t>(g.emitted[i]);
}

// Quads of a rows x cols grid whose light shows; unlit corners are left out altogether.
void emit_grid(Grid& g, int rows, int cols, Mesh& m, const Vec3& origin) {
  g.emitted.assign(g.pos.size(), -1);
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) {
      const size_t a = static_cast<size_t>(r * cols + c), b = a + 1, d = a + static_cast<size_t>(cols), e = d + 1;
      if (std::max({g.alpha[a], g.alpha[b], g.alpha[d], g.alpha[e]}) < 0.004f) continue;
      const std::uint32_t ia = take(g, a, m, origin), ib = take(g, b, m, origin), id = take(g, d, m, origin),
                          ie = take(g, e, m, origin);
      m.indices.insert(m.indices.end(), {ia, id, ib, ib, id, ie});
    }
}

}  // namespace

float headlight_falloff(const Vec3& lamp, const Vec3& point, const Vec3& normal) {
  const Vec3 v = point - lamp;
  const float dist = glm::length(v);
  if (dist < 1e-4f) return 0.0f;
  const Vec3 dir = v / dist;
  const float facing = glm::dot(normal, -dir);  // a surface turned from the lamp gets nothing
  if (facing <= 0.0f) return 0.0f;
  const float spot = smooth(std::cos(kOuterDeg * kPi / 180.0f), std::cos(kInnerDeg * kPi / 180.0f), glm::dot(dir, aim()));
  return spot * facing / (1.0f + (dist / kReach) * (dist / kReach));
}

std::shared_ptr<Mesh> headlight_light_mesh(const HeadlampStage& s) {
  auto m = std::make_shared<Mesh>("menu_headlight_light");
  const Vec3 lamp = s.lamp;

  // The pool: a polar grid round the turntable's centre, so the turntable's rim is a ring of
  // the grid and the light steps down its side onto the floor.
  constexpr int kCols = 81;                       // across the sector in front of the car
  constexpr float kHalfSector = 55.0f * kPi / 180.0f;
  const float r0 = std::max(0.2f, lamp.z - 0.4f), r_far = lamp.z + 10.0f;
  const float R = std::max(s.table_radius, r0 + 0.1f);
  auto ring_radii = [](float a, float b, float step) {
    std::vector<float> out;
    const int n = std::max(1, static_cast<int>(std::ceil((b - a) / step)));
    for (int i = 0; i <= n; ++i) out.push_back(a + (b - a) * static_cast<float>(i) / static_cast<float>(n));
    return out;
  };
  auto angle = [&](int c) { return -kHalfSector + 2.0f * kHalfSector * static_cast<float>(c) / (kCols - 1); };
  auto surface = [&](const std::vector<float>& radii, float y) {
    Grid g;
    for (float r : radii)
      for (int c = 0; c < kCols; ++c) {
        const Vec3 p(r * std::sin(angle(c)), y, r * std::cos(angle(c)));
        g.pos.push_back(p);
        g.alpha.push_back(headlight_falloff(lamp, p, Vec3(0, 1, 0)));
      }
    return g;
  };
  Grid top = surface(ring_radii(r0, R, 0.07f), s.table_top + kLift);
  const std::vector<float> floor_radii = ring_radii(R, r_far, 0.1f);
  Grid floor = surface(floor_radii, s.floor_y + kLift);
  Grid side;  // the turntable's rim, lit from above and in front
  for (float y : {s.table_top, s.floor_y + kLift})
    for (int c = 0; c < kCols; ++c) {
      const Vec3 out(std::sin(angle(c)), 0, std::cos(angle(c)));
      side.pos.push_back(out * (R + kLift) + Vec3(0, y, 0));
      side.alpha.push_back(headlight_falloff(lamp, side.pos.back(), out));
    }

  // Brightness is relative to the pool's hot spot, eased so the pool spreads rather than
  // pinching to a dot; the rim of the grid is dark whatever the lamp.
  float peak = 1e-6f;
  for (const Grid* g : {&top, &floor, &side})
    for (float a : g->alpha) peak = std::max(peak, a);
  for (Grid* g : {&top, &floor, &side})
    for (float& a : g->alpha) a = kPoolPeak * std::pow(a / peak, 0.7f);
  emit_grid(top, static_cast<int>(top.pos.size()) / kCols, kCols, *m, lamp);
  emit_grid(side, 2, kCols, *m, lamp);
  emit_grid(floor, static_cast<int>(floor_radii.size()), kCols, *m, lamp);

  // The beam: a thin haze along the lamp's aim that thins out to nothing.
  constexpr int kSides = 20, kRings = 7;
  const Vec3 axis(0, 0, 1);  // level: a tilted haze would cut into the turntable
  const Vec3 right(1, 0, 0);
  const Vec3 up = glm::cross(axis, right);
  const auto first = static_cast<std::uint32_t>(m->positions.size());
  for (int k = 0; k < kRings; ++k) {
    const float t = static_cast<float>(k) / (kRings - 1);
    const float radius = 0.07f + 0.4f * t;
    const float a = kBeamPeak * (1.0f - t) * (1.0f - t);
    for (int i = 0; i < kSides; ++i) {
      const float phi = 2.0f * kPi * static_cast<float>(i) / kSides;
      const Vec3 rim = right * std::cos(phi) + up * std::sin(phi);
      m->positions.push_back(axis * (kBeamLength * t) + rim * radius);
      m->normals.push_back(rim);
      m->uvs.emplace_back(0, 0);
      m->colors.emplace_back(1, 1, 1, a);
    }
  }
  for (int k = 0; k + 1 < kRings; ++k)
    for (int i = 0; i < kSides; ++i) {
      const std::uint32_t a = first + static_cast<std::uint32_t>(k * kSides + i);
      const std::uint32_t b = first + static_cast<std::uint32_t>(k * kSides + (i + 1) % kSides);
      m->indices.insert(m->indices.end(), {a, a + kSides, b, b, a + kSides, b + kSides});
    }
  m->mark_dirty();
  return m;
}

}  // namespace nl::game
