// Inside the render module only: the live component lists and the backend interface.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"

namespace nl {

class MeshRenderer;
class Light;
class LensFlare;
class ParticleSystem;
class BlobShadow;

// Enabled components, kept by their on_enable/on_disable (and destructors, for safety).
template <typename T>
struct LiveList {
  std::vector<T*> items;
  void add(T* t) {
    if (std::find(items.begin(), items.end(), t) == items.end()) items.push_back(t);
  }
  void remove(T* t) {
    auto it = std::find(items.begin(), items.end(), t);
    if (it != items.end()) items.erase(it);
  }
};

struct RenderRegistry {
  LiveList<MeshRenderer> renderers;
  LiveList<Camera> cameras;
  LiveList<Light> lights;
  LiveList<LensFlare> flares;
  LiveList<ParticleSystem> particles;
  LiveList<BlobShadow> shadows;
};
RenderRegistry& registry();

// Set by the GL backend while it lives: frees GPU copies of meshes and textures.
struct GpuHooks {
  void (*release_mesh)(std::uint32_t handle, const Mesh* mesh) = nullptr;
  void (*release_texture)(TextureId id) = nullptr;
};
GpuHooks& gpu_hooks();

// Texture records (CPU copies) for the backend's lazy upload.
struct TextureRecord {
  bool live = false;
  int w = 0, h = 0;
  TextureFormat format = TextureFormat::rgba8;
  bool linear = true;
  std::vector<std::uint8_t> pixels;
  unsigned version = 0;
  // Dirty rectangle since the last upload (w <= 0: none).
  int dx = 0, dy = 0, dw = 0, dh = 0;
  bool full_upload = true;
};
std::vector<TextureRecord>& texture_records();

// One sprite instance (particles, flares, shadows).
struct SpriteInstance {
  Vec4 pos_size;  // world centre, size (m)
  Vec4 color;
  Vec4 axis_a;  // ground decals: half extents along x (xyz); w = mode hint
  Vec4 axis_b;  // along z
};

struct SpriteBatch {
  std::uint32_t first = 0, count = 0;
  int mode = 0;  // 0 soft particle, 1 flare, 2 ground decal
  bool additive = true;
};

// One vertex as the GPU takes it (36 bytes): position, normal, uv, colour in bytes.
struct PackedVertex {
  float p[3];
  float n[3];
  float uv[2];
  std::uint8_t c[4];
};

// A run of identical draws (same mesh, submesh and material) drawn as one instanced call; or,
// when merged, small meshes of one material put into world space on the CPU (this frame's
// FrameData::merged_vertices and merged_indices) and drawn as one call with no mesh of its
// own: traffic bodies, their lamps and far boxes are each a mesh of their own per car, and
// a line-up of cars would otherwise cost a draw per car and lamp.
struct DrawBatch {
  Mesh* mesh = nullptr;  // nullptr when merged
  std::uint32_t submesh = 0;
  Material* material = nullptr;
  std::uint32_t first_instance = 0, instance_count = 0;
  bool merged = false;
  bool flat = false;  // every triangle's corners share a normal (Mesh::flat_normals)
  std::uint32_t first_vertex = 0;                  // merged: into FrameData::merged_vertices
  std::uint32_t first_index = 0, index_count = 0;  // merged: into FrameData::merged_indices
};

struct FrameGlobals {
  Vec3 sun_dir{0, -1, 0};
  Color sun_color{1, 1, 1, 1};
  Color ambient{0.4f, 0.4f, 0.4f, 1};
  bool fog = false;
  Color fog_color;
  float fog_start = 0, fog_end = 1;
  Material* sky = nullptr;
  int msaa = 1;
  int blur_downsample = 2, blur_iterations = 2;
};

struct CameraPass {
  Camera* camera = nullptr;
  Mat4 view{1}, proj{1}, view_proj{1};
  Mat4 sky_inv{1};        // inverse of proj * rotation-only view
  Mat4 sky_view_proj{1};  // proj * rotation-only view
  Vec3 position{0}, right{1, 0, 0}, up{0, 1, 0};
  int vx = 0, vy = 0, vw = 1, vh = 1;  // viewport, pixels, bottom-left origin
  CameraClear clear = CameraClear::skybox;
  Color background;
  bool blur = false;
  float blur_spread = 1;
  int blur_iterations = 1;
  std::uint32_t opaque_first = 0, opaque_count = 0;  // into FrameData::batches
  std::uint32_t transparent_first = 0, transparent_count = 0;
  std::uint32_t sprite_first = 0, sprite_count = 0;  // into FrameData::sprite_batches
};

// The CPU side of the pass timer: the time between marks goes to the pass that was current.
// Run by RenderSystem::render around the frame; the backend marks its passes as it draws.
struct PassTimer {
  using clock = std::chrono::steady_clock;
  double cpu_ms[kRenderPasses] = {};
  RenderPass current = RenderPass::count;
  clock::time_point since;
  void start(RenderPass p) {
    for (double& v : cpu_ms) v = 0;
    current = p;
    since = clock::now();
  }
  void mark(RenderPass p) {
    const clock::time_point now = clock::now();
    if (current != RenderPass::count)
      cpu_ms[static_cast<int>(current)] += std::chrono::duration<double, std::milli>(now - since).count();
    current = p;
    since = now;
  }
  void stop() { mark(RenderPass::count); }
};

struct FrameData {
  int width = 0, height = 0;
  FrameGlobals globals;
  std::vector<CameraPass> passes;
  std::vector<DrawBatch> batches;
  std::vector<Mat4> instances;
  std::vector<PackedVertex> merged_vertices;  // world space
  std::vector<std::uint32_t> merged_indices;
  std::vector<SpriteBatch> sprite_batches;
  std::vector<SpriteInstance> sprites;
  const UiDrawList* ui = nullptr;
  bool ui_wants_backdrop = false;
  // A blurred backdrop covers the whole frame, opaque: the scene shows only through the blur.
  bool ui_backdrop_hides_scene = false;
  bool read_back = false;      // a screenshot wants this frame's pixels: keep the offscreen image
  PassTimer* timer = nullptr;  // the backend marks its passes here (never null while drawing)
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* name() const = 0;
  virtual bool has_gl() const { return false; }
  virtual std::string gl_renderer() const { return {}; }
  // Draws the frame; returns the number of draw calls issued (or that would be).
  virtual int draw(const FrameData& frame, RenderStats& stats) = 0;
  virtual void present() {}
  virtual void finish() {}
  virtual bool read_pixels(std::vector<std::uint8_t>& rgba, int& w, int& h) = 0;
  virtual void set_vsync(bool) {}
  virtual void resize(int, int) {}
  virtual void* native_window() const { return nullptr; }
  virtual void set_fullscreen(bool) {}
  virtual bool has_focus() const { return true; }
  virtual void drawable_size(int& w, int& h) const { (void)w, (void)h; }
  // Window happenings seen since the last call (WindowEvent bits), then cleared.
  virtual unsigned take_window_events() { return 0; }
};

enum WindowEvent : unsigned {
  window_toggle_fullscreen = 1,
  window_screenshot = 2,
  window_focus_lost = 4,
  window_toggle_pass_timer = 8
};

// The backends: the null one (render_system.cpp) and the GL one (gl_backend.h: gl_window.cpp,
// gl_resources.cpp, gl_draw.cpp). make_gl_backend returns nullptr with error set.
std::unique_ptr<RenderBackend> make_null_backend();
std::unique_ptr<RenderBackend> make_gl_backend(const RenderSystem::Options& o, bool offscreen, std::string& error);

}  // namespace nl
