#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/list_layout.h"
#include "ui_fixture.h"

namespace nl::test {
namespace {

class WidgetsTest : public UiFixture {
 protected:
  // A 400-unit slider track at the centre with a 40-unit handle.
  Slider& slider(GameObject& c) {
    GameObject& track = panel(c, "slider", {0, 0}, {400, 40});
    Slider& s = track.add<Slider>();
    GameObject& fill = scene().create("fill", &track.transform());
    fill.add<RectTransform>().stretch();
    fill.add<Image>().raycast_target = false;
    GameObject& handle = element(track, "handle", {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
    handle.add<Image>();
    s.fill = fill.get<RectTransform>();
    s.handle = handle.get<RectTransform>();
    return s;
  }
};

TEST_F(WidgetsTest, SliderFollowsTheFingerFromPressAndClampsAtTheEnds) {
  GameObject& c = canvas();
  Slider& s = slider(c);
  std::vector<float> seen;
  s.on_value_changed = [&](float v) { seen.push_back(v); };
  frame();
  // The handle's centre reaches the ends: usable track is 400 - 40 = 360 units wide.
  touch(1, at(-180 + 90, 0), TouchPhase::began);  // a quarter along
  EXPECT_NEAR(s.value(), 0.25f, 1e-3f);
  touch(1, at(0, 15), TouchPhase::moved);  // small moves drag at once, no threshold
  EXPECT_NEAR(s.value(), 0.5f, 1e-3f);
  touch(1, at(900, 300), TouchPhase::moved);  // far past the end, off the slider
  EXPECT_FLOAT_EQ(s.value(), 1.0f);
  touch(1, at(-900, 0), TouchPhase::moved);
  EXPECT_FLOAT_EQ(s.value(), 0.0f);
  touch(1, at(-900, 0), TouchPhase::ended);
  EXPECT_EQ(seen, (std::vector<float>{seen[0], 0.5f, 1.0f, 0.0f}));
  EXPECT_FLOAT_EQ(s.fill->anchor_max.x, 0.0f);
  EXPECT_FLOAT_EQ(s.handle->anchor_min.x, 0.0f);
  // Setting from code (a restored volume) moves the visuals; notify=false stays quiet.
  s.set_value(0.8f, false);
  EXPECT_FLOAT_EQ(s.handle->anchor_min.x, 0.8f);
  EXPECT_EQ(seen.size(), 4u);
  ASSERT_TRUE(reflect::set_field(s, "value", Value(2.0)));
  EXPECT_FLOAT_EQ(s.value(), 1.0f);
  s.set_interactable(false);
  touch(2, at(-180, 0), TouchPhase::began);
  touch(2, at(-180, 0), TouchPhase::ended);
  EXPECT_FLOAT_EQ(s.value(), 1.0f);
}

TEST_F(WidgetsTest, ToggleFlipsOnClickAndCallsItsOperations) {
  GameObject& c = canvas();
  GameObject& sw = panel(c, "music_switch", {0, 0}, {90, 44});
  sw.get<Image>()->color = {1, 1, 1, 0};
  Toggle& t = sw.add<Toggle>();
  sw.add<ToggleGraphic>();
  std::vector<bool> seen;
  t.on_value_changed = [&](bool on) { seen.push_back(on); };
  t.set_on(true, false);
  frame();
  EXPECT_FLOAT_EQ(t.knob(), 1.0f);
  tap(at(0, 0));
  EXPECT_FALSE(t.is_on());
  frame(20);
  EXPECT_FLOAT_EQ(t.knob(), 0.0f);
  tap(at(0, 0));
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

// The city list: 40 entries of 80 units in a 400-unit viewport.
class ScrollTest : public UiFixture {
 protected:
  void SetUp() override {
    GameObject& c = canvas();
    GameObject& view = panel(c, "list", {0, 0}, {500, 400});
    sv = &view.add<ScrollView>();
    GameObject& content = element(view, "content", {0.5f, 1}, {0.5f, 1}, {0, 0}, {500, 40 * 80});
    sv->content = content.get<RectTransform>();
    for (int i = 0; i < 40; ++i) {
      GameObject& e =
          element(content, "city" + std::to_string(i + 1), {0.5f, 1}, {0.5f, 1}, {0, -80.0f * i}, {480, 76});
      e.add<Image>();
      e.add<Button>().on_click = [this, i] { clicked.push_back(i + 1); };
    }
    frame();
  }
  float content_y() const { return sv->content->anchored_position.y; }
  ScrollView* sv = nullptr;
  std::vector<int> clicked;
};

TEST_F(ScrollTest, TapsClickEntriesButADragScrollsInstead) {
  // The top entry sits at the viewport's top: 200 - 40 units above the centre.
  tap(at(0, 160));
  EXPECT_EQ(clicked, (std::vector<int>{1}));
  // Drag up by 300 pixels: the list follows the finger, the entry under it is not clicked.
  touch(1, at(0, 0), TouchPhase::began);
  for (int k = 1; k <= 10; ++k) touch(1, at(0, 30.0f * k), TouchPhase::moved);
  EXPECT_TRUE(sv->dragging());
  EXPECT_NEAR(content_y(), 300, 0.5f);  // from where the finger went down, threshold included
  touch(1, at(0, 300), TouchPhase::ended);
  EXPECT_EQ(clicked, (std::vector<int>{1}));
  // It coasts on, then stops.
  const float released = content_y();
  frame(5);
  EXPECT_GT(content_y(), released);
  frame(300);
  const float rest = content_y();
  frame(10);
  EXPECT_FLOAT_EQ(content_y(), rest);
}

TEST_F(ScrollTest, EntriesOutsideTheViewportCannotBeTouched) {
  // Entry 6 lies below the viewport's bottom edge (at 200 - 40 - 5*80 = -240 units).
  EXPECT_EQ(ui->pick(at(0, -240)), nullptr);
  // A wheel notch scrolls by a step; entry 6 comes into view.
  for (int k = 0; k < 3; ++k) ui->inject_scroll(at(0, 0), -1);
  frame();
  EXPECT_FLOAT_EQ(content_y(), 3 * sv->wheel_step);
  GameObject* six = scene().find("city6");
  EXPECT_EQ(ui->pick(at(0, -240 + 3 * sv->wheel_step)), six);
  // The wheel never scrolls past the ends.
  for (int k = 0; k < 100; ++k) ui->inject_scroll(at(0, 0), -1);
  frame();
  EXPECT_FLOAT_EQ(content_y(), 40 * 80 - 400);
  EXPECT_FLOAT_EQ(sv->normalized_position(), 1.0f);
  ui->inject_scroll(at(0, 0), 200);
  frame();
  EXPECT_FLOAT_EQ(content_y(), 0);
}

TEST_F(ScrollTest, TheMouseWheelScrollsTheListUnderThePointer) {
  engine.add_subsystem(std::make_unique<InputSystem>(InputSystem::Options{true, 1280, 720, ""}));
  ui->set_read_input(true);
  Input::inject_wheel({0, -2}, at(0, 0));
  frame(2);
  EXPECT_FLOAT_EQ(content_y(), 2 * sv->wheel_step);
  Input::inject_wheel({0, -2}, at(500, 0));  // not over the list
  frame(2);
  EXPECT_FLOAT_EQ(content_y(), 2 * sv->wheel_step);
}

TEST_F(ScrollTest, PulledPastTheTopItSpringsBack) {
  touch(1, at(0, 0), TouchPhase::began);
  for (int k = 1; k <= 10; ++k) touch(1, at(0, -40.0f * k), TouchPhase::moved);
  EXPECT_LT(content_y(), 0);
  EXPECT_GT(content_y(), -390);  // the rubber band gives less than the finger moved
  touch(1, at(0, -400), TouchPhase::ended);
  frame(60);
  EXPECT_NEAR(content_y(), 0, 0.01f);
  // Clipping applies to the entries' draw commands.
  bool clipped = false;
  for (const UiDrawCmd& cmd : ui->draw_list().commands) clipped = clipped || cmd.clip_w > 0;
  EXPECT_TRUE(clipped);
}

}  // namespace
}  // namespace nl::test

namespace nl::test {
namespace {

class ListTest : public UiFixture {};

TEST_F(ListTest, AListStacksItsActiveChildrenAndFitsThem) {
  GameObject& c = canvas();
  GameObject& view = panel(c, "list", {0, 0}, {500, 400});
  ScrollView& sv = view.add<ScrollView>();
  GameObject& content = element(view, "content", {0.5f, 1}, {0.5f, 1}, {0, 0}, {500, 0});
  ListLayout& list = content.add<ListLayout>();
  list.spacing = 10;
  list.padding_start = 20;
  list.padding_end = 20;
  list.stretch_across = true;
  list.padding_across = 15;
  sv.content = content.get<RectTransform>();
  for (int i = 0; i < 40; ++i) element(content, "city" + std::to_string(i + 1), {0, 0}, {0, 0}, {0, 0}, {100, 70});
  scene().find("city2")->set_active(false);
  frame();
  EXPECT_FLOAT_EQ(list.content_length(), 20 + 39 * 70 + 38 * 10 + 20);
  EXPECT_FLOAT_EQ(content.get<RectTransform>()->height(), list.content_length());
  // The first entry sits under the top padding, stretched across with the side insets; the
  // third follows the first (the second is switched off).
  expect_rect(scene().find("city1")->get<RectTransform>()->screen_rect(), 640 - 250 + 15, 160 + 20, 470, 70, "first");
  expect_rect(scene().find("city3")->get<RectTransform>()->screen_rect(), 640 - 250 + 15, 160 + 20 + 80, 470, 70,
              "third");
  sv.set_normalized_position(1);
  frame();
  // Scrolled to the end, the last entry ends at the viewport's bottom less the padding.
  EXPECT_NEAR(scene().find("city40")->get<RectTransform>()->screen_rect().bottom(), 560 - 20, 0.01f);
}

}  // namespace
}  // namespace nl::test
