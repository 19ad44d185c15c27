// The highway's traffic cars, pooled bodies physics moves in steps, are drawn between their
// last two steps in the running world, lamps and all, while game code reads the physics pose.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "world/world_fixture.h"

namespace {

class TrafficDrawn : public worldtest::TrafficFixture {};

// The body's own model or the first one under it.
const nl::Transform* first_drawn_part(const nl::Transform& t) {
  if (t.game_object().active_in_hierarchy() && t.game_object().get<nl::MeshRenderer>()) return &t;
  for (const nl::Transform* c : t.children())
    if (const nl::Transform* found = first_drawn_part(*c)) return found;
  return nullptr;
}

TEST_F(TrafficDrawn, MovingTrafficCarsAreDrawnBetweenTheirSteps) {
  nl::RenderSystem* render = nl::RenderSystem::current();
  ASSERT_NE(render, nullptr);
  for (int i = 0; i < 3; ++i) put_on_road(i, 295.35f + 3.5f * static_cast<float>(i), 60.0f + 20.0f * i, 15.0f);
  frames(10);
  // A frame that falls well between two steps (60 frames to 50 steps: one comes soon).
  for (int i = 0; i < 6 && std::abs(engine->time().interpolation - 0.5f) > 0.25f; ++i) frames(1);
  const float alpha = engine->time().interpolation;
  ASSERT_NEAR(alpha, 0.5f, 0.25f);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const nl::Transform* part = first_drawn_part(body(i)->transform());
    ASSERT_NE(part, nullptr);
    const nl::Vec3 behind = body(i)->interpolated_position(alpha) - body(i)->position();
    ASSERT_LT(behind.z, -0.05f) << "moving forwards, drawn a little behind";
    const nl::Vec3 drawn(render->drawn_world_matrix(*part)[3]);
    const nl::Vec3 physics = part->position();
    EXPECT_NEAR(glm::distance(drawn, physics + behind), 0.0f, 1e-3f);
  }
}

}  // namespace
