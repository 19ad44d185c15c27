// The renderer in a real window (under Xvfb on a headless machine): the scene with a second,
// blurred camera in a corner, saved as a screenshot to look at.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/quality.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "test_scene.h"

using namespace nl;

// Drives a real 1280x720 window through the engine and judges the result from pixels read back out
// of it. The first test registers the shared test scene plus an inset camera, runs frames,
// measures the inset's sharpness, turns the blur on and measures again, so the baseline must be
// read before the effect is enabled. It then pushes key events into SDL's queue for later frames
// to act on. The second test hides the display and checks how the renderer falls back. Both alter
// process-wide environment variables and put them back at the end.
TEST(RenderWindow, SceneWithBlurredCornerCameraInAWindow) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no DISPLAY (run under Xvfb to include this)";
  RenderSettings::reset();
  QualitySettings::set_level(1);
  Engine engine;
  RenderSystem::Options o;
  o.width = 1280;
  o.height = 720;
  o.vsync = false;
  o.title = "nitrolane render test";
  auto& render = engine.add_subsystem(std::make_unique<RenderSystem>(o));
  if (!render.ok()) GTEST_SKIP() << render.error();
  EXPECT_NE(render.native_window(), nullptr);
  EXPECT_EQ(render.width(), 1280);

  testscene::Handles h;
  // Registration only stores the builder under index 5; h is filled when that scene is loaded
  // below, through the reference capture.
  engine.scenes().register_builder(5, [&](Scene& s) {
    h = testscene::build(s);
    // A rear-view style inset that shows the blur effect next to the sharp view.
    GameObject& inset = s.create("inset camera");
    inset.transform().set_local_position({6, 6, 10});
    inset.transform().set_local_euler_angles({25, -30, 0});
    auto& cam = inset.add<Camera>();
    cam.depth = 1;
    cam.rect = {0.64f, 0.62f, 0.34f, 0.34f};
    cam.clear_flags = CameraClear::skybox;
    inset.add<BlurEffect>();
  });
  ASSERT_TRUE(engine.scenes().load_scene_now(5));
  std::vector<std::uint8_t> px;
  int w = 0, hh = 0;
  auto luma = [&](int x, int y) {
    // Four bytes per pixel, rows of w pixels: at w = 1280, pixel (10, 2) starts at byte (2 * 1280
    // + 10) * 4 = 10280. The captures are references, so this reads whichever frame was fetched
    // last.
    const std::uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
  };
  // How sharp the inset is: mean difference of neighbouring pixels.
  auto inset_edges = [&] {
    // The sampled area lies just inside the inset, keeping its border out of the mean. The camera
    // rect counts y from the bottom, 0.62 to 0.96, while these rows count from the top, so the
    // inset spans 0.04 to 0.38 here.
    const int x0 = static_cast<int>(0.66 * w), x1 = static_cast<int>(0.96 * w);
    const int y0 = static_cast<int>(0.06 * hh), y1 = static_cast<int>(0.34 * hh);
    double e = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0 + 1; x < x1; ++x) e += std::abs(luma(x, y) - luma(x - 1, y));
    // Each row starts at x0 + 1 to have a left neighbour, hence one pair fewer than its pixel
    // count.
    return e / ((x1 - x0 - 1) * (y1 - y0));
  };
  for (int i = 0; i < 40; ++i) engine.frame(1.0f / 60);
  ASSERT_TRUE(render.read_pixels(px, w, hh));
  EXPECT_EQ(w, 1280);
  const double sharp = inset_edges();

  engine.scenes().active().find("inset camera")->get<BlurEffect>()->set_enabled(true);
  // Next to the test binary's working folder (the build tree under ctest).
  const auto out = std::filesystem::current_path() / "render_window_shot.png";
  bool saved = false;
  // The callback sets saved during a frame, so the next frame must run before the check.
  Screenshot::save_png(out, [&](bool ok) { saved = ok; });
  engine.frame(1.0f / 60);
  EXPECT_TRUE(saved) << out;
  ASSERT_TRUE(render.read_pixels(px, w, hh));
  EXPECT_LT(inset_edges(), sharp * 0.7);

  // F11 toggles desktop fullscreen and back; F12 saves a screenshot to the pictures folder.
  const auto pics = std::filesystem::temp_directory_path() / "nl_window_test_pictures";
  // Pictures left by an earlier run would upset the count of exactly one below.
  std::filesystem::remove_all(pics);
  const char* had = std::getenv("XDG_PICTURES_DIR");
  // Copied because setenv may invalidate the pointer getenv returned.
  const std::string before = had ? had : "";
  setenv("XDG_PICTURES_DIR", pics.c_str(), 1);
  auto press = [](SDL_Scancode sc) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
  };
  press(SDL_SCANCODE_F11);
  engine.frame(1.0f / 60);
  EXPECT_TRUE(render.fullscreen());
  press(SDL_SCANCODE_F11);
  press(SDL_SCANCODE_F12);
  engine.frame(1.0f / 60);
  EXPECT_FALSE(render.fullscreen());
  // One more frame runs before the files are counted, giving the F12 picture time to be written.
  engine.frame(1.0f / 60);
  int shots = 0;
  // With an error code, a missing folder gives an empty loop and a failed count instead of an
  // exception that would skip the restoring below.
  std::error_code ec;
  for (const auto& f : std::filesystem::directory_iterator(pics / "nitrolane", ec))
    shots += f.path().extension() == ".png" ? 1 : 0;
  EXPECT_EQ(shots, 1);
  // Tells a variable that was unset from one that was set but empty.
  if (had)
    setenv("XDG_PICTURES_DIR", before.c_str(), 1);
  else
    unsetenv("XDG_PICTURES_DIR");
  std::filesystem::remove_all(pics);
  RenderSettings::reset();
}

TEST(RenderWindow, NoDisplaySaysSoAndSuggestsHeadless) {
  // A forced SDL driver would not depend on the display variables removed below.
  if (const char* d = std::getenv("SDL_VIDEODRIVER"); d && *d) GTEST_SKIP() << "a video driver is forced";
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  const std::string keep_x = x ? x : "", keep_wl = wl ? wl : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  {
    RenderSystem::Options o;
    RenderSystem r(o);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error().find("--headless"), std::string::npos) << r.error();
    EXPECT_TRUE(r.headless()) << "falls back to drawing nothing";
    r.render();  // and still accepts a frame
  }
  if (x) setenv("DISPLAY", keep_x.c_str(), 1);
  if (wl) setenv("WAYLAND_DISPLAY", keep_wl.c_str(), 1);
}
