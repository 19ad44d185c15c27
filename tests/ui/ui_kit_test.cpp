// The scene builders' kit: a style leaves every setting it does not name at the component's
// own default (so a screen moved onto the kit draws the same), each setter lands in its own
// field, and the elements sit where their place says.
#include "platform/ui/ui_kit.h"

#include "ui_fixture.h"

namespace nl::test {
namespace {

// Checks the UI kit by building the same thing twice, once through its style builders and once by
// setting component fields directly, then comparing the two. The expect_same_look overloads do the
// comparing, one for images and one for text. The later tests lay elements out in a 1280x720
// window and compare their pixel rectangles, then tap a kit-made button. Layout is read after a
// frame has run, and the tap helper runs its own.
class UiKitTest : public UiFixture {
 protected:
  // A fresh element to put one component on.
  GameObject& s_node(GameObject& parent) { return ui::node(scene(), parent, "element", ui::kCentre, {0, 0}, {10, 10}); }
};

// Compares field by field, so a setting missing from this list can differ without failing a test.
// A new style setting needs a line here as well as in the hand-built image below.
void expect_same_look(const Image& a, const Image& b) {
  EXPECT_EQ(a.color, b.color);
  EXPECT_EQ(a.corner_radius, b.corner_radius);
  EXPECT_EQ(a.raycast_target, b.raycast_target);
  EXPECT_EQ(a.gradient, b.gradient);
  EXPECT_EQ(a.gradient_bottom, b.gradient_bottom);
  EXPECT_EQ(a.outline_width, b.outline_width);
  EXPECT_EQ(a.outline_color, b.outline_color);
  EXPECT_EQ(a.shadow_size, b.shadow_size);
  EXPECT_EQ(a.shadow_offset, b.shadow_offset);
  EXPECT_EQ(a.shadow_color, b.shadow_color);
  EXPECT_EQ(a.blurred_backdrop, b.blurred_backdrop);
}

// The text overload also compares the string itself, so both labels must be given the same words,
// or both none.
void expect_same_look(const Text& a, const Text& b) {
  EXPECT_EQ(a.text(), b.text());
  EXPECT_EQ(a.font_size, b.font_size);
  EXPECT_EQ(a.bold, b.bold);
  EXPECT_EQ(a.color, b.color);
  EXPECT_EQ(a.align, b.align);
  EXPECT_EQ(a.shrink_to_fit, b.shrink_to_fit);
  EXPECT_EQ(a.outline_width, b.outline_width);
  EXPECT_EQ(a.outline_color, b.outline_color);
  EXPECT_EQ(a.shadow_offset, b.shadow_offset);
  EXPECT_EQ(a.shadow_color, b.shadow_color);
  EXPECT_EQ(a.raycast_target, b.raycast_target);
}

TEST_F(UiKitTest, UnnamedSettingsKeepTheComponentsDefaults) {
  GameObject& c = canvas();
  const Color teal{0.1f, 0.6f, 0.6f, 0.8f};
  // This image gets nothing but a colour, so its other fields hold the component's defaults and
  // serve as the reference. No default is written out here, and changing one in the component does
  // not break the test.
  Image& by_hand = scene().create("hand", &c.transform()).add<Image>();
  by_hand.color = teal;
  expect_same_look(ui::panel(s_node(c), ui::fill(teal)), by_hand);

  Text& plain = scene().create("plain", &c.transform()).add<Text>();
  plain.font_size = 40;
  expect_same_look(ui::label(s_node(c), ui::text(40)), plain);
}

TEST_F(UiKitTest, EachSetterWritesItsOwnField) {
  GameObject& c = canvas();
  // Within one element, each of these colours goes to a different field. A setter that wrote to
  // its neighbour's field, say the outline colour into the shadow colour, would therefore show up
  // in the comparison.
  const Color top{1, 0, 0, 1}, bottom{0, 0, 1, 1}, edge{0, 1, 0, 0.5f}, glow{1, 1, 0, 0.3f};
  Image& img = ui::panel(
      s_node(c), ui::fill(top, 12).gradient(bottom).outline(2.5f, edge).shadow(9, {1, -2}, glow).no_touch().blurred());
  Image& by_hand = scene().create("hand", &c.transform()).add<Image>();
  by_hand.color = top;
  by_hand.corner_radius = 12;
  by_hand.gradient = true;
  by_hand.gradient_bottom = bottom;
  by_hand.outline_width = 2.5f;
  by_hand.outline_color = edge;
  by_hand.shadow_size = 9;
  by_hand.shadow_offset = {1, -2};
  by_hand.shadow_color = glow;
  by_hand.raycast_target = false;
  by_hand.blurred_backdrop = true;
  expect_same_look(img, by_hand);

  Text& t = ui::label(s_node(c),
                      ui::text(22)
                          .bold()
                          .colour(glow)
                          .align(TextAlign::right)
                          .shrink_to_fit()
                          .outline(3, edge)
                          .shadow({2, -2}, top)
                          .touch(true),
                      "hello");
  Text& text_by_hand = scene().create("hand_text", &c.transform()).add<Text>();
  text_by_hand.set_text("hello");
  text_by_hand.font_size = 22;
  text_by_hand.bold = true;
  text_by_hand.color = glow;
  text_by_hand.align = TextAlign::right;
  text_by_hand.shrink_to_fit = true;
  text_by_hand.outline_width = 3;
  text_by_hand.outline_color = edge;
  text_by_hand.shadow_offset = {2, -2};
  text_by_hand.shadow_color = top;
  // The image above is switched off for touches with no_touch, while the label is switched on with
  // touch(true); both end up in raycast_target.
  text_by_hand.raycast_target = true;
  expect_same_look(t, text_by_hand);
}

TEST_F(UiKitTest, ElementsSitWhereTheirPlaceSays) {
  GameObject& c = ui::canvas(scene(), "kitcanvas", 7);
  EXPECT_EQ(c.get<Canvas>()->sort_order, 7);
  // Anchored to the middle of the canvas's top edge, the card has its centre at x 640 and 140
  // pixels down. Half its size off that gives the left edge 640 - 300 = 340 and the top 140 - 100
  // = 40.
  GameObject& card = ui::node(scene(), c, "card", {0.5f, 1}, {0, -140}, {600, 200});
  GameObject& corner = ui::node(scene(), card, "corner", {0, 0}, {10, 10}, {50, 20}, {0, 0});
  GameObject& inset = ui::stretched(scene(), card, "inset", {20, 10, 30, 40});
  Text& caption = ui::stretched_label(scene(), card, "caption", ui::text(20), {}, "go");
  frame();
  // Window pixels, y down, at the reference size.
  expect_rect(card.get<RectTransform>()->screen_rect(), 340, 40, 600, 200, "card: centred 140 below the top edge");
  // The card's bottom is at 40 + 200 = 240. Ten units up puts the corner's bottom at 230, and its
  // height of 20 puts its top at 210.
  expect_rect(corner.get<RectTransform>()->screen_rect(), 350, 210, 50, 20,
              "corner: its own bottom-left 10 in from the card's");
  // The margins run left, bottom, right, top: x is 340 + 20, y is 40 + 40, the width 600 - 20 - 30
  // and the height 200 - 10 - 40.
  expect_rect(inset.get<RectTransform>()->screen_rect(), 360, 80, 550, 150, "inset: each margin off its side");
  expect_rect(caption.rect_transform()->screen_rect(), 340, 40, 600, 200, "caption: the whole card");
  EXPECT_EQ(caption.text(), "go");
  EXPECT_EQ(card.transform().parent(), &c.transform());
}

TEST_F(UiKitTest, AButtonShrinksWhileHeldAndRunsItsClick) {
  GameObject& c = canvas();
  Image& face = ui::panel(scene(), c, "go", {0.5f, 0.5f}, {0, 0}, {200, 80}, ui::fill({0.2f, 0.6f, 0.3f, 1}, 40));
  Button& b = ui::button(face.game_object(), 0.9f);
  EXPECT_FLOAT_EQ(b.pressed_scale, 0.9f);
  int clicks = 0;
  b.on_click = [&] { ++clicks; };
  frame();
  // The tap queues the press and the release before a single frame, so the click has to register
  // even when both arrive together.
  tap(at(0, 0));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace nl::test
