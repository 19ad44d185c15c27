/*
 * Appends flat-shaded, vertex-coloured solids to a mesh. Each shape works out its corners in local
 * coordinates and passes them through quad() or tri(); tri() applies the current transform,
 * settles the winding and hands the result to emit(), the one place that writes to the mesh.
 * Shapes therefore only need a rough outward direction, not a careful corner order. Nothing here
 * marks the mesh dirty; that is left to the caller.
 */
#include "art/scenery/low_poly.h"

#include <cmath>

namespace nl::art {

// Alpha is kept and the result is not clamped here: 1.0 shaded by 1.05 gives 1.05.
Color shade(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }
Color mix(Color a, Color b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}
Color rgb8(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// The inverse transpose keeps normals perpendicular to their surfaces under uneven scaling. A zero
// vector comes back as straight up.
Vec3 LowPoly::n(Vec3 v) const {
  const glm::mat3 m = glm::transpose(glm::inverse(glm::mat3(xf_)));
  const Vec3 r = m * v;
  const float l = glm::length(r);
  return l > 0 ? r / l : Vec3(0, 1, 0);
}

// Takes transformed points. Corners are never shared between triangles, so each face keeps its own
// normal; a mesh holding 6 positions gets indices 6, 7, 8. The four vertex arrays must grow
// together.
void LowPoly::emit(Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Color col) {
  const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
  mesh_.positions.push_back(a);
  mesh_.positions.push_back(b);
  mesh_.positions.push_back(c);
  for (int i = 0; i < 3; ++i) {
    mesh_.normals.push_back(normal);
    mesh_.colors.push_back(col);
    mesh_.uvs.push_back(Vec2(0));
  }
  mesh_.indices.push_back(base);
  mesh_.indices.push_back(base + 1);
  mesh_.indices.push_back(base + 2);
}

// outward only chooses the side; the stored normal comes from the transformed corners. Swapping b
// and c along with negating the normal keeps winding and shading in agreement. Triangles with
// practically no area are dropped, as they have no usable normal.
void LowPoly::tri(Vec3 a, Vec3 b, Vec3 c, Color col, Vec3 outward) {
  const Vec3 wa = p(a), wb = p(b), wc = p(c);
  Vec3 face = glm::cross(wb - wa, wc - wa);
  const float area = glm::length(face);
  if (area < 1e-9f) return;
  face /= area;
  const Vec3 want = n(outward);
  // Clockwise seen from the front: the plain cross product of the corners points at the viewer.
  if (glm::dot(face, want) >= 0)
    emit(wa, wb, wc, face, col);
  else
    emit(wa, wc, wb, -face, col);
}

// Corners must run round the edge, as the split is along a to c.
void LowPoly::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color col, Vec3 outward) {
  tri(a, b, c, col, outward);
  tri(a, c, d, col, outward);
}

// Corners 0 to 3 go round the bottom from (x-, z-) by way of (x+, z-), and 4 to 7 sit above them
// in the same order. Faces are turned away from the average corner, which suits convex shapes.
void LowPoly::hexa(const std::array<Vec3, 8>& c, Color col, bool bottom) {
  Vec3 centre(0);
  for (const Vec3& v : c) centre += v;
  centre /= 8.0f;
  auto face = [&](int i0, int i1, int i2, int i3) {
    const Vec3 mid = (c[i0] + c[i1] + c[i2] + c[i3]) * 0.25f;
    Vec3 out = mid - centre;
    // Use the face's own normal, pointed away from the centre, so slanted faces shade right.
    Vec3 fn = glm::cross(c[i1] - c[i0], c[i2] - c[i0]);
    // If the first three corners lie in a line, the face's other triangle supplies the direction.
    if (glm::length(fn) < 1e-9f) fn = glm::cross(c[i2] - c[i0], c[i3] - c[i0]);
    if (glm::dot(fn, out) < 0) fn = -fn;
    quad(c[i0], c[i1], c[i2], c[i3], col, fn);
  };
  if (bottom) face(0, 1, 2, 3);
  face(4, 5, 6, 7);
  face(0, 1, 5, 4);  // back (z-)
  face(3, 2, 6, 7);  // front (z+)
  face(0, 3, 7, 4);  // left (x-)
  face(1, 2, 6, 5);  // right (x+)
}

void LowPoly::box(Vec3 c, Vec3 s, Color col, bool bottom) {
  const Vec3 h = s * 0.5f;
  hexa({Vec3(c.x - h.x, c.y - h.y, c.z - h.z), Vec3(c.x + h.x, c.y - h.y, c.z - h.z),
        Vec3(c.x + h.x, c.y - h.y, c.z + h.z), Vec3(c.x - h.x, c.y - h.y, c.z + h.z),
        Vec3(c.x - h.x, c.y + h.y, c.z - h.z), Vec3(c.x + h.x, c.y + h.y, c.z - h.z),
        Vec3(c.x + h.x, c.y + h.y, c.z + h.z), Vec3(c.x - h.x, c.y + h.y, c.z + h.z)},
       col, bottom);
}

// ts scales the top's x and z, and shift slides it along z: a width of 2 with ts.x 0.5 gives a top
// 1 wide. The underside is left out.
void LowPoly::tapered_box(Vec3 c, Vec3 s, Vec2 ts, float shift, Color col) {
  const Vec3 h = s * 0.5f;
  const float tx = h.x * ts.x, tz = h.z * ts.y;
  hexa({Vec3(c.x - h.x, c.y - h.y, c.z - h.z), Vec3(c.x + h.x, c.y - h.y, c.z - h.z),
        Vec3(c.x + h.x, c.y - h.y, c.z + h.z), Vec3(c.x - h.x, c.y - h.y, c.z + h.z),
        Vec3(c.x - tx, c.y + h.y, c.z - tz + shift), Vec3(c.x + tx, c.y + h.y, c.z - tz + shift),
        Vec3(c.x + tx, c.y + h.y, c.z + tz + shift), Vec3(c.x - tx, c.y + h.y, c.z + tz + shift)},
       col, false);
}

// c is the middle of the length; an axis other than 0 or 1 means z.
void LowPoly::cylinder(Vec3 c, float r, float len, int axis, int sides, Color col, bool caps) {
  auto at = [&](float a, float along) {
    const float u = std::cos(a) * r, v = std::sin(a) * r;
    if (axis == 0) return c + Vec3(along, u, v);
    if (axis == 1) return c + Vec3(u, along, v);
    return c + Vec3(u, v, along);
  };
  Vec3 ax = axis == 0 ? Vec3(1, 0, 0) : axis == 1 ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
  const float h = len * 0.5f;
  const float step = 6.28318530718f / static_cast<float>(sides);
  for (int i = 0; i < sides; ++i) {
    const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
    const Vec3 out = at((a0 + a1) * 0.5f, 0) - c;
    quad(at(a0, -h), at(a1, -h), at(a1, h), at(a0, h), col, out);
    if (caps) {
      tri(c - ax * h, at(a0, -h), at(a1, -h), shade(col, 0.9f), -ax);
      tri(c + ax * h, at(a0, h), at(a1, h), shade(col, 0.9f), ax);
    }
  }
}

// Unlike cylinder(), this starts at the centre of its foot and rises along y. The foot stays open.
void LowPoly::cone(Vec3 base, float rb, float rt, float height, int sides, Color col) {
  const float step = 6.28318530718f / static_cast<float>(sides);
  const Vec3 top = base + Vec3(0, height, 0);
  for (int i = 0; i < sides; ++i) {
    const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
    const Vec3 b0 = base + Vec3(std::cos(a0) * rb, 0, std::sin(a0) * rb);
    const Vec3 b1 = base + Vec3(std::cos(a1) * rb, 0, std::sin(a1) * rb);
    const Vec3 mid = base + Vec3(std::cos((a0 + a1) * 0.5f), 0, std::sin((a0 + a1) * 0.5f));
    // Perpendicular to the slope: with rb 1, rt 0 and height 2 it points 2 outwards and 1 up,
    // while the side runs 1 inwards and 2 up.
    const Vec3 out = (mid - base) * height + Vec3(0, rb - rt, 0);
    if (rt <= 0) {
      tri(b0, b1, top, col, out);
    } else {
      const Vec3 t0 = top + Vec3(std::cos(a0) * rt, 0, std::sin(a0) * rt);
      const Vec3 t1 = top + Vec3(std::cos(a1) * rt, 0, std::sin(a1) * rt);
      quad(b0, b1, t1, t0, col, out);
      tri(top, t0, t1, shade(col, 1.05f), Vec3(0, 1, 0));
    }
  }
}

void LowPoly::ico(Vec3 c, Vec3 rad, Color col, int rings, int sides) {
  auto at = [&](int ring, int side) {
    const float th = 3.14159265f * static_cast<float>(ring) / static_cast<float>(rings);
    // Stagger alternate rings so the ball reads as faceted rather than striped.
    const float ph = 6.28318530718f * (static_cast<float>(side) + (ring % 2) * 0.5f) / static_cast<float>(sides);
    return c + Vec3(std::sin(th) * std::cos(ph) * rad.x, std::cos(th) * rad.y, std::sin(th) * std::sin(ph) * rad.z);
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < sides; ++s) {
      // In the top ring a and b are both the pole, so quad()'s first triangle is dropped.
      const Vec3 a = at(r, s), b = at(r, s + 1), cc = at(r + 1, s), d = at(r + 1, s + 1);
      const Vec3 mid = (a + b + cc + d) * 0.25f - c;
      // A repeatable facet pattern from 0.92 to 1.08: ring 1, side 2 gives 13 % 5 = 3, hence 1.04.
      const float f = 0.92f + 0.16f * static_cast<float>((r * 7 + s * 3) % 5) / 4.0f;
      quad(a, b, d, cc, shade(col, f), mid);
    }
}

}  // namespace nl::art
