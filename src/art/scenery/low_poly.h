// LowPoly: appends flat-shaded, vertex-coloured shapes to a Mesh. Every face gets its own
// vertices and normal, which is what gives the world its faceted look, and every shape takes
// a matrix so props can be placed, turned and scaled as they are built. Faces are wound the
// way the renderer culls them (clockwise seen from the front); the builder works that out
// from each face's outward direction, so callers only give corners.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace nl::art {

class LowPoly {
 public:
  explicit LowPoly(Mesh& mesh) : mesh_(mesh) {}

  // The transform applied to everything added until it is changed.
  void set_transform(const Mat4& m) { xf_ = m; }
  const Mat4& transform() const { return xf_; }

  // A triangle / quad facing `outward` (in the builder's local space).
  void tri(Vec3 a, Vec3 b, Vec3 c, Color col, Vec3 outward);
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color col, Vec3 outward);
  // A six-faced solid from its 8 corners: bottom ring (x-,z-), (x+,z-), (x+,z+), (x-,z+), then the top ring in
  // the same order. Faces that collapse to nothing are skipped.
  void hexa(const std::array<Vec3, 8>& c, Color col, bool bottom = true);
  // An axis-aligned box around centre.
  void box(Vec3 center, Vec3 size, Color col, bool bottom = true);
  // A box whose top is narrowed: top_scale shrinks the top face in x and z about the centre line,
  // top_shift moves the top face along z (windscreens, roofs, barriers).
  void tapered_box(Vec3 center, Vec3 size, Vec2 top_scale, float top_shift, Color col);
  // A prism around an axis through `center`: n sides, radius r, length len along x (axis 0), y (1) or z (2).
  void cylinder(Vec3 center, float r, float len, int axis, int sides, Color col, bool caps = true);
  // A cone (or frustum with r_top > 0) standing on y.
  void cone(Vec3 base, float r_bottom, float r_top, float height, int sides, Color col);
  // A low-poly ball.
  void ico(Vec3 center, Vec3 radii, Color col, int rings = 3, int sides = 6);

 private:
  Vec3 p(Vec3 v) const { return Vec3(xf_ * Vec4(v, 1.0f)); }
  Vec3 n(Vec3 v) const;
  void emit(Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Color col);

  Mesh& mesh_;
  Mat4 xf_{1.0f};
};

// Small deterministic generator for content (never the game's generator: art must be the same
// in every run, whatever the seed of play).
class ArtRng {
 public:
  explicit ArtRng(std::uint32_t seed) : s_(seed * 2654435761u + 0x9e3779b9u) {}
  std::uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }  // [0, 1)
  float range(float a, float b) { return a + (b - a) * unit(); }
  int range(int a, int b) { return b <= a ? a : a + static_cast<int>(next() % static_cast<std::uint32_t>(b - a)); }

 private:
  std::uint32_t s_;
};

Color shade(Color c, float f);  // multiplies rgb
Color mix(Color a, Color b, float t);
Color rgb8(int r, int g, int b);

}  // namespace nl::art
