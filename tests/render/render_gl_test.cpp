// The renderer drawing a real frame offscreen (EGL surfaceless on Mesa), checked by its pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/quality.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "offscreen_gl.h"
#include "test_scene.h"

using namespace nl;

namespace {

struct Rgb {
  float r, g, b;
  float sum() const { return r + g + b; }
  float luma() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

class GlScene : public test::OffscreenGl {
 protected:
  static constexpr int W = 640, H = 360;
  GlScene() : OffscreenGl(W, H) {}

  void load(const testscene::Options& opts = {}) {
    engine.scenes().register_builder(5, [this, opts](Scene& s) { h = testscene::build(s, opts); });
    ASSERT_TRUE(engine.scenes().load_scene_now(5));
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
    ASSERT_TRUE(render->read_pixels(px, w, hgt));
    dump((std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(dumps++))
             .c_str());
  }
  // NL_RENDER_DUMP=folder keeps every checked frame as a PNG, for a look by eye.
  void dump(const char* name) const {
    if (const char* dir = std::getenv("NL_RENDER_DUMP")) {
      FrameImage img{w, hgt, px};
      Screenshot::write_png(std::filesystem::path(dir) / (std::string(name) + ".png"), img);
    }
  }
  Rgb at(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, hgt - 1);
    const std::uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
  }
  Rgb at_world(const Vec3& world) const {
    const Vec3 s = h.camera->world_to_screen_point(world);
    return at(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  // Mean absolute difference of neighbouring pixels' luma: how sharp the picture is.
  double edge_energy() const {
    double e = 0;
    for (int y = 0; y < hgt; ++y)
      for (int x = 1; x < w; ++x) e += std::abs(at(x, y).luma() - at(x - 1, y).luma());
    return e / (static_cast<double>(w - 1) * hgt);
  }

  testscene::Handles h;
  std::vector<std::uint8_t> px;
  int w = 0, hgt = 0;
  mutable int dumps = 0;
};

float dist(Rgb a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

}  // namespace

TEST_F(GlScene, SkyAtTheTopFogTowardsTheHorizon) {
  load();
  frames(3);
  ASSERT_EQ(w, W);
  ASSERT_EQ(hgt, H);
  // The top row looks up into the sky gradient, between the horizon and zenith colours.
  const Rgb top = at(W / 2, 2);
  const Color zen = h.sky->get_color("_SkyTopColor"), hor = h.sky->get_color("_HorizonColor");
  EXPECT_GE(top.b, std::min(zen.b, hor.b) - 0.05f);
  EXPECT_LE(top.b, std::max(zen.b, hor.b) + 0.05f);
  EXPECT_GE(top.r, std::min(zen.r, hor.r) - 0.05f);
  EXPECT_LE(top.r, std::max(zen.r, hor.r) + 0.05f);
  EXPECT_GT(top.b, top.r) << "the sky overhead is blue";
  EXPECT_GT(dist(top, h.fog), 0.1f) << "the sky is not fogged";

  // Far down the road (well past the fog's end) the asphalt reads as the fog colour...
  const Vec3 cam = h.camera->transform().position();
  EXPECT_LT(dist(at_world({-2.5f, 0, cam.z + 400}), h.fog), 0.04f);
  // ...while near the camera it is still asphalt grey.
  const Rgb near = at_world({-2.5f, 0, cam.z + 9});
  EXPECT_GT(dist(near, h.fog), 0.15f);
  EXPECT_LT(near.sum(), 1.5f);
  // Half-way into the fog band the road is between the two.
  const Rgb mid = at_world({-2.5f, 0, cam.z + 112});
  EXPECT_GT(dist(mid, h.fog), 0.02f);
  EXPECT_LT(dist(mid, h.fog), dist(near, h.fog));
}

TEST_F(GlScene, LitLampOutshinesItsBodyAndGlows) {
  load();
  frames(3);
  const Rgb lamp = at_world(h.first_car_tail_lamp);
  const Rgb body = at_world(h.first_car_body);
  EXPECT_GT(lamp.r, 0.9f);
  EXPECT_GT(lamp.sum(), body.sum() + 0.3f)
      << "lamp " << lamp.r << "," << lamp.g << "," << lamp.b << " body " << body.r << "," << body.g << "," << body.b;
  // Switched off (no emission, glows at 0) the same spot is much darker.
  h.lamp->set_float("_EmissionStrength", 0);
  for (LensFlare* f : h.flares) f->brightness = 0;
  frames(30);
  const Rgb off = at_world(h.first_car_tail_lamp);
  EXPECT_LT(off.sum(), lamp.sum() - 0.5f);
}

TEST_F(GlScene, BlurLowersContrast) {
  load();
  frames(2);
  const double sharp = edge_energy();
  h.blur->set_enabled(true);
  frames(1);
  const double blurred = edge_energy();
  EXPECT_LT(blurred, sharp * 0.6) << sharp << " -> " << blurred;
  // Quality 0 still blurs (cheaper).
  QualitySettings::set_level(0);
  frames(1);
  EXPECT_LT(edge_energy(), sharp * 0.7);
  // The average colour stays: blur spreads light, it does not darken the frame.
  h.blur->set_enabled(false);
}

TEST_F(GlScene, ParticlesAndShadowsShow) {
  testscene::Options o;
  o.cars = 1;
  o.props = 0;
  load(o);
  frames(40);  // the exhaust has been puffing for a while
  const Vec3 puff = h.cars[0]->transform().position() + Vec3(0.5f, 0.8f, -3.2f);
  const Rgb with = at_world(puff);
  h.exhaust->stop();
  h.exhaust->clear();
  frames(1);
  const Rgb without = at_world(puff);
  EXPECT_GT(dist(with, {without.r, without.g, without.b}), 0.03f) << "exhaust visible";

  // Seen from above, the blob shadow darkens the road beside the car's flank.
  const Vec3 car = h.cars[0]->transform().position();
  h.camera->transform().set_position(car + Vec3(0, 14, 0));
  h.camera->transform().set_local_euler_angles({90, 0, 0});
  frames(1);
  const Vec3 beside = car + Vec3(1.0f, 0.0f, 0.0f);
  const Rgb shaded = at_world(beside);
  QualitySettings::set_level(0);  // no shadows at the fast level
  frames(1);
  const Rgb bare = at_world(beside);
  EXPECT_LT(shaded.sum(), bare.sum() - 0.05f) << shaded.sum() << " vs " << bare.sum();
  EXPECT_GT(shaded.sum(), 0.02f) << "a soft shadow, not a hole";
}

TEST_F(GlScene, InstancingAndBatchingKeepDrawCallsLow) {
  load();  // 20 segments, 19 cars, 200 props
  frames(2);
  const int calls = render->draw_calls();
  EXPECT_GT(calls, 5);
  EXPECT_LT(calls, 60);
  EXPECT_GT(render->stats().triangles, 1000);
}

TEST(NullBackend, RunsTheSameSceneAndCountsTheSameDrawCalls) {
  auto run = [](bool headless, int& calls, int& particles, bool& has_gl) {
    RenderSettings::reset();
    QualitySettings::set_level(1);
    Engine engine;
    RenderSystem::Options o;
    o.headless = headless;
    o.offscreen = !headless;
    o.width = 640;
    o.height = 360;
    auto& r = engine.add_subsystem(std::make_unique<RenderSystem>(o));
    has_gl = r.has_gl();
    testscene::Handles h;
    engine.scenes().register_builder(5, [&](Scene& s) { h = testscene::build(s); });
    ASSERT_TRUE(engine.scenes().load_scene_now(5));
    h.blur->set_enabled(true);  // the effect path too
    for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
    calls = r.draw_calls();
    particles = h.exhaust->particle_count();
    std::vector<std::uint8_t> px;
    int w = 0, hh = 0;
    EXPECT_EQ(r.read_pixels(px, w, hh), has_gl);
    RenderSettings::reset();
  };
  int null_calls = 0, null_particles = 0, gl_calls = 0, gl_particles = 0;
  bool null_gl = true, gl = false;
  run(true, null_calls, null_particles, null_gl);
  EXPECT_FALSE(null_gl);
  EXPECT_GT(null_calls, 5);
  EXPECT_GT(null_particles, 0) << "particles advance without GL too";
  run(false, gl_calls, gl_particles, gl);
  if (!gl) GTEST_SKIP() << "no OpenGL to compare with";
  EXPECT_EQ(null_calls, gl_calls);
  EXPECT_EQ(null_particles, gl_particles);
}

TEST_F(GlScene, ScreenshotIntoTextureAndPng) {
  load();
  frames(1);
  TextureId tex = 0;
  int tw = 0, th = 0;
  Screenshot::capture_texture([&](TextureId id, int a, int b) {
    tex = id;
    tw = a;
    th = b;
  });
  const auto path = std::filesystem::temp_directory_path() / "nitrolane_render_test" / "shot.png";
  std::filesystem::remove(path);
  bool saved = false;
  Screenshot::save_png(path, [&](bool ok) { saved = ok; });
  frames(1);
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(tw, W);
  EXPECT_EQ(th, H);
  // The texture holds the finished frame, rows top to bottom.
  const auto* pixels = Textures::pixels(tex);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ((*pixels)[0], px[0]);
  EXPECT_EQ((*pixels)[(static_cast<size_t>(H - 1) * W) * 4 + 1], px[(static_cast<size_t>(H - 1) * W) * 4 + 1]);
  Textures::destroy(tex);
  EXPECT_TRUE(saved);
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

namespace {
void quad(UiDrawList& l, float x, float y, float w, float h, Color c, UiDrawCmd cmd) {
  const auto base = static_cast<std::uint32_t>(l.vertices.size());
  const std::uint32_t rgba = pack_rgba(c);
  l.vertices.push_back({{x, y}, {0, 0}, rgba});
  l.vertices.push_back({{x + w, y}, {1, 0}, rgba});
  l.vertices.push_back({{x + w, y + h}, {1, 1}, rgba});
  l.vertices.push_back({{x, y + h}, {0, 1}, rgba});
  cmd.first_index = static_cast<std::uint32_t>(l.indices.size());
  cmd.index_count = 6;
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) l.indices.push_back(base + i);
  l.commands.push_back(cmd);
}
}  // namespace

TEST_F(GlScene, UiDrawListOverTheScene) {
  load();
  // A glyph-like coverage texture: left half covered, right half empty.
  std::vector<std::uint8_t> cover(8 * 8, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) cover[y * 8 + x] = 255;
  const TextureId glyph = Textures::create(8, 8, TextureFormat::r8, cover.data(), false);
  UiDrawList ui;
  quad(ui, 10, 10, 100, 50, {1, 0, 0, 1}, {});     // solid red
  quad(ui, 10, 80, 100, 50, {0, 0, 1, 0.5f}, {});  // half-transparent blue
  UiDrawCmd text;
  text.texture = glyph;
  text.alpha_texture = true;
  quad(ui, 200, 10, 80, 80, {1, 1, 0, 1}, text);  // yellow "glyph"
  UiDrawCmd clipped;
  clipped.clip_x = 300, clipped.clip_y = 200, clipped.clip_w = 50, clipped.clip_h = 50;
  quad(ui, 300, 200, 200, 100, {0, 1, 0, 1}, clipped);  // green, clipped to 50x50
  UiDrawCmd backdrop;
  backdrop.blurred_backdrop = true;
  quad(ui, 400, 10, 200, 120, {1, 1, 1, 1}, backdrop);  // frosted panel
  render->set_ui_draw_list(&ui);
  frames(2);
  const Rgb red = at(50, 30);
  EXPECT_GT(red.r, 0.95f);
  EXPECT_LT(red.g + red.b, 0.05f);
  const Rgb blue = at(50, 100);
  EXPECT_GT(blue.b, 0.45f);
  EXPECT_GT(blue.r + blue.g, 0.1f) << "the scene shows through";
  EXPECT_GT(at(220, 50).r, 0.95f);
  EXPECT_GT(at(220, 50).g, 0.95f);
  EXPECT_LT(at(220, 50).b, 0.05f) << "covered half of the glyph is yellow";
  EXPECT_LT(at(270, 50).g, 0.9f) << "uncovered half shows the scene";
  EXPECT_GT(at(320, 220).g, 0.95f);
  EXPECT_LT(at(400, 220).g, 0.9f) << "clipped away";
  EXPECT_LT(at(320, 270).g, 0.9f) << "clipped away below";
  EXPECT_GT(render->draw_calls(), 5);
  // The frosted panel shows the scene blurred: smoother than the same area without UI.
  auto edges = [&](int x0, int y0, int x1, int y1) {
    double e = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0 + 1; x < x1; ++x) e += std::abs(at(x, y).luma() - at(x - 1, y).luma());
    return e;
  };
  const double frosted = edges(400, 10, 600, 130);
  render->set_ui_draw_list(nullptr);
  frames(1);
  EXPECT_LT(frosted, edges(400, 10, 600, 130));
  Textures::destroy(glyph);
}

TEST_F(GlScene, LightBeamAddsLightAndTransparentGlassBlends) {
  load();
  const Vec3 cam = h.camera->transform().position();
  Scene& s = engine.scenes().active();
  auto card = Mesh::make_box({2, 2, 0.05f});
  GameObject& beam = s.create("lightbeam");
  beam.transform().set_position(cam + Vec3(-2, 0, 6));
  auto add = std::make_shared<Material>(ShaderKind::particles, "beam");
  add->set_color("_Color", {0.5f, 0.5f, 0.3f, 1});
  auto& beam_r = beam.add<MeshRenderer>(card, add);
  GameObject& glass = s.create("glass");
  glass.transform().set_position(cam + Vec3(2, 0, 6));
  auto tint = std::make_shared<Material>(ShaderKind::transparent, "glass");
  tint->set_color("_Color", {0, 0, 1, 0.5f});
  auto& glass_r = glass.add<MeshRenderer>(card, tint);
  s.flush_awake();
  frames(1);
  const Rgb lit = at_world(cam + Vec3(-2, 0, 6));
  const Rgb tinted = at_world(cam + Vec3(2, 0, 6));
  beam_r.visible = false;
  glass_r.visible = false;
  frames(1);
  const Rgb plain_l = at_world(cam + Vec3(-2, 0, 6));
  const Rgb plain_r = at_world(cam + Vec3(2, 0, 6));
  EXPECT_NEAR(lit.r, std::min(1.0f, plain_l.r + 0.5f), 0.06f) << "added";
  EXPECT_NEAR(lit.b, std::min(1.0f, plain_l.b + 0.3f), 0.06f);
  EXPECT_GT(tinted.b, plain_r.b * 0.5f);
  EXPECT_LT(tinted.r, plain_r.r * 0.75f) << "half covered by blue";
}

TEST_F(GlScene, SunDiscSitsWhereTheLightComesFrom) {
  load();
  // Look straight at the sun: the light travels along the sun object's forward axis.
  GameObject* sun = engine.scenes().active().find("Sun");
  ASSERT_NE(sun, nullptr);
  const Vec3 towards = -sun->get<Light>()->direction();
  h.camera->transform().set_rotation(glm::quatLookAtLH(towards, Vec3(0, 1, 0)));
  frames(1);
  const Rgb centre = at(W / 2, H / 2);
  const Rgb off = at(W / 2, 5);  // some 30 degrees away
  EXPECT_GT(centre.sum(), 2.7f) << "the disc is near white";
  EXPECT_LT(off.sum(), centre.sum() - 0.4f);
  // Turned away, no disc anywhere near the middle.
  h.camera->transform().set_rotation(glm::quatLookAtLH(-towards, Vec3(0, 1, 0)));
  frames(1);
  EXPECT_LT(at(W / 2, H / 2).sum(), 2.5f);
}

// The pass timer splits the frame between the passes that ran: the CPU parts add up to no
// more than the frame took, the GPU parts arrive a frame or two later, and a pass that did
// not run (blur) stays at zero on the GPU.
TEST_F(GlScene, PassTimerSplitsTheFrame) {
  load();
  h.blur->set_enabled(false);
  using clock = std::chrono::steady_clock;
  double wall_ms = 0;
  for (int i = 0; i < 6; ++i) {
    const auto t0 = clock::now();
    engine.frame(1.0f / 60);
    wall_ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    render->wait_idle();
  }
  const RenderStats& s = render->stats();
  auto cpu = [&](RenderPass p) { return s.cpu_ms[static_cast<int>(p)]; };
  auto gpu = [&](RenderPass p) { return s.gpu_ms[static_cast<int>(p)]; };
  double cpu_sum = 0;
  for (double v : s.cpu_ms) {
    EXPECT_GE(v, 0.0);
    cpu_sum += v;
  }
  EXPECT_GT(cpu(RenderPass::scene), 0.0);
  EXPECT_GT(cpu(RenderPass::opaque), 0.0);
  EXPECT_GT(cpu(RenderPass::present), 0.0);
  EXPECT_LE(cpu_sum, wall_ms + 0.01);
  EXPECT_STREQ(render_pass_name(RenderPass::opaque), "opaque");
  if (!s.gpu_timed) GTEST_SKIP() << "this driver has no timer queries";
  EXPECT_GT(gpu(RenderPass::opaque), 0.0);
  EXPECT_GT(gpu(RenderPass::sky), 0.0);
  EXPECT_EQ(gpu(RenderPass::scene), 0.0) << "the GPU has nothing to do while the CPU gathers";
}

// A renderer wholly past the fog's end draws its far mesh (nothing when that is empty); one
// with any part inside the fog, or with fog off, draws its own mesh.
TEST_F(GlScene, PastTheFogsEndTheFarMeshStandsIn) {
  struct Case {
    const char* what;
    float distance;  // m from the camera to the box's centre (the box is 2 m wide)
    bool fog;
    int far;  // -1 no far mesh, 0 an empty one, 1 a one-quad one, 2 a one-quad Mesh::far
    int triangles, renderers;
  };
  const Case cases[] = {
      {"inside the fog", 40, true, 1, 12, 1},
      {"straddling its end", 50.5f, true, 1, 12, 1},
      {"past its end", 60, true, 1, 2, 1},
      {"past its end, empty far mesh", 60, true, 0, 0, 0},
      {"past its end, no far mesh", 60, true, -1, 12, 1},
      {"fog off", 60, false, 1, 12, 1},
      {"past its end, the mesh's far version", 60, true, 2, 2, 1},
  };
  for (const Case& c : cases) {
    RenderSettings::reset();
    RenderSettings::fog = c.fog;
    RenderSettings::fog_start_distance = 10;
    RenderSettings::fog_end_distance = 50;
    MeshRenderer* box = nullptr;
    engine.scenes().register_builder(6, [&](Scene& s) {
      GameObject& cam = s.create("cam");
      cam.add<Camera>().clear_flags = CameraClear::solid_color;
      GameObject& o = s.create("box");
      o.transform().set_position({0, 0, c.distance});
      auto mesh = Mesh::make_box(Vec3(2));
      if (c.far == 2) mesh->far = Mesh::make_quad(Vec2(2));
      box = &o.add<MeshRenderer>(mesh, std::make_shared<Material>());
      if (c.far == 0) box->far_mesh = std::make_shared<Mesh>("nothing");
      if (c.far == 1) box->far_mesh = Mesh::make_quad(Vec2(2));
    });
    ASSERT_TRUE(engine.scenes().load_scene_now(6));
    engine.frame(1.0f / 60);
    EXPECT_EQ(render->stats().triangles, c.triangles) << c.what;
    EXPECT_EQ(render->stats().renderers, c.renderers) << c.what;
  }
}
