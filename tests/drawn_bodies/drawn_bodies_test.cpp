// Bodies physics moves 50 times a second are drawn between their last two steps, with
// everything under them, while their Transforms keep the physics pose. The physics world and
// the renderer (null backend) run together here, as in the game.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"

namespace nl::testing {
namespace {

Vec3 origin(const Mat4& m) { return Vec3(m[3]); }

class DrawnBodies : public ::testing::Test {
 public:
  DrawnBodies() {
    engine.add_subsystem(std::make_unique<PhysicsWorld>());
    RenderSystem::Options o;
    o.headless = true;
    render = &engine.add_subsystem(std::make_unique<RenderSystem>(o));
    engine.scenes().register_builder(1, [this](Scene& s) {
      car = &s.create("car");
      car->add<BoxCollider>().set_size({2, 1, 4});
      body = &car->add<Rigidbody>();
      body->set_use_gravity(false);
      body->set_velocity({0, 0, 10});
      part = &s.create("wheel", &s.create("pivot", &car->transform()).transform());
      part->transform().set_local_position({1, 0, 1.5f});
      part->add<MeshRenderer>(Mesh::make_box({0.5f, 0.5f, 0.5f}), std::make_shared<Material>());
      cam = &s.create("camera", &car->transform());
      cam->transform().set_local_position({0, 2, -6});
      cam->add<Camera>();
      post = &s.create("post");
      post->transform().set_position({3, 0, 5});
      post->add<MeshRenderer>(Mesh::make_box({0.2f, 2, 0.2f}), std::make_shared<Material>());
    });
    engine.scenes().load_scene_now(1);
  }

  Engine engine;
  RenderSystem* render = nullptr;
  GameObject *car = nullptr, *part = nullptr, *cam = nullptr, *post = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(DrawnBodies, ObjectUnderAMovingBodyIsDrawnBetweenTheStepsAndReadsThePhysicsPose) {
  for (int i = 0; i < 4; ++i) engine.frame(0.02f);
  engine.frame(0.01f);  // half a step into the next: interpolation 0.5
  ASSERT_NEAR(engine.time().interpolation, 0.5f, 1e-4f);

  const Vec3 physics = part->transform().position();
  const Vec3 drawn = origin(render->drawn_world_matrix(part->transform()));
  const float step = 10.0f * TimeState::fixed_delta;
  EXPECT_NEAR(drawn.z, physics.z - step * 0.5f, 1e-4f);
  EXPECT_NEAR(drawn.x, physics.x, 1e-5f);
  // Game code still reads where physics has it: body origin plus the part's offset.
  EXPECT_NEAR(glm::distance(physics, body->position() + Vec3(1, 0, 1.5f)), 0.0f, 1e-5f);
  EXPECT_NEAR(body->position().z, 4 * step, 1e-4f);

  // The camera riding the body is carried with it: the part does not move against it.
  const Mat4 raw_rel = glm::inverse(cam->transform().world_matrix()) * part->transform().world_matrix();
  const Mat4 drawn_rel =
      glm::inverse(render->drawn_world_matrix(cam->transform())) * render->drawn_world_matrix(part->transform());
  EXPECT_NEAR(glm::distance(origin(raw_rel), origin(drawn_rel)), 0.0f, 1e-4f);
  // What physics does not move is drawn where it is.
  EXPECT_EQ(render->drawn_world_matrix(post->transform()), post->transform().world_matrix());
}

TEST_F(DrawnBodies, DrawnPoseAdvancesEveryFrameAt60Hz) {
  for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60);
  float last = origin(render->drawn_world_matrix(part->transform())).z;
  for (int i = 0; i < 30; ++i) {
    engine.frame(1.0f / 60);
    const float z = origin(render->drawn_world_matrix(part->transform())).z;
    const float physics = part->transform().position().z;
    EXPECT_GT(z, last + 0.05f) << "frame " << i;  // 10 m/s over 1/60 s is 0.167 m
    EXPECT_LE(z, physics + 1e-4f);
    EXPECT_GE(z, physics - 0.2f - 1e-4f);
    last = z;
  }
}

TEST_F(DrawnBodies, BodyThatOptsOutIsDrawnAtItsTransform) {
  body->set_interpolate(false);
  for (int i = 0; i < 4; ++i) engine.frame(0.02f);
  engine.frame(0.01f);
  EXPECT_EQ(render->drawn_world_matrix(part->transform()), part->transform().world_matrix());
}

}  // namespace
}  // namespace nl::testing
