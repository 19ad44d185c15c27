/*
 * Drives an Animator through keyed clips on a settings panel and checks what it does to position,
 * alpha, scale and the active switch. The fixture builds an in state and an out state; tests play
 * one, step frames of 1/60 s and read the panel back. Further tests cover paused game time,
 * touches on a faded panel and the easing curves by themselves. Frame counts are chosen against
 * the clip lengths, 0.5 s in and 0.4 s out, so changing a key time means changing them too.
 */
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "ui_fixture.h"

namespace nl::test {
namespace {

class AnimatorTest : public UiFixture {
 protected:
  // A settings panel with the usual pair of states: in from the left, out and off.
  void SetUp() override {
    GameObject& c = canvas();
    panel_ = &panel(c, "panel2setting", {-1000, 0}, {600, 400});
    panel(*panel_, "title", {0, 150}, {300, 60});
    anim = &panel_->add<Animator>();
    Clip in;
    // An empty path animates the panel itself, while "title" names its child. The active track
    // uses 1 for on and 0 for off.
    in.active("", {{0, 1}});
    in.position("", {{0, Vec2{-1000, 0}}, {0.5f, Vec2{0, 0}, Ease::out_cubic}});
    in.alpha("", {{0, 0}, {0.25f, 1}});
    in.scale("title", {{0, Vec2{0.5f, 0.5f}}, {0.5f, Vec2{1, 1}, Ease::out_back}});
    anim->add_state("panel2settingsduzu", std::move(in));
    Clip out;
    out.position("", {{0, Vec2{0, 0}}, {0.4f, Vec2{-1000, 0}, Ease::in_cubic}});
    // Switches off at the moment the slide ends; an earlier key would make the panel vanish on its
    // way out.
    out.active("", {{0.4f, 0}});
    anim->add_state("panel2settingstersi", std::move(out));
    // The panel starts switched off with the Animator on it, so play has to work on an inactive
    // object and let the clip switch it on.
    panel_->set_active(false);
    frame();
  }
  Vec2 pos() const { return panel_->get<RectTransform>()->anchored_position; }
  GameObject* panel_ = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, PlayStartsFromTheBeginningAndHoldsTheLastFrame) {
  EXPECT_EQ(anim->state(), "");
  anim->play("panel2settingsduzu");
  // The first frame applies at once: switched on, at the start, transparent.
  EXPECT_TRUE(panel_->active_self());
  EXPECT_FLOAT_EQ(pos().x, -1000);
  EXPECT_FLOAT_EQ(panel_->get<CanvasGroup>()->alpha, 0);
  frame(15);  // 0.25 s: out_cubic has covered 7/8 of the way
  // Half the time has gone, so the curve gives 1 - 0.5^3 = 0.875 and x is about -125.
  EXPECT_NEAR(pos().x, -1000 + 1000 * 0.875f, 1.0f);
  // The alpha track ends at 0.25 s, yet the state goes on playing until its longest tracks end at
  // 0.5 s.
  EXPECT_NEAR(panel_->get<CanvasGroup>()->alpha, 1.0f, 1e-4f);
  EXPECT_TRUE(anim->is_playing());
  frame(30);
  EXPECT_FALSE(anim->is_playing());
  EXPECT_FLOAT_EQ(pos().x, 0);
  EXPECT_FLOAT_EQ(scene().find("title")->get<RectTransform>()->scale.x, 1);
  Value v;
  ASSERT_TRUE(reflect::get_field(*anim, "state", v));
  EXPECT_EQ(v.as_string(), "panel2settingsduzu");
}

TEST_F(AnimatorTest, TheOutStateSlidesAwayThenSwitchesOffAndReplayRestarts) {
  anim->play("panel2settingsduzu");
  anim->finish();
  anim->play("panel2settingstersi");
  // Half of 0.4 s gives 0.5^3 = 0.125 under in_cubic, so x is only about -125.
  frame(12);  // 0.2 s: still on while it slides
  EXPECT_TRUE(panel_->active_self());
  EXPECT_LT(pos().x, 0);
  frame(20);
  EXPECT_FALSE(panel_->active_self());
  EXPECT_FLOAT_EQ(pos().x, -1000);
  EXPECT_EQ(anim->state(), "panel2settingstersi");
  // Replaying the current state starts it over (the menu's "play the current state").
  anim->play("panel2settingsduzu");
  frame(10);
  const float mid = pos().x;
  anim->play_current();
  // No frame has run since play_current, so the first keys must be applied within the call. Ten
  // more frames then have to land on mid again, which shows the clock restarted as well.
  EXPECT_FLOAT_EQ(pos().x, -1000);
  EXPECT_EQ(anim->state(), "panel2settingsduzu");
  frame(10);
  EXPECT_NEAR(pos().x, mid, 0.01f);
  // Unknown states change nothing.
  anim->play("nosuchstate");
  EXPECT_EQ(anim->state(), "panel2settingsduzu");
}

TEST_F(AnimatorTest, MenusAnimateWhileTheGameIsPausedUnlessTheyFollowGameTime) {
  Time::set_time_scale(0);
  anim->play("panel2settingsduzu");
  // 40 frames are about 0.67 s, enough to finish the in state although game time stands still.
  frame(40);
  EXPECT_FLOAT_EQ(pos().x, 0);
  // From here the animator follows game time, so at scale 0 the out state stays on its first key
  // and still counts as playing.
  anim->use_unscaled_time = false;
  anim->play("panel2settingstersi");
  frame(40);
  EXPECT_FLOAT_EQ(pos().x, 0);
  EXPECT_TRUE(anim->is_playing());
  Time::set_time_scale(1);
  frame(30);
  EXPECT_FALSE(panel_->active_self());
}

TEST_F(AnimatorTest, AFadedOutPanelLetsTouchesThrough) {
  int clicks = 0;
  GameObject& c = *scene().find("canvas");
  Button& under = button(c, "under", {0, 0}, {100, 100});
  under.on_click = [&] { ++clicks; };
  // Put the panel last so it draws over the button.
  panel_->transform().set_parent(nullptr);
  // Detaching and attaching again makes the panel the last child.
  panel_->transform().set_parent(&c.transform());
  anim->play("panel2settingsduzu");
  anim->finish();
  frame();
  // The opaque panel now lies over the button and takes the tap.
  tap(at(0, 0));
  EXPECT_EQ(clicks, 0);
  Clip fade;
  fade.alpha("", {{0, 1}, {0.1f, 0}});
  anim->add_state("fade", std::move(fade));
  anim->play("fade");
  frame(10);
  // The fade has no active track, so the panel is still switched on; alpha 0 alone lets the tap
  // reach the button.
  tap(at(0, 0));
  EXPECT_EQ(clicks, 1);
}

TEST(Easing, EndsAreExactAndShapesAreRight) {
  for (Ease e : {Ease::linear, Ease::in_quad, Ease::out_quad, Ease::in_out_quad, Ease::in_cubic, Ease::out_cubic,
                 Ease::in_out_cubic, Ease::out_back, Ease::in_back, Ease::out_elastic}) {
    // Exact ends matter even for curves that overshoot, or a finished clip would stop beside its
    // last key.
    EXPECT_NEAR(apply_ease(e, 0), 0, 1e-6f);
    EXPECT_NEAR(apply_ease(e, 1), 1, 1e-6f);
  }
  EXPECT_GT(apply_ease(Ease::out_cubic, 0.5f), 0.5f);
  EXPECT_LT(apply_ease(Ease::in_cubic, 0.5f), 0.5f);
  EXPECT_GT(apply_ease(Ease::out_back, 0.8f), 1.0f);  // overshoots
  EXPECT_EQ(apply_ease(Ease::step, 0.99f), 0.0f);
}

}  // namespace
}  // namespace nl::test
