// Inside the render module only: the OpenGL 3.3 backend, an SDL window or an EGL
// surfaceless context for offscreen runs.
//
// Every camera draws into one scene target (multisampled at quality 1); it is resolved into
// the final target, where the UI is drawn; the final target is then copied to the window.
// Screenshots and pixel tests read the final target.
//
// One class, three files by concern:
//   gl_window.cpp     the SDL window or EGL context, window events, present, read-back
//   gl_resources.cpp  shader programs, the sky dome, render targets, GPU meshes and textures
//   gl_draw.cpp       the frame: camera passes, batches, sprites, blur, UI
//   gl_timing.cpp     the pass timer's GPU side (timestamp queries)
#pragma once

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/render_internal.h"

namespace nl::gl {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  bool live = false;
};

struct MeshProgram {
  GLuint id = 0;
  GLint view_proj, tex_st, cam_pos, sun_dir, sun_color, ambient, fog_color, fog;
  GLint sky_top, sky_horizon, sky_ground, sky_sun, sky_params;
  GLint color, specular, reflect, emission, mat, tex, sky_inv;
  GLint cam_right, cam_up, mode, additive;
  unsigned frame_stamp = 0;  // the pass whose globals it holds
};

using Vertex = PackedVertex;

class GlBackend final : public RenderBackend {
 public:
  ~GlBackend() override { shutdown(); }

  // gl_window.cpp
  bool init(const RenderSystem::Options& o, bool offscreen, std::string& error);
  const char* name() const override { return offscreen_ ? "gl-offscreen" : "gl"; }
  bool has_gl() const override { return true; }
  std::string gl_renderer() const override { return renderer_; }
  void* native_window() const override { return window_; }
  void set_vsync(bool on) override;
  void resize(int w, int h) override;
  void set_fullscreen(bool on) override;
  bool has_focus() const override;
  void drawable_size(int& w, int& h) const override;
  unsigned take_window_events() override;
  void present() override;
  void finish() override { glFinish(); }
  bool read_pixels(std::vector<std::uint8_t>& rgba, int& w, int& h) override;

  // gl_draw.cpp
  int draw(const FrameData& f, RenderStats& stats) override;

  // gl_resources.cpp; called through gpu_hooks() when the CPU side lets go.
  void release_mesh(std::uint32_t handle, const Mesh* m);
  void release_texture(TextureId id);

 private:
  // gl_window.cpp
  static int SDLCALL event_watch(void* self, SDL_Event* e);
  bool init_window(const RenderSystem::Options& o, std::string& error);
  void set_icon();
  bool init_egl(std::string& error);
  void shutdown();

  // gl_resources.cpp
  GLuint compile(GLenum type, const std::string& src, std::string& error);
  bool link(MeshProgram& prog, const std::string& defines, const char* vs, const std::string& fs, std::string& error);
  bool build_programs(std::string& error);
  void build_sky_dome();
  void create_stream_buffers();
  void ensure_targets(int w, int h, int samples);
  void make_color_target(GLuint& fbo, GLuint& tex, int w, int h);
  void free_color_target(GLuint& fbo, GLuint& tex);  // and zeroes the handles
  void ensure_blur_targets(int downsample);
  void ensure_small_scene_target(int downsample);
  void destroy_targets();
  GpuMesh* gpu_mesh(Mesh& m);
  GLuint gl_texture(TextureId id);

  // gl_draw.cpp
  static int program_index(ShaderKind k);
  // The mesh program for a kind (program_index) and its texture and highlight paths, linked
  // on first use; the plain variant of each kind is linked at start-up.
  MeshProgram& mesh_program(int kind, bool textured, bool specular, bool flat);
  void resolve();
  // Copies the final image down to the blur's size (into blur_tex_[0]).
  void copy_final_down();
  // Blur passes [first, end) of `rounds` rounds, from `src` through the ping-pong pair into
  // `out` (the last pass's target); returns draw calls.
  int blur_passes(int first, int end, int rounds, float spread, GLuint src, const GLuint (&fbo)[2],
                  const GLuint (&tex)[2], GLuint out);
  // A camera's blur: the final image copied down and blurred, into blur_tex_[0].
  int blur_final(int downsample, int iterations, float spread);
  void set_pass_globals(MeshProgram& p, const FrameData& f, const CameraPass& pass);
  void set_material(MeshProgram& p, const Material& m);
  int draw_batches(const FrameData& f, const CameraPass& pass, std::uint32_t first, std::uint32_t count,
                   bool transparent, RenderStats& stats);
  int draw_sprites(const FrameData& f, const CameraPass& pass);
  int draw_ui(const FrameData& f, bool have_backdrop);

  // gl_timing.cpp
  void init_timing();
  void mark(RenderPass p);      // the frame moves on to pass p (CPU and GPU)
  void gpu_mark(RenderPass p);  // the GPU side alone
  void collect_gpu_times();     // reads the slots whose timestamps have arrived
  void end_timing();            // closes this frame's slot

  static constexpr int kMeshKinds = 6;
  static constexpr int kMeshVariants = 8;  // textured x specular x lit per corner
  // Opaque triangles handed to a software rasteriser between flushes (gl_draw.cpp): on
  // llvmpipe 2,000-3,000 give the shortest frame, one flush per draw costs more than it saves.
  static constexpr int kSoftwareFlushTriangles = 2000;
  static constexpr int kUiModes = 4;  // texture x colour, coverage, blurred backdrop, the same untextured
  SDL_Window* window_ = nullptr;
  bool software_ = false;  // the driver rasterises on the CPU (llvmpipe and kin)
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

  MeshProgram mesh_prog_[kMeshKinds * kMeshVariants];
  bool mesh_link_failed_[kMeshKinds * kMeshVariants] = {};
  MeshProgram sky_prog_, sprite_prog_, blur_prog_, copy_prog_;
  MeshProgram ui_prog_[kUiModes];
  GLint ui_screen_[kUiModes] = {-1, -1, -1, -1};
  GLint blur_step_ = -1, copy_uv_rect_ = -1, sky_view_proj_ = -1;
  GLuint sky_vao_ = 0, sky_vbo_ = 0, sky_ibo_ = 0;
  GLsizei sky_index_count_ = 0;
  unsigned pass_stamp_ = 0;

  // This frame draws straight into the window (no multisampling, blur, backdrop or read-back
  // asked for): then the cameras and the UI use framebuffer 0 and present() only swaps.
  bool direct_ = false;
  bool reads_pixels_ = false;  // read_pixels has been called on a window
  GLuint scene_fbo_ = 0, scene_color_ = 0, scene_depth_ = 0, final_fbo_ = 0, final_tex_ = 0;
  GLuint blur_fbo_[2] = {0, 0}, blur_tex_[2] = {0, 0};
  // The scene at the blur's size, into blur_tex_[0], for frames a UI backdrop hides wholly.
  bool small_scene_ = false;
  // The UI backdrop's blur, spread over two frames, and meanwhile the UI shows the last
  // finished blur (at most two frames old). The first frame draws the blur's source, the next
  // finishes the passes. Over a scene the backdrop hides wholly the first frame draws only the
  // scene (small) and the second only the passes, so neither pays for both; over a scene that
  // shows through, both frames draw it and each runs half the passes. A read-back frame, a
  // new size and the first frame of a backdrop blur in full. [0] and [1] carry the passes,
  // [2] the finished blur.
  enum class BackdropWork { none, whole, start, finish };
  BackdropWork backdrop_work(const FrameData& f, bool camera_blur);
  GLuint backdrop_fbo_[3] = {0, 0, 0}, backdrop_tex_[3] = {0, 0, 0};
  bool backdrop_ready_ = false;  // [2] holds a finished blur
  int backdrop_rounds_ = 0;      // of the latest blur begun
  int backdrop_done_ = 0;        // of its passes; fewer than 2 × rounds: it is under way
  GLuint small_fbo_ = 0, small_depth_ = 0;
  int tw_ = 0, th_ = 0, samples_ = 0, blur_w_ = 0, blur_h_ = 0;

  GLuint empty_vao_ = 0, instance_vbo_ = 0, sprite_vbo_ = 0, sprite_vao_ = 0;
  GLuint ui_vao_ = 0, ui_vbo_ = 0, ui_ibo_ = 0;
  GLuint merged_vao_ = 0, merged_vbo_ = 0, merged_ibo_ = 0;  // this frame's merged small meshes
  size_t instance_capacity_ = 0, sprite_capacity_ = 0, merged_vertex_capacity_ = 0, merged_index_capacity_ = 0;

  static constexpr int kTimingFrames = 4, kMaxTimingMarks = 40;
  PassTimer* timer_ = nullptr;  // this frame's, while it draws and presents
  bool gpu_timing_ = false;
  GLuint timing_queries_[kTimingFrames][kMaxTimingMarks] = {};
  RenderPass timing_pass_[kTimingFrames][kMaxTimingMarks] = {};
  int timing_marks_[kTimingFrames] = {};
  int timing_slot_ = 0;
  double gpu_ms_[kRenderPasses] = {};
  bool gpu_have_ = false;

  std::vector<GpuMesh> meshes_;
  std::vector<const Mesh*> mesh_generation_;
  std::vector<std::uint32_t> free_meshes_;
  std::vector<GLuint> textures_;
  std::vector<unsigned> texture_versions_;
  std::vector<Vertex> verts_;
  std::vector<std::uint32_t> idx_;
  std::vector<std::uint8_t> row_;
};

}  // namespace nl::gl
