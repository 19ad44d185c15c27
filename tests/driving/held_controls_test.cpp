// Held controls whose on-screen button is switched off while a finger or a key holds it:
// the pause menu hides the whole HUD, and a used-up nitro hides its own button. The release
// that follows must still reach the car, or the control stays held.
#include <string>

#include "driving/hold_button.h"
#include "driving/oyunnos.h"
#include "driving/velocitytest.h"
#include "driving_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/rect_transform.h"
#include "profile/profile_keys.h"

namespace nl::game::testing {
namespace {

Vec2 centre_of(GameObject* o) {
  UiSystem::current()->layout();
  return o->get<RectTransform>()->screen_rect().center();
}

// A control held by a key or by a finger, let go while the pause menu hides the HUD.
TEST_F(DrivingTest, AControlLetGoBehindThePauseMenuIsReleased) {
  struct Case {
    const char* name;
    const char* control;
    Key key;  // Key::unknown: a finger on the control
    bool velocitytest::*flag;
  };
  const Case cases[] = {
      {"W", "gaz", Key::w, &velocitytest::hizdugmesi},
      {"finger on the throttle", "gaz", Key::unknown, &velocitytest::hizdugmesi},
      {"S", "frengizli", Key::s, &velocitytest::frendugmesi},
      {"finger on the nitro", "nos", Key::unknown, &velocitytest::nosbasmak},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    velocitytest& v = load_driving();
    GameObject* control = v.gameplaycanvastext[velocitytest::kHudSpeed]->game_object().scene().find(c.control);
    ASSERT_NE(control, nullptr);
    const Vec2 at = centre_of(control);
    auto hold = [&](bool down) {
      if (c.key != Key::unknown)
        Input::inject_key(c.key, down);
      else
        Input::inject_touch(0, at, down ? TouchPhase::began : TouchPhase::ended);
    };
    hold(true);
    frames(1);
    ASSERT_TRUE(v.*c.flag);
    v.pausebutton();
    frames(1);
    hold(false);
    frames(1);
    EXPECT_FALSE(v.*c.flag);
    EXPECT_FALSE(control->get<HoldButton>()->pressing);
    // The engine stays silent behind the menu; resuming sets it.
    EXPECT_FLOAT_EQ(v.audiosourceler[velocitytest::kAudioEngine]->volume, 0.0f);
    v.pausecontiune();
    frames(2);
    EXPECT_FALSE(v.*c.flag);
    EXPECT_FLOAT_EQ(v.audiosourceler[velocitytest::kAudioEngine]->volume, 0.5f);
    Time::set_time_scale(1);
  }
}

TEST_F(DrivingTest, NitroLetGoAfterTheTankRanOutPutsTheEngineBack) {
  velocitytest& v = load_driving();
  Input::inject_key(Key::space, true);
  frames(1);
  ASSERT_TRUE(v.nosbasmak);
  frames(340);
  ASSERT_TRUE(v.nosbittimi);
  ASSERT_FALSE(v.nosbutton->active_self());
  v.set_engine_volume(0.3f);
  Input::inject_key(Key::space, false);
  frames(1);
  EXPECT_FALSE(v.nosbutton->get<oyunnos>()->pressing);
  EXPECT_FLOAT_EQ(v.audiosourceler[velocitytest::kAudioEngine]->volume, 0.2f);
}

// A finger and a key on the same control hold it once: it lets go with the last of them.
TEST_F(DrivingTest, AControlHeldTwiceLetsGoWithTheLastHolder) {
  velocitytest& v = load_driving();
  GameObject* gas = v.gameplaycanvastext[velocitytest::kHudSpeed]->game_object().scene().find("gaz");
  const Vec2 at = centre_of(gas);
  Input::inject_key(Key::w, true);
  frames(1);
  Input::inject_touch(0, at, TouchPhase::began);
  frames(1);
  EXPECT_EQ(gas->get<HoldButton>()->holders(), 2);
  Input::inject_key(Key::w, false);
  frames(1);
  EXPECT_TRUE(v.hizdugmesi);
  Input::inject_touch(0, at, TouchPhase::ended);
  frames(1);
  EXPECT_FALSE(v.hizdugmesi);
  EXPECT_EQ(gas->get<HoldButton>()->holders(), 0);
}

}  // namespace
}  // namespace nl::game::testing
