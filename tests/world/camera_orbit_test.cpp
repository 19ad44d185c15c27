// The touch-drag orbit: how a touch that began on the interface ends.
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "world/kameratakipc.h"
#include "world_fixture.h"

using namespace worldtest;

namespace {

class Orbit : public WorldFixture {
 protected:
  nl::GameObject* pivot = nullptr;
  nl::game::kameratakipc* orbit = nullptr;
  void SetUp() override {
    build({false, false, false, 0});
    pivot = &scene().create("pivot");
    pivot->transform().set_local_euler_angles({0, 30, 0});
    orbit = &scene().create("orbit").add<nl::game::kameratakipc>();
    orbit->kameratakip = pivot;
    frames(1);
  }
  float yaw() const { return pivot->transform().local_euler_angles().y; }
};

}  // namespace

TEST_F(Orbit, ATouchOnTheInterfaceThatEndsEitherWayFreesTheNextDrag) {
  for (nl::TouchPhase end : {nl::TouchPhase::ended, nl::TouchPhase::canceled}) {
    // As if the touch had begun on a button: its moves turn nothing.
    orbit->guiyebasildimi = true;
    const float held = yaw();
    nl::Input::inject_touch(0, {900, 300}, nl::TouchPhase::moved);
    frames(1);
    EXPECT_NEAR(yaw(), held, 1e-3f);
    nl::Input::inject_touch(0, {900, 300}, end);
    frames(1);
    EXPECT_FALSE(orbit->guiyebasildimi) << static_cast<int>(end);
    // The next touch, begun off the interface, turns the pivot.
    nl::Input::inject_touch(0, {640, 300}, nl::TouchPhase::began);
    frames(1);
    nl::Input::inject_touch(0, {640 + nl::Input::screen_size().x / 8, 300}, nl::TouchPhase::moved);
    frames(1);
    EXPECT_GT(std::abs(nl::wrap_degrees(yaw() - held)), 40.0f) << static_cast<int>(end);
    nl::Input::inject_touch(0, {640, 300}, nl::TouchPhase::ended);
    frames(1);
  }
}
