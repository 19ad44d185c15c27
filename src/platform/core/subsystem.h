// Engine modules (physics, input, UI, audio, renderer) plug into the frame through this.
// Each hook runs at its place in the frame order written above Engine::frame().
#pragma once

namespace nl {

class GameObject;
class Scene;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual const char* subsystem_name() const = 0;
  virtual void begin_frame() {}                    // 1: input
  virtual void fixed_step(float /*dt*/) {}         // 4: after fixed_update of every component
  virtual void ui_events() {}                      // 5
  virtual void animate(float /*dt*/, float /*unscaled_dt*/) {}  // 10
  virtual void render() {}                         // 11
  virtual void end_frame() {}                      // after render, before deferred destroys
  virtual void scene_unloading(Scene&) {}          // before the old scene's objects go
  virtual void scene_live(Scene&) {}               // after a new scene went live
};

}  // namespace nl
