#include <cmath>

#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"
#include "ui_fixture.h"

namespace nl::test {
namespace {

class LayoutTest : public UiFixture {};

// The same layout at several windows: the reference 1280x720 scales with the window,
// anchors keep corners in corners.
TEST_F(LayoutTest, AnchorsPivotsAndSizesFollowTheWindow) {
  GameObject& c = canvas();
  // Top-right corner button, 20 units in from both edges.
  GameObject& corner = element(c, "corner", {1, 1}, {1, 1}, {-20, -20}, {100, 50});
  // A panel stretched over the canvas with insets (left 10, bottom 20, right 30, top 40).
  GameObject& stretched = scene().create("stretched", &c.transform());
  stretched.add<RectTransform>().stretch(10, 20, 30, 40);
  // A child at its parent's bottom-left, inside a parent scaled by 2.
  GameObject& parent = element(c, "parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  parent.get<RectTransform>()->scale = {2, 2};
  GameObject& child = element(parent, "child", {0, 0}, {0, 0}, {0, 0}, {10, 10});

  struct Case {
    int w, h;
    float s;  // expected window pixels per canvas unit
  };
  const Case cases[] = {{1280, 720, 1}, {2560, 1440, 2}, {640, 360, 0.5f}};
  for (const Case& k : cases) {
    ui->set_window_size(k.w, k.h);
    frame();
    const float W = static_cast<float>(k.w), H = static_cast<float>(k.h), s = k.s;
    EXPECT_FLOAT_EQ(c.get<Canvas>()->scale_factor(), s);
    expect_rect(corner.get<RectTransform>()->screen_rect(), W - 120 * s, 20 * s, 100 * s, 50 * s, "corner");
    expect_rect(stretched.get<RectTransform>()->screen_rect(), 10 * s, 40 * s, W - 40 * s, H - 60 * s, "stretched");
    EXPECT_NEAR(stretched.get<RectTransform>()->width(), W / s - 40, 0.01f);
    // Parent 200x100 at the centre scaled x2: its bottom-left is 200 and 100 units from the centre.
    expect_rect(child.get<RectTransform>()->screen_rect(), W / 2 - 200 * s, H / 2 + 100 * s - 20 * s, 20 * s, 20 * s,
                "child");
  }
}

TEST_F(LayoutTest, WiderWindowsBlendWidthAndHeightAndTheUiScaleEnlarges) {
  GameObject& c = canvas();
  GameObject& box = element(c, "box", {0.5f, 0}, {0.5f, 0}, {0, 10}, {100, 100});
  ui->set_window_size(2400, 1080);  // a 20:9 phone
  frame();
  const float expect = std::sqrt((2400.0f / 1280) * (1080.0f / 720));
  EXPECT_NEAR(c.get<Canvas>()->scale_factor(), expect, 1e-4f);
  c.get<Canvas>()->match = 1;  // match height
  frame();
  EXPECT_NEAR(c.get<Canvas>()->scale_factor(), 1.5f, 1e-4f);
  ui->set_ui_scale(1.25f);
  frame();
  EXPECT_NEAR(c.get<Canvas>()->scale_factor(), 1.875f, 1e-4f);
  const Rect r = box.get<RectTransform>()->screen_rect();
  EXPECT_NEAR(r.w, 187.5f, 0.01f);
  EXPECT_NEAR(r.bottom(), 1080 - 18.75f, 0.01f);
  EXPECT_NEAR(r.center().x, 1200, 0.01f);
}

TEST_F(LayoutTest, TheUiScaleIsRememberedWhenAsked) {
  Prefs::clear();
  ui->set_ui_scale(1.3f);
  EXPECT_FALSE(Prefs::has_key(UiSystem::ui_scale_key));
  ui->set_ui_scale(9, true);
  EXPECT_FLOAT_EQ(ui->ui_scale(), 2);
  UiSystem next;
  next.restore_ui_scale();
  EXPECT_FLOAT_EQ(next.ui_scale(), 2);
  Prefs::clear();
}

TEST_F(LayoutTest, AMaskClipsItsChildrenForDrawingAndTouches) {
  GameObject& c = canvas();
  GameObject& slot = panel(c, "slot", {0, 0}, {200, 100});
  slot.add<RectMask>();
  Button& inside = button(slot, "card", {150, 0}, {200, 100});  // half of it outside the slot
  frame();
  EXPECT_EQ(ui->pick(at(50, 0)), &inside.game_object());
  EXPECT_EQ(ui->pick(at(200, 0)), nullptr);
  bool clipped = false;
  for (const UiDrawCmd& cmd : ui->draw_list().commands)
    clipped = clipped || (cmd.clip_w == 200 && cmd.clip_h == 100 && cmd.clip_x == 540);
  EXPECT_TRUE(clipped);
}

TEST_F(LayoutTest, RotationAndTheHarnessSizeProperties) {
  GameObject& c = canvas();
  GameObject& bar = element(c, "bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 20});
  auto* rt = bar.get<RectTransform>();
  rt->rotation = 90;
  frame();
  expect_rect(rt->screen_rect(), 630, 260, 20, 200, "rotated bounds");
  EXPECT_TRUE(rt->contains_screen_point({640, 270}));
  EXPECT_FALSE(rt->contains_screen_point({700, 360}));  // inside the unrotated rect only

  Value w;
  ASSERT_TRUE(reflect::get_field(*rt, "width", w));
  EXPECT_DOUBLE_EQ(w.as_double(), 200);
  ASSERT_TRUE(reflect::set_field(*rt, "height", Value(50.0)));
  EXPECT_FLOAT_EQ(rt->height(), 50);
  // A stretched element: its width follows the parent, and setting it adjusts size_delta.
  GameObject& full = scene().create("full", &c.transform());
  full.add<RectTransform>().stretch(0, 0, 0, 0);
  ASSERT_TRUE(reflect::set_field(*full.get<RectTransform>(), "width", Value(1000.0)));
  EXPECT_FLOAT_EQ(full.get<RectTransform>()->width(), 1000);
  EXPECT_FLOAT_EQ(full.get<RectTransform>()->size_delta.x, -280);
}

TEST_F(LayoutTest, DrawOrderIsHierarchyOrderAndCanvasSortOrder) {
  GameObject& back = canvas("back", 0);
  GameObject& front = canvas("front", 5);
  auto colour = [](GameObject& g, Color c) { g.get<Image>()->color = c; };
  GameObject& a = panel(front, "a", {0, 0}, {100, 100});
  colour(a, {1, 0, 0, 1});
  GameObject& b = panel(back, "b", {0, 0}, {100, 100});
  colour(b, {0, 1, 0, 1});
  GameObject& a_child = panel(a, "a_child", {0, 0}, {50, 50});
  colour(a_child, {0, 0, 1, 1});
  frame();
  // Solid quads in the list, in draw order: back canvas first, then front, parent before child.
  const UiDrawList& dl = ui->draw_list();
  std::vector<std::uint32_t> order;
  for (size_t i = 0; i < dl.vertices.size(); i += 4) order.push_back(dl.vertices[i].rgba);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], pack_rgba({0, 1, 0, 1}));
  EXPECT_EQ(order[1], pack_rgba({1, 0, 0, 1}));
  EXPECT_EQ(order[2], pack_rgba({0, 0, 1, 1}));
  // Panels and text share the glyph atlas: one command for all of them.
  EXPECT_EQ(dl.commands.size(), 1u);
  EXPECT_EQ(ui->pick(at(0, 0)), nullptr);  // images only: nothing to press
  EXPECT_EQ(ui->hit(at(0, 0)), &a_child);
  front.get<Canvas>()->sort_order = -1;
  frame();
  EXPECT_EQ(ui->hit(at(0, 0)), &b);
}

}  // namespace
}  // namespace nl::test

namespace nl::test {
namespace {

class TransformMirrorTest : public UiFixture {};

// Game code moves and turns UI objects through their Transform (the HUD's progress marker,
// the wheel of fortune); the layout follows and mirrors its own changes back.
TEST_F(TransformMirrorTest, TheTransformAndTheRectStayOneThing) {
  GameObject& c = canvas();
  GameObject& bar = element(c, "bar", {0.5f, 0}, {0.5f, 0.5f}, {0, 40}, {500, 20});
  GameObject& marker = element(bar, "arabaimage", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {30, 30});
  GameObject& wheel = element(c, "wheelfortuneici", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
  frame();
  // The pivot relative to the parent's pivot.
  EXPECT_EQ(marker.transform().local_position(), Vec3(0, 0, 0));
  EXPECT_EQ(bar.transform().local_position(), Vec3(0, -360 + 40, 0));

  marker.transform().set_local_position({-250, 18.5f, 0});
  wheel.transform().set_local_euler_angles({0, 0, 90});
  frame();
  EXPECT_FLOAT_EQ(marker.get<RectTransform>()->anchored_position.x, -250);
  EXPECT_FLOAT_EQ(marker.get<RectTransform>()->anchored_position.y, 18.5f);
  expect_rect(marker.get<RectTransform>()->screen_rect(), 640 - 250 - 15, 720 - 40 - 18.5f - 15, 30, 30, "marker");
  EXPECT_NEAR(wheel.get<RectTransform>()->rotation, 90, 1e-3f);

  // Turning on from the current rotation, as the wheel's spin does, keeps adding up.
  wheel.transform().set_local_euler_angles(wheel.transform().local_euler_angles() + Vec3(0, 0, 45));
  frame();
  EXPECT_NEAR(wheel.get<RectTransform>()->rotation, 135, 1e-3f);
  EXPECT_NEAR(wheel.transform().local_euler_angles().z, 135, 1e-3f);

  // Layout-side changes show in the Transform.
  marker.get<RectTransform>()->anchored_position = {100, 0};
  marker.get<RectTransform>()->scale = {2, 2};
  frame();
  EXPECT_EQ(marker.transform().local_position(), Vec3(100, 0, 0));
  EXPECT_EQ(marker.transform().local_scale(), Vec3(2, 2, 1));
  frame();
  EXPECT_FLOAT_EQ(marker.get<RectTransform>()->anchored_position.x, 100);
}

}  // namespace
}  // namespace nl::test
