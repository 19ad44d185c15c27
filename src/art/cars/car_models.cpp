#include "art/cars/car_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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

// The shape of each body, in metres above the ground (y) and as fractions of the body's
// length from the rear (the cabin points). The length, width, wheels and tail lamps come
// from the car's geometry tables.
struct Style {
  float hood;        // top of the nose
  float belt;        // body top where the windscreen starts
  float roof;        // roof height
  float rw, rr, rf, ws;  // rear-window base, roof rear, roof front, windscreen base (0 rear .. 1 front)
  float roof_w;      // roof width as a fraction of the body width
  int extra;         // 0 none, 1 lip spoiler, 2 tall wing, 3 bonnet scoop, 4 roof rails, 5 rails and a spare wheel
  Color colour;      // the model's own paint
};

constexpr Color kWhite{0.93f, 0.93f, 0.93f, 1};
const std::array<Style, kCarCount> kStyles{{
    /* 1 hatchback     */ {0.84f, 0.95f, 1.47f, 0.04f, 0.12f, 0.52f, 0.64f, 0.80f, 0, kWhite},
    /* 2 compact sedan */ {0.84f, 0.95f, 1.44f, 0.15f, 0.29f, 0.53f, 0.66f, 0.80f, 0, kWhite},
    /* 3 sedan         */ {0.86f, 0.97f, 1.45f, 0.14f, 0.28f, 0.54f, 0.67f, 0.80f, 0, kWhite},
    /* 4 coupe         */ {0.78f, 0.92f, 1.36f, 0.14f, 0.32f, 0.50f, 0.65f, 0.76f, 1, kWhite},
    /* 5 hot hatch     */ {0.80f, 0.94f, 1.43f, 0.04f, 0.12f, 0.51f, 0.64f, 0.80f, 1, kWhite},
    /* 6 sports sedan  */ {0.82f, 0.95f, 1.41f, 0.13f, 0.29f, 0.52f, 0.66f, 0.78f, 0, kWhite},
    /* 7 muscle car    */ {0.90f, 0.98f, 1.33f, 0.17f, 0.31f, 0.46f, 0.58f, 0.74f, 3, kWhite},
    /* 8 grand tourer  */ {0.76f, 0.90f, 1.30f, 0.14f, 0.30f, 0.46f, 0.61f, 0.72f, 0, kWhite},
    /* 9 sports coupe  */ {0.72f, 0.88f, 1.27f, 0.16f, 0.32f, 0.49f, 0.66f, 0.70f, 1, kWhite},
    /* 10 sports car   */ {0.66f, 0.84f, 1.22f, 0.17f, 0.32f, 0.48f, 0.68f, 0.68f, 2, kWhite},
    /* 11 wide super   */ {0.60f, 0.80f, 1.15f, 0.24f, 0.38f, 0.52f, 0.72f, 0.60f, 2, kWhite},
    /* 12 supercar     */ {0.62f, 0.80f, 1.14f, 0.24f, 0.38f, 0.53f, 0.72f, 0.62f, 1, kWhite},
    /* 13 hypercar     */ {0.58f, 0.78f, 1.12f, 0.24f, 0.39f, 0.54f, 0.74f, 0.60f, 2, kWhite},
    /* 14 electric SUV */ {1.02f, 1.12f, 1.70f, 0.04f, 0.10f, 0.55f, 0.67f, 0.82f, 4, {0.72f, 0.75f, 0.80f, 1}},
    /* 15 off-roader   */ {1.12f, 1.18f, 1.88f, 0.02f, 0.05f, 0.60f, 0.68f, 0.86f, 5, {0.16f, 0.30f, 0.22f, 1}},
    /* 16 e-saloon     */ {0.78f, 0.93f, 1.40f, 0.08f, 0.22f, 0.52f, 0.68f, 0.78f, 0, {0.78f, 0.05f, 0.06f, 1}},
    /* 17 track car    */ {0.58f, 0.76f, 1.08f, 0.28f, 0.38f, 0.50f, 0.66f, 0.58f, 2, {0.55f, 0.82f, 0.10f, 1}},
    /* 18 top hypercar */ {0.56f, 0.78f, 1.10f, 0.22f, 0.38f, 0.55f, 0.76f, 0.58f, 2, {1.0f, 0.42f, 0.02f, 1}},
}};

const Color kTrim{0.07f, 0.07f, 0.08f, 1};
const Color kGrille{0.03f, 0.03f, 0.035f, 1};
const Color kChrome{0.75f, 0.76f, 0.78f, 1};

struct Profile {
  float z0, z1;        // rear and front of the body
  float hw;            // half width
  float deck;          // rear deck height (tail lamps sit just under it)
  float wheel_z[2];    // axles' z: [kFrontAxle], [kRearAxle]
  static constexpr size_t kFrontAxle = 0, kRearAxle = 1;
  const Style* s;
  float zat(float f) const { return z0 + (z1 - z0) * f; }

  float top(float z) const {
    const float belt_rear = std::max(s->belt, deck);
    struct P {
      float z, y;
    };
    const P pts[] = {{z0, deck - 0.07f},       {z0 + 0.14f, deck},        {zat(s->rw), belt_rear},
                     {zat(s->ws), s->belt},    {z1 - 0.55f, s->hood + 0.05f}, {z1 - 0.12f, s->hood},
                     {z1, s->hood - 0.14f}};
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
  float half_width(float z) const {
    const float end = std::min(z - z0, z1 - z) / 0.35f;
    return hw - 0.09f * (1 - std::clamp(end, 0.0f, 1.0f));
  }
};

void loft_body(LowPoly& lp, const Profile& pr, Color col) {
  std::vector<float> zs{pr.z0, pr.z0 + 0.14f, pr.zat(pr.s->rw), pr.zat(pr.s->ws), pr.z1 - 0.55f, pr.z1 - 0.12f, pr.z1};
  for (float wz : pr.wheel_z)
    for (float o : {-0.5f, -0.42f, -0.3f, -0.16f, 0.0f, 0.16f, 0.3f, 0.42f, 0.5f}) zs.push_back(wz + o);
  zs.push_back(pr.z0 + 0.2f);
  zs.push_back(pr.z1 - 0.2f);
  std::sort(zs.begin(), zs.end());
  std::vector<float> st;
  for (float z : zs)
    if (z >= pr.z0 - 1e-4f && z <= pr.z1 + 1e-4f && (st.empty() || z - st.back() > 0.02f)) st.push_back(z);

  auto section = [&](float z, float& yb, float& ysh, float& yt, float& wb, float& wsh, float& wt) {
    yt = pr.top(z);
    // The arches never cut through a low bonnet.
    yb = std::min(pr.bottom(z), yt - 0.14f);
    ysh = std::max(yb + 0.03f, std::min(0.64f, yt - 0.04f));
    const float w = pr.half_width(z);
    wb = w - 0.12f;  // tucked in at the bottom, so the tyres show
    wsh = w;
    wt = w - 0.13f;
  };
  for (size_t i = 0; i + 1 < st.size(); ++i) {
    const float za = st[i], zb = st[i + 1];
    float yba, ysa, yta, wba, wsa, wta, ybb, ysb, ytb, wbb, wsb, wtb;
    section(za, yba, ysa, yta, wba, wsa, wta);
    section(zb, ybb, ysb, ytb, wbb, wsb, wtb);
    lp.hexa({Vec3(-wba, yba, za), Vec3(wba, yba, za), Vec3(wbb, ybb, zb), Vec3(-wbb, ybb, zb), Vec3(-wsa, ysa, za),
             Vec3(wsa, ysa, za), Vec3(wsb, ysb, zb), Vec3(-wsb, ysb, zb)},
            col);
    lp.hexa({Vec3(-wsa, ysa, za), Vec3(wsa, ysa, za), Vec3(wsb, ysb, zb), Vec3(-wsb, ysb, zb), Vec3(-wta, yta, za),
             Vec3(wta, yta, za), Vec3(wtb, ytb, zb), Vec3(-wtb, ytb, zb)},
            col, false);
  }
}

void cabin(LowPoly& glass, LowPoly& paint, const Profile& pr, Color col) {
  const Style& s = *pr.s;
  const float zs[4] = {pr.zat(s.rw), pr.zat(s.rr), pr.zat(s.rf), pr.zat(s.ws)};
  const float roof_hw = pr.hw * s.roof_w;
  auto base = [&](float z) { return pr.top(z) - 0.03f; };
  auto base_hw = [&](float z) { return pr.half_width(z) - 0.15f; };
  const float ys[4] = {base(zs[0]) + 0.01f, s.roof, s.roof, base(zs[3]) + 0.01f};
  const float ws[4] = {base_hw(zs[0]), roof_hw, roof_hw, base_hw(zs[3])};
  for (int i = 0; i < 3; ++i) {
    const float za = zs[i], zb = zs[i + 1];
    glass.hexa({Vec3(-base_hw(za), base(za), za), Vec3(base_hw(za), base(za), za), Vec3(base_hw(zb), base(zb), zb),
                Vec3(-base_hw(zb), base(zb), zb), Vec3(-ws[i], ys[i], za), Vec3(ws[i], ys[i], za),
                Vec3(ws[i + 1], ys[i + 1], zb), Vec3(-ws[i + 1], ys[i + 1], zb)},
               Color(1, 1, 1, 1), false);
  }
  // Painted roof panel and pillars, so the glass reads as windows.
  const float zr = zs[1] - 0.04f, zf = zs[2] + 0.04f;
  paint.hexa({Vec3(-roof_hw - 0.01f, s.roof - 0.01f, zr), Vec3(roof_hw + 0.01f, s.roof - 0.01f, zr),
              Vec3(roof_hw + 0.01f, s.roof - 0.01f, zf), Vec3(-roof_hw - 0.01f, s.roof - 0.01f, zf),
              Vec3(-roof_hw + 0.03f, s.roof + 0.035f, zr + 0.03f), Vec3(roof_hw - 0.03f, s.roof + 0.035f, zr + 0.03f),
              Vec3(roof_hw - 0.03f, s.roof + 0.035f, zf - 0.03f), Vec3(-roof_hw + 0.03f, s.roof + 0.035f, zf - 0.03f)},
             col, false);
  for (float side : {-1.0f, 1.0f}) {
    // A-pillars from the windscreen base to the roof's front corners.
    const float zb = zs[3], yb = base(zb), xb = base_hw(zb) * side;
    const float xt = roof_hw * side;
    paint.hexa({Vec3(xb - 0.05f, yb, zb - 0.02f), Vec3(xb + 0.05f, yb, zb - 0.02f), Vec3(xb + 0.05f, yb, zb + 0.06f),
                Vec3(xb - 0.05f, yb, zb + 0.06f), Vec3(xt - 0.05f, s.roof, zf - 0.1f), Vec3(xt + 0.05f, s.roof, zf - 0.1f),
                Vec3(xt + 0.05f, s.roof, zf - 0.02f), Vec3(xt - 0.05f, s.roof, zf - 0.02f)},
               col, false);
    // Mirrors.
    paint.box(Vec3(side * (pr.half_width(zb) + 0.06f), yb + 0.08f, zb - 0.15f), Vec3(0.14f, 0.09f, 0.12f), col);
  }
}

struct Parts {
  Mesh paint, glass, trim, head, tail;
};

void build_body(int car, Parts& parts) {
  const Style& s = kStyles[static_cast<size_t>(car - 1)];
  const Geometry g = geometry(car);
  const Attachments d = attachments(car);
  constexpr size_t centre_z = kColliderCentreSlot + 2, size_x = kColliderSizeSlot, size_z = kColliderSizeSlot + 2;
  auto wheel_z = [&g](size_t w) { return g[kWheelSlot + 3 * w + 2]; };
  Profile pr;
  pr.s = &s;
  pr.z0 = g[centre_z] - g[size_z] * 0.5f;
  pr.z1 = g[centre_z] + g[size_z] * 0.5f;
  pr.hw = g[size_x] * 0.5f - 0.01f;
  pr.deck = std::max(d[kLampSlot + 1] + 0.1f, 0.75f);
  pr.wheel_z[Profile::kFrontAxle] = (wheel_z(kWheelFrontRight) + wheel_z(kWheelFrontLeft)) * 0.5f;
  pr.wheel_z[Profile::kRearAxle] = (wheel_z(kWheelRearRight) + wheel_z(kWheelRearLeft)) * 0.5f;

  // Everything is made in the base object's frame and moved by the model's own placement.
  constexpr size_t m = kModelPositionSlot;
  const Mat4 to_model = glm::translate(Mat4(1.0f), Vec3(-g[m], -g[m + 1], -g[m + 2]));
  LowPoly paint(parts.paint), glass(parts.glass), trim(parts.trim), head(parts.head), tail(parts.tail);
  for (LowPoly* lp : {&paint, &glass, &trim, &head, &tail}) lp->set_transform(to_model);

  const Color white{1, 1, 1, 1};
  loft_body(paint, pr, white);
  cabin(glass, paint, pr, white);

  // Bumpers, grille, sills.
  const float front_top = pr.top(pr.z1);
  trim.box(Vec3(0, 0.44f, pr.z1 - 0.05f), Vec3(pr.hw * 1.7f, 0.14f, 0.14f), kTrim);
  trim.box(Vec3(0, (0.44f + front_top) * 0.5f, pr.z1 - 0.02f), Vec3(pr.hw * 0.8f, 0.12f, 0.06f), kGrille);
  trim.box(Vec3(0, 0.45f, pr.z0 + 0.05f), Vec3(pr.hw * 1.75f, 0.16f, 0.14f), kTrim);
  // Number plates and the boot lid's shut line.
  const Color plate{0.93f, 0.93f, 0.88f, 1};
  trim.box(Vec3(0, 0.62f, pr.z0 - 0.005f), Vec3(0.52f, 0.12f, 0.03f), plate);
  trim.box(Vec3(0, 0.5f, pr.z1 - 0.005f), Vec3(0.52f, 0.11f, 0.03f), plate);
  trim.box(Vec3(0, pr.deck - 0.12f, pr.z0 + 0.005f), Vec3(pr.hw * 1.2f, 0.015f, 0.03f), kGrille);
  for (float side : {-1.0f, 1.0f}) {
    const float front = pr.wheel_z[Profile::kFrontAxle], rear = pr.wheel_z[Profile::kRearAxle];
    const float mid_z = (front + rear) * 0.5f;
    const float len = std::max(0.2f, front - rear - 1.05f);
    trim.box(Vec3(side * (pr.hw - 0.03f), 0.28f, mid_z), Vec3(0.08f, 0.1f, len), kTrim);
    // Head lamps: wide slim lights on the nose.
    head.box(Vec3(side * (pr.hw - 0.34f), front_top - 0.1f, pr.z1 - 0.05f), Vec3(0.42f, 0.1f, 0.1f), white);
    // Tail lamps where the brake lights sit.
    tail.box(Vec3(side * std::abs(d[kLampSlot]), d[kLampSlot + 1], pr.z0 + 0.02f), Vec3(0.36f, 0.11f, 0.06f), white);
    // Exhaust tips, except on the electric cars.
    if (!single_exhaust(car))
      trim.cylinder(Vec3(side * std::abs(d[kExhaustSlot]), std::max(0.36f, d[kExhaustSlot + 1]), pr.z0 - 0.03f), 0.05f,
                    0.16f, 2, 8, kChrome);
  }

  switch (s.extra) {
    case 1: {  // lip spoiler on the boot
      const float z = pr.z0 + 0.12f;
      paint.box(Vec3(0, pr.deck + 0.04f, z), Vec3(pr.hw * 1.6f, 0.05f, 0.2f), white);
      break;
    }
    case 2: {  // wing on two posts
      const float z = pr.z0 + 0.22f;
      const float y = pr.deck + 0.26f;
      trim.box(Vec3(0, y, z), Vec3(pr.hw * 1.8f, 0.04f, 0.32f), kTrim);
      for (float side : {-1.0f, 1.0f}) trim.box(Vec3(side * pr.hw * 0.55f, y - 0.13f, z), Vec3(0.05f, 0.26f, 0.12f), kTrim);
      break;
    }
    case 3: {  // bonnet scoop
      const float z = pr.z1 - 0.9f;
      trim.tapered_box(Vec3(0, pr.top(z) + 0.05f, z), Vec3(0.5f, 0.1f, 0.6f), Vec2(0.8f, 0.7f), -0.05f, kGrille);
      break;
    }
    case 5:  // spare wheel on the tailgate, then the rails
      trim.cylinder(Vec3(0, 0.95f, pr.z0 - 0.12f), 0.34f, 0.22f, 2, 12, Color(0.06f, 0.06f, 0.065f, 1));
      trim.cylinder(Vec3(0, 0.95f, pr.z0 - 0.235f), 0.2f, 0.02f, 2, 10, kChrome);
      [[fallthrough]];
    case 4: {  // roof rails
      for (float side : {-1.0f, 1.0f})
        trim.box(Vec3(side * pr.hw * s.roof_w * 0.85f, s.roof + 0.07f, pr.zat((s.rr + s.rf) * 0.5f)),
                 Vec3(0.05f, 0.05f, (s.rf - s.rr) * (pr.z1 - pr.z0)), kTrim);
      break;
    }
    default: break;
  }
}

std::shared_ptr<Material> paint_material(int car) {
  auto m = std::make_shared<Material>(ShaderKind::car_paint, "car_paint_" + std::to_string(car));
  m->set_color("_Color", factory_colour(car));
  m->set_color("_SpecColor", Color(1, 1, 1, 0.9f));
  m->set_color("_ReflectColor", Color(0.55f, 0.6f, 0.7f, 1));
  m->set_float("_Shininess", 0.85f);
  return m;
}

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

const bool registered = (register_car_models(), true);

}  // namespace

std::string model_name(int car_number) { return "araba" + std::to_string(car_number); }

Color factory_colour(int car_number) {
  if (car_number < 1 || car_number > kCarCount) return kWhite;
  return kStyles[static_cast<size_t>(car_number - 1)].colour;
}

std::shared_ptr<Mesh> body_mesh(int car) {
  if (car < 1 || car > kCarCount) return nullptr;
  auto& slot = cache().meshes[static_cast<size_t>(car - 1)];
  if (slot) return slot;
  Parts parts;
  build_body(car, parts);
  auto mesh = std::make_shared<Mesh>(model_name(car));
  const CombineInstance pieces[] = {{&parts.paint}, {&parts.glass}, {&parts.trim}, {&parts.head}, {&parts.tail}};
  mesh->combine(pieces, false);
  mesh->mark_dirty();
  slot = mesh;
  return slot;
}

std::shared_ptr<Mesh> wheel_mesh() {
  static std::shared_ptr<Mesh> m;
  if (m) return m;
  m = std::make_shared<Mesh>("car_wheel");
  LowPoly lp(*m);
  lp.cylinder(Vec3(0), kWheelRadius, kWheelWidth, 0, 14, Color(0.06f, 0.06f, 0.065f, 1));
  lp.cylinder(Vec3(kWheelWidth * 0.5f + 0.005f, 0, 0), 0.21f, 0.02f, 0, 10, Color(0.72f, 0.73f, 0.76f, 1));
  for (int i = 0; i < 5; ++i) {
    // Spokes, so a turning wheel reads as turning.
    const float a = static_cast<float>(i) * 6.2831853f / 5.0f;
    lp.set_transform(glm::rotate(Mat4(1.0f), a, Vec3(1, 0, 0)));
    lp.box(Vec3(kWheelWidth * 0.5f + 0.02f, 0.1f, 0), Vec3(0.02f, 0.2f, 0.06f), Color(0.5f, 0.5f, 0.53f, 1));
  }
  lp.set_transform(Mat4(1.0f));
  lp.cylinder(Vec3(kWheelWidth * 0.5f + 0.03f, 0, 0), 0.05f, 0.03f, 0, 8, Color(0.3f, 0.3f, 0.32f, 1));
  m->mark_dirty();
  return m;
}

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
