// Renders each driving theme to a PNG for looking at. Runs only when NL_WORLD_SHOTS names a
// folder (and a GL context can be made: offscreen EGL, or a window under a display).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/game_window.h"
#include "driving/velocitytest.h"
#include "platform/app/engine_setup.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "scenes/driving/driving_scene.h"
#include "scenes/driving/world_parts.h"
#include "scenes/scene_registry.h"
#include "world/trafikolusturma.h"

namespace {

// Builds a one-scene engine around a bare body and camera, drives it forward for run_frames and
// saves one picture named after theme and tag. preset_before is stored as a preference before the
// scene is built, and 0 leaves the key absent. Without GL the skip returns from this call only, so
// the caller goes on to its next shot.
void shoot(int theme, int preset_before, const std::filesystem::path& dir, float cam_y, float cam_pitch,
           const char* tag, int run_frames) {
  // A fresh in-memory store for each shot, so no preference carries over from the shot before.
  nl::Prefs::set_store(std::make_unique<nl::MemoryPrefsStore>());
  if (preset_before) nl::Prefs::set_int("kacinciskybox", preset_before);
  nl::Engine engine;
  engine.add_subsystem(std::make_unique<nl::PhysicsWorld>());
  nl::RenderSystem::Options ro;
  ro.offscreen = std::getenv("DISPLAY") == nullptr;
  ro.width = 1280;
  ro.height = 720;
  ro.vsync = false;
  auto& rs = engine.add_subsystem(std::make_unique<nl::RenderSystem>(ro));
  if (!rs.has_gl()) GTEST_SKIP() << "no GL: " << rs.error();
  // The lambda holds references to this function's arguments. That works because load_scene_now
  // below runs it before shoot returns.
  engine.scenes().register_builder(3 + theme, [&](nl::Scene& s) {
    nl::game::DrivingSceneContext ctx{s, 3 + theme, theme, {}, {}};
    nl::GameObject& car = s.create("surucu");
    car.transform().set_position({298.65f, 0.0f, 0.0f});
    auto& rb = car.add<nl::Rigidbody>();
    rb.set_use_gravity(false);
    // With gravity off and height and rotation frozen, the body stays level at y = 0 and carries
    // its child camera smoothly along the road.
    rb.set_constraints(nl::Rigidbody::FreezeRotation | nl::Rigidbody::FreezePositionY);
    car.add<nl::BoxCollider>().set_size({1.7f, 0.8f, 4.2f});
    nl::GameObject& cam = s.create("kamera", &car.transform());
    cam.set_tag("MainCamera");
    cam.transform().set_local_position({0, cam_y, -6.5f});
    cam.transform().set_local_euler_angles({cam_pitch, 0, 0});
    cam.add<nl::Camera>().far_clip = 1500.0f;
    ctx.named["surucu"] = &car;
    nl::game::build_driving_world(ctx);
    // The wiring callbacks run last, once build_driving_world has finished adding to the scene.
    for (auto& w : ctx.wiring) w();
  });
  engine.scenes().load_scene_now(3 + theme);
  auto* player = engine.scenes().active().find("surucu");
  auto* body = player->get<nl::Rigidbody>();
  for (int i = 0; i < run_frames; ++i) {
    // Set again before each frame, so a contact cannot slow the run for long: 600 frames at 30
    // units/s cover about 300 units.
    body->set_velocity({0, 0, 30});
    engine.frame(1.0f / 60.0f);
  }
  // The tag is both part of the file name and the switch for this staged line-up.
  if (std::string(tag) == "traffic") {
    // A line-up of the pool beside and ahead of the camera, brake lamps and a signal lit.
    auto* t = engine.scenes().active().find("trafikolusturma")->get<nl::game::trafikolusturma>();
    // With its timers stopped, the pool cannot spawn or recycle cars while the line-up is drawn.
    t->cancel_invokes();
    const float pz = body->position().z;
    for (int i = 0; i < 18; ++i) {
      auto* rb = t->aracrigidbodyler[static_cast<size_t>(i)];
      const float lane = t->trafikxkonumlar[static_cast<size_t>(i % 4)];
      // Rows of four, 9 units apart, each lane 3 further on than the last. i / 4 is integer
      // division: car 5 is in row 1, lane 1, at pz + 8 + 9 + 3 = pz + 20.
      rb->set_position({lane, rb->position().y, pz + 8.0f + 9.0f * (i / 4) + 3.0f * (i % 4)});
      rb->set_velocity({0, 0, 0});
      using T = nl::game::trafikolusturma;
      auto lamp = [&](int l) { return t->aracisiklari[static_cast<size_t>(i * T::kLampsPerCar + l)]; };
      lamp(T::kLampBrakeLeft)->set_active(i % 2 == 0);
      lamp(T::kLampBrakeRight)->set_active(i % 2 == 0);
      // Even cars use the left lamp and odd ones the right, lit on every third car: 0 and 6 left,
      // 3 and 9 right.
      lamp(i % 2 ? T::kLampSignalRight : T::kLampSignalLeft)->set_active(i % 3 == 0);
    }
    // Stops the camera's parent too, so the view does not drive into the line-up during the last
    // frames.
    body->set_velocity({0, 0, 0});
    for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60.0f);
  }
  const auto path = dir / ("theme" + std::to_string(theme) + "_" + tag + ".png");
  EXPECT_TRUE(nl::test::save_shot(engine, path)) << path;
  const nl::RenderStats& st = rs.stats();
  std::printf("%s: %d draw calls, %d triangles, %d renderers\n", path.filename().c_str(), st.draw_calls, st.triangles,
              st.renderers);
}

}  // namespace

// The whole driving scene, car and HUD included, after some seconds at full throttle.
void shoot_game(int scene, int preset_before, const std::filesystem::path& dir, int run_frames) {
  nl::Prefs::set_store(std::make_unique<nl::MemoryPrefsStore>());
  if (preset_before) nl::Prefs::set_int("kacinciskybox", preset_before);
  nl::Engine engine;
  if (!nl::test::open_game_window(engine)) GTEST_SKIP() << "no GL";
  engine.scenes().load_scene_now(scene);
  // One frame first, so the components have started before the throttle is pressed.
  engine.frame(1.0f / 60.0f);
  auto* car = engine.scenes().active().find("surucu");
  auto* v = car->get<nl::game::velocitytest>();
  // The press is never released, so full throttle holds through the whole run.
  v->hizdugmesipress(true);
  for (int i = 0; i < run_frames; ++i) engine.frame(1.0f / 60.0f);
  const auto path = dir / ("scene" + std::to_string(scene) + "_game.png");
  EXPECT_TRUE(nl::test::save_shot(engine, path)) << path;
}

TEST(WorldShots, WholeDrivingScenes) {
  const std::filesystem::path dir = nl::test::shot_folder("NL_WORLD_SHOTS");
  if (dir.empty()) GTEST_SKIP() << "set NL_WORLD_SHOTS and DISPLAY to render the driving scenes";
  // Frames are 1/60 s, so the default is ten seconds. Text that is not a number gives 0, and the
  // shot then follows the first frame directly.
  const int frames = std::getenv("NL_WORLD_SHOT_FRAMES") ? std::atoi(std::getenv("NL_WORLD_SHOT_FRAMES")) : 600;
  const char* only = std::getenv("NL_WORLD_SHOT_SCENE");
  for (int scene = 3; scene <= 7; ++scene) {
    // A value outside 3 to 7 matches no scene, so nothing is rendered.
    if (only && std::atoi(only) != scene) continue;
    // Scene is 3 + theme, so even scenes are the odd themes: scene 4 gets preset 3, as theme 1
    // does in EveryTheme.
    shoot_game(scene, scene % 2 ? 0 : 3, dir, frames);
  }
}

TEST(WorldShots, EveryTheme) {
  const char* dir = std::getenv("NL_WORLD_SHOTS");
  if (!dir) GTEST_SKIP() << "set NL_WORLD_SHOTS to a folder to render the themes";
  std::filesystem::create_directories(dir);
  const int frames = std::getenv("NL_WORLD_SHOT_FRAMES") ? std::atoi(std::getenv("NL_WORLD_SHOT_FRAMES")) : 600;
  for (int theme = 0; theme < 5; ++theme) {
    shoot(theme, theme % 2 ? 3 : 0, dir, 2.5f, 10.0f, "chase", frames);
  }
  shoot(0, 0, dir, 25.0f, 35.0f, "high", frames);
  // The traffic shots run a fixed 60 frames, whatever NL_WORLD_SHOT_FRAMES says. Theme 3 is taken
  // here without the preset it has in the loop above.
  shoot(3, 0, dir, 3.0f, 8.0f, "traffic", 60);
  shoot(1, 3, dir, 3.0f, 8.0f, "traffic", 60);
}
