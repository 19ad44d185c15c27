// The driving scene with eighteen traffic cars on the road, headless: one whole frame (input,
// physics steps, the traffic's speed control with its line casts, the player's controller,
// HUD, timers, the null renderer), against a bare Bullet world holding the same bodies and
// static shapes, doing the same casts and the same steps per frame (60 frames per second,
// physics at 50 Hz). The pool's spawn and recycle timers are stopped so that all eighteen
// stay on the road; the cars are put back ahead of the player every 20 s of play.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/app/headless_engine.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "scenes/scene_registry.h"
#include "world/trafikolusturma.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;
constexpr float kTrafficSpeed = 12.0f;
constexpr int kRespread = 1200;  // frames

using nl::game::trafikolusturma;

struct Game {
  std::unique_ptr<nl::Engine> engine;
  trafikolusturma* t = nullptr;
  nl::Rigidbody* player = nullptr;
  int frame = 0;

  // full: every headless module (the null renderer still gathers, sorts and culls the scene,
  // the UI builds its draw list); otherwise input, physics and silent audio only: the game's
  // own work and the physics, nothing of drawing.
  explicit Game(bool full) {
    if (full) {
      engine = nl::make_headless_engine([](nl::SceneManager& s) { nl::game::register_all_scenes(s); });
    } else {
      nl::Prefs::set_store(std::make_unique<nl::MemoryPrefsStore>());
      engine = std::make_unique<nl::Engine>();
      nl::InputSystem::Options io;
      io.headless = true;
      engine->add_subsystem(std::make_unique<nl::InputSystem>(io));
      engine->add_subsystem(std::make_unique<nl::PhysicsWorld>());
      nl::AudioSystem::Options ao;
      ao.silent = true;
      engine->add_subsystem(std::make_unique<nl::AudioSystem>(ao));
      nl::game::register_all_scenes(engine->scenes());
    }
    engine->scenes().load_scene_now(3);
    nl::run_frames(*engine, 3);
    t = engine->scenes().active().find("trafikolusturma")->get<trafikolusturma>();
    player = engine->scenes().active().find("surucu")->get<nl::Rigidbody>();
    t->cancel_invokes();
    spread();
  }
  // Eighteen cars ahead of the player, four lanes, 30 units apart in each lane.
  void spread() {
    const float pz = player->position().z;
    for (int i = 0; i < trafikolusturma::kPoolSize; ++i) {
      nl::Rigidbody* rb = t->aracrigidbodyler[static_cast<size_t>(i)];
      rb->set_position({t->trafikxkonumlar[static_cast<size_t>(i % 4)], rb->position().y,
                        pz + 25.0f + 30.0f * (i / 4) + 7.0f * (i % 4)});
      rb->set_velocity({0, 0, kTrafficSpeed});
      t->aktifarabalar[static_cast<size_t>(i)] = 1;
      t->kazaliarabalar[static_cast<size_t>(i)] = 0;
    }
    t->kacarabaaktif = trafikolusturma::kPoolSize;
  }
  void iterate() {
    engine->frame(kFrame);
    if (++frame % kRespread == 0) spread();
  }
};

// Bare Bullet: the scene's own shapes copied into a plain world.
struct Bare {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> arrays;
  std::vector<std::vector<btVector3>> verts;
  std::vector<std::vector<int>> tris;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> cars;  // [0] the player
  std::vector<btVector3> start;
  std::vector<float> half_len;
  double acc = 0;
  int frame = 0;
  int hits = 0;

  static btVector3 bt(nl::Vec3 v) { return {v.x, v.y, v.z}; }

  explicit Bare(Game& g) {
    world.setGravity(btVector3(0, -9.81f, 0));
    nl::Scene& s = g.engine->scenes().active();
    for (const auto& obj : s.objects()) {
      if (!obj->active_in_hierarchy()) continue;
      const nl::Mat4 m = obj->transform().world_matrix();
      if (auto* box = obj->get<nl::BoxCollider>(); box && !obj->get<nl::Rigidbody>()) {
        shapes.push_back(std::make_unique<btBoxShape>(bt(box->size() * 0.5f)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(nl::Vec3(m * nl::Vec4(box->center(), 1)))));
        world.addCollisionObject(o.get());
        statics.push_back(std::move(o));
      }
      if (auto* mc = obj->get<nl::MeshCollider>(); mc && mc->triangle_count() > 0) {
        verts.emplace_back();
        for (const nl::Vec3& p : mc->positions()) verts.back().push_back(bt(nl::Vec3(m * nl::Vec4(p, 1))));
        tris.emplace_back(mc->indices().begin(), mc->indices().end());
        arrays.push_back(std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(tris.back().size() / 3), tris.back().data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(verts.back().size()), &verts.back()[0].m_floats[0], static_cast<int>(sizeof(btVector3))));
        shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(arrays.back().get(), true));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        world.addCollisionObject(o.get());
        statics.push_back(std::move(o));
      }
    }
    auto add_body = [&](nl::GameObject& o, float mass) {
      auto* box = o.get<nl::BoxCollider>();
      auto* rb = o.get<nl::Rigidbody>();
      auto* compound = new btCompoundShape();
      shapes.emplace_back(compound);
      shapes.push_back(std::make_unique<btBoxShape>(bt(box->size() * 0.5f)));
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), bt(box->center())), shapes.back().get());
      btVector3 inertia(0, 0, 0);
      compound->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound, inertia);
      info.m_startWorldTransform.setOrigin(bt(rb->position()));
      auto body = std::make_unique<btRigidBody>(info);
      body->setAngularFactor(btVector3(0, 0, 0));
      body->setLinearFactor(btVector3(1, 0, 1));
      body->setGravity(btVector3(0, 0, 0));
      body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get());
      body->setGravity(btVector3(0, 0, 0));
      start.push_back(bt(rb->position()));
      half_len.push_back(box->size().z * 0.5f);
      cars.push_back(std::move(body));
    };
    add_body(*g.player->game_object().scene().find("surucu"), g.player->mass());
    for (nl::GameObject* c : g.t->trafikarabalar) add_body(*c, c->get<nl::Rigidbody>()->mass());
    spread();
  }
  void spread() {
    for (size_t i = 0; i < cars.size(); ++i) {
      btTransform tr = cars[i]->getWorldTransform();
      tr.setOrigin(start[i]);
      cars[i]->setWorldTransform(tr);
      cars[i]->setLinearVelocity(btVector3(0, 0, i == 0 ? 9.0f : kTrafficSpeed));
    }
  }
  bool cast(const btVector3& a, const btVector3& b) {
    btCollisionWorld::ClosestRayResultCallback cb(a, b);
    world.rayTest(a, b, cb);
    return cb.hasHit();
  }
  void iterate() {
    // The traffic's speed control: three casts per car, then its velocity written.
    for (size_t i = 1; i < cars.size(); ++i) {
      const btVector3 p = cars[i]->getWorldTransform().getOrigin() + btVector3(0, 0, half_len[i] + 1.0f);
      int h = cast(p, p + btVector3(0, 0, 5));
      if (!h)
        h += cast(p + btVector3(-1, 0, 0), p + btVector3(-1, 0, 20)) ||
             cast(p + btVector3(1, 0, 0), p + btVector3(1, 0, 20));
      hits += h;
      btVector3 v = cars[i]->getLinearVelocity();
      v.setZ(kTrafficSpeed);
      cars[i]->setLinearVelocity(v);
    }
    // The player's controller writes its velocity each physics step.
    acc += kFrame;
    while (acc >= kStep) {
      acc -= kStep;
      btVector3 v = cars[0]->getLinearVelocity();
      v.setZ(9.0f);
      cars[0]->setLinearVelocity(v);
      world.stepSimulation(kStep, 0, kStep);
    }
    if (++frame % kRespread == 0) spread();
  }
};

void BM_DrivingSceneFrame(benchmark::State& state) {
  Game g(true);
  for (auto _ : state) g.iterate();
  state.counters["active_cars"] = g.t->kacarabaaktif;
}
BENCHMARK(BM_DrivingSceneFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_DrivingSceneLogicAndPhysics(benchmark::State& state) {
  Game g(false);
  for (auto _ : state) g.iterate();
  state.counters["active_cars"] = g.t->kacarabaaktif;
}
BENCHMARK(BM_DrivingSceneLogicAndPhysics)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_BareBulletSameWorld(benchmark::State& state) {
  Game g(false);
  Bare b(g);
  for (auto _ : state) b.iterate();
  benchmark::DoNotOptimize(b.hits);
  state.counters["bodies"] = static_cast<double>(b.cars.size());
  state.counters["statics"] = static_cast<double>(b.statics.size());
}
BENCHMARK(BM_BareBulletSameWorld)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
