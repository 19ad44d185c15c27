// A headless engine with the UI module and one scene to build canvases in. Touches go
// straight into the UI (no input module) unless a test adds one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"

namespace nl::test {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    ui = &engine.add_subsystem(std::make_unique<UiSystem>());
    ui->set_read_input(false);
    ui->set_window_size(1280, 720);
    engine.scenes().register_builder(1, [](Scene&) {});
    engine.scenes().load_scene_now(1);
  }
  Scene& scene() { return engine.scenes().active(); }

  GameObject& canvas(const std::string& name = "canvas", int sort = 0) {
    GameObject& go = scene().create(name);
    go.add<RectTransform>();
    go.add<Canvas>().sort_order = sort;
    return go;
  }
  // An element at a point anchor of its parent.
  GameObject& element(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
    GameObject& go = scene().create(name, &parent.transform());
    go.add<RectTransform>().place(anchor, pivot, pos, size);
    return go;
  }
  GameObject& panel(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject& go = element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    go.add<Image>();
    return go;
  }
  Button& button(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject& go = panel(parent, name, pos, size);
    return go.add<Button>();
  }
  // Window pixels of a canvas point given from the window's centre, at 1280x720.
  static Vec2 at(float x, float y) { return {640 + x, 360 - y}; }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  void touch(int id, Vec2 p, TouchPhase phase) {
    ui->inject_touch(id, p, phase);
    frame();
  }
  void tap(Vec2 p, int id = 1) {
    ui->inject_touch(id, p, TouchPhase::began);
    ui->inject_touch(id, p, TouchPhase::ended);
    frame();
  }
  // One press of a key or pad button, a frame down and a frame up (for a test that adds the
  // input module and lets the UI read it).
  void key(Key k) {
    Input::inject_key(k, true);
    frame();
    Input::inject_key(k, false);
    frame();
  }
  void pad(GamepadButton b) {
    Input::inject_gamepad_button(b, true);
    frame();
    Input::inject_gamepad_button(b, false);
    frame();
  }

  Engine engine;
  UiSystem* ui = nullptr;
};

inline void expect_rect(const Rect& r, float x, float y, float w, float h, const char* what) {
  EXPECT_NEAR(r.x, x, 0.01f) << what;
  EXPECT_NEAR(r.y, y, 0.01f) << what;
  EXPECT_NEAR(r.w, w, 0.01f) << what;
  EXPECT_NEAR(r.h, h, 0.01f) << what;
}

}  // namespace nl::test
