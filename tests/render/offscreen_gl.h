// A renderer drawing offscreen (EGL surfaceless on Mesa) at quality 1, for tests that check a
// frame's pixels or draws; a test skips where there is no OpenGL.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/render/quality.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"

namespace nl::test {

class OffscreenGl : public ::testing::Test {
 protected:
  OffscreenGl(int width, int height) : width_(width), height_(height) {}

  void SetUp() override {
    RenderSettings::reset();
    QualitySettings::set_level(1);
    RenderSystem::Options o;
    o.offscreen = true;
    o.width = width_;
    o.height = height_;
    render = &engine.add_subsystem(std::make_unique<RenderSystem>(o));
    if (!render->ok() || !render->has_gl()) GTEST_SKIP() << "no OpenGL available: " << render->error();
  }
  void TearDown() override { RenderSettings::reset(); }

  Engine engine;
  RenderSystem* render = nullptr;

 private:
  int width_, height_;
};

}  // namespace nl::test
