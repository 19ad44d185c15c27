// Keyboard and gamepad focus: where it starts, how the keys move it, what presses, and how
// it follows panels that open and close over a screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/nav_keys.h"
#include "ui/ui_fixture.h"

namespace nl::test {
namespace {

class FocusTest : public UiFixture {
 protected:
  FocusTest() {
    engine.add_subsystem(std::make_unique<InputSystem>(InputSystem::Options{true, 1280, 720, ""}));
    Input::clear_bindings();
    ui->set_read_input(true);
  }
  std::string focused() const { return ui->focused() ? ui->focused()->name() : "(none)"; }
  // A counted button.
  Button& counted(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size = {120, 60}) {
    Button& b = button(parent, name, pos, size);
    b.on_click = [this, name] { clicks.push_back(name); };
    return b;
  }
  std::vector<std::string> clicks;
};

// A 3 x 2 grid with the middle of the top row as the screen's main action.
//   a b c
//   d e f
TEST_F(FocusTest, ArrowsMoveByGeometryAndTabFollowsReadingOrder) {
  GameObject& c = canvas();
  const char* names[] = {"a", "b", "c", "d", "e", "f"};
  for (int i = 0; i < 6; ++i) counted(c, names[i], {-200.0f + 200.0f * (i % 3), i < 3 ? 100.0f : -100.0f});
  c.transform().children()[1]->game_object().get<Button>()->focus_priority = 5;
  key(Key::lshift);  // the player takes the keyboard
  EXPECT_EQ(focused(), "b") << "focus starts on the main action";

  struct Step {
    Key k;
    const char* then;
  };
  const Step steps[] = {{Key::right, "c"}, {Key::right, "c"}, {Key::down, "f"}, {Key::left, "e"},
                        {Key::left, "d"},  {Key::up, "a"},    {Key::tab, "b"},  {Key::tab, "c"},
                        {Key::tab, "d"},   {Key::tab, "e"},   {Key::tab, "f"},  {Key::tab, "a"}};
  for (const Step& s : steps) {
    key(s.k);
    EXPECT_EQ(focused(), s.then) << "after " << Input::key_name(s.k);
  }
  Input::inject_key(Key::lshift, true);
  key(Key::tab);
  Input::inject_key(Key::lshift, false);
  frame();
  EXPECT_EQ(focused(), "f") << "Shift-Tab wraps backwards";
  EXPECT_TRUE(clicks.empty()) << "moving presses nothing";
}

TEST_F(FocusTest, EnterSpaceAndPadAPressAndClickOnRelease) {
  GameObject& c = canvas();
  counted(c, "go", {0, 0}).focus_priority = 1;
  counted(c, "other", {0, -150});
  key(Key::down);
  key(Key::up);
  ASSERT_EQ(focused(), "go");

  Input::inject_key(Key::enter, true);
  frame();
  EXPECT_TRUE(ui->focused()->get<Button>()->is_pressed()) << "held while the key is down";
  EXPECT_TRUE(clicks.empty());
  Input::inject_key(Key::enter, false);
  frame();
  EXPECT_EQ(clicks, std::vector<std::string>{"go"});
  key(Key::space);
  pad(GamepadButton::a);
  EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(FocusTest, AKeyThatWentToABoundActionIsNotANavigationKey) {
  GameObject& c = canvas();
  Button& gas = counted(c, "gas", {300, 0});
  gas.action = "throttle";
  gas.focusable = false;  // reached by its own key
  counted(c, "menu", {-300, 0});
  Input::bind("throttle", Key::enter);
  Input::bind("throttle", Key::right);
  key(Key::lshift);
  ASSERT_EQ(focused(), "menu");
  key(Key::enter);
  EXPECT_EQ(clicks, std::vector<std::string>{"gas"}) << "Enter pressed the bound control, not the focused one";
  key(Key::right);
  EXPECT_EQ(focused(), "menu");
}

// The navigation keys are rows of the binding table: without a row the engine's defaults
// hold; a row the game set is read as it stands, an empty one as no key at all.
TEST_F(FocusTest, TheNavigationKeysAreTheBindingTablesRowsWithDefaultsForMissingOnes) {
  GameObject& c = canvas();
  counted(c, "left", {-200, 0}).focus_priority = 1;
  counted(c, "right", {200, 0});
  counted(c, "close", {0, 250}).back_action = true;
  key(Key::lshift);
  ASSERT_EQ(focused(), "left");
  struct Step {
    const char* what;
    std::function<void()> setup;
    Key k;
    const char* focus;   // where the focus is after k
    size_t clicks;       // clicks after k
  };
  const Step steps[] = {
      {"default right", [] {}, Key::right, "right", 0},
      {"default left", [] {}, Key::left, "left", 0},
      {"a game row", [] { Input::set_binding({std::string(nav::right), {Key::l}, {}}); }, Key::l, "right", 0},
      {"the old key", [] {}, Key::left, "left", 0},
      {"replaced", [] {}, Key::right, "left", 0},
      {"empty confirm", [] { Input::set_binding({std::string(nav::confirm), {}, {}}); }, Key::enter, "left", 0},
      {"game confirm", [] { Input::set_binding({std::string(nav::confirm), {Key::k}, {}}); }, Key::k, "left", 1},
      {"game back", [] { Input::set_binding({std::string(nav::back), {Key::q}, {}}); }, Key::q, "left", 2},
      {"old back", [] {}, Key::escape, "left", 2},
      {"defaults again", [] { Input::clear_bindings(); }, Key::enter, "left", 3},
  };
  for (const Step& st : steps) {
    st.setup();
    key(st.k);
    EXPECT_EQ(focused(), st.focus) << st.what;
    EXPECT_EQ(clicks.size(), st.clicks) << st.what;
  }
  // The pad's confirm, from a game row.
  Input::set_binding({std::string(nav::confirm), {}, {GamepadButton::x}});
  pad(GamepadButton::a);
  pad(GamepadButton::x);
  EXPECT_EQ(clicks.size(), 4u);
}

// A key bound to a control's action presses it as a finger would, and a finger cannot
// press what an open modal panel covers (the pause card's resume under the settings).
TEST_F(FocusTest, ABoundKeyDoesNotPressAControlUnderAnOpenModalPanel) {
  GameObject& c = canvas();
  Button& resume = counted(c, "resume", {0, 0});
  resume.action = "pause";
  resume.back_action = true;
  Input::bind("pause", Key::escape);
  key(Key::escape);
  EXPECT_EQ(clicks, std::vector<std::string>{"resume"});
  GameObject& settings = panel(c, "settings", {0, 0}, {0, 0});
  settings.get<RectTransform>()->stretch();
  settings.add<FocusScope>().modal = true;
  counted(settings, "kapat", {300, 200}).back_action = true;
  frame(2);
  clicks.clear();
  key(Key::escape);
  EXPECT_EQ(clicks, std::vector<std::string>{"kapat"}) << "Esc is the panel's way back, not the resume under it";
}

TEST_F(FocusTest, APopUpTakesTheFocusEscPressesItsCloseAndTheFocusComesBack) {
  GameObject& c = canvas();
  counted(c, "buy", {-200, 0}).focus_priority = 1;
  counted(c, "paint", {200, 0});
  key(Key::right);
  ASSERT_EQ(focused(), "paint");

  // "Not enough coins": a backdrop over the whole screen, a card with two buttons.
  GameObject& popup = panel(c, "popup", {0, 0}, {0, 0});
  popup.get<RectTransform>()->stretch();
  Button& close = counted(popup, "close", {150, 0});
  close.back_action = true;
  counted(popup, "watch", {-150, 0}).focus_priority = 2;
  close.on_click = [&] {
    clicks.push_back("close");
    popup.set_active(false);
  };
  frame();
  EXPECT_EQ(focused(), "watch") << "covered controls cannot hold the focus";
  key(Key::left);
  key(Key::up);
  EXPECT_EQ(focused(), "watch") << "the covered screen is out of reach";

  key(Key::escape);
  EXPECT_EQ(clicks, std::vector<std::string>{"close"});
  frame();
  EXPECT_EQ(focused(), "paint") << "back to where it was";

  // Pad B is back too; with no back control in view the screen's handler runs.
  int backs = 0;
  ui->set_back_handler([&] {
    ++backs;
    return true;
  });
  pad(GamepadButton::b);
  key(Key::backspace);
  EXPECT_EQ(backs, 2);
}

TEST_F(FocusTest, APanelThatOpensPullsTheFocusInAndAModalOneKeepsIt) {
  GameObject& c = canvas();
  counted(c, "paint", {-400, -200}).focus_priority = 1;
  counted(c, "upgrades", {-250, -200});
  GameObject& colours = element(c, "colours", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 0}, {400, 300});
  FocusScope& scope = colours.add<FocusScope>();
  counted(colours, "white", {-100, 0});
  Button& red = counted(colours, "red", {100, 0});
  scope.first = &red.game_object();
  colours.set_active(false);
  key(Key::lshift);
  ASSERT_EQ(focused(), "paint");

  colours.set_active(true);
  frame(2);
  EXPECT_EQ(focused(), "red") << "the panel's first control";
  key(Key::left);
  key(Key::left);
  key(Key::down);
  EXPECT_NE(focused(), "red") << "an ordinary panel lets the focus out";

  scope.modal = true;
  colours.set_active(false);
  frame();
  colours.set_active(true);
  frame(2);
  for (Key k : {Key::left, Key::down, Key::left, Key::tab, Key::tab, Key::tab}) {
    key(k);
    EXPECT_TRUE(focused() == "red" || focused() == "white") << "stays in the modal panel";
  }
  colours.set_active(false);
  frame();
  EXPECT_TRUE(focused() == "paint" || focused() == "upgrades") << focused();
}

TEST_F(FocusTest, FocusWalksDownAListBeyondItsViewportAndPagesJump) {
  GameObject& c = canvas();
  GameObject& view = panel(c, "view", {0, 0}, {400, 300});
  auto& sv = view.add<ScrollView>();
  GameObject& content = element(view, "content", {0.5f, 1}, {0.5f, 1}, {0, 0}, {400, 20 * 80});
  sv.content = content.get<RectTransform>();
  for (int i = 0; i < 20; ++i) {
    GameObject& row =
        element(content, "city" + std::to_string(i + 1), {0.5f, 1}, {0.5f, 1}, {0, -80.0f * i}, {380, 70});
    row.add<Image>();
    row.add<Button>();
  }
  key(Key::lshift);
  ASSERT_EQ(focused(), "city1");
  for (int i = 0; i < 6; ++i) key(Key::down);
  EXPECT_EQ(focused(), "city7");
  EXPECT_GT(sv.normalized_position(), 0.0f) << "the list scrolled to show it";
  const Rect vr = view.get<RectTransform>()->screen_rect();
  const Rect fr = ui->focused()->get<RectTransform>()->screen_rect();
  EXPECT_GE(fr.y, vr.y - 0.5f);
  EXPECT_LE(fr.bottom(), vr.bottom() + 0.5f);

  key(Key::end);
  EXPECT_EQ(focused(), "city20");
  EXPECT_NEAR(sv.normalized_position(), 1.0f, 1e-3f);
  key(Key::home);
  EXPECT_EQ(focused(), "city1");
  key(Key::pagedown);
  EXPECT_EQ(focused(), "city4") << "a page is the viewport's height (300 of 80 per row)";
}

TEST_F(FocusTest, AModalCanvasTakesTheKeysFromEverythingUnderIt) {
  GameObject& hud = canvas("hud", 10);
  hud.get<Canvas>()->navigation = false;
  Button& pause = counted(hud, "pause", {500, 300});
  pause.action = "pause";
  Input::bind("pause", Key::escape);
  key(Key::escape);
  ASSERT_EQ(clicks, std::vector<std::string>{"pause"});
  EXPECT_EQ(focused(), "(none)") << "a HUD without navigation holds no focus";

  GameObject& overlay = canvas("advert", 1000);
  overlay.get<Canvas>()->modal = true;
  Button& close = counted(overlay, "close", {0, 0});
  close.back_action = true;
  frame();
  key(Key::escape);
  EXPECT_EQ(clicks, (std::vector<std::string>{"pause", "close"})) << "Esc closed the advert, the game stayed";
}

TEST_F(FocusTest, AMainActionThatComesInLaterTakesTheFocusUnlessThePlayerMovedIt) {
  GameObject& c = canvas();
  counted(c, "coins", {500, 300});  // always there
  Button& play = counted(c, "play", {-300, 0});
  play.focus_priority = 3;
  play.game_object().set_active(false);  // slides in a moment later
  key(Key::lshift);
  ASSERT_EQ(focused(), "coins");
  play.game_object().set_active(true);
  frame();
  EXPECT_EQ(focused(), "play") << "the screen put the focus; its main action takes it";

  play.game_object().set_active(false);
  frame();
  EXPECT_EQ(focused(), "coins");
  key(Key::left);  // the player moves it (nothing to the left: it stays, chosen)
  key(Key::right);
  play.game_object().set_active(true);
  frame();
  EXPECT_EQ(focused(), "coins") << "the player's choice stands";
}

TEST_F(FocusTest, TheRingShowsOnlyWhileThePlayerPlaysByKeys) {
  GameObject& c = canvas();
  counted(c, "left", {-200, 0});
  counted(c, "right", {200, 0});
  key(Key::lshift);
  EXPECT_TRUE(ui->focus_ring_visible());
  EXPECT_EQ(focused(), "left");

  // A mouse click on the other button: the focus follows it, out of sight.
  Input::inject_touch(0, at(200, 0), TouchPhase::began);
  frame();
  Input::inject_touch(0, at(200, 0), TouchPhase::ended);
  frame();
  EXPECT_EQ(clicks, std::vector<std::string>{"right"});
  EXPECT_FALSE(ui->focus_ring_visible());
  // The first arrow after the mouse shows where the focus is without moving it.
  key(Key::left);
  EXPECT_TRUE(ui->focus_ring_visible());
  EXPECT_EQ(focused(), "right");
  key(Key::left);
  EXPECT_EQ(focused(), "left");
}

}  // namespace
}  // namespace nl::test
