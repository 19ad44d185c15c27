/*
 * Drives a real Engine by hand through scene loads and frames, and checks the order of component
 * calls, timers, sequences, scene switches, reflection, transforms and random numbers. Recorder
 * components append to the shared g_log, which the tests compare or count, while Probe supplies
 * plain state for timers, sequences and reflection. A core test registers a scene builder under a
 * number, loads that number and then usually steps frames of a chosen length, so results do not
 * depend on the wall clock. The log is emptied before a core test starts and again wherever only
 * the later calls matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

using namespace nl;

namespace {
// Kept outside the components because the log must outlive them: the destroy calls of an unloaded
// scene are read after their Recorder is gone.
std::vector<std::string> g_log;

// The builders assign id after add() returns, so an entry such as "a.awake" also proves that awake
// does not run inside add().
struct Recorder : Component {
  std::string id;
  void awake() override { g_log.push_back(id + ".awake"); }
  void on_enable() override { g_log.push_back(id + ".enable"); }
  void start() override { g_log.push_back(id + ".start"); }
  void fixed_update() override { g_log.push_back(id + ".fixed"); }
  void update() override { g_log.push_back(id + ".update"); }
  void late_update() override { g_log.push_back(id + ".late"); }
  void on_disable() override { g_log.push_back(id + ".disable"); }
  void on_destroy() override { g_log.push_back(id + ".destroy"); }
};

// Has one field for each kind of value the reflection test writes: whole number, float, text, list
// and object pointer.
struct Probe : Component {
  int counter = 0;
  float speed = 1.5f;
  std::string label = "x";
  std::vector<int> list{1, 2};
  GameObject* target = nullptr;
  void bump() { ++counter; }
  void add(int n) { counter += n; }
};
}  // namespace

// The strings are the names that the lookups by name use, so they must match those in the
// reflection test even if a member is renamed.
NL_REFLECT(Probe) {
  field("counter", &Probe::counter);
  field("speed", &Probe::speed);
  field("label", &Probe::label);
  field("list", &Probe::list);
  field("target", &Probe::target);
  op("bump", &Probe::bump);
  op("add", &Probe::add);
}

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  Engine engine;
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
};

TEST_F(CoreTest, SceneLoadRunsSetUpInCreationOrderThenFrameSteps) {
  engine.scenes().register_builder(3, [](Scene& s) {
    s.create("a").add<Recorder>().id = "a";
    s.create("b").add<Recorder>().id = "b";
  });
  ASSERT_TRUE(engine.scenes().load_scene_now(3));
  // The whole scene wakes before the first on_enable, so on_enable may rely on the other objects
  // having woken. No start appears yet, as it waits for the first frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.awake", "b.awake", "a.enable", "b.enable"}));
  g_log.clear();
  // 0.02 s is exactly one fixed step, so each object gets one fixed_update, after start and before
  // update.
  engine.frame(0.02f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.start", "b.start", "a.fixed", "b.fixed", "a.update", "b.update",
                                             "a.late", "b.late"}));
}

TEST_F(CoreTest, InactiveObjectAndChildrenGetNoCallsUntilActivated) {
  engine.scenes().register_builder(1, [](Scene& s) {
    auto& parent = s.create("p");
    parent.set_active(false);
    s.create("c", &parent.transform()).add<Recorder>().id = "c";
  });
  engine.scenes().load_scene_now(1);
  frames(2);
  // The child is active itself, but its inactive parent holds back even awake.
  EXPECT_TRUE(g_log.empty());
  // The second argument lets the search return an object that is inactive, as p still is here.
  GameObject* p = engine.scenes().active().find("p", true);
  ASSERT_NE(p, nullptr);
  p->set_active(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"c.awake", "c.enable"}));
  p->set_active(false);
  EXPECT_EQ(g_log.back(), "c.disable");
}

TEST_F(CoreTest, TimeScaleZeroStopsFixedStepsTimersAndWaitsButNotUpdate) {
  engine.scenes().register_builder(1, [](Scene& s) { s.create("a").add<Recorder>().id = "a"; });
  engine.scenes().load_scene_now(1);
  auto* rec = engine.scenes().active().find("a")->get<Recorder>();
  int fired = 0;
  rec->invoke([&] { ++fired; }, 0.1f);
  Time::set_time_scale(0);
  g_log.clear();
  // These 30 frames are half a second of unscaled time, five times the timer's delay, so a timer
  // on unscaled time would have fired.
  frames(30);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.fixed"), 0);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.update"), 30);
  Time::set_time_scale(1);
  // Ten frames add 0.167 s of scaled time, past the 0.1 s delay, and the single-shot timer fires
  // once.
  frames(10);
  EXPECT_EQ(fired, 1);
}

TEST_F(CoreTest, FixedStepsFollowScaledTime) {
  engine.scenes().register_builder(1, [](Scene& s) { s.create("a").add<Recorder>().id = "a"; });
  engine.scenes().load_scene_now(1);
  g_log.clear();
  frames(60);  // one second at 60 fps = 50 steps of 0.02 s
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.fixed"), 50);
  g_log.clear();
  engine.frame(1.0f);  // clamped to 0.1 s
  // 0.1 s / 0.02 s = 5 steps; without the clamp this long frame would run 50.
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.fixed"), 5);
}

TEST_F(CoreTest, TimersRunInDueOrderAndRepeatingOnesCatchUp) {
  engine.scenes().register_builder(1, [](Scene& s) { s.create("a").add<Probe>(); });
  engine.scenes().load_scene_now(1);
  auto* p = engine.scenes().active().find("a")->get<Probe>();
  std::vector<std::string> order;
  // The later timer is registered first, so running timers in the order they were added would fail
  // the check.
  p->invoke([&] { order.push_back("late"); }, 0.05f);
  p->invoke([&] { order.push_back("early"); }, 0.01f);
  int ticks = 0;
  // A first delay of 0 and a period of 0.01 put 11 due times within the single 0.1 s frame, and
  // all of them must run in it.
  p->invoke_repeating([&] { ++ticks; }, 0.0f, 0.01f);
  engine.frame(0.1f);
  EXPECT_EQ(order, (std::vector<std::string>{"early", "late"}));
  EXPECT_EQ(ticks, 11);  // at 0, 0.01, ..., 0.10
  p->cancel_invokes();
  // As much time again passes, so a repeating timer that survived the cancel would raise the
  // count.
  engine.frame(0.1f);
  EXPECT_EQ(ticks, 11);
}

namespace {
// The coroutine keeps a reference to out across its waits, so the caller's vector must live until
// the sequence has ended or been dropped.
Sequence counting(std::vector<std::string>& out) {
  out.push_back("begin");
  co_await wait(0.5f);
  out.push_back("half");
  co_await next_frame();
  out.push_back("next");
}
}  // namespace

TEST_F(CoreTest, SequencesWaitInScaledTimeAndEndWithTheirComponent) {
  engine.scenes().register_builder(1, [](Scene& s) { s.create("a").add<Probe>(); });
  engine.scenes().load_scene_now(1);
  auto* p = engine.scenes().active().find("a")->get<Probe>();
  std::vector<std::string> out;
  p->start_sequence(counting(out));
  EXPECT_EQ(out, std::vector<std::string>{"begin"});  // runs at once to its first wait
  frames(29);                                           // 0.483 s
  EXPECT_EQ(out.size(), 1u);
  // The 30th frame brings the total to 0.5 s, and the sequence resumes within that frame.
  frames(1);
  EXPECT_EQ(out.back(), "half");
  frames(1);
  EXPECT_EQ(out.back(), "next");
  // A sequence that has run to its end is taken off the engine's list, not kept as finished.
  EXPECT_EQ(engine.sequence_count(), 0u);

  std::vector<std::string> out2;
  p->start_sequence(counting(out2));
  engine.scenes().register_builder(2, [](Scene&) {});
  engine.scenes().load_scene_now(2);  // the component dies with its scene
  // One second is twice the 0.5 s wait, so "half" would show up if the sequence had outlived its
  // component.
  frames(60);
  EXPECT_EQ(out2, std::vector<std::string>{"begin"});
}

TEST_F(CoreTest, AsyncLoadHoldsAtNinetyPercentUntilReleased) {
  engine.scenes().register_builder(1, [](Scene& s) { s.create("one"); });
  engine.scenes().register_builder(2, [](Scene& s) { s.create("two"); });
  engine.scenes().load_scene_now(1);
  auto op = engine.scenes().load_scene_async(2);
  // Set before the first frame runs, so the load cannot switch scenes before the hold is in place.
  op->allow_scene_activation = false;
  frames(10);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->is_done);
  // While the load is held, the old scene remains the active one.
  EXPECT_EQ(engine.scenes().active_number(), 1);
  op->allow_scene_activation = true;
  // One frame after the release is enough for the switch to finish.
  frames(1);
  EXPECT_TRUE(op->is_done);
  EXPECT_EQ(engine.scenes().active_number(), 2);
}

TEST_F(CoreTest, UnknownSceneIsAnErrorAndTheCurrentSceneStays) {
  engine.scenes().register_builder(1, [](Scene& s) { s.create("one"); });
  engine.scenes().load_scene_now(1);
  auto op = engine.scenes().load_scene_async(42);
  frames(5);
  // A failed load reports failed and leaves is_done false, so code that waits on is_done alone
  // would wait for ever.
  EXPECT_TRUE(op->failed);
  EXPECT_FALSE(op->is_done);
  EXPECT_EQ(engine.scenes().active_number(), 1);
  EXPECT_NE(GameObject::find("one"), nullptr);
}

TEST_F(CoreTest, PersistentObjectsSurviveLoadsAndTagsFindThem) {
  engine.scenes().register_builder(1, [](Scene& s) {
    auto& keep = s.create("ads");
    keep.set_tag("admobads");
    keep.add<Recorder>().id = "keep";
    s.create("gone").add<Recorder>().id = "gone";
  });
  engine.scenes().register_builder(2, [](Scene& s) { s.create("two"); });
  engine.scenes().load_scene_now(1);
  // Called once the scene is up, and only for "ads", so "gone" shows what happens to an unmarked
  // object in the same load.
  GameObject::dont_destroy_on_load(*GameObject::find("ads"));
  g_log.clear();
  engine.scenes().load_scene_now(2);
  // The exact match shows that the kept object is neither disabled nor destroyed nor woken again
  // by the load, and that on_disable comes before on_destroy.
  EXPECT_EQ(g_log, (std::vector<std::string>{"gone.disable", "gone.destroy"}));
  ASSERT_NE(GameObject::find_with_tag("admobads"), nullptr);
  EXPECT_EQ(GameObject::find("gone"), nullptr);
  g_log.clear();
  frames(1);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "keep.update"), g_log.end());
}

TEST_F(CoreTest, ReflectionReadsWritesAndCalls) {
  engine.scenes().register_builder(1, [](Scene& s) { s.create("a").add<Probe>(); });
  engine.scenes().load_scene_now(1);
  GameObject* a = GameObject::find("a");
  // The text is the name the type was reflected under, and the cast to Probe further down relies
  // on it.
  Component* c = a->get_component("Probe");
  ASSERT_NE(c, nullptr);
  Value v;
  ASSERT_TRUE(reflect::get_field(*c, "speed", v));
  EXPECT_FLOAT_EQ(v.as_float(), 1.5f);
  EXPECT_TRUE(reflect::set_field(*c, "counter", Value(7)));
  EXPECT_TRUE(reflect::set_field(*c, "label", Value("hello world")));
  EXPECT_TRUE(reflect::set_field(*c, "list", Value(ValueList{Value(3), Value(4), Value(5)})));
  EXPECT_TRUE(reflect::set_field(*c, "target", Value(a)));
  EXPECT_FALSE(reflect::set_field(*c, "label", Value(3)));  // wrong kind leaves it alone
  EXPECT_FALSE(reflect::set_field(*c, "nope", Value(3)));
  EXPECT_TRUE(reflect::call_op(*c, "bump", {}));
  EXPECT_TRUE(reflect::call_op(*c, "add", {Value(10)}));
  std::string err;
  // A missing argument makes the call fail with a message, and add must not run: the total below
  // would show it.
  EXPECT_FALSE(reflect::call_op(*c, "add", {}, &err));
  EXPECT_FALSE(err.empty());
  auto* p = static_cast<Probe*>(c);
  // 7 from set_field, plus 1 from bump, plus 10 from add.
  EXPECT_EQ(p->counter, 18);
  EXPECT_EQ(p->label, "hello world");
  EXPECT_EQ(p->list, (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(p->target, a);
}

// The child sits one unit ahead of a parent at x 10 that is turned by 90 degrees, so its world x
// is 10 + 1 = 11 and its z is 0.
TEST(Transform, WorldPoseFollowsParentsAndEulerAxesMatchTheGameFrame) {
  Engine engine;
  Scene& s = engine.scenes().active();
  auto& parent = s.create("p");
  auto& child = s.create("c", &parent.transform());
  parent.transform().set_local_position({10, 0, 0});
  parent.transform().set_local_euler_angles({0, 90, 0});
  child.transform().set_local_position({0, 0, 1});
  const Vec3 w = child.transform().position();
  EXPECT_NEAR(w.x, 11, 1e-5);  // positive yaw turns +z towards +x
  EXPECT_NEAR(w.z, 0, 1e-5);
  const Vec3 e = child.transform().euler_angles();
  EXPECT_NEAR(e.y, 90, 1e-3);
  // This sets a world position, so it has to be turned back through the parent's shift and yaw to
  // give the local one.
  child.transform().set_position({0, 0, 0});
  EXPECT_NEAR(child.transform().position().x, 0, 1e-5);
  // Angles are read back in the range from 0 to 360, so -5 returns as 355 while 350 is unchanged.
  parent.transform().set_local_euler_angles({-5, 350, 0});
  const Vec3 pe = parent.transform().local_euler_angles();
  EXPECT_NEAR(pe.x, 355, 1e-3);
  EXPECT_NEAR(pe.y, 350, 1e-3);
}

TEST(RandomTest, HalfOpenIntegerRangeAndSeeding) {
  // Both generators share a seed and are drawn from in step, one call each per turn, so their
  // values must agree throughout.
  Random a(7), b(7);
  bool saw_low = false;
  for (int i = 0; i < 2000; ++i) {
    const int x = a.range(3, 7);
    EXPECT_GE(x, 3);
    EXPECT_LT(x, 7);
    saw_low |= x == 3;
    EXPECT_EQ(x, b.range(3, 7));
  }
  EXPECT_TRUE(saw_low);
  // An empty range gives back its lower bound.
  EXPECT_EQ(a.range(5, 5), 5);
  for (int i = 0; i < 200; ++i) EXPECT_LE(glm::length(a.inside_unit_sphere()), 1.0f);
}
