// What the physics world tells the renderer about bodies drawn between their last two steps.
#include <functional>
#include <vector>

#include "physics_fixture.h"
#include "platform/physics/body_interpolation.h"

namespace nl::testing {
namespace {

// Sets bodies moving, steps the world and reads the list of poses to draw at a blend factor, where
// 0 is the step before the last and 1 is the last step. A body is looked up by the address of its
// Transform, and a null result means the body is drawn where that Transform already is. The tests
// also check that reading the list leaves the physics pose alone, and that a move made by hand
// restarts the blend from the new place. A found pointer aims into the caller's vector and lasts
// no longer than it.
class InterpolationTest : public PhysicsFixture {
 public:
  std::vector<DrawnBodyPose> listed(float alpha) {
    std::vector<DrawnBodyPose> out;
    BodyInterpolation::gather(alpha, out);
    return out;
  }
  const DrawnBodyPose* find(const std::vector<DrawnBodyPose>& l, const Rigidbody& rb) {
    for (const DrawnBodyPose& d : l)
      if (d.body == &rb.transform()) return &d;
    return nullptr;
  }
};

TEST_F(InterpolationTest, MovingBodyIsDrawnBetweenItsStepsWhileItsTransformKeepsThePhysicsPose) {
  Rigidbody& rb = box_body("b", Vec3(0));
  rb.set_velocity(Vec3(0, 0, 10));
  rb.set_angular_velocity(Vec3(0, 2, 0));
  steps(3);
  const Vec3 now = rb.position();
  const Quat turn = rb.rotation();
  const auto l = listed(0.5f);
  const DrawnBodyPose* d = find(l, rb);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->position, now);
  EXPECT_NEAR(d->drawn_position.z, now.z - 0.1f, 1e-4f);  // half a 0.2 m step behind
  // Half a step's turn behind too: 2 rad/s × 0.01 s.
  EXPECT_NEAR(glm::angle(d->drawn_rotation * glm::conjugate(turn)), 0.02f, 2e-3f);
  // Asking moved nothing game code sees.
  EXPECT_EQ(rb.position(), now);
  EXPECT_EQ(rb.rotation(), turn);
  // The ends of the range are the two steps.
  const auto at_last_step = listed(1.0f);  // find() points into the list: keep it alive
  const DrawnBodyPose* last = find(at_last_step, rb);
  ASSERT_NE(last, nullptr);
  EXPECT_NEAR(glm::distance(last->drawn_position, now), 0.0f, 1e-5f);
}

TEST_F(InterpolationTest, BodiesDrawnWhereTheirTransformIsAreLeftOut) {
  struct Case {
    const char* name;
    std::function<void(Rigidbody&)> after_steps;  // nullptr: nothing
    std::function<void(Rigidbody&)> before_steps;
  };
  const Case cases[] = {
      {"kinematic", nullptr, [](Rigidbody& r) { r.set_kinematic(true); }},
      {"opted out", nullptr, [](Rigidbody& r) { r.set_interpolate(false); }},
      {"asleep", [](Rigidbody& r) { r.sleep(); }, nullptr},
      {"at rest", nullptr, [](Rigidbody& r) { r.set_velocity(Vec3(0)); }},
      {"teleported by the body", [](Rigidbody& r) { r.set_position(Vec3(50, 0, 0)); }, nullptr},
      {"moved by its Transform", [](Rigidbody& r) { r.transform().set_position(Vec3(50, 0, 0)); }, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bodies of earlier cases stay in the scene, so each new one gets its own name and starts
    // 5 m further along x, clear of their paths along z.
    Rigidbody& rb = box_body("b" + std::to_string(n), Vec3(static_cast<float>(n) * 5, 0, 0));
    ++n;
    rb.set_velocity(Vec3(0, 0, 10));
    // Runs after the velocity is set so that a case can override it: "at rest" zeroes it here, and
    // with gravity off the body then stays still.
    if (c.before_steps) c.before_steps(rb);
    steps(2);
    if (c.after_steps) c.after_steps(rb);
    // No step runs between a case's late change and this read, so sleep or a teleport must take
    // the body off the list at once.
    EXPECT_EQ(find(listed(0.5f), rb), nullptr);
  }
}

TEST_F(InterpolationTest, RespawnedBodyIsDrawnFromItsNewPlaceNotSlidAcross) {
  Rigidbody& rb = box_body("b", Vec3(0));
  rb.set_velocity(Vec3(0, 0, 10));
  steps(3);
  struct Move {
    const char* name;
    std::function<void(Rigidbody&, Vec3)> put;
  };
  const Move moves[] = {
      {"set_position", [](Rigidbody& r, Vec3 p) { r.set_position(p); }},
      {"its Transform", [](Rigidbody& r, Vec3 p) { r.transform().set_position(p); }},
  };
  float x = 100;
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    const Vec3 spot(x, 0, 0);
    x += 100;
    m.put(rb, spot);
    steps(1);
    // Factor 0 asks for the older of the two poses. Had the pose from before the move been kept,
    // the first pass would give a point near x = 0, z = 0.6 instead of x = 100, z = 0.
    const auto at_step_before = listed(0.0f);
    const DrawnBodyPose* d = find(at_step_before, rb);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(glm::distance(d->drawn_position, spot), 0.0f, 1e-4f);
    // The velocity outlives the move: one step covers 10 × 0.02 = 0.2 m from z = 0, and half of
    // that is 0.1.
    EXPECT_NEAR(rb.interpolated_position(0.5f).z, 0.1f, 1e-4f);
  }
}

}  // namespace
}  // namespace nl::testing
