/*
 * Places box and mesh colliders in a live scene, sends rays and line segments at them through the
 * static Physics calls, and checks what was hit and where. Changes to a live collider, such as
 * disabling, moving, resizing or replacing its mesh, are queried with no step in between, so they
 * must show in the very next query. One test steps the world to let a body settle on a mesh. The
 * last runs on an engine that has no physics world.
 */
#include "physics_fixture.h"

using namespace nl;
using nl::testing::PhysicsFixture;

namespace {

class QueryTest : public PhysicsFixture {};

TEST_F(QueryTest, SeventyUnitRayHitsAtSixtyNineAndMissesAtSeventyOne) {
  struct Case {
    float face_distance;
    bool hits;
  };
  const Case cases[] = {{69.0f, true}, {71.0f, false}, {69.99f, true}, {0.5f, true}};
  int n = 0;
  for (const Case& c : cases) {
    const float x = 10.0f * n++;
    // The box is 4 deep, so a centre 2 beyond face_distance puts its near face exactly there: for
    // 69 it spans z 69 to 73. Lanes 10 apart keep the 2-wide boxes of earlier cases off the ray.
    GameObject& target = object("traffic" + std::to_string(n), Vec3(x, 0, c.face_distance + 2.0f));
    box(target, Vec3(2, 1, 4));
    RaycastHit hit;
    const bool got = Physics::raycast(Vec3(x, 0, 0), Vec3(0, 0, 1), 70, &hit);
    EXPECT_EQ(got, c.hits) << c.face_distance;
    if (got) {
      EXPECT_NEAR(hit.distance, c.face_distance, 1e-3f);
      EXPECT_NEAR(hit.point.z, c.face_distance, 1e-3f);
      EXPECT_EQ(hit.object, &target);
      EXPECT_EQ(hit.object->name(), "traffic" + std::to_string(n));
      EXPECT_EQ(hit.collider, target.get<BoxCollider>());
      EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    }
  }
}

TEST_F(QueryTest, RayReportsTheNearestOfSeveralHits) {
  // The nearest box is created neither first nor last, so creation order alone can't give the
  // right answer.
  box(object("far", Vec3(0, 0, 30)), Vec3(1));
  box(object("near", Vec3(0, 0, 10)), Vec3(1));
  box(object("middle", Vec3(0, 0, 20)), Vec3(1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 5), 100, &hit)) << "direction need not be unit length";
  EXPECT_EQ(hit.object->name(), "near");
  // Distance is in world units, not multiples of the direction's length of 5: the near face is at
  // 10 - 0.5 = 9.5, not 1.9.
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(QueryTest, LinecastSeesAColliderItCrossesAndNotOneBeside) {
  // The car fills x from -1 to 1 and z from 8 to 12; the end points below are chosen around those
  // faces.
  box(object("car", Vec3(0, 0, 10)), Vec3(2, 1, 4));
  struct Case {
    Vec3 a, b;
    bool hits;
    const char* what;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 20}, true, "through the middle"},
      {{0, 0, 0}, {0, 0, 7.5f}, false, "stops short"},
      {{0, 0, 0}, {0, 0, 8.5f}, true, "ends inside"},
      {{1.5f, 0, 0}, {1.5f, 0, 20}, false, "the lane beside"},
      {{0.9f, 0, 0}, {0.9f, 0, 20}, true, "just inside the edge"},
      {{-5, 0, 10}, {5, 0, 10}, true, "across"},
      {{0, 0, 20}, {0, 0, 0}, true, "backwards"},
  };
  for (const Case& c : cases) EXPECT_EQ(Physics::linecast(c.a, c.b), c.hits) << c.what;
  RaycastHit hit;
  ASSERT_TRUE(Physics::linecast(Vec3(0, 0, 20), Vec3(0, 0, 0), &hit));
  // Coming from z = 20, the segment meets the far face at 12 first.
  EXPECT_NEAR(hit.point.z, 12.0f, 1e-3f);
}

TEST_F(QueryTest, IgnoredBodyAndRaysFromInsideAColliderDoNotSeeIt) {
  Rigidbody& own = box_body("own", Vec3(0), Vec3(2, 1, 4));
  box(object("ahead", Vec3(0, 0, 10)), Vec3(2, 1, 1));
  RaycastHit hit;
  // The ray starts at the centre of "own", which is also passed as the body to ignore; the same
  // ray without that argument must find "ahead" too.
  ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 70, &hit, &own));
  EXPECT_EQ(hit.object->name(), "ahead");
  ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), 70, &hit)) << "from inside: the box does not count";
  EXPECT_EQ(hit.object->name(), "ahead");
  ASSERT_TRUE(Physics::raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), 70, &hit));
  EXPECT_EQ(hit.object->name(), "own");
  // The ray runs from z = -5 to -1 and would enter "own" at -2. With that body ignored nothing is
  // left in reach, since "ahead" begins at 9.5. The hit argument may be null.
  EXPECT_FALSE(Physics::raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), 4, nullptr, &own));
}

TEST_F(QueryTest, DisabledCollidersAndInactiveObjectsAreNotHit) {
  GameObject& a = object("a", Vec3(0, 0, 10));
  BoxCollider& ca = box(a);
  EXPECT_TRUE(Physics::linecast(Vec3(0), Vec3(0, 0, 20)));
  ca.set_enabled(false);
  EXPECT_FALSE(Physics::linecast(Vec3(0), Vec3(0, 0, 20)));
  ca.set_enabled(true);
  EXPECT_TRUE(Physics::linecast(Vec3(0), Vec3(0, 0, 20)));
  a.set_active(false);
  EXPECT_FALSE(Physics::linecast(Vec3(0), Vec3(0, 0, 20)));
  a.set_active(true);
  EXPECT_TRUE(Physics::linecast(Vec3(0), Vec3(0, 0, 20)));
}

TEST_F(QueryTest, ReplacedMeshColliderIsWhatTheNextQuerySees) {
  GameObject& road = object("road");
  auto& mesh = road.add<MeshCollider>();
  live();
  auto plane = [](float y) {
    return std::vector<Vec3>{{-10, y, -10}, {10, y, -10}, {10, y, 10}, {-10, y, 10}};
  };
  // Two triangles share the diagonal from corner 0 to corner 2; the bad-index case at the end
  // relies on this split.
  const std::vector<std::uint32_t> quad{0, 1, 2, 0, 2, 3};
  EXPECT_FALSE(Physics::raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 100)) << "no mesh yet";
  mesh.set_mesh(plane(0), quad);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 100, &hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  EXPECT_EQ(hit.collider, &mesh);
  // The sign of the normal is left open, only that it is vertical.
  EXPECT_NEAR(std::fabs(hit.normal.y), 1.0f, 1e-4f);
  mesh.set_mesh(plane(2), quad);
  ASSERT_TRUE(Physics::raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 100, &hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
  // A smaller mesh: the old one's corner is gone.
  mesh.set_mesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, quad);
  // The point (5, 5) lay inside the old mesh, which reached 10 each way, but is outside the new
  // one, which reaches 1.
  EXPECT_FALSE(Physics::raycast(Vec3(5, 10, 5), Vec3(0, -1, 0), 100));
  EXPECT_TRUE(Physics::raycast(Vec3(0.5f, 10, 0.5f), Vec3(0, -1, 0), 100));
  mesh.clear_mesh();
  EXPECT_FALSE(Physics::raycast(Vec3(0.5f, 10, 0.5f), Vec3(0, -1, 0), 100));
  // Bad indices are dropped, not read.
  mesh.set_mesh(plane(1), {0, 1, 2, 0, 2, 99, 0, 2});
  // Only triangle 0, 1, 2 survives: 99 is past the four vertices and the trailing 0, 2 is no full
  // triangle. The point (5, -5) lies in the kept half and (-5, 5) in the dropped one.
  EXPECT_TRUE(Physics::raycast(Vec3(5, 10, -5), Vec3(0, -1, 0), 100));
  EXPECT_FALSE(Physics::raycast(Vec3(-5, 10, 5), Vec3(0, -1, 0), 100));
}

TEST_F(QueryTest, MeshColliderCarriesABodyOnItAndFollowsItsScale) {
  GameObject& road = object("road");
  road.transform().set_local_scale(Vec3(2, 1, 2));
  auto& mesh = road.add<MeshCollider>();
  mesh.set_mesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
  live();
  // Unscaled, the mesh ends at 10, so a hit at 15 proves that the scale of 2 reaches the collider.
  EXPECT_TRUE(Physics::raycast(Vec3(15, 10, 15), Vec3(0, -1, 0), 100)) << "scaled to 40 × 40";
  Rigidbody& car = box_body("car", Vec3(15, 1, 15), Vec3(1), 1.0f, true);
  // Two seconds of simulation, enough for the unit box to drop half a metre and settle with its
  // centre 0.5 above the surface.
  steps(100);
  EXPECT_NEAR(car.position().y, 0.5f, 0.05f);
}

TEST_F(QueryTest, MovingAStaticColliderThroughItsTransformIsSeenByQueries) {
  GameObject& segment = object("segment", Vec3(0, 0, 0));
  // The offset centre puts the top face at y = 0 and the length from z = 0 to 50, so a ray from y
  // = 5 travels 5 to reach it.
  box(segment, Vec3(8, 1, 50), Vec3(0, -0.5f, 25));
  EXPECT_TRUE(Physics::raycast(Vec3(0, 5, 10), Vec3(0, -1, 0), 10));
  EXPECT_FALSE(Physics::raycast(Vec3(0, 5, 1010), Vec3(0, -1, 0), 10));
  segment.transform().set_position(Vec3(0, 0, 1000));
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 1010), Vec3(0, -1, 0), 10, &hit));
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  // The old place must be empty as well; a stale copy of the collider would still be hit here.
  EXPECT_FALSE(Physics::raycast(Vec3(0, 5, 10), Vec3(0, -1, 0), 10));
  // Its centre and size changed by game code count too.
  segment.get<BoxCollider>()->set_center(Vec3(0, -2.5f, 25));
  ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 1010), Vec3(0, -1, 0), 10, &hit));
  // The top is now at -2.5 + 0.5 = -2, which is 7 below the ray's start.
  EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
}

// Uses its own engine rather than the fixture, whose constructor adds a world. It also needs no
// world from an earlier test to be still current.
TEST(PhysicsWithoutWorld, ComponentsKeepTheirSettingsAndQueriesMiss) {
  Engine engine;
  engine.scenes().register_builder(1, [](Scene& s) {
    auto& o = s.create("o");
    o.add<BoxCollider>();
    o.add<Rigidbody>();
  });
  engine.scenes().load_scene_now(1);
  auto* rb = engine.scenes().active().find("o")->get<Rigidbody>();
  rb->set_velocity(Vec3(1, 2, 3));
  EXPECT_EQ(rb->velocity(), Vec3(1, 2, 3));
  EXPECT_FALSE(rb->in_world());
  EXPECT_FALSE(Physics::raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), 10));
  EXPECT_EQ(PhysicsWorld::current(), nullptr);
  // A whole frame must also run with these components present and no world to step them.
  engine.frame(0.02f);
}

}  // namespace
