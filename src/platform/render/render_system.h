// RenderSystem: the window and the frame's drawing, as an engine subsystem.
//
// Three backends behind one interface, all running the same scene code (gathering, sorting,
// particles, batching, statistics):
//   windowed   an SDL2 window with an OpenGL 3.3 core context
//   offscreen  OpenGL 3.3 without a window (EGL surfaceless, for pixel tests and benchmarks)
//   headless   the null backend: accepts everything, draws nothing
// Add it to the engine after the UI subsystem, so that the UI's render() has filled its
// draw list when this one draws. One at a time; RenderSystem::current() is the live one.
//
// Window keys handled here: F11 toggles desktop fullscreen, F12 saves a screenshot, F3 shows
// the pass timer (drawn by the UI module, see pass_timer_shown()).
// end_frame() paces a windowed loop to fps_cap (60 when not set).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/subsystem.h"
#include "platform/render/ui_draw.h"

namespace nl {

class RenderBackend;
class Transform;

// The parts of a frame the pass timer tells apart, in the order a frame runs them (a part
// that runs once per camera adds up over the cameras).
enum class RenderPass : unsigned char {
  scene,        // gathering, culling, sorting and batching on the CPU
  opaque,       // opaque batches (and the instance upload)
  sky,          // the sky dome
  transparent,  // transparent batches
  sprites,      // shadows, particles, lamp glows
  effects,      // resolve, blur, the UI backdrop
  ui,           // the UI draw list
  present,      // the copy to the window, the swap, screenshots
  count
};
inline constexpr int kRenderPasses = static_cast<int>(RenderPass::count);
const char* render_pass_name(RenderPass p);

struct RenderStats {
  int draw_calls = 0;  // glDraw* calls of the last frame (3D, sky, effects and UI)
  int triangles = 0;
  int cameras = 0;
  int renderers = 0;  // mesh renderers gathered (after culling)
  int particles = 0;  // live particles drawn
  // Milliseconds per pass. CPU: the last frame, on the main thread (issuing the calls; a
  // software rasteriser's geometry work shows here). GPU: the latest frame the driver has
  // timed (timer queries; a frame or two behind), when gpu_timed.
  double cpu_ms[kRenderPasses] = {};
  double gpu_ms[kRenderPasses] = {};
  bool gpu_timed = false;
};

class RenderSystem : public Subsystem {
 public:
  struct Options {
    bool headless = false;
    bool offscreen = false;  // GL without a window (ignored when headless)
    int width = 1280, height = 720;
    bool fullscreen = false;  // desktop fullscreen
    bool vsync = true;
    int fps_cap = 0;  // 0: 60 in a window, none offscreen/headless
    int quality = 1;  // QualitySettings level at start
    std::string title = "nitrolane";
  };

  explicit RenderSystem(Options options);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // False when the window or GL context could not be made; error() says why (and suggests
  // --headless when there is no display). A failed system behaves as the null backend.
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  static RenderSystem* current();

  bool headless() const;  // null backend in use
  bool has_gl() const;
  const char* backend_name() const;
  std::string gl_renderer() const;  // GL_RENDERER string, or ""

  // The UI's draw list for this frame, drawn after the 3D cameras (not owned; the UI keeps
  // it alive). nullptr draws no UI.
  void set_ui_draw_list(const UiDrawList* list) { ui_ = list; }

  // Last frame's figures.
  int draw_calls() const { return stats_.draw_calls; }
  const RenderStats& stats() const { return stats_; }
  // Where the last render() drew t: its world matrix, carried along with the body above it
  // when physics moves that body in steps (bodies are drawn between their last two steps;
  // their Transforms keep the physics pose). For tools and tests.
  Mat4 drawn_world_matrix(const Transform& t) const;

  // Window. Size in pixels of the drawable (what cameras and the UI fill).
  int width() const { return width_; }
  int height() const { return height_; }
  void set_size(int w, int h);  // windowed: resizes the window; offscreen/headless: the target
  bool fullscreen() const { return fullscreen_; }
  void set_fullscreen(bool on);
  void toggle_fullscreen() { set_fullscreen(!fullscreen_); }
  bool has_focus() const;  // false while the window is in the background
  bool take_focus_lost();  // true once after each focus loss (then cleared)
  void set_vsync(bool on);
  // The pass-timer overlay (F3): the UI draws stats() as a table while it is shown.
  bool pass_timer_shown() const { return pass_timer_shown_; }
  void show_pass_timer(bool on) { pass_timer_shown_ = on; }
  void set_fps_cap(int fps) { fps_cap_ = fps; }  // 0: 60; negative: no cap (vsync alone paces)
  int fps_cap() const { return fps_cap_; }
  // SDL_Window* for the input module (window ids, pixel scale); nullptr when windowless.
  void* native_window() const;

  // Waits until the GPU has finished the frames issued so far (benchmarks, timing).
  void wait_idle();

  // The finished frame (3D + UI) of the last render(), rows top to bottom. False without GL.
  bool read_pixels(std::vector<std::uint8_t>& rgba, int& w, int& h);

  // Subsystem
  const char* subsystem_name() const override { return "render"; }
  void animate(float dt, float unscaled_dt) override;  // particles, flares
  void render() override;
  void end_frame() override;

 private:
  void handle_window_keys();
  void deliver_screenshot();
  Options options_;
  std::unique_ptr<RenderBackend> backend_;
  const UiDrawList* ui_ = nullptr;
  RenderStats stats_;
  std::string error_;
  bool ok_ = true;
  int width_ = 0, height_ = 0;
  bool fullscreen_ = false;
  int fps_cap_ = 0;
  double next_frame_deadline_ = 0;
  bool focus_lost_pending_ = false;
  bool pass_timer_shown_ = false;
  friend class RenderSystemAccess;
};

}  // namespace nl
