// The GL backend's window side: the SDL window (or EGL context), its events and icon,
// presenting the finished frame and reading it back.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl_backend.h"

namespace nl::gl {

namespace {
GlBackend* g_gl = nullptr;  // the live backend, for the CPU side's release hooks
}  // namespace

bool GlBackend::init(const RenderSystem::Options& o, bool offscreen, std::string& error) {
  offscreen_ = offscreen;
  if (offscreen) {
    if (!init_egl(error)) return false;
  } else {
    if (!init_window(o, error)) return false;
  }
  const auto* ver = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  renderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (epoxy_gl_version() < 33) {
    error = std::string("OpenGL 3.3 is needed; this driver offers ") + (ver ? ver : "?");
    return false;
  }
  GLint max_samples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  max_samples_ = std::max(1, max_samples);
  // A software rasteriser pays for every sample on the CPU (3x the frame time on llvmpipe):
  // there the good quality keeps its other features but draws without multisampling.
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SWR"})
    if (renderer_.find(soft) != std::string::npos) {
      max_samples_ = 1;
      software_ = true;
      log::info("software renderer: multisampling off");
    }
  if (!build_programs(error)) return false;
  init_timing();
  create_stream_buffers();
  g_gl = this;
  gpu_hooks().release_mesh = [](std::uint32_t h, const Mesh* m) {
    if (g_gl) g_gl->release_mesh(h, m);
  };
  gpu_hooks().release_texture = [](TextureId id) {
    if (g_gl) g_gl->release_texture(id);
  };
  log::info("renderer: {} ({}){}", renderer_, ver ? ver : "?", offscreen ? ", offscreen" : "");
  return true;
}

void GlBackend::set_vsync(bool on) {
  if (window_ && SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) log::warn("vsync unavailable: {}", SDL_GetError());
}

void GlBackend::resize(int w, int h) {
  if (window_)
    SDL_SetWindowSize(window_, w, h);
  else {
    off_w_ = std::max(1, w);
    off_h_ = std::max(1, h);
  }
}

void GlBackend::set_fullscreen(bool on) {
  if (window_ && SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    log::warn("fullscreen switch failed: {}", SDL_GetError());
}

bool GlBackend::has_focus() const { return !window_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }

void GlBackend::drawable_size(int& w, int& h) const {
  if (window_) {
    SDL_GL_GetDrawableSize(window_, &w, &h);
  } else {
    w = off_w_;
    h = off_h_;
  }
}

unsigned GlBackend::take_window_events() {
  const unsigned e = events_;
  events_ = 0;
  return e;
}

void GlBackend::present() {
  gpu_mark(RenderPass::present);
  if (!window_) {
    end_timing();
    timer_ = nullptr;
    return;
  }
  if (!direct_) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, tw_, th_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  SDL_GL_SwapWindow(window_);
  end_timing();
  timer_ = nullptr;
}

bool GlBackend::read_pixels(std::vector<std::uint8_t>& rgba, int& w, int& h) {
  if (!final_fbo_) return false;
  w = tw_;
  h = th_;
  rgba.resize(static_cast<size_t>(w) * h * 4);
  row_.resize(static_cast<size_t>(w) * 4);
  // A frame drawn straight into the window is read from the window's back buffer (Mesa keeps
  // it after the swap). Whoever reads pixels once reads them again: from then on every frame
  // keeps its offscreen image.
  if (window_) reads_pixels_ = true;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, direct_ ? 0 : final_fbo_);
  if (direct_) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (direct_) glReadBuffer(GL_BACK);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  const size_t stride = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h / 2; ++y) {
    std::uint8_t* a = rgba.data() + y * stride;
    std::uint8_t* b = rgba.data() + (h - 1 - y) * stride;
    std::memcpy(row_.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row_.data(), stride);
  }
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

int SDLCALL GlBackend::event_watch(void* self, SDL_Event* e) {
  auto* b = static_cast<GlBackend*>(self);
  if (e->type == SDL_KEYDOWN && !e->key.repeat) {
    if (e->key.keysym.scancode == SDL_SCANCODE_F11) b->events_ |= window_toggle_fullscreen;
    if (e->key.keysym.scancode == SDL_SCANCODE_F12) b->events_ |= window_screenshot;
    if (e->key.keysym.scancode == SDL_SCANCODE_F3) b->events_ |= window_toggle_pass_timer;
  } else if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    b->events_ |= window_focus_lost;
  }
  return 1;
}

bool GlBackend::init_window(const RenderSystem::Options& o, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display available (") + SDL_GetError() + "). Run with --headless to play without a window.";
    return false;
  }
  sdl_video_ = true;
  // SDL falls back to its windowless drivers when there is no display at all; the player
  // would see nothing, so say so (unless someone asked for that driver on purpose).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (!asked || !*asked) &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
       std::strcmp(driver, "evdev") == 0)) {
    error = std::string("no display available (only SDL's '") + driver +
            "' video driver started). Run with --headless to play without a window.";
    return false;
  }
  log::debug("video driver: {}", driver ? driver : "?");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);  // frames without effects draw straight into the window
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(64, o.width),
                             std::max(64, o.height), flags);
  if (!window_) {
    error =
        std::string("could not open a window (") + SDL_GetError() + "). Run with --headless to play without a window.";
    return false;
  }
  // Below about 960x540 the menus' 1280x720 layout no longer fits whole, so the player
  // cannot drag the window smaller; a smaller size asked for outright (--size) still opens.
  SDL_SetWindowMinimumSize(window_, std::min(960, std::max(64, o.width)), std::min(540, std::max(64, o.height)));
  set_icon();
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("could not create an OpenGL 3.3 context (") + SDL_GetError() +
            "). Run with --headless to play without a window.";
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  GLint depth_bits = 0, red_bits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth_bits);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red_bits);
  log::debug("window framebuffer: {} bits depth, {} bits red", depth_bits, red_bits);
  set_vsync(o.vsync);
  SDL_AddEventWatch(&GlBackend::event_watch, this);
  watching_ = true;
  return true;
}

// The window icon, drawn here: a dark rounded tile with an orange road running into it.
void GlBackend::set_icon() {
  constexpr int N = 64;
  std::vector<std::uint32_t> px(N * N, 0);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      const float fx = (x + 0.5f) / N * 2 - 1, fy = (y + 0.5f) / N * 2 - 1;
      const float qx = std::max(std::abs(fx) - 0.7f, 0.0f), qy = std::max(std::abs(fy) - 0.7f, 0.0f);
      if (qx * qx + qy * qy > 0.3f * 0.3f) continue;  // rounded corners stay clear
      std::uint8_t r = 24, g = 22, b = 40;
      const float t = (fy + 1) * 0.5f;       // 0 at the top, 1 at the bottom
      const float half = 0.08f + 0.62f * t;  // the road widens towards the viewer
      if (fy > -0.55f && std::abs(fx) < half) {
        r = 70, g = 66, b = 80;
        if (std::abs(std::abs(fx) - half) < 0.06f) r = 255, g = 136, b = 32;  // orange edges
        if (std::abs(fx) < 0.035f + 0.03f * t && std::fmod(t * 5.0f, 1.0f) < 0.55f) r = g = b = 240;
      }
      px[y * N + x] = 0xff000000u | (static_cast<std::uint32_t>(b) << 16) | (static_cast<std::uint32_t>(g) << 8) | r;
    }
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), N, N, 32, N * 4, SDL_PIXELFORMAT_ABGR8888);
  if (icon) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
}

bool GlBackend::init_egl(std::string& error) {
  off_w_ = 1280;
  off_h_ = 720;
  if (!epoxy_has_egl()) {
    error = "EGL is not available for offscreen rendering";
    return false;
  }
  auto get_platform_display =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (get_platform_display)
    egl_display_ = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (egl_display_ == EGL_NO_DISPLAY) egl_display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  EGLint major = 0, minor = 0;
  if (egl_display_ == EGL_NO_DISPLAY || !eglInitialize(egl_display_, &major, &minor)) {
    error = "EGL surfaceless display unavailable";
    egl_display_ = EGL_NO_DISPLAY;
    return false;
  }
  eglBindAPI(EGL_OPENGL_API);
  const EGLint attrs[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  egl_context_ = eglCreateContext(egl_display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attrs);
  if (egl_context_ == EGL_NO_CONTEXT || !eglMakeCurrent(egl_display_, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_context_)) {
    error = "could not create an offscreen OpenGL 3.3 context";
    return false;
  }
  return true;
}

void GlBackend::shutdown() {
  if (g_gl == this) {
    g_gl = nullptr;
    gpu_hooks() = {};
  }
  if (watching_) SDL_DelEventWatch(&GlBackend::event_watch, this);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (egl_context_ != EGL_NO_CONTEXT) {
    eglMakeCurrent(egl_display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(egl_display_, egl_context_);
  }
  // Meshes keep their handles from this context; the next backend sees they are not its own.
  if (egl_display_ != EGL_NO_DISPLAY) eglTerminate(egl_display_);
}

}  // namespace nl::gl

namespace nl {

std::unique_ptr<RenderBackend> make_gl_backend(const RenderSystem::Options& o, bool offscreen, std::string& error) {
  auto b = std::make_unique<gl::GlBackend>();
  if (!b->init(o, offscreen, error)) return nullptr;
  return b;
}

}  // namespace nl
