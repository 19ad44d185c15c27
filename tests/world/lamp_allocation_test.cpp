// Lighting traffic lamps mid-run allocates nothing: each lamp's renderer and flare were
// registered when the scene was set up, before the pool switched the lamp off.
#include <gtest/gtest.h>

#include "platform/core/alloc_counter.h"
#include "platform/core/game_object.h"
#include "world_fixture.h"

NL_COUNTING_ALLOCATOR()

using namespace worldtest;

namespace {
class TrafficLamps : public TrafficFixture {};
}  // namespace

TEST_F(TrafficLamps, LightingEveryLampMidRunAllocatesNothing) {
  if (!nl::alloc::available()) GTEST_SKIP() << "the sanitizers own malloc in this build";
  for (nl::GameObject* l : t->aracisiklari) EXPECT_FALSE(l->active_self());
  nl::alloc::start(4);
  for (int pass = 0; pass < 2; ++pass) {
    for (nl::GameObject* l : t->aracisiklari) l->set_active(true);
    for (nl::GameObject* l : t->aracisiklari) l->set_active(false);
  }
  for (nl::GameObject* l : t->aracisiklari) l->set_active(true);
  nl::alloc::stop();
  EXPECT_EQ(nl::alloc::count(), 0) << nl::alloc::report();
}
