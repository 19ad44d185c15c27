// Shoots each of the 18 cars in the garage, stepped through by the showroom's arrow as a
// player does, and lays them out in contact sheets (6 x 3): one from the garage's usual
// three-quarter view, one from the side, where the silhouettes are compared. Runs only when
// NL_LOOK_SHOTS names a folder and a display is there (Xvfb will do); the window is 1280x720
// unless NL_LOOK_SIZE says otherwise. Writes car_NN.png, car_NN_side.png, cars_sheet.png
// and cars_sheet_side.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/game_window.h"
#include "garage/UIManagerMenu.h"
#include "garage/clicksolsag.h"
#include "garage/menucamerac.h"
#include "garage/showroom_orbit.h"
#include "platform/app/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"

namespace {

constexpr int kColumns = 6, kRows = 3;

// A box-filtered copy of part of a frame, shrunk by a whole factor, pasted into the sheet.
void paste(const nl::FrameImage& from, int x0, int y0, int w, int h, int shrink, nl::FrameImage& sheet, int at_x,
           int at_y) {
  for (int y = 0; y < h / shrink; ++y)
    for (int x = 0; x < w / shrink; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < shrink; ++dy)
          for (int dx = 0; dx < shrink; ++dx) {
            const int sx = std::clamp(x0 + x * shrink + dx, 0, from.width - 1);
            const int sy = std::clamp(y0 + y * shrink + dy, 0, from.height - 1);
            sum += from.rgba[(static_cast<size_t>(sy) * from.width + sx) * 4 + c];
          }
        const size_t o = (static_cast<size_t>(at_y + y) * sheet.width + at_x + x) * 4 + c;
        sheet.rgba[o] = static_cast<std::uint8_t>(sum / (shrink * shrink));
      }
}

}  // namespace

TEST(LookShots, GarageCarSheet) {
  const std::filesystem::path d = nl::test::shot_folder("NL_LOOK_SHOTS");
  if (d.empty()) GTEST_SKIP() << "set NL_LOOK_SHOTS and DISPLAY to shoot the cars";

  nl::Prefs::set_store(std::make_unique<nl::MemoryPrefsStore>());
  nl::game::profile::set(nl::game::profile::keys::money, 25000);
  nl::Engine engine;
  engine.random().set_seed(1);
  int width = 0, height = 0;
  if (const char* size = std::getenv("NL_LOOK_SIZE")) std::sscanf(size, "%dx%d", &width, &height);
  if (!nl::test::open_game_window(engine, width, height)) GTEST_SKIP() << "no GL";
  const auto* rs = engine.subsystem<nl::RenderSystem>();
  nl::game::UIManagerMenu::reset_statics();
  ASSERT_TRUE(engine.scenes().load_scene_now(2));
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f);
  };
  frames(10);
  nl::game::UIManagerMenu& m = *nl::game::UIManagerMenu::Instance;
  m.pass_intro();
  frames(30);
  m.garagebutton();
  frames(60);

  nl::Scene& s = engine.scenes().active();
  nl::GameObject* pivot = s.find("kameratakip");
  ASSERT_NE(pivot, nullptr);
  pivot->get<nl::game::ShowroomOrbit>()->degrees_per_second = 0;
  const float resting_yaw = pivot->transform().local_euler_angles().y;
  nl::game::clicksolsag& carousel = *nl::game::clicksolsag::Instance;

  // Each cell: the middle of the frame (the car, its name and place), halved.
  const int w = rs->width(), h = rs->height();
  const int crop_w = w * 5 / 8, crop_h = h * 3 / 4, crop_x = (w - crop_w) / 2, crop_y = h / 10;
  const int shrink = 2, cell_w = crop_w / shrink, cell_h = crop_h / shrink;
  struct View {
    const char* suffix;
    float yaw;  // the orbit's turn from where it rests
  };
  const View views[] = {{"", 0.0f}, {"_side", 270.0f - resting_yaw}};
  nl::FrameImage sheets[2];
  for (nl::FrameImage& sheet : sheets) {
    sheet.width = cell_w * kColumns;
    sheet.height = cell_h * kRows;
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 255);
  }
  for (int car = 1; car <= 18; ++car) {
    if (car > 1) carousel.sagClicked();  // the arrow a player presses
    ASSERT_EQ(carousel.suankiaraba, car);
    for (size_t v = 0; v < 2; ++v) {
      pivot->transform().set_local_euler_angles({0, resting_yaw + views[v].yaw, 0});
      frames(90);  // the camera's turn and the tall cars' close-up settle
      nl::FrameImage shot;
      nl::Screenshot::capture_image([&](const nl::FrameImage& f) { shot = f; });
      frames(2);
      ASSERT_EQ(shot.width, w);
      char name[32];
      std::snprintf(name, sizeof name, "car_%02d%s.png", car, views[v].suffix);
      EXPECT_TRUE(nl::Screenshot::write_png(d / name, shot));
      const int col = (car - 1) % kColumns, row = (car - 1) / kColumns;
      paste(shot, crop_x, crop_y, crop_w, crop_h, shrink, sheets[v], col * cell_w, row * cell_h);
    }
  }
  EXPECT_TRUE(nl::Screenshot::write_png(d / "cars_sheet.png", sheets[0]));
  EXPECT_TRUE(nl::Screenshot::write_png(d / "cars_sheet_side.png", sheets[1]));
}
