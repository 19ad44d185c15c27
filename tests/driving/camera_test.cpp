// The camera components: the shake and its restart, the levelling, the touch-drag orbit.
#include "driving_fixture.h"
#include "platform/core/math.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "world/CarCamera.h"
#include "world/camerashake.h"
#include "world/kameratakipc.h"

namespace nl::game::testing {
namespace {

// Builds a small scene with a camera under an unrotated car; the test passes in a function that
// adds the component it needs.
class CameraTest : public DrivingTest {
 protected:
  GameObject& scene_with(const std::function<void(Scene&, GameObject&)>& extra = {}) {
    // extra is captured by value because the builder is stored and its default argument is a
    // temporary.
    engine->scenes().register_builder(92, [this, extra](Scene& s) {
      GameObject& car = s.create("car");
      GameObject& cam = s.create("cam", &car.transform());
      cam.transform().set_local_position({0, 2.5f, -6});
      cam.transform().set_local_euler_angles({10, 0, 0});
      cam.add<Camera>();
      cam_ = &cam;
      // Runs inside the builder, so what it adds is set up together with the rest of the scene.
      if (extra) extra(s, cam);
    });
    EXPECT_TRUE(engine->scenes().load_scene_now(92));
    // One frame lets the added components start before a test takes its first reading.
    frames(1);
    return *cam_;
  }
  GameObject* cam_ = nullptr;
};

TEST_F(CameraTest, ASecondShakeRestartsTheIntensityButKeepsTheRestPose) {
  GameObject& cam = scene_with([](Scene&, GameObject& c) { c.add<camerashake>(); });
  auto& shake = *cam.get<camerashake>();
  const Vec3 rest = cam.transform().local_position();
  const Quat rest_rot = cam.transform().local_rotation();
  shake.Shake(0.05f);
  // The decay per frame is 1/25 of the amount: 0.05 / 25 = 0.002, which is why a shake lasts about
  // 25 frames.
  EXPECT_FLOAT_EQ(shake.shake_decay, 0.002f);
  frames(10);
  EXPECT_TRUE(shake.shaking);
  EXPECT_LE(glm::length(cam.transform().local_position() - rest), 0.05f + 1e-5f);
  // The camera is off its rest pose at this moment. Taking the current pose as the new origin
  // would leave it displaced for good after the shake.
  shake.Shake(0.05f);
  EXPECT_EQ(shake.originPosition, rest);
  int shaking_frames = 0;
  // The limit of 100 stops the loop from hanging if a shake never ends.
  while (shake.shaking && shaking_frames < 100) {
    frames(1);
    ++shaking_frames;
    if (shake.shaking) {
      EXPECT_LE(glm::length(cam.transform().local_position() - rest), 0.05f + 1e-5f);
    }
  }
  // 25 frames of jitter, the snap back on the 26th (give or take the float steps).
  EXPECT_GE(shaking_frames, 25);
  EXPECT_LE(shaking_frames, 27);
  // Exact equality, because the end of a shake puts the stored pose back instead of easing towards
  // it.
  EXPECT_EQ(cam.transform().local_position(), rest);
  EXPECT_EQ(cam.transform().local_rotation(), rest_rot);
}

TEST_F(CameraTest, AShakeOfZeroOrLessEndsOnTheNextFrame) {
  GameObject& cam = scene_with([](Scene&, GameObject& c) { c.add<camerashake>(); });
  auto& shake = *cam.get<camerashake>();
  const Vec3 rest = cam.transform().local_position();
  for (float amount : {0.0f, -1.0f}) {
    shake.Shake(amount);
    // Even an amount of zero or less starts a shake; it is the next frame that ends it and
    // restores the pose.
    EXPECT_TRUE(shake.shaking);
    frames(1);
    EXPECT_FALSE(shake.shaking);
    EXPECT_EQ(cam.transform().local_position(), rest);
  }
}

TEST_F(CameraTest, AShakeLeftOnAnInactiveCameraResumesWhenItIsBack) {
  GameObject& cam = scene_with([](Scene&, GameObject& c) { c.add<camerashake>(); });
  auto& shake = *cam.get<camerashake>();
  shake.Shake(0.05f);
  frames(5);
  const float left = shake.shake_intensity;
  cam.set_active(false);
  frames(20);
  // An inactive camera gets no updates, so the intensity neither decays nor resets during these 20
  // frames.
  EXPECT_FLOAT_EQ(shake.shake_intensity, left);
  cam.set_active(true);
  frames(1);
  EXPECT_LT(shake.shake_intensity, left);
}

TEST_F(CameraTest, LevellingEasesTheWorldRotationToTheRoad) {
  GameObject& cam = scene_with([](Scene&, GameObject& c) {
    c.transform().set_euler_angles({20, 30, 5});
    c.add<CarCamera>();
  });
  // The full turn away from no rotation in world space, so yaw counts as well as pitch and roll.
  auto angle = [&] { return glm::degrees(glm::angle(cam.transform().rotation())); };
  const float before = angle();
  frames(1);
  EXPECT_LT(angle(), before);
  // Together with the check above, this bounds the first frame's easing: the camera moves, but by
  // less than a tenth of the way.
  EXPECT_GT(angle(), before * 0.9f);
  EXPECT_EQ(cam.get<CarCamera>()->cam, cam.get<Camera>());
  frames(300);
  EXPECT_LT(angle(), 0.5f);
}

TEST_F(CameraTest, DragTurnsThePivotFromWhereTheTouchBegan) {
  GameObject* pivot = nullptr;
  scene_with([&pivot](Scene& s, GameObject&) {
    GameObject& p = s.create("pivot");
    p.transform().set_local_euler_angles({0, 30, 0});
    pivot = &p;
    s.create("orbit").add<kameratakipc>().kameratakip = &p;
    // A panel on the left quarter of the screen.
    GameObject& canvas = s.create("canvas");
    canvas.add<RectTransform>();
    canvas.add<Canvas>();
    GameObject& panel = s.create("panel", &canvas.transform());
    // The touch at x 100 lands on this panel and the ones at x 640 do not.
    panel.add<RectTransform>().place({0, 0.5f}, {0, 0.5f}, {0, 0}, {300, 720});
    panel.add<Image>();
  });
  const float w = Input::screen_size().x;
  auto yaw = [&] { return pivot->transform().local_euler_angles().y; };

  Input::inject_touch(0, {640, 300}, TouchPhase::began);
  // A frame runs after each injected phase so that the component sees the start of the touch
  // before its movement.
  frames(1);
  Input::inject_touch(0, {640 + w / 4, 300}, TouchPhase::moved);
  frames(1);
  // A quarter of the screen width turns the pivot by 100 degrees, so from 30 it reaches 130.
  EXPECT_NEAR(yaw(), wrap_degrees(30 + 100), 0.5f);
  Input::inject_touch(0, {640 + w / 4, 300}, TouchPhase::ended);
  frames(1);

  // Beginning on the panel: no turn however far it moves.
  const float held = yaw();
  Input::inject_touch(0, {100, 300}, TouchPhase::began);
  frames(1);
  // The finger leaves the panel here, yet nothing turns, because the place where the touch began
  // decides.
  Input::inject_touch(0, {900, 300}, TouchPhase::moved);
  frames(1);
  EXPECT_NEAR(yaw(), held, 1e-3f);
  Input::inject_touch(0, {900, 300}, TouchPhase::ended);
  frames(1);
  // The next touch elsewhere turns it again.
  Input::inject_touch(0, {640, 300}, TouchPhase::began);
  frames(1);
  Input::inject_touch(0, {640 - w / 8, 300}, TouchPhase::moved);
  frames(1);
  // The starting yaw is cut to whole degrees when a drag begins, so the test does the same: 130
  // gives 130 - 50 = 80, but 129.9 would give 79. An eighth of the width to the left is -50
  // degrees.
  EXPECT_NEAR(yaw(), wrap_degrees(static_cast<float>(static_cast<int>(held)) - 50), 0.5f);
}

}  // namespace
}  // namespace nl::game::testing
