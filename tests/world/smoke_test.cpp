/*
 * Builds environment, road and traffic together, runs two simulated seconds and checks the pool
 * still lists 18 bodies.
 */
#include "world/trafikolusturma.h"
#include "world_fixture.h"

using namespace worldtest;

TEST_F(WorldFixture, WholeWorldBuildsAndRuns) {
  build({true, true, true, 0});
  frames(120);
  auto* t = find("trafikolusturma")->get<nl::game::trafikolusturma>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->aracrigidbodyler.size(), 18u);
}
