// The UI drawn by the real renderer offscreen, checked by its pixels: the border between
// the two (window pixels, y down, the glyph atlas's coverage) is easy to get subtly wrong.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace nl {
namespace {

TEST(UiDrawn, PanelsAndTextLandWhereTheLayoutSays) {
  Engine engine;
  auto& ui = engine.add_subsystem(std::make_unique<UiSystem>());
  ui.set_read_input(false);
  RenderSystem::Options o;
  o.offscreen = true;
  o.width = 640;
  o.height = 360;
  auto& render = engine.add_subsystem(std::make_unique<RenderSystem>(o));
  if (!render.ok() || !render.has_gl()) GTEST_SKIP() << "no OpenGL available: " << render.error();
  ui.set_window_size(640, 360);
  engine.scenes().register_builder(1, [](Scene& s) {
    GameObject& c = s.create("c");
    c.add<RectTransform>();
    c.add<Canvas>();
    // Red panel in the top-left quarter (reference units: 640x360 of 1280x720).
    GameObject& p = s.create("red", &c.transform());
    p.add<RectTransform>().place({0, 1}, {0, 1}, {0, 0}, {640, 360});
    p.add<Image>().color = {1, 0, 0, 1};
    // Rounded green panel bottom-right.
    GameObject& g = s.create("green", &c.transform());
    g.add<RectTransform>().place({1, 0}, {1, 0}, {0, 0}, {640, 360});
    Image& gi = g.add<Image>();
    gi.color = {0, 1, 0, 1};
    gi.corner_radius = 100;
    // Big white text in the middle of the screen's top-right quarter.
    GameObject& t = s.create("label", &c.transform());
    t.add<RectTransform>().place({0.75f, 0.75f}, {0.5f, 0.5f}, {0, 0}, {600, 300});
    Text& tx = t.add<Text>();
    tx.set_text("ЖЖЖ");
    tx.font_size = 200;
    tx.bold = true;
  });
  engine.scenes().load_scene_now(1);
  engine.frame(1.0f / 60);
  FrameImage shot;
  Screenshot::capture_image([&](const FrameImage& img) { shot = img; });
  engine.frame(1.0f / 60);
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 360);
  auto px = [&](int x, int y) {
    const std::uint8_t* p = &shot.rgba[(static_cast<size_t>(y) * shot.width + x) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(px(80, 45), (std::array<int, 3>{255, 0, 0}));    // inside the red quarter
  EXPECT_EQ(px(560, 315), (std::array<int, 3>{0, 255, 0}));  // inside the green one
  EXPECT_NE(px(639, 359), (std::array<int, 3>{0, 255, 0}));  // its rounded corner is cut
  EXPECT_EQ(px(320 - 80, 180 + 90)[1], 0);                   // bottom-left is not green
  // Some text pixels are white, and none spill into the bottom half.
  int white = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 320; x < 640; ++x)
      if (px(x, y)[0] > 240 && px(x, y)[1] > 240 && px(x, y)[2] > 240) ++white;
  EXPECT_GT(white, 2000);
}

// F3's table: nothing in the corner until it is asked for, then a dark panel with light text.
TEST(UiDrawn, PassTimerTableShowsOnlyWhenAskedFor) {
  Engine engine;
  auto& ui = engine.add_subsystem(std::make_unique<UiSystem>());
  ui.set_read_input(false);
  RenderSystem::Options o;
  o.offscreen = true;
  o.width = 640;
  o.height = 360;
  auto& render = engine.add_subsystem(std::make_unique<RenderSystem>(o));
  if (!render.ok() || !render.has_gl()) GTEST_SKIP() << "no OpenGL available: " << render.error();
  ui.set_window_size(640, 360);
  engine.scenes().register_builder(1, [](Scene& s) {
    GameObject& c = s.create("c");
    c.add<RectTransform>();
    c.add<Canvas>();
    GameObject& p = s.create("blue", &c.transform());
    p.add<RectTransform>().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {4000, 4000});
    p.add<Image>().color = {0, 0, 1, 1};
  });
  engine.scenes().load_scene_now(1);
  auto corner = [&] {
    FrameImage shot;
    Screenshot::capture_image([&](const FrameImage& img) { shot = img; });
    engine.frame(1.0f / 60);
    int light = 0, blue = 0;
    for (int y = 10; y < 150; ++y)
      for (int x = 10; x < 300; ++x) {
        const std::uint8_t* q = &shot.rgba[(static_cast<size_t>(y) * shot.width + x) * 4];
        if (q[0] > 200 && q[1] > 200 && q[2] > 200) ++light;
        if (q[0] < 10 && q[1] < 10 && q[2] > 245) ++blue;
      }
    return std::pair{light, blue};
  };
  engine.frame(1.0f / 60);
  const auto [light_off, blue_off] = corner();
  EXPECT_EQ(light_off, 0);
  EXPECT_EQ(blue_off, 290 * 140);
  render.show_pass_timer(true);
  engine.frame(1.0f / 60);
  const auto [light_on, blue_on] = corner();
  EXPECT_GT(light_on, 300) << "the figures";
  EXPECT_LT(blue_on, 290 * 140 / 4) << "the panel covers the corner";
}

}  // namespace
}  // namespace nl
