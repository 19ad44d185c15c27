/*
 * Sends simulated taps, multi-finger touches and a bound key at UI elements and checks which of
 * them gets the press, the release and the click. The tests build a canvas through the fixture,
 * place elements around its centre and then read counters raised by button callbacks, the probes'
 * own state, or what the UI reports under a point. HoldProbe receives pointer events directly on
 * its element, while MenuProbe is reached by name through the reflection registration below it.
 * Layout has to be current before a point is tested or a rect is read, so frame() comes before
 * those steps.
 */
#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/input/input.h"
#include "platform/ui/pointer.h"
#include "ui_fixture.h"

namespace nl::test {

// A game component that takes its element's presses, as the driving hold buttons do.
struct HoldProbe : Component, PointerHandler {
  // Borrowed from the test that owns the vector. Left null where only the pressing flag matters.
  std::vector<std::string>* log = nullptr;
  std::string id;
  // Cleared only by on_pointer_up, so a release that never arrives leaves it true.
  bool pressing = false;
  void on_pointer_down(const PointerEvent&) override {
    pressing = true;
    if (log) log->push_back(id + ".down");
  }
  void on_pointer_up(const PointerEvent&) override {
    pressing = false;
    if (log) log->push_back(id + ".up");
  }
};

// Target for bound buttons, with one operation that takes no argument and one that takes an int,
// so both forms of bind are exercised.
struct MenuProbe : Component {
  int clicks = 0;
  int last = 0;
  void garagebutton() { ++clicks; }
  void citybutton(int n) { last = n; }
};

}  // namespace nl::test

// Sits at global scope, so the class is given by its qualified name. The second name and the op
// strings together form what bind takes, such as "MenuProbe.citybutton".
NL_REFLECT_NAMED(nl::test::MenuProbe, MenuProbe) {
  op("garagebutton", &nl::test::MenuProbe::garagebutton);
  op("citybutton", &nl::test::MenuProbe::citybutton);
}

namespace nl::test {
namespace {

class RoutingTest : public UiFixture {};

// Which element a tap at the centre clicks, with various things over the button.
TEST_F(RoutingTest, TheTopMostInteractableElementGetsTheTouch) {
  // What lies over the bottom button. The last value differs: it puts the group on the bottom
  // button itself and adds no cover.
  enum class Over {
    nothing,
    panel,
    panel_not_target,
    hidden_button,
    disabled_button,
    faded_group,
    group_not_interactable
  };
  // The expected outcome of one row. A point can be over the UI and still click nothing, as under
  // a plain panel, so over_ui is kept apart from the click results.
  struct Case {
    Over over;
    const char* name;
    bool bottom_clicked;
    bool top_clicked;
    bool over_ui;
  };
  // A visible cover that cannot be clicked still swallows the touch: with the disabled button on
  // top, neither counter moves. An inactive or fully faded button lets it through to the one
  // below.
  const Case cases[] = {
      {Over::nothing, "nothing over it", true, false, true},
      {Over::panel, "covered by a panel", false, false, true},
      {Over::panel_not_target, "under a panel that lets touches through", true, false, true},
      {Over::hidden_button, "under an inactive button", true, false, true},
      {Over::disabled_button, "under a non-interactable button", false, false, true},
      {Over::faded_group, "under a button faded out to alpha 0", true, false, true},
      {Over::group_not_interactable, "itself in a non-interactable group", false, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Loads the scene afresh for each row, so the last row's cover does not carry over, nor its
    // callbacks, which refer to counters that have gone out of scope.
    engine.scenes().load_scene_now(1);
    GameObject& c = canvas();
    int bottom = 0, top = 0;
    // Created first, because later siblings are drawn above earlier ones and so cover it.
    Button& b = button(c, "bottom", {0, 0}, {200, 100});
    b.on_click = [&] { ++bottom; };
    switch (k.over) {
      case Over::nothing:
        break;
      case Over::panel:
        panel(c, "cover", {0, 0}, {400, 400});
        break;
      case Over::panel_not_target:
        panel(c, "cover", {0, 0}, {400, 400}).get<Image>()->raycast_target = false;
        break;
      case Over::hidden_button: {
        Button& t = button(c, "top", {0, 0}, {200, 100});
        t.on_click = [&] { ++top; };
        t.game_object().set_active(false);
        break;
      }
      case Over::disabled_button: {
        Button& t = button(c, "top", {0, 0}, {200, 100});
        t.on_click = [&] { ++top; };
        t.set_interactable(false);
        break;
      }
      case Over::faded_group: {
        Button& t = button(c, "top", {0, 0}, {200, 100});
        t.on_click = [&] { ++top; };
        t.game_object().add<CanvasGroup>().alpha = 0;
        break;
      }
      case Over::group_not_interactable:
        b.game_object().add<CanvasGroup>().interactable = false;
        break;
    }
    frame();
    EXPECT_EQ(ui->pick(at(0, 0)), k.bottom_clicked ? &b.game_object() : nullptr);
    EXPECT_EQ(ui->is_point_over_ui(at(0, 0)), k.over_ui);
    tap(at(0, 0));
    EXPECT_EQ(bottom, k.bottom_clicked ? 1 : 0);
    EXPECT_EQ(top, k.top_clicked ? 1 : 0);
    // The largest cover is 400x400, reaching 200 units from the centre, so (500, 300) is clear of
    // everything in each row.
    EXPECT_FALSE(ui->is_point_over_ui(at(500, 300)));
  }
}

// A button counts the pointers holding it and reports only the edges: on_press when the count
// leaves 0, on_release when it returns to 0. Here the left button goes 1, 2, 1, 0 and each
// callback runs once.
TEST_F(RoutingTest, TwoFingersHoldTwoButtonsAndOneButtonStaysHeldUntilTheLastFingerLifts) {
  GameObject& c = canvas();
  std::vector<std::string> log;
  // A plain panel without a Button: the PointerHandler component alone is enough to receive the
  // press.
  GameObject& gas = panel(c, "gas", {400, -200}, {150, 150});
  auto& g = gas.add<HoldProbe>();
  g.log = &log;
  g.id = "gas";
  Button& left = button(c, "left", {-400, -200}, {150, 150});
  int presses = 0, releases = 0;
  left.on_press = [&] { ++presses; };
  left.on_release = [&] { ++releases; };

  touch(1, at(400, -200), TouchPhase::began);
  touch(2, at(-400, -200), TouchPhase::began);
  EXPECT_TRUE(g.pressing);
  EXPECT_TRUE(left.is_pressed());
  EXPECT_TRUE(ui->is_pointer_over_ui(1));
  EXPECT_TRUE(ui->is_pointer_over_ui(2));
  // A third finger on the same steering button: still one press.
  touch(3, at(-390, -190), TouchPhase::began);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(left.press_count(), 2);
  // The first finger on the left button lifts while the third still holds it, so the count drops
  // to 1 and no release is reported.
  touch(2, at(-400, -200), TouchPhase::ended);
  EXPECT_TRUE(left.is_pressed());
  EXPECT_EQ(releases, 0);
  EXPECT_TRUE(g.pressing);
  touch(1, at(400, -200), TouchPhase::ended);
  EXPECT_FALSE(g.pressing);
  // A cancelled touch has to release like an ended one, or the button would stay held.
  touch(3, at(-390, -190), TouchPhase::canceled);
  EXPECT_EQ(releases, 1);
  EXPECT_FALSE(left.is_pressed());
  EXPECT_EQ(log, (std::vector<std::string>{"gas.down", "gas.up"}));
  frame();
  EXPECT_FALSE(ui->is_pointer_over_ui(1));  // forgotten the frame after it ended
  touch(4, at(0, 300), TouchPhase::began);
  EXPECT_FALSE(ui->is_pointer_over_ui(4));
}

TEST_F(RoutingTest, ReleaseGoesToThePressedElementAndClickNeedsTheReleaseOverIt) {
  GameObject& c = canvas();
  Button& b = button(c, "b", {0, 0}, {200, 100});
  int clicks = 0, releases = 0;
  b.on_click = [&] { ++clicks; };
  b.on_release = [&] { ++releases; };
  // Slide off before lifting: released, not clicked.
  touch(1, at(0, 0), TouchPhase::began);
  // The button is 100 high and reaches 50 units above its centre, so y = 200 is well outside it.
  touch(1, at(0, 200), TouchPhase::moved);
  touch(1, at(0, 200), TouchPhase::ended);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(clicks, 0);
  // Slide off and back: a click.
  touch(1, at(0, 0), TouchPhase::began);
  touch(1, at(0, 200), TouchPhase::moved);
  // Only the place of the release decides the click; it need not be the point where the press
  // began.
  touch(1, at(10, 0), TouchPhase::ended);
  EXPECT_EQ(clicks, 1);
  // A hold button hidden while held (the nitro button when the nitro runs out) still
  // hears the release, and a hidden button is never clicked.
  touch(1, at(0, 0), TouchPhase::began);
  b.game_object().set_active(false);
  b.game_object().set_active(true);  // on_disable dropped the press...
  EXPECT_FALSE(b.is_pressed());
  GameObject& held = panel(c, "held", {300, 0}, {100, 100});
  auto& h = held.add<HoldProbe>();
  touch(2, at(300, 0), TouchPhase::began);
  EXPECT_TRUE(h.pressing);
  held.set_active(false);
  // The probe has no other way to clear its flag, so this shows that the release reaches the
  // element that took the press even when it is inactive.
  touch(2, at(300, 0), TouchPhase::ended);
  EXPECT_FALSE(h.pressing);
}

TEST_F(RoutingTest, PressedLookShrinksAndTintsThenRestores) {
  GameObject& c = canvas();
  Button& b = button(c, "b", {0, 0}, {200, 100});
  frame();
  const Rect before = b.game_object().get<RectTransform>()->screen_rect();
  touch(1, at(0, 0), TouchPhase::began);
  const Rect held = b.game_object().get<RectTransform>()->screen_rect();
  EXPECT_LT(held.w, before.w);
  EXPECT_EQ(b.game_object().get<Image>()->tint, b.pressed_tint);
  touch(1, at(0, 0), TouchPhase::ended);
  expect_rect(b.game_object().get<RectTransform>()->screen_rect(), before.x, before.y, before.w, before.h, "restored");
  // The disabled tint is applied by the setter itself; no frame is run before the check.
  b.set_interactable(false);
  EXPECT_EQ(b.game_object().get<Image>()->tint, b.disabled_tint);
}

TEST_F(RoutingTest, BoundButtonsCallTheLiveComponentsOperation) {
  // Lives on an object outside the canvas: the binding finds it by class name, not through the
  // button's parents.
  auto& menu = scene().create("menu").add<MenuProbe>();
  GameObject& c = canvas();
  Button& garage = button(c, "garage", {-200, 0}, {150, 80});
  garage.bind("MenuProbe.garagebutton");
  Button& city = button(c, "city", {200, 0}, {150, 80});
  city.bind("MenuProbe.citybutton", 7);
  Button& broken = button(c, "broken", {0, 200}, {150, 80});
  broken.bind("NoSuchClass.op");
  frame();
  EXPECT_EQ(garage.bound_operation(), "MenuProbe.garagebutton");
  tap(at(-200, 0));
  tap(at(200, 0));
  tap(at(0, 200));  // logged, nothing else
  EXPECT_EQ(menu.clicks, 1);
  EXPECT_EQ(menu.last, 7);
  // The harness's click goes the same way, and refuses a non-interactable button.
  EXPECT_TRUE(garage.click());
  EXPECT_EQ(menu.clicks, 2);
  garage.set_interactable(false);
  EXPECT_FALSE(garage.click());
  // Switches the button back on through its reflected property, which has to agree with
  // interactable().
  ASSERT_TRUE(reflect::set_field(garage, "interactable", Value(true)));
  EXPECT_TRUE(garage.interactable());
}

TEST_F(RoutingTest, ABoundKeyPressesTheButtonLikeAFinger) {
  auto& input = engine.add_subsystem(std::make_unique<InputSystem>(InputSystem::Options{true, 1280, 720, ""}));
  (void)input;
  ui->set_read_input(true);
  // Bindings are shared static state, so any left over are dropped before w is bound.
  Input::clear_bindings();
  Input::bind("throttle", Key::w);
  GameObject& c = canvas();
  Button& gas = button(c, "gas", {400, -200}, {150, 150});
  gas.action = "throttle";
  // An inactive button with the same action, which the key must not press.
  GameObject& hidden = panel(c, "hidden_gas", {0, 0}, {10, 10});
  hidden.add<Button>().action = "throttle";
  hidden.set_active(false);
  // Shares the object with the Button, so a key press has to reach pointer handlers as well as the
  // button's callbacks.
  auto& probe = gas.game_object().add<HoldProbe>();
  int presses = 0, releases = 0;
  gas.on_press = [&] { ++presses; };
  gas.on_release = [&] { ++releases; };
  frame();
  Input::inject_key(Key::w, true);
  frame();
  EXPECT_TRUE(gas.is_pressed());
  EXPECT_TRUE(probe.pressing);
  // A finger joins the key on the same button: still one press.
  ui->inject_touch(1, at(400, -200), TouchPhase::began);
  frame();
  EXPECT_EQ(presses, 1);
  // The key lifts while the finger still holds the button, so the release waits for the finger.
  Input::inject_key(Key::w, false);
  frame();
  EXPECT_TRUE(gas.is_pressed());
  ui->inject_touch(1, at(400, -200), TouchPhase::ended);
  frame();
  EXPECT_EQ(releases, 1);
  EXPECT_FALSE(probe.pressing);
  EXPECT_FALSE(hidden.get<Button>()->is_pressed());
}

}  // namespace
}  // namespace nl::test

namespace nl::test {
namespace {

class DestroyTest : public UiFixture {};

TEST_F(DestroyTest, AnElementDestroyedWhileHeldIsForgotten) {
  GameObject& c = canvas();
  Button& b = button(c, "temporary", {0, 0}, {200, 100});
  Button& other = button(c, "other", {300, 0}, {100, 100});
  touch(1, at(0, 0), TouchPhase::began);
  ASSERT_TRUE(b.is_pressed());
  // Finger 1 is still down on this button. After the next frame b must not be used, as it refers
  // to a destroyed object.
  GameObject::destroy(b.game_object());
  frame();
  EXPECT_EQ(ui->pick(at(0, 0)), nullptr);
  touch(1, at(20, 0), TouchPhase::moved);
  touch(1, at(20, 0), TouchPhase::ended);  // nothing left to release: no crash
  // A full tap elsewhere shows that routing still works after the lost press and leaves nothing
  // held.
  tap(at(300, 0));
  EXPECT_FALSE(other.is_pressed());
  EXPECT_EQ(ui->pick(at(300, 0)), &other.game_object());
}

}  // namespace
}  // namespace nl::test
