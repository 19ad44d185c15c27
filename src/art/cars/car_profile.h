// The shape a body is built on: its side profile along the length and its glasshouse.
// Shared by the shell (car_body.cpp) and the parts fitted to it (car_details.cpp).
#pragma once

#include <algorithm>
#include <cmath>
#include <iterator>

#include "art/cars/car_geometry.h"
#include "art/cars/car_styles.h"
#include "art/scenery/low_poly.h"

namespace nl::game::cars {

struct Profile {
  float z0, z1;      // rear and front of the body
  float hw;          // half width at the arches
  float deck;        // rear deck height (tail lamps sit just under it)
  float wheel_z[2];  // front, rear axle
  const Style* s;
  float zat(float f) const { return z0 + (z1 - z0) * f; }

  float top(float z) const {
    const float belt_rear = std::max(s->belt, deck);
    const float z_rw = std::max(zat(s->rw), z0 + 0.16f);
    const float z_ws = std::max(zat(s->ws), z_rw + 0.2f);
    const float z_nose = std::clamp(z1 - s->nose_len, z_ws + 0.05f, z1 - 0.2f);
    struct P {
      float z, y;
    };
    const P pts[] = {{z0, deck - s->tail_drop}, {z0 + 0.14f, deck},         {z_rw, belt_rear},
                     {z_ws, s->belt},           {z_nose, s->hood + 0.05f},  {z1 - 0.12f, s->hood},
                     {z1, s->hood - s->nose_drop}};
    if (z <= pts[0].z) return pts[0].y;
    for (size_t i = 1; i < std::size(pts); ++i) {
      if (z <= pts[i].z) {
        const float span = pts[i].z - pts[i - 1].z;
        const float t = span > 1e-4f ? (z - pts[i - 1].z) / span : 1.0f;
        return pts[i - 1].y + (pts[i].y - pts[i - 1].y) * t;
      }
    }
    return pts[std::size(pts) - 1].y;
  }
  float bottom(float z) const {
    float y = 0.28f;
    if (z < z0 + 0.2f || z > z1 - 0.2f) y = 0.38f;
    for (float wz : wheel_z) {
      const float d = std::abs(z - wz) / 0.5f;
      if (d < 1) y = std::max(y, 0.28f + 0.44f * std::sqrt(1 - d * d));
    }
    return y;
  }
  // Narrower between the arches by the style's flare, and rounded in at both ends.
  float half_width(float z) const {
    float arch = 0;
    for (float wz : wheel_z) arch = std::max(arch, 1.0f - std::clamp((std::abs(z - wz) - 0.45f) / 0.35f, 0.0f, 1.0f));
    const float end = std::min(z - z0, z1 - z) / 0.35f;
    return hw - s->flare * (1 - arch) - 0.09f * (1 - std::clamp(end, 0.0f, 1.0f));
  }
  struct Section {
    float yb, ysh, yt, wb, wsh, wt;
  };
  Section section(float z) const {
    Section c;
    c.yt = top(z);
    c.yb = std::min(bottom(z), c.yt - 0.14f);  // the arches never cut through a low bonnet
    c.ysh = std::max(c.yb + 0.03f, std::min(s->shoulder, c.yt - 0.04f));
    const float w = half_width(z);
    c.wb = w - 0.12f;  // tucked in at the bottom, so the tyres show
    c.wsh = w;
    c.wt = w - 0.13f;
    return c;
  }
};

struct Cabin {
  float zs[4], ys[4], ws[4];
  float base(const Profile& pr, float z) const { return pr.top(z) - 0.03f; }
  float base_hw(const Profile& pr, float z) const { return pr.half_width(z) - 0.15f; }
  // The glasshouse's upper edge at z (the roof line and its half width).
  void upper(float z, float& y, float& w) const {
    for (int i = 0; i < 3; ++i) {
      if (z <= zs[i + 1] || i == 2) {
        const float span = zs[i + 1] - zs[i];
        const float t = std::clamp(span > 1e-4f ? (z - zs[i]) / span : 1.0f, 0.0f, 1.0f);
        y = ys[i] + (ys[i + 1] - ys[i]) * t;
        w = ws[i] + (ws[i + 1] - ws[i]) * t;
        return;
      }
    }
  }
};

// The lamps, grille, bumpers and the add-on parts of a car (car_details.cpp).
void build_details(int car, const Profile& pr, const Cabin& cab, const Attachments& d, art::LowPoly& paint,
                   art::LowPoly& trim, art::LowPoly& head, art::LowPoly& tail);

}  // namespace nl::game::cars
