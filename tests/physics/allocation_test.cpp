// A running world allocates nothing per step or per query once it has settled: the frame
// loop must not touch the heap.
#include <atomic>
#include <cstdlib>

#include "physics_fixture.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define NL_COUNT_MALLOC 0  // the sanitizer owns malloc; counting is left to normal builds
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NL_COUNT_MALLOC 0
#endif
#endif
#ifndef NL_COUNT_MALLOC
#define NL_COUNT_MALLOC 1
#endif

#if NL_COUNT_MALLOC
// Every heap allocation of the process goes through malloc (operator new and Bullet's own
// allocator both end there), so counting it here sees them all.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* malloc(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t m) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, m);
}
extern "C" void* realloc(void* p, std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
#endif

using namespace nl;
using nl::testing::EnterCounter;
using nl::testing::PhysicsFixture;

namespace {

class AllocationTest : public PhysicsFixture {};

TEST_F(AllocationTest, SteppingMovingCollidersAndCastingAllocateNothing) {
  if (!NL_COUNT_MALLOC) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
  std::vector<GameObject*> road;
  for (int i = 0; i < 10; ++i) {
    GameObject& seg = object("segment", Vec3(0, -0.5f, 50.0f * i));
    box(seg, Vec3(16, 1, 50));
    road.push_back(&seg);
  }
  std::vector<Rigidbody*> cars;
  for (int i = 0; i < 12; ++i) {
    Rigidbody& rb = box_body("car", Vec3(-4.5f + 3.0f * (i % 4), 0.8f, 20.0f + 12.0f * i), Vec3(2, 1.5f, 4.5f),
                             1500.0f, true);
    rb.set_freeze_rotation(true);
    rb.game_object().add<EnterCounter>();
    cars.push_back(&rb);
  }
  live();
  auto frame = [&](int n) {
    for (Rigidbody* rb : cars) {
      Vec3 v = rb->velocity();
      v.z = (n / 50) % 2 ? -15.0f : 15.0f;
      rb->set_velocity(v);
      rb->add_relative_force(Vec3(0, 0, 100));
    }
    // Road segments leapfrog as the game recycles them.
    road[n % road.size()]->transform().set_position(Vec3(0, -0.5f, 50.0f * (n % road.size())));
    RaycastHit hit;
    for (Rigidbody* rb : cars) {
      const Vec3 p = rb->position() + Vec3(0, 0, 3.25f);
      Physics::linecast(p, p + Vec3(0, 0, 5), &hit);
      Physics::raycast(p, Vec3(0, 0, 1), 70, &hit, rb);
    }
    steps(1);
  };
  for (int i = 0; i < 300; ++i) frame(i);  // settle, fill Bullet's pools
  g_allocations = 0;
  g_counting = true;
  for (int i = 300; i < 500; ++i) frame(i);
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
