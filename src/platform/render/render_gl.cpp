// The OpenGL 3.3 backend: an SDL window, or an EGL surfaceless context for offscreen runs.
//
// Every camera draws into one scene target (multisampled at quality 1); it is resolved into
// the final target, where the UI is drawn; the final target is then copied to the window.
// Screenshots and pixel tests read the final target.
#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/render_internal.h"
#include "platform/render/shaders.h"

namespace nl {

namespace {

// GL names for one mesh's buffers, kept in meshes_. A slot that is not live waits in free_meshes_
// for gpu_mesh() to reuse it.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  bool live = false;
};

// A linked program with its uniform locations. link() looks up the whole set for each program, and
// a uniform the program lacks gets -1, which glUniform calls ignore, so set_material() can serve
// mesh programs compiled with different defines.
struct MeshProgram {
  GLuint id = 0;
  GLint view_proj, tex_st, cam_pos, sun_dir, sun_color, ambient, fog_color, fog;
  GLint sky_top, sky_horizon, sky_ground, sky_sun, sky_params;
  GLint color, specular, reflect, emission, mat, tex, has_tex, sky_inv;
  GLint cam_right, cam_up, mode, additive;
  unsigned frame_stamp = 0;  // the pass whose globals it holds
};

// Interleaved layout of the vertex buffer: 12 + 12 + 8 + 4 = 36 bytes per vertex. Attribute
// pointers 0 to 3 in gpu_mesh() take their offsets from these fields, so a changed size or type
// here needs a matching change there.
struct Vertex {
  float p[3];
  float n[3];
  float uv[2];
  std::uint8_t c[4];
};

class GlBackend;
// The release hooks are captureless lambdas, so they find the backend through this pointer. It is
// set at the end of a successful init() and cleared by shutdown().
GlBackend* g_gl = nullptr;

// Adding 0.5 before the cut rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and the clamp keeps
// values outside 0..1 from wrapping.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f); }

// Owns the context, the render targets and the GPU copies of meshes and textures. init() must
// succeed before draw(); draw() leaves the finished image in the final target, from which
// present() and read_pixels() take it. Copies are made on demand: gpu_mesh() and gl_texture()
// compare version numbers and upload when they differ. The drawing helpers share GL state, so each
// relies on what the one before it set or restored.
class GlBackend final : public RenderBackend {
 public:
  ~GlBackend() override { shutdown(); }

  bool init(const RenderSystem::Options& o, bool offscreen, std::string& error) {
    offscreen_ = offscreen;
    if (offscreen) {
      if (!init_egl(error)) return false;
    } else {
      if (!init_window(o, error)) return false;
    }
    const auto* ver = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    renderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // epoxy packs the version as major * 10 + minor, so 33 means 3.3.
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
        log::info("software renderer: multisampling off");
      }
    if (!build_programs(error)) return false;
    // A core profile refuses to draw with no vertex array bound, so the full-screen triangles use
    // this one, which has no attributes.
    glGenVertexArrays(1, &empty_vao_);
    glGenBuffers(1, &instance_vbo_);
    glGenBuffers(1, &sprite_vbo_);
    glGenVertexArrays(1, &sprite_vao_);
    glBindVertexArray(sprite_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
    // Attributes 1 to 4 cover one SpriteInstance as four vec4 at offsets 0, 16, 32 and 48. The
    // divisor of 1 advances them once per sprite instead of once per corner; draw_sprites() moves
    // the pointers for each batch.
    for (int i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(1 + i);
      glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteInstance),
                            reinterpret_cast<void*>(static_cast<uintptr_t>(16 * i)));
      glVertexAttribDivisor(1 + i, 1);
    }
    glGenVertexArrays(1, &ui_vao_);
    glGenBuffers(1, &ui_vbo_);
    glGenBuffers(1, &ui_ibo_);
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    // The element buffer binding is recorded in the bound vertex array, unlike the array buffer
    // binding, so ui_vao_ has to be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, rgba)));
    glBindVertexArray(0);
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

  const char* name() const override { return offscreen_ ? "gl-offscreen" : "gl"; }
  bool has_gl() const override { return true; }
  std::string gl_renderer() const override { return renderer_; }
  void* native_window() const override { return window_; }

  void set_vsync(bool on) override {
    if (window_ && SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) log::warn("vsync unavailable: {}", SDL_GetError());
  }
  void resize(int w, int h) override {
    if (window_)
      SDL_SetWindowSize(window_, w, h);
    else {
      off_w_ = std::max(1, w);
      off_h_ = std::max(1, h);
    }
  }
  void set_fullscreen(bool on) override {
    if (window_ && SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
      log::warn("fullscreen switch failed: {}", SDL_GetError());
  }
  bool has_focus() const override { return !window_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }
  void drawable_size(int& w, int& h) const override {
    if (window_) {
      SDL_GL_GetDrawableSize(window_, &w, &h);
    } else {
      w = off_w_;
      h = off_h_;
    }
  }
  // Hands over the flags gathered by event_watch() and clears them, so each is reported once;
  // repeated presses between two calls merge into one bit.
  unsigned take_window_events() override {
    const unsigned e = events_;
    events_ = 0;
    return e;
  }

  int draw(const FrameData& f, RenderStats& stats) override;
  void present() override {
    if (!window_) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, tw_, th_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(window_);
  }

  void finish() override { glFinish(); }

  bool read_pixels(std::vector<std::uint8_t>& rgba, int& w, int& h) override {
    if (!final_fbo_) return false;
    w = tw_;
    h = th_;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    row_.resize(static_cast<size_t>(w) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const size_t stride = static_cast<size_t>(w) * 4;
    // GL returns the bottom row first; swapping row y with row h - 1 - y puts the top row first.
    // With h = 5 this swaps 0 with 4 and 1 with 3, and row 2 stays.
    for (int y = 0; y < h / 2; ++y) {
      std::uint8_t* a = rgba.data() + y * stride;
      std::uint8_t* b = rgba.data() + (h - 1 - y) * stride;
      std::memcpy(row_.data(), a, stride);
      std::memcpy(a, b, stride);
      std::memcpy(b, row_.data(), stride);
    }
    // Blending can leave any alpha in the target, so each fourth byte is set to opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
  }

  void release_mesh(std::uint32_t handle, const Mesh* m) {
    // Handles count from 1, so slot handle - 1 is checked, and the recorded owner must be this
    // mesh. A handle whose slot has since been given to another mesh fails the owner test and
    // frees nothing.
    if (handle == 0 || handle > meshes_.size() || mesh_generation_[handle - 1] != m) return;
    GpuMesh& g = meshes_[handle - 1];
    if (!g.live) return;
    mesh_generation_[handle - 1] = nullptr;
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    g = {};
    free_meshes_.push_back(handle);
  }
  void release_texture(TextureId id) {
    if (id < textures_.size() && textures_[id]) {
      glDeleteTextures(1, &textures_[id]);
      textures_[id] = 0;
      texture_versions_[id] = ~0u;
    }
  }

 private:
  // SDL calls this as events are added to its queue, whoever polls them. It only sets bits for
  // take_window_events(), and skips key repeats so that holding F11 toggles once.
  static int SDLCALL event_watch(void* self, SDL_Event* e) {
    auto* b = static_cast<GlBackend*>(self);
    if (e->type == SDL_KEYDOWN && !e->key.repeat) {
      if (e->key.keysym.scancode == SDL_SCANCODE_F11) b->events_ |= window_toggle_fullscreen;
      if (e->key.keysym.scancode == SDL_SCANCODE_F12) b->events_ |= window_screenshot;
    } else if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      b->events_ |= window_focus_lost;
    }
    return 1;
  }

  bool init_window(const RenderSystem::Options& o, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error =
          std::string("no display available (") + SDL_GetError() + "). Run with --headless to play without a window.";
      return false;
    }
    // Set at once so that shutdown() also closes the subsystem when a later step fails.
    sdl_video_ = true;
    // SDL falls back to its windowless drivers when there is no display at all; the player
    // would see nothing, so say so (unless someone asked for that driver on purpose).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // An unset variable and an empty one both count as no request, so a fallback driver is
    // refused; naming it in SDL_VIDEODRIVER lets it through.
    if (driver && (!asked || !*asked) &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0)) {
      error = std::string("no display available (only SDL's '") + driver +
              "' video driver started). Run with --headless to play without a window.";
      return false;
    }
    log::debug("video driver: {}", driver ? driver : "?");
    // SDL reads these attributes when it creates the window and context, so they come first. The
    // window needs no depth or stencil of its own: scenes are drawn into scene_fbo_ and only the
    // finished colour is copied here.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(64, o.width),
                               std::max(64, o.height), flags);
    if (!window_) {
      error = std::string("could not open a window (") + SDL_GetError() +
              "). Run with --headless to play without a window.";
      return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 200);
    set_icon();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      error = std::string("could not create an OpenGL 3.3 context (") + SDL_GetError() +
              "). Run with --headless to play without a window.";
      return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    set_vsync(o.vsync);
    SDL_AddEventWatch(&GlBackend::event_watch, this);
    watching_ = true;
    return true;
  }

  // The window icon, drawn here: a dark rounded tile with an orange road running into it.
  void set_icon() {
    constexpr int N = 64;
    std::vector<std::uint32_t> px(N * N, 0);
    for (int y = 0; y < N; ++y)
      for (int x = 0; x < N; ++x) {
        const float fx = (x + 0.5f) / N * 2 - 1, fy = (y + 0.5f) / N * 2 - 1;
        // Distance outside the inner square of half-width 0.7. Both parts are above 0 only in the
        // corners, which gives arcs of radius 0.3: at fx = fy = 0.95 the sum of squares is 0.125,
        // over 0.09, so the pixel stays clear.
        const float qx = std::max(std::abs(fx) - 0.7f, 0.0f), qy = std::max(std::abs(fy) - 0.7f, 0.0f);
        if (qx * qx + qy * qy > 0.3f * 0.3f) continue;  // rounded corners stay clear
        std::uint8_t r = 24, g = 22, b = 40;
        const float t = (fy + 1) * 0.5f;                  // 0 at the top, 1 at the bottom
        const float half = 0.08f + 0.62f * t;             // the road widens towards the viewer
        if (fy > -0.55f && std::abs(fx) < half) {
          r = 70, g = 66, b = 80;
          if (std::abs(std::abs(fx) - half) < 0.06f) r = 255, g = 136, b = 32;  // orange edges
          if (std::abs(fx) < 0.035f + 0.03f * t && std::fmod(t * 5.0f, 1.0f) < 0.55f) r = g = b = 240;
        }
        px[y * N + x] = 0xff000000u | (static_cast<std::uint32_t>(b) << 16) | (static_cast<std::uint32_t>(g) << 8) | r;
      }
    // The surface borrows px instead of copying it, so px must live until SDL_FreeSurface.
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), N, N, 32, N * 4, SDL_PIXELFORMAT_ABGR8888);
    if (icon) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }
  }

  bool init_egl(std::string& error) {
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
      // Reset so that shutdown() does not terminate a display that was not initialised.
      egl_display_ = EGL_NO_DISPLAY;
      return false;
    }
    // EGL starts out bound to OpenGL ES, so desktop OpenGL has to be chosen before the context is
    // created.
    eglBindAPI(EGL_OPENGL_API);
    const EGLint attrs[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // No config and no surfaces are given: the frame is drawn into framebuffer objects, so no
    // default framebuffer is needed.
    egl_context_ = eglCreateContext(egl_display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attrs);
    if (egl_context_ == EGL_NO_CONTEXT || !eglMakeCurrent(egl_display_, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_context_)) {
      error = "could not create an offscreen OpenGL 3.3 context";
      return false;
    }
    return true;
  }

  void shutdown() {
    // A backend whose init() failed never became g_gl, so destroying it leaves the hooks of a
    // running one alone.
    if (g_gl == this) {
      g_gl = nullptr;
      gpu_hooks() = {};
    }
    // Removed before the window goes, so that no later event reaches an object being destroyed.
    if (watching_) SDL_DelEventWatch(&GlBackend::event_watch, this);
    // Buffers, textures and programs are not deleted one by one here: they go with the context.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The context is released from the thread first, since EGL would otherwise put off destroying
    // one that is current.
    if (egl_context_ != EGL_NO_CONTEXT) {
      eglMakeCurrent(egl_display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(egl_display_, egl_context_);
    }
    // Meshes keep their handles from this context; the next backend sees they are not its own.
    if (egl_display_ != EGL_NO_DISPLAY) eglTerminate(egl_display_);
  }

  // Shaders -------------------------------------------------------------------------------
  GLuint compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      error = std::string("shader compile failed: ") + log;
      glDeleteShader(s);
      return 0;
    }
    return s;
  }
  // Builds the program and fills prog. The version directive must come before other GLSL code, so
  // it is put in front here, followed by the defines; vs and fs must not bring their own. On
  // failure prog is left as it was and error holds the driver's log.
  bool link(MeshProgram& prog, const std::string& defines, const char* vs, const std::string& fs, std::string& error) {
    const std::string head = "#version 330 core\n" + defines;
    GLuint v = compile(GL_VERTEX_SHADER, head + vs, error);
    if (!v) return false;
    GLuint f = compile(GL_FRAGMENT_SHADER, head + fs, error);
    if (!f) return false;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetProgramInfoLog(p, sizeof log, nullptr, log);
      error = std::string("shader link failed: ") + log;
      return false;
    }
    prog.id = p;
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    prog.view_proj = u("u_view_proj");
    prog.tex_st = u("u_tex_st");
    prog.cam_pos = u("u_cam_pos");
    prog.sun_dir = u("u_sun_dir");
    prog.sun_color = u("u_sun_color");
    prog.ambient = u("u_ambient");
    prog.fog_color = u("u_fog_color");
    prog.fog = u("u_fog");
    prog.sky_top = u("u_sky_top");
    prog.sky_horizon = u("u_sky_horizon");
    prog.sky_ground = u("u_sky_ground");
    prog.sky_sun = u("u_sky_sun");
    prog.sky_params = u("u_sky_params");
    prog.color = u("u_color");
    prog.specular = u("u_spec");
    prog.reflect = u("u_reflect");
    prog.emission = u("u_emission");
    prog.mat = u("u_mat");
    prog.tex = u("u_tex");
    prog.has_tex = u("u_has_tex");
    prog.sky_inv = u("u_sky_inv");
    prog.cam_right = u("u_cam_right");
    prog.cam_up = u("u_cam_up");
    prog.mode = u("u_mode");
    prog.additive = u("u_additive");
    // glUniform writes to the program in use, so it must be current here. Samplers are fixed once:
    // u_tex and u_src read texture unit 0 and u_backdrop reads unit 1, the units that draw_ui()
    // and the blur bind.
    glUseProgram(p);
    if (prog.tex >= 0) glUniform1i(prog.tex, 0);
    if (GLint b = u("u_backdrop"); b >= 0) glUniform1i(b, 1);
    if (GLint s = u("u_src"); s >= 0) glUniform1i(s, 0);
    return true;
  }
  bool build_programs(std::string& error) {
    using namespace shaders;
    const std::string mfs = std::string(common_fs) + mesh_fs;
    // The order is a contract with program_index(), and draw_batches() picks entry 4 by number, so
    // entries cannot be reordered or inserted here alone.
    const char* defs[kMeshPrograms] = {"",
                                       "#define CAR_PAINT\n",
                                       "#define UNLIT\n",
                                       "#define EMISSIVE\n",
                                       "#define TRANSPARENT\n",
                                       "#define ADDITIVE\n"};
    for (int i = 0; i < kMeshPrograms; ++i)
      if (!link(mesh_prog_[i], defs[i], mesh_vs, mfs, error)) return false;
    if (!link(sky_prog_, "", (std::string(common_fs) + sky_vs).c_str(), std::string(common_fs) + sky_fs, error))
      return false;
    sky_view_proj_ = glGetUniformLocation(sky_prog_.id, "u_sky_view_proj");
    build_sky_dome();
    if (!link(sprite_prog_, "", sprite_vs, std::string(common_fs) + sprite_fs, error)) return false;
    if (!link(blur_prog_, "", fullscreen_vs, blur_fs, error)) return false;
    if (!link(copy_prog_, "", fullscreen_vs, copy_fs, error)) return false;
    if (!link(ui_prog_, "", ui_vs, ui_fs, error)) return false;
    blur_step_ = glGetUniformLocation(blur_prog_.id, "u_step");
    ui_screen_ = glGetUniformLocation(ui_prog_.id, "u_screen");
    copy_uv_rect_ = glGetUniformLocation(copy_prog_.id, "u_uv_rect");
    return true;
  }
  void build_sky_dome() {
    // Ring elevations in degrees, from straight down to straight up, packed closest around the
    // horizon at 0. 20 rings of 49 vertices make 980 directions.
    static constexpr float kRings[] = {-90, -40, -20, -10, -5, -2.5f, -1, 0,  1,  2.5f,
                                       5,   8,   12,  17,  24, 33,    45, 60, 75, 90};
    constexpr int kSegments = 48;
    std::vector<Vec3> dirs;
    std::vector<std::uint32_t> idx;
    const int rings = static_cast<int>(std::size(kRings));
    // Each ring repeats its first direction at sgm = 48, so the last quad closes the circle
    // without wrapping its index. Azimuth 0 points along +z and a quarter turn along +x.
    for (int r = 0; r < rings; ++r)
      for (int sgm = 0; sgm <= kSegments; ++sgm) {
        const float el = glm::radians(kRings[r]);
        const float az = 6.2831853f * static_cast<float>(sgm) / kSegments;
        dirs.emplace_back(std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az));
      }
    for (int r = 0; r + 1 < rings; ++r)
      for (int sgm = 0; sgm < kSegments; ++sgm) {
        // a and b lie on one ring, c and d straight above them on the next. With r = 1 and sgm = 0
        // they are 49, 50, 98 and 99. Winding does not matter, as the dome is drawn with culling
        // off.
        const std::uint32_t a = r * (kSegments + 1) + sgm, b = a + 1, c = a + kSegments + 1, d = c + 1;
        idx.insert(idx.end(), {a, c, d, a, d, b});
      }
    sky_index_count_ = static_cast<GLsizei>(idx.size());
    glGenVertexArrays(1, &sky_vao_);
    glGenBuffers(1, &sky_vbo_);
    glGenBuffers(1, &sky_ibo_);
    glBindVertexArray(sky_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, sky_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(Vec3)), dirs.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sky_ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glBindVertexArray(0);
  }

  // Maps a kind to its entry in mesh_prog_, in the order of defs in build_programs(). Plain lit
  // falls to the default, entry 0, and so does any kind not listed.
  static int program_index(ShaderKind k) {
    switch (k) {
      case ShaderKind::car_paint:
        return 1;
      case ShaderKind::unlit:
        return 2;
      case ShaderKind::emissive:
        return 3;
      case ShaderKind::transparent:
        return 4;
      case ShaderKind::particles:
        return 5;
      default:
        return 0;
    }
  }

  // Targets --------------------------------------------------------------------------------
  void ensure_targets(int w, int h, int samples) {
    // Clamping before the comparison matters: on a driver limited to 1 sample a request for 4
    // becomes 1 and matches samples_, so the targets are not rebuilt each frame.
    samples = std::clamp(samples, 1, max_samples_);
    if (w == tw_ && h == th_ && samples == samples_ && scene_fbo_) return;
    destroy_targets();
    tw_ = w;
    th_ = h;
    samples_ = samples;
    make_color_target(final_fbo_, final_tex_, w, h);
    glGenFramebuffers(1, &scene_fbo_);
    glGenRenderbuffers(1, &scene_depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_);
    // Attachments of one framebuffer must agree in sample count; 0 asks for plain storage, which
    // matches the texture used when samples is 1.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
    if (samples > 1) {
      glGenRenderbuffers(1, &scene_color_);
      glBindRenderbuffer(GL_RENDERBUFFER, scene_color_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scene_color_);
    } else {
      // Without multisampling the cameras draw straight into the final image: no resolve copy.
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, final_tex_, 0);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_depth_);
    // destroy_targets() has deleted the blur targets; a size of 0 never matches, so
    // ensure_blur_targets() makes them anew.
    blur_w_ = blur_h_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // Overwrites fbo and tex, so the caller deletes old ones first, and leaves the new framebuffer
  // bound. Linear filtering lets scaled copies blend neighbouring pixels, and clamping keeps
  // samples past an edge from wrapping to the far side.
  void make_color_target(GLuint& fbo, GLuint& tex, int w, int h) {
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  }
  void ensure_blur_targets(int downsample) {
    const int w = std::max(1, tw_ / downsample), h = std::max(1, th_ / downsample);
    if (w == blur_w_ && h == blur_h_) return;
    for (int i = 0; i < 2; ++i) {
      if (blur_fbo_[i]) glDeleteFramebuffers(1, &blur_fbo_[i]);
      if (blur_tex_[i]) glDeleteTextures(1, &blur_tex_[i]);
      make_color_target(blur_fbo_[i], blur_tex_[i], w, h);
    }
    blur_w_ = w;
    blur_h_ = h;
  }
  void destroy_targets() {
    if (scene_fbo_) glDeleteFramebuffers(1, &scene_fbo_);
    if (scene_color_) glDeleteRenderbuffers(1, &scene_color_);
    if (scene_depth_) glDeleteRenderbuffers(1, &scene_depth_);
    if (final_fbo_) glDeleteFramebuffers(1, &final_fbo_);
    if (final_tex_) glDeleteTextures(1, &final_tex_);
    for (int i = 0; i < 2; ++i) {
      if (blur_fbo_[i]) glDeleteFramebuffers(1, &blur_fbo_[i]);
      if (blur_tex_[i]) glDeleteTextures(1, &blur_tex_[i]);
      blur_fbo_[i] = blur_tex_[i] = 0;
    }
    scene_fbo_ = scene_color_ = scene_depth_ = final_fbo_ = final_tex_ = 0;
  }
  void resolve() {
    if (samples_ <= 1) return;  // already there
    // A blit from a multisampled source merges the samples of each pixel; GL asks for equal
    // rectangles here, so any scaling is left to a later copy.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, final_fbo_);
    glBlitFramebuffer(0, 0, tw_, th_, 0, 0, tw_, th_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // Blurs the final target into blur_tex_[0]; returns draw calls.
  int blur_final(int downsample, int iterations, float spread) {
    ensure_blur_targets(downsample);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, blur_fbo_[0]);
    // A blit is cut by the scissor test, so draw() has it off by now. The linear filter does the
    // first shrink.
    glBlitFramebuffer(0, 0, tw_, th_, 0, 0, blur_w_, blur_h_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(blur_prog_.id);
    glBindVertexArray(empty_vao_);
    glViewport(0, 0, blur_w_, blur_h_);
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    // Each round blurs sideways into blur_tex_[1] and then upright back into blur_tex_[0], so the
    // result is in [0] after any number of rounds and no texture is read while it is written.
    for (int i = 0; i < iterations; ++i) {
      // The reach grows by round: spread 1.5 gives 1.5, then 2.25, then 3 texels.
      const float s = spread * (1.0f + static_cast<float>(i) * 0.5f);
      glBindFramebuffer(GL_FRAMEBUFFER, blur_fbo_[1]);
      glBindTexture(GL_TEXTURE_2D, blur_tex_[0]);
      glUniform2f(blur_step_, s / blur_w_, 0.0f);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glBindFramebuffer(GL_FRAMEBUFFER, blur_fbo_[0]);
      glBindTexture(GL_TEXTURE_2D, blur_tex_[1]);
      glUniform2f(blur_step_, 0.0f, s / blur_h_);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      calls += 2;
    }
    return calls;
  }

  // Resources ------------------------------------------------------------------------------
  GpuMesh* gpu_mesh(Mesh& m) {
    // A handle counts only if its slot is live and owned by this very mesh; otherwise a new slot
    // is taken below. The pointer returned at the end points into meshes_, so it holds only until
    // a later call adds a slot.
    if (m.gpu_handle &&
        (m.gpu_handle > meshes_.size() || !meshes_[m.gpu_handle - 1].live || mesh_generation_[m.gpu_handle - 1] != &m))
      m.gpu_handle = 0;  // a handle from an older context, or recycled
    if (!m.gpu_handle) {
      std::uint32_t h;
      if (!free_meshes_.empty()) {
        h = free_meshes_.back();
        free_meshes_.pop_back();
      } else {
        meshes_.emplace_back();
        mesh_generation_.push_back(nullptr);
        h = static_cast<std::uint32_t>(meshes_.size());
      }
      GpuMesh& g = meshes_[h - 1];
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      g.live = true;
      mesh_generation_[h - 1] = &m;
      m.gpu_handle = h;
      // Forces the upload below, even when the mesh had been uploaded at this version in an older
      // context.
      m.gpu_version = ~0u;
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      // Recorded in g.vao, so binding that array later also selects this index buffer; the upload
      // below relies on it.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, p)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, n)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                            reinterpret_cast<void*>(offsetof(Vertex, c)));
      glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
      // Only the enables and divisors are set here. Attributes 4 to 7, the columns of the instance
      // matrix, get their pointers in draw_batches(), where the batch's offset is known.
      for (int i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(4 + i);
        glVertexAttribDivisor(4 + i, 1);
      }
    }
    GpuMesh& g = meshes_[m.gpu_handle - 1];
    // Edited arrays are picked up only once version() has changed.
    if (m.gpu_version != m.version()) {
      const size_t n = m.positions.size();
      verts_.resize(n);
      for (size_t i = 0; i < n; ++i) {
        Vertex& v = verts_[i];
        const Vec3& p = m.positions[i];
        const Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
        const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
        const Color c = i < m.colors.size() ? m.colors[i] : Color{};
        v = {{p.x, p.y, p.z},
             {nn.x, nn.y, nn.z},
             {uv.x, uv.y},
             {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)}};
      }
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vertex)), verts_.data(), GL_STATIC_DRAW);
      // Indices beyond the vertex array would read garbage on some drivers: drop them.
      idx_.clear();
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        if (m.indices[i] >= n || m.indices[i + 1] >= n || m.indices[i + 2] >= n) {
          // A zero-area triangle takes the bad one's place, so later indices keep their positions
          // and the submesh ranges still point at the right triangles.
          idx_.insert(idx_.end(), {0, 0, 0});
          continue;
        }
        idx_.insert(idx_.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx_.size() * 4), idx_.data(), GL_STATIC_DRAW);
      m.gpu_version = m.version();
    }
    return &g;
  }

  // Returns the GL texture for a record, uploading what has changed. An unknown or dead id falls
  // back to record 0, so that record has to exist. The texture is bound here only when its version
  // is new, so callers bind the result themselves.
  GLuint gl_texture(TextureId id) {
    auto& recs = texture_records();
    if (id >= recs.size() || !recs[id].live) id = 0;
    if (textures_.size() < recs.size()) {
      textures_.resize(recs.size(), 0);
      texture_versions_.resize(recs.size(), ~0u);
    }
    TextureRecord& r = recs[id];
    GLuint& t = textures_[id];
    const bool fresh = t == 0;
    if (texture_versions_[id] == r.version && !fresh) return t;
    if (fresh) glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool r8 = r.format == TextureFormat::r8;
    const GLenum fmt = r8 ? GL_RED : GL_RGBA;
    // Storage, filters and wrapping are set only on this path, so a record whose size, format or
    // filter changes has to ask for full_upload.
    if (fresh || r.full_upload || texture_versions_[id] == ~0u) {
      glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, r.w, r.h, 0, fmt, GL_UNSIGNED_BYTE, r.pixels.data());
      const GLint filter = r.linear ? GL_LINEAR : GL_NEAREST;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
      if (r8) {
        // One channel is copied to all four, so a shader reads the same value in alpha as in red.
        const GLint swz[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swz);
      }
    } else if (r.dw > 0) {
      const int bpp = r8 ? 1 : 4;
      // The changed rectangle is cut out of rows r.w pixels long. With r.w = 256, dx = 8 and dy =
      // 2 in r8, reading starts at byte 520.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, r.w);
      glTexSubImage2D(GL_TEXTURE_2D, 0, r.dx, r.dy, r.dw, r.dh, fmt, GL_UNSIGNED_BYTE,
                      r.pixels.data() + (static_cast<size_t>(r.dy) * r.w + r.dx) * bpp);
      // Left set, this row length would also apply to the next texture, whose width may differ.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    r.full_upload = false;
    r.dw = 0;
    texture_versions_[id] = r.version;
    return t;
  }

  // Drawing ------------------------------------------------------------------------------
  void set_pass_globals(MeshProgram& p, const FrameData& f, const CameraPass& pass) {
    // Uniforms belong to their program, so each program needs these once per pass. The stamp skips
    // repeats when batches switch back to a program already filled in this pass. The program must
    // be in use before the call.
    if (p.frame_stamp == pass_stamp_) return;
    p.frame_stamp = pass_stamp_;
    const FrameGlobals& g = f.globals;
    glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(pass.view_proj));
    glUniform3fv(p.cam_pos, 1, glm::value_ptr(pass.position));
    glUniform3fv(p.sun_dir, 1, glm::value_ptr(g.sun_dir));
    glUniform3f(p.sun_color, g.sun_color.r, g.sun_color.g, g.sun_color.b);
    glUniform3f(p.ambient, g.ambient.r, g.ambient.g, g.ambient.b);
    glUniform3f(p.fog_color, g.fog_color.r, g.fog_color.g, g.fog_color.b);
    glUniform3f(p.fog, g.fog_start, g.fog_end, g.fog ? 1.0f : 0.0f);
    if (p.sky_top >= 0) {
      const Material* s = g.sky;
      auto col = [&](GLint loc, const char* name, Color fallback) {
        const Color c = s ? s->get_color(name) : fallback;
        glUniform3f(loc, c.r, c.g, c.b);
      };
      // Without a sky, reflections show the ambient colour over the fog colour.
      const Color amb = g.ambient;
      col(p.sky_top, "_SkyTopColor", {amb.r * 1.1f, amb.g * 1.1f, amb.b * 1.2f});
      col(p.sky_horizon, "_HorizonColor", g.fog ? g.fog_color : amb);
      col(p.sky_ground, "_GroundColor", {amb.r * 0.5f, amb.g * 0.5f, amb.b * 0.5f});
      col(p.sky_sun, "_SunColor", {0, 0, 0});
      glUniform4f(p.sky_params, s ? s->get_float("_SunSize") : 0.04f, s ? s->get_float("_Haze") : 0.0f,
                  s ? s->get_float("_Exposure") : 1.0f, 0.0f);
    }
    if (p.sky_inv >= 0) glUniformMatrix4fv(p.sky_inv, 1, GL_FALSE, glm::value_ptr(pass.sky_inv));
    if (p.cam_right >= 0) glUniform3fv(p.cam_right, 1, glm::value_ptr(pass.right));
    if (p.cam_up >= 0) glUniform3fv(p.cam_up, 1, glm::value_ptr(pass.up));
  }

  void set_material(MeshProgram& p, const Material& m) {
    const Color c = m.get_color("_Color");
    glUniform4f(p.color, c.r, c.g, c.b, c.a);
    const Color s = m.get_color("_SpecColor");
    glUniform4f(p.specular, s.r, s.g, s.b, s.a);
    const Color r = m.get_color("_ReflectColor");
    glUniform4f(p.reflect, r.r, r.g, r.b, r.a);
    const Color e = m.get_color("_EmissionColor");
    glUniform4f(p.emission, e.r, e.g, e.b, e.a);
    glUniform2f(p.mat, m.get_float("_Shininess"), m.get_float("_EmissionStrength"));
    glUniform4f(p.tex_st, m.texture_scale.x, m.texture_scale.y, m.texture_offset.x, m.texture_offset.y);
    // An upload inside gl_texture() binds to the active unit, so unit 0 has to be chosen before
    // the call.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl_texture(m.texture));
    // For a missing texture gl_texture() still hands back record 0's; this flag tells the shader
    // that the material has none of its own.
    glUniform1i(p.has_tex, m.texture != 0 && Textures::exists(m.texture) ? 1 : 0);
  }

  // Draws a run of f.batches and returns the number of draw calls. Programs, materials and culling
  // are switched only when they differ from the batch before, so neighbours sharing a material
  // cost little. Expects draw() to have set blending and depth writes, and leaves culling on.
  int draw_batches(const FrameData& f, const CameraPass& pass, std::uint32_t first, std::uint32_t count,
                   bool transparent, RenderStats& stats) {
    int calls = 0;
    int current_prog = -1;
    const Material* current_mat = nullptr;
    unsigned current_mat_version = 0;
    bool cull = true;
    glEnable(GL_CULL_FACE);
    for (std::uint32_t i = first; i < first + count; ++i) {
      const DrawBatch& b = f.batches[i];
      // In the transparent queue lit kinds blend by alpha; additive and unlit kinds keep theirs.
      const ShaderKind k = b.material->kind;
      const bool lit_kind = k == ShaderKind::lit || k == ShaderKind::car_paint || k == ShaderKind::transparent;
      // Entry 4 is the TRANSPARENT program: a car_paint batch gets entry 1 in the opaque queue and
      // entry 4 in the transparent one.
      const int pi = transparent && lit_kind ? 4 : program_index(k);
      MeshProgram& p = mesh_prog_[pi];
      if (pi != current_prog) {
        glUseProgram(p.id);
        set_pass_globals(p, f, pass);
        current_prog = pi;
        // The new program may not hold this material, even if the last batch used it, so its
        // uniforms must be sent again.
        current_mat = nullptr;
      }
      if (b.material != current_mat || b.material->version() != current_mat_version) {
        if (transparent)
          glBlendFunc(GL_SRC_ALPHA, b.material->kind == ShaderKind::particles ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        set_material(p, *b.material);
        current_mat = b.material;
        current_mat_version = b.material->version();
        const bool want_cull = !b.material->double_sided;
        if (want_cull != cull) {
          want_cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
          cull = want_cull;
        }
      }
      // May bind another vertex array and buffer while uploading, so it has to run before the
      // binds below.
      GpuMesh* g = gpu_mesh(*b.mesh);
      const SubMesh sm = b.mesh->submesh(b.submesh);
      if (sm.index_count == 0) continue;
      glBindVertexArray(g->vao);
      glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
      // GL 3.3 has no base instance for draws, so the four matrix columns are pointed at the
      // batch's first instance instead. first_instance = 10 gives base 640 and columns at 640,
      // 656, 672 and 688.
      const size_t base = static_cast<size_t>(b.first_instance) * sizeof(Mat4);
      for (int k = 0; k < 4; ++k)
        glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              reinterpret_cast<void*>(static_cast<uintptr_t>(base + 16 * k)));
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.index_count), GL_UNSIGNED_INT,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(sm.first_index) * 4),
                              static_cast<GLsizei>(b.instance_count));
      stats.triangles += static_cast<int>(sm.index_count / 3 * b.instance_count);
      ++calls;
    }
    if (!cull) glEnable(GL_CULL_FACE);
    return calls;
  }

  // Draws the sprite batches after the rest of the pass, four strip corners per instance. Depth
  // writes are off but testing stays on, so geometry hides sprites while sprites do not cut into
  // each other. Restores blending, depth writes and culling for what follows.
  int draw_sprites(const FrameData& f, const CameraPass& pass) {
    if (f.sprite_batches.empty()) return 0;
    glUseProgram(sprite_prog_.id);
    set_pass_globals(sprite_prog_, f, pass);
    glBindVertexArray(sprite_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    int calls = 0;
    for (const SpriteBatch& b : f.sprite_batches) {
      if (b.count == 0) continue;
      glBlendFunc(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      glUniform1i(sprite_prog_.mode, b.mode);
      glUniform1i(sprite_prog_.additive, b.additive ? 1 : 0);
      const size_t base = static_cast<size_t>(b.first) * sizeof(SpriteInstance);
      for (int k = 0; k < 4; ++k)
        glVertexAttribPointer(1 + k, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteInstance),
                              reinterpret_cast<void*>(static_cast<uintptr_t>(base + 16 * k)));
      glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.count));
      ++calls;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    return calls;
  }

  int draw_ui(const FrameData& f, bool have_backdrop) {
    const UiDrawList* ui = f.ui;
    if (!ui || ui->commands.empty() || ui->indices.empty()) return 0;
    glBindFramebuffer(GL_FRAMEBUFFER, final_fbo_);
    glViewport(0, 0, tw_, th_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that coverage adds up: alpha 0.5 over 0.5 gives 0.75, where
    // the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_prog_.id);
    glUniform2f(ui_screen_, static_cast<float>(tw_), static_cast<float>(th_));
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui->vertices.size() * sizeof(UiVertex)), ui->vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui->indices.size() * 4), ui->indices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, have_backdrop ? blur_tex_[0] : final_tex_);
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    int mode = -1;
    bool scissor = false;
    for (const UiDrawCmd& c : ui->commands) {
      if (c.index_count == 0 || c.first_index + c.index_count > ui->indices.size()) continue;
      const int m = c.blurred_backdrop ? 2 : (c.alpha_texture ? 1 : 0);
      if (m != mode) {
        glUniform1i(ui_prog_.mode, m);
        mode = m;
      }
      // A negative clip width or height means no clipping; zero is a real, empty rectangle.
      const bool want_scissor = c.clip_w >= 0 && c.clip_h >= 0;
      if (want_scissor) {
        if (!scissor) glEnable(GL_SCISSOR_TEST);
        const int x = static_cast<int>(c.clip_x), w = static_cast<int>(c.clip_w + 0.5f);
        const int h = static_cast<int>(c.clip_h + 0.5f);
        // UI coordinates start at the top and GL's at the bottom. With th_ = 720, clip_y = 10 and
        // h = 100 the box starts at y = 610.
        const int y = th_ - static_cast<int>(c.clip_y) - h;
        glScissor(x, y, std::max(0, w), std::max(0, h));
      } else if (scissor) {
        glDisable(GL_SCISSOR_TEST);
      }
      scissor = want_scissor;
      glBindTexture(GL_TEXTURE_2D, gl_texture(c.texture));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.index_count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(c.first_index) * 4));
      ++calls;
    }
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    return calls;
  }

  static constexpr int kMeshPrograms = 6;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool sdl_video_ = false, watching_ = false;
  EGLDisplay egl_display_ = EGL_NO_DISPLAY;
  EGLContext egl_context_ = EGL_NO_CONTEXT;
  bool offscreen_ = false;
  int off_w_ = 1280, off_h_ = 720;
  std::string renderer_;
  unsigned events_ = 0;
  int max_samples_ = 1;
  int gl_errors_logged_ = 0;

  MeshProgram mesh_prog_[kMeshPrograms];
  MeshProgram sky_prog_, sprite_prog_, blur_prog_, copy_prog_, ui_prog_;
  GLint blur_step_ = -1, ui_screen_ = -1, copy_uv_rect_ = -1, sky_view_proj_ = -1;
  GLuint sky_vao_ = 0, sky_vbo_ = 0, sky_ibo_ = 0;
  GLsizei sky_index_count_ = 0;
  // Counts passes across frames; it is raised before the first pass, so it differs from the
  // initial frame_stamp of 0.
  unsigned pass_stamp_ = 0;

  // scene_color_ stays 0 without multisampling, where scene_fbo_ draws into final_tex_.
  GLuint scene_fbo_ = 0, scene_color_ = 0, scene_depth_ = 0, final_fbo_ = 0, final_tex_ = 0;
  GLuint blur_fbo_[2] = {0, 0}, blur_tex_[2] = {0, 0};
  int tw_ = 0, th_ = 0, samples_ = 0, blur_w_ = 0, blur_h_ = 0;

  GLuint empty_vao_ = 0, instance_vbo_ = 0, sprite_vbo_ = 0, sprite_vao_ = 0;
  GLuint ui_vao_ = 0, ui_vbo_ = 0, ui_ibo_ = 0;
  size_t instance_capacity_ = 0, sprite_capacity_ = 0;

  // Parallel to mesh_generation_: handle h uses entry h - 1 of both. The second array holds the
  // mesh that owns the slot, or nullptr when it is free.
  std::vector<GpuMesh> meshes_;
  std::vector<const Mesh*> mesh_generation_;
  std::vector<std::uint32_t> free_meshes_;
  // Indexed by TextureId, like texture_versions_; 0 means no GL texture yet, and ~0u there means
  // no version uploaded.
  std::vector<GLuint> textures_;
  std::vector<unsigned> texture_versions_;
  std::vector<Vertex> verts_;
  std::vector<std::uint32_t> idx_;
  std::vector<std::uint8_t> row_;
};

// Renders one frame: instance data is uploaded, each camera pass draws opaque batches, sky,
// transparent batches and sprites in that order, then the image is resolved and the UI goes on
// top. The order matters: the sky relies on opaque depth, and blended surfaces need their
// background finished first. Returns the number of draw calls.
int GlBackend::draw(const FrameData& f, RenderStats& stats) {
  int calls = 0;
  ensure_targets(std::max(1, f.width), std::max(1, f.height), f.globals.msaa);

  // Stream this frame's instance data once; every pass points into it.
  auto stream = [](GLuint vbo, size_t bytes, const void* data, size_t& capacity) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (bytes > capacity) {
      capacity = std::max(bytes, capacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else {
      // Fresh storage of the same size lets the driver keep the old data for draws still in flight
      // instead of waiting for them.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);  // orphan
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  };
  stream(instance_vbo_, f.instances.size() * sizeof(Mat4), f.instances.data(), instance_capacity_);
  stream(sprite_vbo_, f.sprites.size() * sizeof(SpriteInstance), f.sprites.data(), sprite_capacity_);

  glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
  glViewport(0, 0, tw_, th_);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // The first camera usually clears the whole target itself; otherwise start from black.
  const bool first_clears = !f.passes.empty() && f.passes[0].vw == tw_ && f.passes[0].vh == th_ &&
                            (f.passes[0].clear == CameraClear::skybox || f.passes[0].clear == CameraClear::solid_color);
  if (!first_clears) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glFrontFace(GL_CW);  // the game's frame is left-handed: fronts wind clockwise on screen
  glCullFace(GL_BACK);

  for (const CameraPass& pass : f.passes) {
    ++pass_stamp_;
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
    glViewport(pass.vx, pass.vy, pass.vw, pass.vh);
    // glClear ignores the viewport and obeys the scissor, so this keeps a camera from wiping what
    // lies outside its rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(pass.vx, pass.vy, pass.vw, pass.vh);
    // With depth writes off, glClear would leave the depth buffer as it is.
    glDepthMask(GL_TRUE);
    switch (pass.clear) {
      case CameraClear::skybox:
        if (f.globals.sky) {
          glClear(GL_DEPTH_BUFFER_BIT);  // the sky covers every pixel the scene leaves
          break;
        }
        [[fallthrough]];
      case CameraClear::solid_color:
        glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClear::depth_only:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClear::nothing:
        break;
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets the sky pass at the far plane, where its depth equals the cleared value
    // of 1.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);

    calls += draw_batches(f, pass, pass.opaque_first, pass.opaque_count, false, stats);

    // The sky fills what the opaque geometry left, at the far plane.
    if (pass.clear == CameraClear::skybox && f.globals.sky) {
      glUseProgram(sky_prog_.id);
      set_pass_globals(sky_prog_, f, pass);
      glUniformMatrix4fv(sky_view_proj_, 1, GL_FALSE, glm::value_ptr(pass.sky_view_proj));
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);
      glBindVertexArray(sky_vao_);
      glDrawElements(GL_TRIANGLES, sky_index_count_, GL_UNSIGNED_INT, nullptr);
      glDepthMask(GL_TRUE);
      glEnable(GL_CULL_FACE);
      ++calls;
    }

    if (pass.transparent_count) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      calls += draw_batches(f, pass, pass.transparent_first, pass.transparent_count, true, stats);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    calls += draw_sprites(f, pass);

    if (pass.blur) {
      // blur_final() reads the final target, which with multisampling does not yet hold this pass.
      resolve();
      calls += blur_final(f.globals.blur_downsample, pass.blur_iterations, pass.blur_spread);
      // blur_final() left its own target and viewport set. The whole image was blurred, earlier
      // cameras included; only this camera's rectangle is pasted back.
      glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
      glViewport(pass.vx, pass.vy, pass.vw, pass.vh);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glUseProgram(copy_prog_.id);
      // The rectangle as a fraction of the target: vx = 640 and vw = 640 in a width of 1280 give
      // 0.5 and 0.5. The blur texture is smaller but covers the same image, so fractions fit both.
      glUniform4f(copy_uv_rect_, static_cast<float>(pass.vx) / tw_, static_cast<float>(pass.vy) / th_,
                  static_cast<float>(pass.vw) / tw_, static_cast<float>(pass.vh) / th_);
      glBindVertexArray(empty_vao_);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, blur_tex_[0]);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++calls;
      glEnable(GL_CULL_FACE);
    }
  }

  resolve();
  bool backdrop = false;
  if (f.ui_wants_backdrop) {
    // Runs after the last camera, so blurred panels show the finished scene. It overwrites the
    // blur of an earlier pass, which has already been pasted.
    calls += blur_final(f.globals.blur_downsample, f.globals.blur_iterations + 1, 1.5f);
    backdrop = true;
  }
  calls += draw_ui(f, backdrop);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  // A driver complaint is worth one line in the log, not one per frame.
  if (const GLenum err = glGetError(); err != GL_NO_ERROR && gl_errors_logged_ < 3) {
    ++gl_errors_logged_;
    log::warn("OpenGL error {} while drawing a frame", static_cast<unsigned>(err));
  }
  return calls;
}

}  // namespace

// Returns nullptr with the reason in error when init() fails; the half-built backend is then
// destroyed, and its shutdown() releases the window, contexts and display made so far. The heap
// object also keeps its address, which g_gl and the event watch hold.
std::unique_ptr<RenderBackend> make_gl_backend(const RenderSystem::Options& o, bool offscreen, std::string& error) {
  auto b = std::make_unique<GlBackend>();
  if (!b->init(o, offscreen, error)) return nullptr;
  return b;
}

}  // namespace nl
