// One physics step of a driving scene's world plus the frame's line casts, through our layer
// and, in the same run, the same work on bare Bullet.
//
// The world: 19 moving boxes (the player's car and 18 traffic cars in four lanes, gravity on,
// rotation frozen, resting on the road) and 21 static boxes (19 road segments and the two
// side walls). Every iteration sets each car's forward velocity (as the controllers do), casts
// 57 lines (3 per traffic car, 3 for the player's near-miss and horn rays) and steps once.
// The cars turn round every 100 steps so the world stays on its road however long it runs.
//
//   build-<dir>/bench/bench_physics --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
//
// BM_Compare runs both halves alternately in one loop and reports each one's time per
// iteration and their ratio (layer / Bullet) as counters.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

constexpr int kTraffic = 18;
constexpr int kSegments = 19;
constexpr float kDt = 0.02f;
// Lane centres in x, 3 m apart. With cars 2 m wide, neighbouring lanes keep a 1 m gap, and the
// outer cars end at 5.5, clear of the walls' inner faces at 8.
const float kLanes[4] = {-4.5f, -1.5f, 1.5f, 4.5f};
// These sizes are full extents. Bullet's box shapes take half extents, so the bare half multiplies
// them by 0.5.
const nl::Vec3 kCarSize(2.0f, 1.5f, 4.5f);
const nl::Vec3 kSegmentSize(16.0f, 1.0f, 50.0f);
const nl::Vec3 kWallSize(1.0f, 2.0f, 1000.0f);

// The one description of the scene that both halves build from, so they start with the same boxes,
// places and speeds. Entries at the same index belong together: car_pos with car_speed, static_pos
// with static_size.
struct Layout {
  std::vector<nl::Vec3> car_pos;  // [0] is the player
  std::vector<float> car_speed;
  std::vector<nl::Vec3> static_pos, static_size;
  Layout() {
    car_pos.push_back({0, 0.75f, 30});
    car_speed.push_back(40);
    for (int i = 0; i < kTraffic; ++i) {
      // The lane repeats every fourth car, so cars in one lane start 44 m apart. The height 0.75
      // is half the box, which puts its underside on the road's top at y = 0.
      car_pos.push_back({kLanes[i % 4], 0.75f, 45.0f + 11.0f * i});
      // Spreads the speeds without randomness, so every run is alike: car 5 gets 10 + 35 % 30 = 15
      // m/s. The values stay between 10 and 39.
      car_speed.push_back(10.0f + float((i * 7) % 30));
    }
    for (int i = 0; i < kSegments; ++i) {
      // Centres run from -175 to 725, so the 50 m segments join into one road from -200 to 750.
      // That leaves room behind the start and beyond the farthest car.
      static_pos.push_back({0, -0.5f, 25.0f + 50.0f * i - 200.0f});
      static_size.push_back(kSegmentSize);
    }
    static_pos.push_back({-8.5f, 1.0f, 300});
    static_size.push_back(kWallSize);
    static_pos.push_back({8.5f, 1.0f, 300});
    static_size.push_back(kWallSize);
  }
};

// Steps 0 to 99 give 1, steps 100 to 199 give -1, and so on. At 0.02 s a step that is 2 s each
// way, so a car at 40 m/s goes about 80 m out before it heads back.
float direction(std::uint64_t step) { return (step / 100) % 2 == 0 ? 1.0f : -1.0f; }

// Through our layer ------------------------------------------------------------------------

struct LayerWorld {
  nl::Engine engine;
  nl::PhysicsWorld* world;
  std::vector<nl::Rigidbody*> cars;
  std::uint64_t step = 0;
  int hits = 0;

  LayerWorld() {
    world = &engine.add_subsystem(std::make_unique<nl::PhysicsWorld>());
    const Layout l;
    // The builder holds the local layout by reference, so it may run only while this constructor
    // does. It also fills the cars list in layout order, which the velocity loops index by.
    engine.scenes().register_builder(3, [&](nl::Scene& s) {
      for (size_t i = 0; i < l.static_pos.size(); ++i) {
        nl::GameObject& o = s.create(i < kSegments ? "yol" : "yanduvar");
        o.transform().set_position(l.static_pos[i]);
        o.add<nl::BoxCollider>().set_size(l.static_size[i]);
      }
      for (size_t i = 0; i < l.car_pos.size(); ++i) {
        nl::GameObject& o = s.create(i == 0 ? "player" : "trafikaraba" + std::to_string(i));
        o.transform().set_position(l.car_pos[i]);
        o.add<nl::BoxCollider>().set_size(kCarSize);
        auto& rb = o.add<nl::Rigidbody>();
        rb.set_mass(i == 0 ? 1200.0f : 1500.0f);
        rb.set_freeze_rotation(true);
        cars.push_back(&rb);
      }
    });
    engine.scenes().load_scene_now(3);
    const Layout lay;
    for (size_t i = 0; i < cars.size(); ++i) cars[i]->set_velocity({0, 0, lay.car_speed[i]});
    // These steps count too: measuring starts at step 10, with the hits so far already in the
    // total. The bare half settles for the same number, which keeps both on the same step and
    // direction.
    for (int i = 0; i < 10; ++i) iterate();  // settle onto the road
  }

  void iterate() {
    // Static, so the layout's vectors are built once and not allocated in every timed iteration.
    static const Layout l;
    const float dir = direction(step);
    for (size_t i = 0; i < cars.size(); ++i) {
      // Only z is replaced. Keeping x and y leaves the fall under gravity and any sideways push
      // from contacts to the solver.
      nl::Vec3 v = cars[i]->velocity();
      v.z = dir * l.car_speed[i];
      cars[i]->set_velocity(v);
    }
    // 2.25 + 1 = 3.25 m from the centre, so a forward ray starts 1 m ahead of the nose and can't
    // hit its own car.
    const float half = kCarSize.z * 0.5f + 1.0f;
    for (size_t i = 1; i < cars.size(); ++i) {
      const nl::Vec3 p = cars[i]->position() + nl::Vec3(0, 0, half);
      hits += nl::Physics::linecast(p, p + nl::Vec3(0, 0, 5));
      hits += nl::Physics::linecast(p + nl::Vec3(-1, 0, 0), p + nl::Vec3(-1, 0, 20));
      hits += nl::Physics::linecast(p + nl::Vec3(1, 0, 0), p + nl::Vec3(1, 0, 20));
    }
    nl::RaycastHit hit;
    const nl::Vec3 me = cars[0]->position();
    // The side rays start at the centre of the player's own box, so that body has to be left out
    // of the cast.
    hits += nl::Physics::raycast(me, {-1, 0, 0}, 3, &hit, cars[0]);
    hits += nl::Physics::raycast(me, {1, 0, 0}, 3, &hit, cars[0]);
    hits += nl::Physics::raycast(me + nl::Vec3(0, 0, half), {0, 0, 1}, 70, &hit);
    // Stepping comes after the casts, so the rays see the world as the previous step left it. The
    // bare half keeps the same order, or the hit totals could not be compared.
    world->fixed_step(kDt);
    ++step;
  }
};

// Bare Bullet ------------------------------------------------------------------------------

struct IgnoreOne : btCollisionWorld::ClosestRayResultCallback {
  const btCollisionObject* ignore;
  IgnoreOne(const btVector3& a, const btVector3& b, const btCollisionObject* i)
      : ClosestRayResultCallback(a, b), ignore(i) {}
  // Drops the ignored object before its shape is tested, then leaves the usual collision filter to
  // the base class. A null ignore matches no object in the world, so nothing is left out.
  bool needsCollision(btBroadphaseProxy* p) const override {
    return p->m_clientObject != ignore && ClosestRayResultCallback::needsCollision(p);
  }
};

// The same scene and the same iteration made straight on Bullet, as the baseline. A change to the
// casts, masses or step in one half must be made in the other, or the ratio stops comparing equal
// work.
struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // Takes the addresses of the four members above, which must stay declared before it so that they
  // are constructed first.
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape car_shape{btVector3(kCarSize.x, kCarSize.y, kCarSize.z) * 0.5f};
  std::vector<std::unique_ptr<btBoxShape>> static_shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> cars;
  std::vector<float> speed;
  std::uint64_t step = 0;
  int hits = 0;

  BareWorld() {
    const Layout l;
    world.setGravity(btVector3(0, -9.81f, 0));
    for (size_t i = 0; i < l.static_pos.size(); ++i) {
      const nl::Vec3 s = l.static_size[i] * 0.5f, p = l.static_pos[i];
      static_shapes.push_back(std::make_unique<btBoxShape>(btVector3(s.x, s.y, s.z)));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(static_shapes.back().get());
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      world.addCollisionObject(o.get());
      statics.push_back(std::move(o));
    }
    for (size_t i = 0; i < l.car_pos.size(); ++i) {
      const float m = i == 0 ? 1200.0f : 1500.0f;
      btVector3 inertia;
      // One shape serves all the cars, but inertia depends on mass as well, so it is worked out
      // for each body.
      car_shape.calculateLocalInertia(m, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(m, nullptr, &car_shape, inertia);
      const nl::Vec3 p = l.car_pos[i];
      info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      auto rb = std::make_unique<btRigidBody>(info);
      // A zero angular factor stops contacts from turning the body, matching the frozen rotation
      // of the other half.
      rb->setAngularFactor(btVector3(0, 0, 0));
      rb->setLinearVelocity(btVector3(0, 0, l.car_speed[i]));
      world.addRigidBody(rb.get());
      cars.push_back(std::move(rb));
      speed.push_back(l.car_speed[i]);
    }
    for (int i = 0; i < 10; ++i) iterate();
  }

  bool cast(const btVector3& a, const btVector3& b, const btCollisionObject* ignore = nullptr) {
    IgnoreOne cb(a, b, ignore);
    world.rayTest(a, b, cb);
    return cb.hasHit();
  }

  void iterate() {
    const float dir = direction(step);
    for (size_t i = 0; i < cars.size(); ++i) {
      btVector3 v = cars[i]->getLinearVelocity();
      v.setZ(dir * speed[i]);
      cars[i]->setLinearVelocity(v);
      // Setting a velocity does not wake a sleeping body in Bullet, and a sleeping one would not
      // be moved by the step.
      cars[i]->activate();
    }
    const float half = kCarSize.z * 0.5f + 1.0f;
    for (size_t i = 1; i < cars.size(); ++i) {
      const btVector3 p = cars[i]->getWorldTransform().getOrigin() + btVector3(0, 0, half);
      hits += cast(p, p + btVector3(0, 0, 5));
      hits += cast(p + btVector3(-1, 0, 0), p + btVector3(-1, 0, 20));
      hits += cast(p + btVector3(1, 0, 0), p + btVector3(1, 0, 20));
    }
    const btVector3 me = cars[0]->getWorldTransform().getOrigin();
    hits += cast(me, me + btVector3(-3, 0, 0), cars[0].get());
    hits += cast(me, me + btVector3(3, 0, 0), cars[0].get());
    hits += cast(me + btVector3(0, 0, half), me + btVector3(0, 0, half + 70));
    // Zero substeps makes Bullet advance by exactly the given time in a single step, with no
    // accumulator or interpolation.
    world.stepSimulation(kDt, 0, kDt);
    ++step;
  }
};

void BM_Layer(benchmark::State& state) {
  LayerWorld w;
  for (auto _ : state) w.iterate();
  // Uses the total so that the compiler can't treat the casts' results as unneeded.
  benchmark::DoNotOptimize(w.hits);
  state.counters["bodies"] = double(w.world->body_count());
  state.counters["colliders"] = double(w.world->collider_count());
}
BENCHMARK(BM_Layer)->Unit(benchmark::kMicrosecond);

void BM_BareBullet(benchmark::State& state) {
  BareWorld w;
  for (auto _ : state) w.iterate();
  benchmark::DoNotOptimize(w.hits);
}
BENCHMARK(BM_BareBullet)->Unit(benchmark::kMicrosecond);

// Alternating the halves lets slow drifts, such as changes in processor clock speed, fall on both
// alike. The benchmark's own time covers the two together, so the separate costs are in the
// counters.
void BM_Compare(benchmark::State& state) {
  LayerWorld layer;
  BareWorld bare;
  using clock = std::chrono::steady_clock;
  double layer_s = 0, bare_s = 0;
  std::int64_t n = 0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    layer.iterate();
    // Ends the first interval and starts the second, so no time between the halves goes uncounted.
    const auto t1 = clock::now();
    bare.iterate();
    const auto t2 = clock::now();
    layer_s += std::chrono::duration<double>(t1 - t0).count();
    bare_s += std::chrono::duration<double>(t2 - t1).count();
    ++n;
  }
  benchmark::DoNotOptimize(layer.hits + bare.hits);
  if (n > 0) {
    // Seconds over all iterations become microseconds for one: 0.05 s over 1000 iterations gives
    // 50.
    state.counters["layer_us"] = layer_s / double(n) * 1e6;
    state.counters["bullet_us"] = bare_s / double(n) * 1e6;
    state.counters["ratio"] = bare_s > 0 ? layer_s / bare_s : 0;
    // Compares totals only, settling steps included. A 0 means the two worlds drifted apart at
    // some point, so the ratio then covers slightly different scenes.
    state.counters["same_hits"] = layer.hits == bare.hits ? 1 : 0;
  }
}
BENCHMARK(BM_Compare)->Unit(benchmark::kMicrosecond);

}  // namespace
