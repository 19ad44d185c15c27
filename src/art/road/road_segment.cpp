#include "art/road/road_segment.h"

#include "art/scenery/far_version.h"
#include "art/scenery/low_poly.h"

namespace nl::art {

namespace {
constexpr float kDash = 3.0f;        // painted length of a lane dash
constexpr float kDashPeriod = 9.0f;  // dash + gap: 24 per segment
constexpr float kPostPeriod = 4.0f;  // guardrail posts: 54 per segment
}  // namespace

std::shared_ptr<Mesh> make_road_segment_mesh(const RoadLayout& L, const RoadStyle& S, float verge_width) {
  auto mesh = std::make_shared<Mesh>("road segment");
  LowPoly lp(*mesh);
  const float ox = L.origin_x;
  const float hz = L.length * 0.5f;
  const Vec3 up(0, 1, 0);
  auto flat = [&](float x0, float x1, float y, float z0, float z1, Color c) {
    lp.quad(Vec3(x0 - ox, y, z0), Vec3(x1 - ox, y, z0), Vec3(x1 - ox, y, z1), Vec3(x0 - ox, y, z1), c, up);
  };

  // Surface: shoulders, then each lane in two wheel tracks and a lighter middle, so the
  // asphalt is not a flat sheet at speed.
  flat(L.wall_left(), L.edge_left(), 0.0f, -hz, hz, S.shoulder);
  flat(L.edge_right(), L.wall_right(), 0.0f, -hz, hz, S.shoulder);
  for (float lane : L.lanes) {
    const float hw = L.lane_width * 0.5f;
    const Color track = shade(S.asphalt, 0.95f), middle = shade(S.asphalt, 1.025f);
    flat(lane - hw, lane - 0.95f, 0.0f, -hz, hz, S.asphalt);
    flat(lane - 0.95f, lane - 0.45f, 0.0f, -hz, hz, track);
    flat(lane - 0.45f, lane + 0.45f, 0.0f, -hz, hz, middle);
    flat(lane + 0.45f, lane + 0.95f, 0.0f, -hz, hz, track);
    flat(lane + 0.95f, lane + hw, 0.0f, -hz, hz, S.asphalt);
  }
  // Markings a hair above the surface.
  const float my = 0.012f;
  flat(L.edge_left() - 0.1f, L.edge_left() + 0.1f, my, -hz, hz, S.edge_marking);
  flat(L.edge_right() - 0.1f, L.edge_right() + 0.1f, my, -hz, hz, S.edge_marking);
  for (int i = 0; i < 3; ++i) {
    const float x = (L.lanes[static_cast<size_t>(i)] + L.lanes[static_cast<size_t>(i + 1)]) * 0.5f;
    for (float z = -hz; z < hz - 0.01f; z += kDashPeriod)
      flat(x - 0.075f, x + 0.075f, my, z + 1.0f, z + 1.0f + kDash, S.marking);
  }

  // Barriers along both walls. The wall collider is the box behind the inner face.
  for (int side = 0; side < 2; ++side) {
    const float inner = side == 0 ? L.wall_left() : L.wall_right();
    const float out = side == 0 ? -1.0f : 1.0f;  // away from the road
    const float x_in = inner - ox;
    if (S.barrier == BarrierStyle::concrete) {
      // Jersey profile: wide foot, narrow top, kept inside the wall's thickness.
      const float base = 0.62f, top = 0.22f, h = 0.9f;
      const float cx = x_in + out * base * 0.5f;
      lp.hexa({Vec3(cx - base * 0.5f, 0, -hz), Vec3(cx + base * 0.5f, 0, -hz), Vec3(cx + base * 0.5f, 0, hz),
               Vec3(cx - base * 0.5f, 0, hz), Vec3(cx - top * 0.5f, h, -hz), Vec3(cx + top * 0.5f, h, -hz),
               Vec3(cx + top * 0.5f, h, hz), Vec3(cx - top * 0.5f, h, hz)},
              S.barrier_color, false);
      // A darker foot where the barrier meets the shoulder.
      lp.box(Vec3(cx, 0.06f, 0), Vec3(base + 0.02f, 0.12f, L.length), shade(S.barrier_color, 0.72f), false);
    } else {
      // W-beam rail on posts.
      const float rail_x = x_in + out * 0.1f;
      lp.box(Vec3(rail_x, 0.62f, 0), Vec3(0.06f, 0.34f, L.length), S.barrier_color, false);
      lp.box(Vec3(rail_x - out * 0.02f, 0.62f, 0), Vec3(0.03f, 0.08f, L.length), shade(S.barrier_color, 0.8f), false);
      for (float z = -hz; z < hz - 0.01f; z += kPostPeriod)
        lp.box(Vec3(rail_x + out * 0.14f, 0.38f, z + 2.0f), Vec3(0.14f, 0.76f, 0.12f), shade(S.barrier_color, 0.75f),
               false);
    }
    // Verge strip: a gentle fall away from the road edge, then level.
    const float x0 = x_in + out * L.wall_thickness;
    const float x1 = x_in + out * (L.wall_thickness + 3.0f);
    const float x2 = x_in + out * (L.wall_thickness + verge_width);
    const Color v = S.verge;
    const Vec3 n = Vec3(0, 1, 0);
    lp.quad(Vec3(x_in, -0.01f, -hz), Vec3(x0, -0.01f, -hz), Vec3(x0, -0.01f, hz), Vec3(x_in, -0.01f, hz),
            shade(S.shoulder, 0.85f), n);
    lp.quad(Vec3(x0, -0.01f, -hz), Vec3(x1, -0.45f, -hz), Vec3(x1, -0.45f, hz), Vec3(x0, -0.01f, hz), shade(v, 0.92f),
            n);
    lp.quad(Vec3(x1, -0.45f, -hz), Vec3(x2, -0.45f, -hz), Vec3(x2, -0.45f, hz), Vec3(x1, -0.45f, hz), v, n);
  }
  mesh->mark_dirty();
  // Past the fog's end the stretch is fog colour: its far version keeps the surface, the verge
  // and a solid box for each barrier (its outline), some 30 triangles instead of hundreds.
  auto far = far_shape("road segment far", [&](LowPoly& f) {
    f.quad(Vec3(L.wall_left() - ox, 0, -hz), Vec3(L.wall_right() - ox, 0, -hz), Vec3(L.wall_right() - ox, 0, hz),
           Vec3(L.wall_left() - ox, 0, hz), S.asphalt, up);
    for (int side = 0; side < 2; ++side) {
      const float x_in = (side == 0 ? L.wall_left() : L.wall_right()) - ox;
      const float out = side == 0 ? -1.0f : 1.0f;
      if (S.barrier == BarrierStyle::concrete)
        f.box(Vec3(x_in + out * 0.31f, 0.45f, 0), Vec3(0.64f, 0.9f, L.length), S.barrier_color, false);
      else
        f.box(Vec3(x_in + out * 0.17f, 0.395f, 0), Vec3(0.3f, 0.79f, L.length), S.barrier_color, false);
      const float x1 = x_in + out * (L.wall_thickness + 3.0f);
      const float x2 = x_in + out * (L.wall_thickness + verge_width);
      f.quad(Vec3(x_in, -0.01f, -hz), Vec3(x1, -0.45f, -hz), Vec3(x1, -0.45f, hz), Vec3(x_in, -0.01f, hz), S.verge, up);
      f.quad(Vec3(x1, -0.45f, -hz), Vec3(x2, -0.45f, -hz), Vec3(x2, -0.45f, hz), Vec3(x1, -0.45f, hz), S.verge, up);
    }
  });
  return with_far(mesh, far);
}

std::shared_ptr<Material> world_vertex_material() {
  static std::weak_ptr<Material> cache;
  if (auto m = cache.lock()) return m;
  auto m = std::make_shared<Material>(ShaderKind::lit, "world vertex colour");
  m->set_color("_Color", Color(1, 1, 1));
  // Matte: a highlight this faint (at most 6/255 at the sun's mirror point, and that lies in
  // the fog) would cost every pixel of the world its sums and show nowhere.
  m->set_color("_SpecColor", Color(0.08f, 0.08f, 0.08f, 0.0f));
  cache = m;
  return m;
}

}  // namespace nl::art
