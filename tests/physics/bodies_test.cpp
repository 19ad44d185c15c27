/*
 * Steps small scenes through the physics world and compares the bodies with results worked out by
 * hand. A test builds objects through the fixture, sets velocities or forces, advances a number of
 * fixed steps and reads the pose back from the body or its transform. A step is 0.02 s, so 50
 * steps make one second, and velocity is updated before position, which shows in the expected
 * distances.
 */
#include <cmath>

#include "physics_fixture.h"
#include "platform/core/reflect.h"

using namespace nl;
using nl::testing::PhysicsFixture;

namespace {

// Pushes its body in each fixed step until the allowance runs out. The default outlasts these
// tests, so the force is constant unless steps_left is lowered. rb must be set before the first
// step.
struct Pusher : Component {
  Rigidbody* rb = nullptr;
  Vec3 local_force{0};
  int steps_left = 1000000;
  void fixed_update() override {
    if (steps_left-- > 0) rb->add_relative_force(local_force);
  }
};

class BodyTest : public PhysicsFixture {};

// The body is turned 90 degrees, so a push along its own z has to show up on world x. After 50
// steps the distance is 2.55 m; the continuous formula would give 2.5, and the tolerance tells the
// two apart.
TEST_F(BodyTest, RelativeForceAcceleratesAlongTheBodysOwnAxesAsForceOverMass) {
  GameObject& car = object("car");
  car.transform().set_local_euler_angles(Vec3(0, 90, 0));  // its forward is world +x
  box(car, Vec3(2, 1, 4));
  Rigidbody& rb = body(car, 4.0f);
  rb.set_freeze_rotation(true);
  auto& p = car.add<Pusher>();
  p.rb = &rb;
  p.local_force = Vec3(0, 0, 20);  // 20 N forward on 4 kg: 5 m/s²
  live();
  steps(50);                        // one second
  const Vec3 v = rb.velocity();
  EXPECT_NEAR(v.x, 5.0f, 1e-3f);
  EXPECT_NEAR(v.y, 0.0f, 1e-5f);
  EXPECT_NEAR(v.z, 0.0f, 1e-4f);
  // Semi-implicit Euler: x = a·dt²·n(n+1)/2.
  EXPECT_NEAR(car.transform().position().x, 5.0f * 0.02f * 0.02f * 50 * 51 / 2, 1e-3f);
}

// One push of 10 N on 2 kg leaves 0.1 m/s. A force not cleared after its step would reach 1 m/s by
// the tenth.
TEST_F(BodyTest, AForceActsForOneStepOnly) {
  Rigidbody& rb = box_body("b", Vec3(0), Vec3(1), 2.0f);
  auto& p = rb.game_object().add<Pusher>();
  p.rb = &rb;
  p.local_force = Vec3(10, 0, 0);
  p.steps_left = 1;
  live();
  steps(10);
  EXPECT_NEAR(rb.velocity().x, 10.0f / 2.0f * 0.02f, 1e-5f);
}

// Drag 2 leaves 10 / 1.04^50, about 1.41 m/s. The names are built from the drag value so that the
// second loop finds the same bodies, and the spacing of 5 keeps the boxes from touching.
TEST_F(BodyTest, DragScalesVelocityByOneOverOnePlusDragDtEveryStep) {
  const float drags[] = {0.0f, 0.5f, 2.0f, 10.0f};
  float x = 0;
  for (float d : drags) {
    Rigidbody& rb = box_body("b" + std::to_string(d), Vec3(x, 0, 0), Vec3(1));
    x += 5;
    rb.set_drag(d);
    rb.set_velocity(Vec3(0, 0, 10));
  }
  steps(50);
  x = 0;
  for (float d : drags) {
    auto* rb = scene().find("b" + std::to_string(d))->get<Rigidbody>();
    const float expected = 10.0f / std::pow(1.0f + d * 0.02f, 50.0f);
    EXPECT_NEAR(rb->velocity().z, expected, expected * 1e-3f + 1e-5f) << "drag " << d;
  }
}

TEST_F(BodyTest, FrozenRotationStaysPutWhenHitOffCentre) {
  // Builds a target and its hammer; the two pairs stand 50 apart so that they do not meet. The
  // unfrozen pair is the control: it shows that a blow 1.5 off centre really does turn the box.
  auto run = [&](bool frozen, const std::string& tag) {
    Rigidbody& target = box_body("target" + tag, Vec3(frozen ? 0 : 50, 0, 0), Vec3(2, 1, 4), 10.0f);
    target.set_freeze_rotation(frozen);
    target.game_object().transform().set_local_euler_angles(Vec3(0, 10, 0));
    // A heavy box comes in from the side and strikes near the target's front end.
    Rigidbody& hammer = box_body("hammer" + tag, Vec3(frozen ? -3 : 47, 0, 1.5f), Vec3(1), 50.0f);
    hammer.set_velocity(Vec3(20, 0, 0));
    return &target;
  };
  Rigidbody* frozen = run(true, "f");
  Rigidbody* free = run(false, "u");
  const Quat before = frozen->rotation();
  steps(30);
  const Quat after = frozen->rotation();
  EXPECT_EQ(before.x, after.x);
  EXPECT_EQ(before.y, after.y);
  EXPECT_EQ(before.z, after.z);
  EXPECT_EQ(before.w, after.w);
  EXPECT_EQ(frozen->angular_velocity(), Vec3(0));
  EXPECT_GT(frozen->velocity().x, 1.0f) << "the hit still pushes it";
  EXPECT_GT(std::fabs(free->game_object().transform().euler_angles().y - 10.0f), 1.0f) << "control turns";
}

TEST_F(BodyTest, FrozenPositionAxisKeepsItsCoordinate) {
  Rigidbody& rb = box_body("b", Vec3(1, 2, 3), Vec3(1), 1.0f, true);
  // Gravity is on and the starting velocity points up, so either would move y if the constraint
  // did not hold. The free x axis still travels 20 * 0.02 * 1 = 0.4.
  rb.set_constraints(Rigidbody::FreezePositionY | Rigidbody::FreezeRotation);
  rb.set_velocity(Vec3(1, 5, 1));
  steps(20);
  EXPECT_FLOAT_EQ(rb.position().y, 2.0f);
  EXPECT_NEAR(rb.position().x, 1.4f, 1e-4f);
}

TEST_F(BodyTest, GravityPullsOnlyBodiesThatUseIt) {
  Rigidbody& falls = box_body("a", Vec3(0, 10, 0), Vec3(1), 1.0f, true);
  Rigidbody& floats = box_body("b", Vec3(5, 10, 0), Vec3(1), 1.0f, false);
  steps(50);
  EXPECT_NEAR(falls.velocity().y, -9.81f, 1e-3f);
  EXPECT_EQ(floats.velocity(), Vec3(0));
  EXPECT_EQ(floats.position(), Vec3(5, 10, 0));
}

TEST_F(BodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  Rigidbody& rb = box_body("b", Vec3(0), Vec3(1));
  rb.set_velocity(Vec3(0, 0, 10));
  steps(5);
  EXPECT_NEAR(rb.position().z, 1.0f, 1e-4f);
  // The jump is a change of place, not motion: the next step adds the usual 10 * 0.02 = 0.2 to the
  // new z, and the velocity is still 10.
  rb.game_object().transform().set_position(Vec3(5, 0, 100));
  steps(1);
  EXPECT_NEAR(rb.position().x, 5.0f, 1e-5f);
  EXPECT_NEAR(rb.position().z, 100.2f, 1e-4f);
  EXPECT_NEAR(rb.velocity().z, 10.0f, 1e-5f);
  rb.set_position(Vec3(0, 0, -50));
  EXPECT_EQ(rb.game_object().transform().position(), Vec3(0, 0, -50));
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0, 5, -50), Vec3(0, -1, 0), 10, &hit)) << "a query sees the move at once";
  EXPECT_EQ(hit.rigidbody, &rb);
}

TEST_F(BodyTest, BodyWithAParentFollowsTheParentAndWritesItsWorldPose) {
  GameObject& root = object("root", Vec3(10, 0, 0));
  GameObject& child = object("child", Vec3(0, 0, 5), &root.transform());
  box(child);
  Rigidbody& rb = body(child);
  rb.set_velocity(Vec3(0, 0, 10));
  steps(1);
  EXPECT_NEAR(child.transform().position().z, 5.2f, 1e-4f);
  EXPECT_NEAR(child.transform().position().x, 10.0f, 1e-5f);
  // The previous step has to be kept as a local offset of (0, 0, 5.2). Moving the root then
  // carries the child to x 20, and the next step adds 0.2 to z.
  root.transform().set_position(Vec3(20, 0, 0));
  steps(1);
  EXPECT_NEAR(child.transform().position().x, 20.0f, 1e-5f);
  EXPECT_NEAR(child.transform().position().z, 5.4f, 1e-4f);
}

TEST_F(BodyTest, KinematicBodyMovesOnlyByItsTransformAndPushesOthers) {
  Rigidbody& wall = box_body("wall", Vec3(0), Vec3(4, 4, 1), 1.0f);
  wall.set_kinematic(true);
  Rigidbody& ball = box_body("ball", Vec3(0, 0, 1.2f), Vec3(1), 1.0f);
  // The wall moves 0.1 per step. Touching boxes have their centres 1.0 apart and these start 1.2
  // apart, so contact comes after about two steps. At the end the wall's front face is at z 3.0.
  for (int i = 1; i <= 25; ++i) {
    wall.game_object().transform().set_position(Vec3(0, 0, 0.1f * i));
    steps(1);
  }
  EXPECT_NEAR(wall.position().z, 2.5f, 1e-5f);
  EXPECT_GT(ball.position().z, 3.0f - 0.05f) << "pushed ahead of the wall";
  EXPECT_GT(ball.velocity().z, 1.0f);
}

TEST_F(BodyTest, BodyWithoutCollidersMovesButTouchesNothing) {
  box(object("ground", Vec3(0, -1, 0)), Vec3(100, 1, 100));
  Rigidbody& ghost = body(object("ghost", Vec3(0, 2, 0)), 1.0f, true);
  steps(100);
  EXPECT_LT(ghost.position().y, -5.0f);
}

// The object is inactive while it is configured, so the component itself has to hold the settings
// and hand them over when it joins the world.
TEST_F(BodyTest, SettingsMadeBeforeJoiningApplyWhenItJoins) {
  GameObject& o = scene().create("late");
  o.set_active(false);
  box(o);
  auto& rb = o.add<Rigidbody>();
  rb.set_use_gravity(false);
  rb.set_velocity(Vec3(3, 0, 0));
  EXPECT_FALSE(rb.in_world());
  o.set_active(true);
  live();
  EXPECT_TRUE(rb.in_world());
  steps(50);
  EXPECT_NEAR(rb.position().x, 3.0f, 1e-4f);
}

// Ten steps at 5 m/s end at z 1, where both rays are aimed. No step runs between a switch and its
// checks, so leaving and rejoining must take effect inside set_active.
TEST_F(BodyTest, InactiveObjectsLeaveTheWorldAndComeBack) {
  Rigidbody& rb = box_body("b", Vec3(0), Vec3(1));
  rb.set_velocity(Vec3(0, 0, 5));
  steps(10);
  EXPECT_EQ(world->body_count(), 1u);
  rb.game_object().set_active(false);
  EXPECT_EQ(world->body_count(), 0u);
  EXPECT_FALSE(Physics::raycast(Vec3(0, 5, 1), Vec3(0, -1, 0), 10));
  steps(10);
  EXPECT_NEAR(rb.position().z, 1.0f, 1e-4f) << "no motion while away";
  rb.game_object().set_active(true);
  EXPECT_TRUE(Physics::raycast(Vec3(0, 5, 1), Vec3(0, -1, 0), 10));
  steps(10);
  EXPECT_NEAR(rb.position().z, 2.0f, 1e-4f) << "the velocity is kept";
}

TEST_F(BodyTest, SceneUnloadEmptiesTheWorld) {
  for (int i = 0; i < 5; ++i) box_body("b" + std::to_string(i), Vec3(3 * i, 0, 0));
  box(object("wall", Vec3(0, -5, 0)), Vec3(50, 1, 50));
  steps(3);
  EXPECT_EQ(world->body_count(), 5u);
  // The wall has a collider but no rigidbody, so it counts among the colliders and not among the
  // bodies.
  EXPECT_EQ(world->collider_count(), 6u);
  engine.scenes().load_scene_now(2);
  EXPECT_EQ(world->body_count(), 0u);
  EXPECT_EQ(world->collider_count(), 0u);
  steps(3);
  box_body("again", Vec3(0), Vec3(1)).set_velocity(Vec3(1, 0, 0));
  steps(50);
  EXPECT_NEAR(scene().find("again")->transform().position().x, 1.0f, 1e-4f);
}

TEST_F(BodyTest, ReflectionReadsAndWritesVelocityPositionMassAndDrag) {
  Rigidbody& rb = box_body("b", Vec3(1, 2, 3));
  EXPECT_TRUE(reflect::set_field(rb, "vz", Value(12.5)));
  EXPECT_TRUE(reflect::set_field(rb, "x", Value(7.0)));
  EXPECT_TRUE(reflect::set_field(rb, "mass", Value(1500.0)));
  EXPECT_TRUE(reflect::set_field(rb, "drag", Value(0.25)));
  EXPECT_EQ(rb.velocity(), Vec3(0, 0, 12.5f));
  EXPECT_EQ(rb.position(), Vec3(7, 2, 3));
  Value v;
  ASSERT_TRUE(reflect::get_field(rb, "vz", v));
  EXPECT_DOUBLE_EQ(v.as_double(), 12.5);
  ASSERT_TRUE(reflect::get_field(rb, "mass", v));
  EXPECT_DOUBLE_EQ(v.as_double(), 1500.0);
  ASSERT_TRUE(reflect::get_field(rb, "drag", v));
  EXPECT_DOUBLE_EQ(v.as_double(), 0.25);
  ASSERT_TRUE(reflect::get_field(rb, "y", v));
  EXPECT_DOUBLE_EQ(v.as_double(), 2.0);
  EXPECT_EQ(rb.game_object().get_component("Rigidbody"), &rb);
}

// Steps of 0.2 put the last two poses at 0.2 and 0.4. A factor of 0 gives the older one, 1 the
// newer and 0.5 the midpoint.
TEST_F(BodyTest, InterpolatedPoseLiesBetweenTheLastTwoSteps) {
  Rigidbody& rb = box_body("b", Vec3(0));
  rb.set_velocity(Vec3(0, 0, 10));
  steps(2);
  EXPECT_NEAR(rb.interpolated_position(0).z, 0.2f, 1e-5f);
  EXPECT_NEAR(rb.interpolated_position(0.5f).z, 0.3f, 1e-5f);
  EXPECT_NEAR(rb.interpolated_position(1).z, 0.4f, 1e-5f);
}

// The same scene twice, in two engines: the same numbers to the last bit.
TEST(PhysicsDeterminism, SameInputsGiveTheSameRun) {
  auto run = [] {
    // The override makes the fixture concrete so that it can be created by hand. gtest does not
    // call SetUp or TearDown on such an object, so each run relies on the constructor and
    // destructor.
    struct Pile : PhysicsFixture {
      void TestBody() override {}
    } f;
    f.box(f.object("ground", Vec3(0, -0.5f, 0)), Vec3(40, 1, 40));
    // The boxes start 0.1 apart in height, offset sideways and most of them spinning, so the pile
    // makes many uneven contacts in which a difference between runs would show.
    for (int i = 0; i < 12; ++i) {
      Rigidbody& rb = f.box_body("b" + std::to_string(i), Vec3(0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)),
                                 Vec3(1), 1.0f + i, true);
      rb.set_angular_velocity(Vec3(0.1f * i, 0, 0));
    }
    f.steps(200);
    std::vector<float> out;
    for (int i = 0; i < 12; ++i) {
      const auto& t = f.scene().find("b" + std::to_string(i))->transform();
      out.push_back(t.position().x);
      out.push_back(t.position().y);
      out.push_back(t.position().z);
      out.push_back(t.rotation().w);
    }
    return out;
  };
  const auto a = run();
  const auto b = run();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

}  // namespace
