// The body of one car: a lofted shell along its length (nose, bonnet, cabin, deck, tail), the
// glasshouse with its pillars, then lamps, grille, panel lines and the add-on parts of its
// style. Painted parts carry white vertex colour so the paint material alone gives the colour;
// the shut lines, trim and lamp bezels are dark so a white car still shows its shape.
#include "art/cars/car_body.h"

#include "art/cars/car_profile.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/cars/car_geometry.h"
#include "art/scenery/low_poly.h"

namespace nl::game::cars {
namespace {

using art::LowPoly;

const Color kPaint{1, 1, 1, 1};
const Color kTrim{0.07f, 0.07f, 0.08f, 1};
const Color kGrille{0.03f, 0.03f, 0.035f, 1};
const Color kChrome{0.75f, 0.76f, 0.78f, 1};
const Color kSeam{0.18f, 0.18f, 0.2f, 1};
const Color kStripe{0.05f, 0.07f, 0.16f, 1};

void loft_body(LowPoly& lp, const Profile& pr) {
  const Style& s = *pr.s;
  std::vector<float> zs{pr.z0, pr.z0 + 0.14f, pr.zat(s.rw), pr.zat(s.ws), pr.z1 - s.nose_len, pr.z1 - 0.12f, pr.z1,
                        pr.z0 + 0.2f, pr.z1 - 0.2f};
  for (float wz : pr.wheel_z)
    for (float o : {-0.8f, -0.62f, -0.5f, -0.42f, -0.3f, -0.16f, 0.0f, 0.16f, 0.3f, 0.42f, 0.5f, 0.62f, 0.8f})
      zs.push_back(wz + o);
  std::sort(zs.begin(), zs.end());
  std::vector<float> st;
  for (float z : zs)
    if (z >= pr.z0 - 1e-4f && z <= pr.z1 + 1e-4f && (st.empty() || z - st.back() > 0.02f)) st.push_back(z);
  for (size_t i = 0; i + 1 < st.size(); ++i) {
    const float za = st[i], zb = st[i + 1];
    const auto a = pr.section(za), b = pr.section(zb);
    lp.hexa({Vec3(-a.wb, a.yb, za), Vec3(a.wb, a.yb, za), Vec3(b.wb, b.yb, zb), Vec3(-b.wb, b.yb, zb),
             Vec3(-a.wsh, a.ysh, za), Vec3(a.wsh, a.ysh, za), Vec3(b.wsh, b.ysh, zb), Vec3(-b.wsh, b.ysh, zb)},
            kPaint);
    lp.hexa({Vec3(-a.wsh, a.ysh, za), Vec3(a.wsh, a.ysh, za), Vec3(b.wsh, b.ysh, zb), Vec3(-b.wsh, b.ysh, zb),
             Vec3(-a.wt, a.yt, za), Vec3(a.wt, a.yt, za), Vec3(b.wt, b.yt, zb), Vec3(-b.wt, b.yt, zb)},
            kPaint, false);
  }
}

// A thin strip laid on the body's side at z, from the sill up to the top edge (a shut line).
void side_line(LowPoly& lp, const Profile& pr, float z, float y_max, Color col) {
  const float h = 0.009f;
  for (float side : {-1.0f, 1.0f}) {
    const auto a = pr.section(z - h), b = pr.section(z + h);
    const float top_a = std::min(a.yt, y_max), top_b = std::min(b.yt, y_max);
    const float o = 0.004f;
    const Vec3 out(side, 0, 0);
    lp.quad(Vec3(side * (a.wb + o), a.yb + 0.02f, z - h), Vec3(side * (b.wb + o), b.yb + 0.02f, z + h),
            Vec3(side * (b.wsh + o), b.ysh, z + h), Vec3(side * (a.wsh + o), a.ysh, z - h), col, out);
    if (top_a > a.ysh + 0.02f)
      lp.quad(Vec3(side * (a.wsh + o), a.ysh, z - h), Vec3(side * (b.wsh + o), b.ysh, z + h),
              Vec3(side * (b.wt + o), top_b, z + h), Vec3(side * (a.wt + o), top_a, z - h), col, out);
  }
}

// A strip across the body's top at z (bonnet and boot shut lines).
void top_line(LowPoly& lp, const Profile& pr, float z, Color col) {
  const auto a = pr.section(z);
  const float y = pr.top(z) + 0.004f;
  lp.quad(Vec3(-a.wt, y, z - 0.009f), Vec3(a.wt, y, z - 0.009f), Vec3(a.wt, y, z + 0.009f), Vec3(-a.wt, y, z + 0.009f),
          col, Vec3(0, 1, 0));
}

Cabin make_cabin(const Profile& pr) {
  const Style& s = *pr.s;
  Cabin c{};
  const float zs[4] = {pr.zat(s.rw), pr.zat(s.rr), pr.zat(s.rf), pr.zat(s.ws)};
  const float roof_hw = pr.hw * s.roof_w;
  for (int i = 0; i < 4; ++i) c.zs[i] = zs[i];
  c.ys[0] = c.base(pr, zs[0]) + 0.01f;
  c.ys[1] = c.ys[2] = s.roof;
  c.ys[3] = c.base(pr, zs[3]) + 0.01f;
  c.ws[0] = c.base_hw(pr, zs[0]);
  c.ws[1] = c.ws[2] = roof_hw;
  c.ws[3] = c.base_hw(pr, zs[3]);
  return c;
}

// A pillar band on the glass at z, from the glass's foot up to the roof line.
void pillar(LowPoly& lp, const Profile& pr, const Cabin& c, float z, float width, Color col) {
  for (float side : {-1.0f, 1.0f}) {
    float ya, wa, yb, wb;
    c.upper(z - width, ya, wa);
    c.upper(z + width, yb, wb);
    const float o = 0.012f;
    lp.quad(Vec3(side * (c.base_hw(pr, z - width) + o), c.base(pr, z - width), z - width),
            Vec3(side * (c.base_hw(pr, z + width) + o), c.base(pr, z + width), z + width),
            Vec3(side * (wb + o), yb, z + width), Vec3(side * (wa + o), ya, z - width), col, Vec3(side, 0.3f, 0));
  }
}

void glasshouse(LowPoly& glass, LowPoly& paint, LowPoly& trim, const Profile& pr, const Cabin& c) {
  const Style& s = *pr.s;
  for (int i = 0; i < 3; ++i) {
    const float za = c.zs[i], zb = c.zs[i + 1];
    glass.hexa({Vec3(-c.base_hw(pr, za), c.base(pr, za), za), Vec3(c.base_hw(pr, za), c.base(pr, za), za),
                Vec3(c.base_hw(pr, zb), c.base(pr, zb), zb), Vec3(-c.base_hw(pr, zb), c.base(pr, zb), zb),
                Vec3(-c.ws[i], c.ys[i], za), Vec3(c.ws[i], c.ys[i], za), Vec3(c.ws[i + 1], c.ys[i + 1], zb),
                Vec3(-c.ws[i + 1], c.ys[i + 1], zb)},
               Color(1, 1, 1, 1), false);
  }
  // Roof panel: body colour, or gloss black on the cars that wear a contrasting roof.
  const bool black = (s.extras & kBlackRoof) != 0;
  LowPoly& roof = black ? trim : paint;
  const Color rc = black ? kTrim : kPaint;
  const float roof_hw = c.ws[1];
  const float zr = c.zs[1] - 0.04f, zf = c.zs[2] + 0.04f;
  roof.hexa({Vec3(-roof_hw - 0.01f, s.roof - 0.01f, zr), Vec3(roof_hw + 0.01f, s.roof - 0.01f, zr),
             Vec3(roof_hw + 0.01f, s.roof - 0.01f, zf), Vec3(-roof_hw - 0.01f, s.roof - 0.01f, zf),
             Vec3(-roof_hw + 0.03f, s.roof + 0.035f, zr + 0.03f), Vec3(roof_hw - 0.03f, s.roof + 0.035f, zr + 0.03f),
             Vec3(roof_hw - 0.03f, s.roof + 0.035f, zf - 0.03f), Vec3(-roof_hw + 0.03f, s.roof + 0.035f, zf - 0.03f)},
            rc, false);
  // A-pillars in the roof's colour; B- and C-pillars dark, so the side glass reads as windows.
  for (float side : {-1.0f, 1.0f}) {
    const float zb = c.zs[3], yb = c.base(pr, zb), xb = c.base_hw(pr, zb) * side;
    const float xt = roof_hw * side;
    roof.hexa({Vec3(xb - 0.05f, yb, zb - 0.02f), Vec3(xb + 0.05f, yb, zb - 0.02f), Vec3(xb + 0.05f, yb, zb + 0.06f),
               Vec3(xb - 0.05f, yb, zb + 0.06f), Vec3(xt - 0.05f, s.roof, zf - 0.1f), Vec3(xt + 0.05f, s.roof, zf - 0.1f),
               Vec3(xt + 0.05f, s.roof, zf - 0.02f), Vec3(xt - 0.05f, s.roof, zf - 0.02f)},
              rc, false);
    // Mirrors: a paint shell on a dark stalk.
    paint.box(Vec3(side * (pr.half_width(zb) + 0.07f), yb + 0.09f, zb - 0.16f), Vec3(0.13f, 0.09f, 0.12f), kPaint);
    trim.box(Vec3(side * (pr.half_width(zb) + 0.01f), yb + 0.06f, zb - 0.14f), Vec3(0.06f, 0.03f, 0.05f), kTrim);
  }
  if (s.doors >= 4) pillar(trim, pr, c, (c.zs[1] + c.zs[2]) * 0.5f - 0.05f, 0.05f, kTrim);
  if (c.zs[1] - c.zs[0] > 0.2f) pillar(paint, pr, c, c.zs[1] - 0.08f, 0.07f, kPaint);
}

}  // namespace

void build_body(int car, BodyParts& parts) {
  const Style& s = style(car);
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
  pr.wheel_z[0] = (wheel_z(kWheelFrontRight) + wheel_z(kWheelFrontLeft)) * 0.5f;
  pr.wheel_z[1] = (wheel_z(kWheelRearRight) + wheel_z(kWheelRearLeft)) * 0.5f;

  // Everything is made in the base object's frame and moved by the model's own placement.
  constexpr size_t m = kModelPositionSlot;
  const Mat4 to_model = glm::translate(Mat4(1.0f), Vec3(-g[m], -g[m + 1], -g[m + 2]));
  LowPoly paint(parts.paint), glass(parts.glass), trim(parts.trim), head(parts.head), tail(parts.tail);
  for (LowPoly* lp : {&paint, &glass, &trim, &head, &tail}) lp->set_transform(to_model);

  loft_body(paint, pr);
  const Cabin cab = make_cabin(pr);
  glasshouse(glass, paint, trim, pr, cab);

  // Shut lines: doors behind the front arch, the bonnet's and the boot's edges.
  const float front = pr.wheel_z[0], rear = pr.wheel_z[1];
  const float door_front = front - 0.58f;
  const float door_rear = std::min(door_front - 0.7f, std::max(rear + 0.56f, cab.zs[1] + 0.1f));
  side_line(trim, pr, door_front, 9.0f, kSeam);
  side_line(trim, pr, door_rear, 9.0f, kSeam);
  if (s.doors >= 4) side_line(trim, pr, (door_front + door_rear) * 0.5f - 0.05f, 9.0f, kSeam);
  top_line(trim, pr, std::min(cab.zs[3] + 0.1f, pr.z1 - 0.3f), kSeam);
  if (cab.zs[0] > pr.z0 + 0.35f) top_line(trim, pr, cab.zs[0] - 0.06f, kSeam);
  // Door handles, level with the shoulder.
  for (float z : {door_front - 0.22f, s.doors >= 4 ? (door_front + door_rear) * 0.5f - 0.27f : -99.0f}) {
    if (z < -90) continue;
    for (float side : {-1.0f, 1.0f}) {
      const auto c = pr.section(z);
      trim.box(Vec3(side * (c.wsh + 0.005f), c.ysh + 0.05f, z), Vec3(0.03f, 0.03f, 0.13f), kChrome);
    }
  }

  build_details(car, pr, cab, d, paint, trim, head, tail);
}

void build_wheel(Rim rim, Mesh& mesh) {
  LowPoly lp(mesh);
  constexpr float r = 0.33f, w = 0.24f;  // the wheel table's y of 0.351 sits this tyre on the road
  const float face = w * 0.5f;
  const Color tyre{0.06f, 0.06f, 0.065f, 1}, wall{0.1f, 0.1f, 0.11f, 1};
  lp.cylinder(Vec3(0), r, w, 0, 14, tyre);
  lp.cylinder(Vec3(face - 0.01f, 0, 0), r - 0.03f, 0.03f, 0, 14, wall);
  struct Look {
    float rim_r;
    Color rim, spoke;
    int spokes;
    float spoke_w;
  };
  const Color silver{0.72f, 0.73f, 0.76f, 1}, gunmetal{0.22f, 0.23f, 0.25f, 1}, black{0.05f, 0.05f, 0.06f, 1};
  Look k{0.21f, silver, Color(0.5f, 0.5f, 0.53f, 1), 5, 0.06f};
  switch (rim) {
    case Rim::steel: k = {0.18f, Color(0.3f, 0.3f, 0.32f, 1), silver, 0, 0}; break;
    case Rim::five_spoke: break;
    case Rim::multi_spoke: k = {0.22f, silver, Color(0.62f, 0.63f, 0.66f, 1), 10, 0.03f}; break;
    case Rim::deep_dish: k = {0.23f, Color(0.85f, 0.86f, 0.88f, 1), gunmetal, 6, 0.05f}; break;
    case Rim::aero: k = {0.22f, Color(0.8f, 0.81f, 0.83f, 1), gunmetal, 3, 0.09f}; break;
    case Rim::split: k = {0.23f, black, Color(0.16f, 0.16f, 0.18f, 1), 10, 0.035f}; break;
  }
  lp.cylinder(Vec3(face + 0.005f, 0, 0), k.rim_r, 0.02f, 0, 12, k.rim);
  if (rim == Rim::steel) lp.cylinder(Vec3(face + 0.02f, 0, 0), 0.13f, 0.02f, 0, 10, silver);  // hub cap
  if (rim == Rim::deep_dish) lp.cylinder(Vec3(face + 0.01f, 0, 0), k.rim_r - 0.04f, 0.02f, 0, 12, gunmetal);
  if (rim == Rim::split || rim == Rim::five_spoke)  // brake calliper behind the spokes
    lp.box(Vec3(face - 0.005f, 0.1f, 0.06f), Vec3(0.03f, 0.1f, 0.08f), Color(0.8f, 0.08f, 0.05f, 1));
  for (int i = 0; i < k.spokes; ++i) {
    // Spokes, so a turning wheel reads as turning.
    const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(k.spokes);
    lp.set_transform(glm::rotate(Mat4(1.0f), a, Vec3(1, 0, 0)));
    lp.box(Vec3(face + 0.02f, k.rim_r * 0.5f, 0), Vec3(0.02f, k.rim_r - 0.02f, k.spoke_w), k.spoke);
  }
  lp.set_transform(Mat4(1.0f));
  lp.cylinder(Vec3(face + 0.03f, 0, 0), 0.05f, 0.03f, 0, 8, Color(0.3f, 0.3f, 0.32f, 1));
}

}  // namespace nl::game::cars
