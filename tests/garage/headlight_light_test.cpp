// The garage's headlight flash lays a pool of light in front of the car: shaded by a falloff,
// never a flat fill, and nowhere behind the lamp or on surfaces turned away from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "scenes/menu/headlight_light.h"

namespace {

using nl::Vec3;
using nl::game::headlight_falloff;
using nl::game::headlight_light_mesh;
using nl::game::HeadlampStage;

TEST(HeadlightLight, FalloffFadesAwayFromTheLampAndNothingBehindIt) {
  const Vec3 lamp(0.5f, 0.6f, 2.1f);
  const Vec3 up(0, 1, 0);
  EXPECT_EQ(headlight_falloff(lamp, {0.5f, 0.0f, 1.0f}, up), 0.0f) << "behind the lamp";
  EXPECT_EQ(headlight_falloff(lamp, {0.5f, 0.0f, 4.0f}, {0, -1, 0}), 0.0f) << "a surface facing away";
  EXPECT_EQ(headlight_falloff(lamp, {6.0f, 0.0f, 2.5f}, up), 0.0f) << "far outside the cone";
  // Past the hot spot the light only weakens with distance along the floor.
  float last = headlight_falloff(lamp, {0.5f, 0.0f, 3.5f}, up);
  EXPECT_GT(last, 0.0f);
  for (float z = 4.0f; z < 12.0f; z += 0.5f) {
    const float f = headlight_falloff(lamp, {0.5f, 0.0f, z}, up);
    EXPECT_LT(f, last) << z;
    last = f;
  }
}

TEST(HeadlightLight, PoolIsAGradientInFrontOfTheLamp) {
  HeadlampStage s;
  s.lamp = {0.55f, 0.62f, 2.2f};
  const auto m = headlight_light_mesh(s);
  ASSERT_FALSE(m->indices.empty());
  ASSERT_EQ(m->colors.size(), m->positions.size());
  std::set<int> levels;  // alpha in hundredths
  float brightest = 0;
  Vec3 at(0);
  for (size_t i = 0; i < m->positions.size(); ++i) {
    const Vec3 p = m->positions[i] + s.lamp;  // the mesh sits at the lamp
    if (p.y > s.table_top + 0.05f) continue;  // the beam's haze, not the pool
    const float a = m->colors[i].a;
    levels.insert(static_cast<int>(a * 100));
    if (a > brightest) brightest = a, at = p;
  }
  EXPECT_GT(levels.size(), 20u) << "shaded, not flat";
  EXPECT_EQ(*levels.begin(), 0) << "the pool fades out to nothing at its rim";
  EXPECT_LE(brightest, 0.6f) << "the floor keeps its own colour under the light";
  EXPECT_GT(at.z, s.lamp.z + 0.3f) << "the hot spot is ahead of the car";
  EXPECT_NEAR(at.x, s.lamp.x, 1.5f);
  // Nothing lights the floor behind the glass.
  for (size_t i = 0; i < m->positions.size(); ++i) {
    if (m->positions[i].z < -0.01f) {
      EXPECT_LT(m->colors[i].a, 0.004f) << i;
    }
  }
}

}  // namespace
