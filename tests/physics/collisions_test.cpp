/*
 * Covers contacts in the physics world: how large a reported impulse is, which objects and
 * components hear of a hit and how often, and whether shapes stay right when colliders or bodies
 * change. Many tests attach a counting component, advance fixed steps of 0.02 s and read the count
 * and the last collision it saw. Raycasts give a second view, since they see a moved or resized
 * collider without a step in between.
 */
#include <cmath>
#include <vector>

#include "physics_fixture.h"

using namespace nl;
using nl::testing::EnterCounter;
using nl::testing::PhysicsFixture;

namespace {

class CollisionTest : public PhysicsFixture {};

// One pair driven along z: masses, starting speeds and restitution. v1 must be greater than v2 so
// that the two close in, which also keeps the expected impulse and the tolerances taken from it
// positive.
struct HeadOnCase {
  float m1, m2, v1, v2, e;
};

TEST_F(CollisionTest, HeadOnHitReportsTheImpulseOfTheCollision) {
  const HeadOnCase cases[] = {
      {1000, 1500, 10, -10, 0},   // traffic-sized cars, dead stop
      {1200, 1200, 30, 0, 0},     // rear-ender on a parked car
      {800, 2000, 25, -5, 0.5f},  // some bounce
      {1, 3, 4, -2, 1.0f},        // fully elastic
  };
  int n = 0;
  for (const HeadOnCase& c : cases) {
    const float x = 20.0f * n++;  // side by side, far apart
    Rigidbody& a = box_body("a" + std::to_string(n), Vec3(x, 0, 0), Vec3(2, 1, 4), c.m1);
    // The boxes are 4 long and 3.99 apart, so they overlap by 0.01 and the hit falls in the single
    // step below. The middle of that overlap is the contact point expected at z 1.995.
    Rigidbody& b = box_body("b" + std::to_string(n), Vec3(x, 0, 3.99f), Vec3(2, 1, 4), c.m2);
    a.game_object().get<BoxCollider>()->set_bounciness(c.e);
    // Both sides get the same value, and the pair has to act with just that value. Multiplying the
    // two would turn 0.5 into 0.25 and miss the third case by more than the 5% allowed.
    b.game_object().get<BoxCollider>()->set_bounciness(c.e);
    a.set_freeze_rotation(true);
    b.set_freeze_rotation(true);
    a.set_velocity(Vec3(0, 0, c.v1));
    b.set_velocity(Vec3(0, 0, c.v2));
    auto& ea = a.game_object().add<EnterCounter>();
    auto& eb = b.game_object().add<EnterCounter>();
    live();
    steps(1);
    // The impulse is the reduced mass times the closing speed times 1 + e. For the first case that
    // is 600 * 20 * 1 = 12000, which takes the first body from 10 to -2 m/s.
    const float reduced = c.m1 * c.m2 / (c.m1 + c.m2);
    const float expected = reduced * (c.v1 - c.v2) * (1 + c.e);
    ASSERT_EQ(ea.count, 1) << n;
    ASSERT_EQ(eb.count, 1) << n;
    // a drives into b along +z: a is pushed back, b forwards, equal and opposite.
    EXPECT_NEAR(ea.last.impulse.z, -expected, expected * 0.05f) << n;
    EXPECT_NEAR(eb.last.impulse.z, expected, expected * 0.05f) << n;
    EXPECT_NEAR(ea.last.impulse.x, 0, expected * 0.01f);
    EXPECT_EQ(ea.last.other, &b.game_object());
    EXPECT_EQ(eb.last.other, &a.game_object());
    EXPECT_EQ(ea.last.other_collider, b.game_object().get<BoxCollider>());
    // Seen from the first body: the other's velocity minus its own, as it was before the hit.
    EXPECT_NEAR(ea.last.relative_velocity.z, c.v2 - c.v1, 1e-4f);
    EXPECT_NEAR(ea.last.point.z, 1.995f, 0.1f);
    // Momentum is what the impulse says it is.
    EXPECT_NEAR(a.velocity().z, c.v1 + ea.last.impulse.z / c.m1, 0.02f * std::fabs(c.v1 - c.v2));
  }
}

TEST_F(CollisionTest, EnterFiresOncePerNewContactAndAgainAfterSeparation) {
  GameObject& ground = object("ground", Vec3(0, -0.5f, 0));
  box(ground, Vec3(20, 1, 20));
  auto& ground_hits = ground.add<EnterCounter>();
  Rigidbody& crate = box_body("crate", Vec3(0, 1.0f, 0), Vec3(1), 5.0f, true);
  auto& crate_hits = crate.game_object().add<EnterCounter>();
  live();
  steps(100);  // falls, lands, rests
  EXPECT_EQ(crate_hits.count, 1);
  EXPECT_EQ(ground_hits.count, 1);
  EXPECT_EQ(crate_hits.last.other, &ground);
  EXPECT_EQ(ground_hits.last.other, &crate.game_object());
  EXPECT_GT(crate_hits.last.impulse.y, 0) << "the ground pushed the crate up";
  EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);

  // The long rest above counted as one enter, so a second needs the contact to end first. From
  // this height the crate falls for about 36 steps, which leaves time to land within the 100.
  crate.set_position(Vec3(0, 3, 0));  // lifted clear
  crate.set_velocity(Vec3(0));
  steps(100);
  EXPECT_EQ(crate_hits.count, 2);
  EXPECT_EQ(ground_hits.count, 2);
}

// The wall has no rigidbody and still gets the callback. At 0.2 per step the body crosses the gap
// of 1.0 in about five steps.
TEST_F(CollisionTest, EnterReachesEveryEnabledComponentOfBothObjects) {
  Rigidbody& a = box_body("a", Vec3(0), Vec3(1), 1.0f);
  GameObject& wall = object("yanduvar", Vec3(0, 0, 2));
  box(wall, Vec3(10, 10, 1));
  auto& first = a.game_object().add<EnterCounter>();
  auto& second = a.game_object().add<EnterCounter>();
  auto& off = a.game_object().add<EnterCounter>();
  auto& on_wall = wall.add<EnterCounter>();
  live();
  off.set_enabled(false);
  a.set_velocity(Vec3(0, 0, 10));
  steps(20);
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second.count, 1);
  EXPECT_EQ(off.count, 0);
  EXPECT_EQ(on_wall.count, 1);
  EXPECT_EQ(first.last.other->name(), "yanduvar");
  EXPECT_EQ(on_wall.last.other_collider, a.game_object().get<BoxCollider>());
}

// Switching objects off from inside the callback (the game parks crashed cars this way).
struct SwitchOffOnHit : Component {
  // Optional second object to switch off, whose own contact from the same step may still be
  // waiting for delivery.
  GameObject* victim = nullptr;
  int count = 0;
  void on_collision_enter(const Collision& c) override {
    ++count;
    c.other->set_active(false);
    if (victim) victim->set_active(false);
  }
};

TEST_F(CollisionTest, CallbacksMaySwitchObjectsOff) {
  Rigidbody& car = box_body("car", Vec3(0), Vec3(1), 1.0f);
  Rigidbody& t1 = box_body("t1", Vec3(0, 0, 1.1f), Vec3(1), 1.0f);
  Rigidbody& t2 = box_body("t2", Vec3(-1.1f, 0, 0), Vec3(1), 1.0f);
  auto& s = car.game_object().add<SwitchOffOnHit>();
  s.victim = &t2.game_object();
  auto& t2_hits = t2.game_object().add<EnterCounter>();
  live();
  car.set_velocity(Vec3(-10, 0, 10));  // hits both in the same step
  steps(3);
  // If the contact with t1 is delivered first, t2 is off before its own contact comes up, and that
  // one may be dropped. The order is left open, hence bounds instead of exact counts.
  EXPECT_GE(s.count, 1);
  EXPECT_FALSE(t1.game_object().active_self());
  EXPECT_FALSE(t2.game_object().active_self());
  EXPECT_LE(t2_hits.count, 1);
  EXPECT_EQ(world->body_count(), 1u);
  steps(10);
  EXPECT_TRUE(Physics::linecast(car.position() + Vec3(0, 5, 0), car.position() - Vec3(0, 5, 0)));
}

TEST_F(CollisionTest, ColliderOnAChildIsPartOfTheParentsBody) {
  box(object("ground", Vec3(0, -0.5f, 0)), Vec3(40, 1, 40));
  GameObject& car = object("car", Vec3(0, 2, 0));
  Rigidbody& rb = body(car, 1000.0f, true);
  rb.set_freeze_rotation(true);
  GameObject& base = object("base", Vec3(0, 0.25f, 0), &car.transform());
  box(base, Vec3(2, 0.5f, 4));
  auto& hits = car.add<EnterCounter>();
  live();
  EXPECT_EQ(base.get<BoxCollider>()->attached_rigidbody(), &rb);
  steps(100);
  // The box's bottom rests on the ground: the car's origin sits at its bottom.
  EXPECT_NEAR(car.transform().position().y, 0.0f, 0.05f);
  EXPECT_EQ(hits.count, 1);
  EXPECT_EQ(hits.last.other->name(), "ground");
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0.25f, -10), Vec3(0, 0, 1), 20, &hit));
  // A hit names the child that holds the collider as the object and the parent's body as the
  // rigidbody. The near face is at z -2, which is 8 from the start of the ray.
  EXPECT_EQ(hit.object, &base);
  EXPECT_EQ(hit.rigidbody, &rb);
  EXPECT_NEAR(hit.distance, 8.0f, 0.01f);
}

TEST_F(CollisionTest, BodyMadeOfSeveralCollidersHitsWithEach) {
  GameObject& truck = object("truck", Vec3(0));
  Rigidbody& rb = body(truck, 10.0f);
  GameObject& cab = object("cab", Vec3(0, 0, 2), &truck.transform());
  box(cab, Vec3(2, 2, 1));
  GameObject& trailer = object("trailer", Vec3(0, 0, -2), &truck.transform());
  box(trailer, Vec3(2, 2, 3));
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(-10, 0, 2), Vec3(1, 0, 0), 20, &hit));
  EXPECT_EQ(hit.object, &cab);
  ASSERT_TRUE(Physics::raycast(Vec3(-10, 0, -2), Vec3(1, 0, 0), 20, &hit));
  EXPECT_EQ(hit.object, &trailer);
  // The cab spans z 1.5 to 2.5 and the trailer -3.5 to -0.5, so 0.75 lies between. This ray is
  // given no hit to fill, so the check below still reads the trailer's.
  EXPECT_FALSE(Physics::raycast(Vec3(-10, 0, 0.75f), Vec3(1, 0, 0), 20)) << "the gap between them";
  EXPECT_EQ(hit.rigidbody, &rb);

  Rigidbody& ball = box_body("ball", Vec3(0, 0, 6), Vec3(1), 1.0f);
  auto& hits = ball.game_object().add<EnterCounter>();
  live();
  ball.set_velocity(Vec3(0, 0, -10));
  steps(40);
  EXPECT_EQ(hits.count, 1);
  // As with rays, the other object is the child whose collider was struck, not the truck that owns
  // the body.
  EXPECT_EQ(hits.last.other, &cab);
}

TEST_F(CollisionTest, MovingAStaticColliderIsFeltByBodies) {
  GameObject& road = object("road", Vec3(0, -0.5f, 0));
  box(road, Vec3(10, 1, 10));
  Rigidbody& car = box_body("car", Vec3(0, 0.5f, 0), Vec3(1), 1.0f, true);
  steps(50);
  EXPECT_NEAR(car.position().y, 0.5f, 0.05f);
  // The resting contact must not outlive the move. One second of free fall then takes the car down
  // by about 5.
  road.transform().set_position(Vec3(100, -0.5f, 0));  // road recycled elsewhere
  steps(50);
  EXPECT_LT(car.position().y, -2.0f) << "nothing holds it up any more";
}

}  // namespace

namespace {

class ShapeChangeTest : public PhysicsFixture {};

TEST_F(ShapeChangeTest, ChildColliderMovedAgainstItsBodyMovesTheShape) {
  GameObject& car = object("car", Vec3(0));
  Rigidbody& rb = body(car, 10.0f);
  GameObject& bumper = object("bumper", Vec3(0, 0, 2), &car.transform());
  box(bumper, Vec3(2, 1, 1));
  GameObject& roof = object("roof", Vec3(0, 1, 0), &car.transform());
  box(roof, Vec3(2, 0.2f, 2));
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(-10, 0, 2), Vec3(1, 0, 0), 20, &hit));
  EXPECT_EQ(hit.object, &bumper);
  // The body itself stays where it is, so its shape has to follow the child's new local pose, and
  // the rays must see that before a step has run.
  bumper.transform().set_local_position(Vec3(0, 0, 5));
  EXPECT_FALSE(Physics::raycast(Vec3(-10, 0, 2), Vec3(1, 0, 0), 20));
  ASSERT_TRUE(Physics::raycast(Vec3(-10, 0, 5), Vec3(1, 0, 0), 20, &hit));
  EXPECT_EQ(hit.object, &bumper);
  EXPECT_EQ(hit.rigidbody, &rb);
  // And the body, still whole, moves both.
  rb.set_velocity(Vec3(0, 0, 10));
  // One second at 10 m/s puts the body at z 10, hence the bumper at 15 and the roof at 10.
  steps(50);
  EXPECT_TRUE(Physics::raycast(Vec3(-10, 0, 15), Vec3(1, 0, 0), 20, &hit));
  EXPECT_EQ(hit.object, &bumper);
  EXPECT_TRUE(Physics::raycast(Vec3(-10, 1, 10), Vec3(1, 0, 0), 20, &hit));
  EXPECT_EQ(hit.object, &roof);
}

TEST_F(ShapeChangeTest, ResizedBoxAndScaledObjectAreWhatQueriesAndContactsSee) {
  GameObject& o = object("o", Vec3(0, 0, 10));
  BoxCollider& b = box(o, Vec3(1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 20, &hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  b.set_size(Vec3(1, 1, 3));
  ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 20, &hit));
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
  o.transform().set_local_scale(Vec3(1, 1, 2));
  ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 20, &hit));
  EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
  b.set_center(Vec3(0, 0, 1));  // local units: 2 world units forward
  ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 20, &hit));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
}

TEST_F(ShapeChangeTest, BodyCanTurnKinematicAndBackAndChangeMassInFlight) {
  box(object("ground", Vec3(0, -0.5f, 0)), Vec3(20, 1, 20));
  Rigidbody& rb = box_body("crate", Vec3(0, 3, 0), Vec3(1), 2.0f, true);
  rb.set_kinematic(true);
  steps(20);
  EXPECT_FLOAT_EQ(rb.position().y, 3.0f) << "kinematic: gravity does not move it";
  rb.set_kinematic(false);
  rb.set_mass(50.0f);
  steps(100);
  EXPECT_NEAR(rb.position().y, 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(rb.mass(), 50.0f);
}

// The crate comes back exactly where it was resting, so the second enter shows that its contact
// was forgotten while it was away, without the two having moved apart.
TEST_F(ShapeChangeTest, SwitchedOffAndOnAgainEntersAfresh) {
  box(object("ground", Vec3(0, -0.5f, 0)), Vec3(20, 1, 20));
  Rigidbody& rb = box_body("crate", Vec3(0, 0.5f, 0), Vec3(1), 2.0f, true);
  auto& hits = rb.game_object().add<nl::testing::EnterCounter>();
  live();
  steps(20);
  EXPECT_EQ(hits.count, 1);
  rb.game_object().set_active(false);
  steps(2);
  rb.game_object().set_active(true);
  steps(20);
  EXPECT_EQ(hits.count, 2);
}

}  // namespace
