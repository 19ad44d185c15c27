#include "platform/render/render_system.h"
#include "platform/core/current_stack.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/body_interpolation.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/blur_effect.h"
#include "platform/render/dynamic_batch.h"
#include "platform/render/lens_flare.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality.h"
#include "platform/render/render_internal.h"
#include "platform/render/render_settings.h"
#include "platform/render/screenshot.h"

namespace nl {

namespace {

// What the frame builder keeps between frames so that a frame allocates nothing once warm.
struct Scratch {
  FrameData frame;
  std::vector<Camera*> cameras;
  struct Item {
    std::uint64_t key;
    float dist;
    Mesh* mesh;
    Material* material;
    std::uint32_t submesh;
    std::uint32_t world;  // index into worlds
    bool merge;           // small enough to join the material's merged draw
  };
  std::vector<Item> items;
  std::vector<Mat4> worlds;
  std::vector<MeshRenderer*> visible;
  FrameImage shot;
  PassTimer timer;
  // Bodies drawn between their last two physics steps, sorted by Transform for the lookup.
  std::vector<DrawnBodyPose> poses;
  struct Moving {
    const Transform* body;
    Mat4 correction;  // drawn pose × inverse(physics pose), for whole world matrices
    Quat turn;        // drawn rotation × inverse(physics rotation)
    Vec3 from, to;    // physics and drawn positions
    Vec3 point(const Vec3& p) const { return to + turn * (p - from); }
  };
  std::vector<Moving> moving;
  // Room for a full highway of bodies from the first frame, so traffic coming onto the road
  // does not grow these mid-run.
  Scratch() {
    poses.reserve(64);
    moving.reserve(64);
    frame.merged_vertices.reserve(kMergeBatchVertices);
    frame.merged_indices.reserve(3 * kMergeBatchVertices);
  }

  // The body nearest above t (or t's own) that is drawn between steps, or nullptr.
  const Moving* mover_of(const Transform& t) const {
    if (moving.empty()) return nullptr;
    for (const Transform* a = &t; a; a = a->parent()) {
      auto it = std::lower_bound(moving.begin(), moving.end(), a,
                                 [](const Moving& m, const Transform* key) { return m.body < key; });
      if (it != moving.end() && it->body == a) return &*it;
    }
    return nullptr;
  }
  // Where t is drawn: its world matrix, carried along with its body when that is drawn
  // between steps.
  Mat4 drawn_world(const Transform& t) const {
    const Mat4 w = t.world_matrix();
    const Moving* m = mover_of(t);
    return m ? m->correction * w : w;
  }
  Vec3 drawn_position(const Transform& t) const {
    const Moving* m = mover_of(t);
    return m ? m->point(t.position()) : t.position();
  }
};

struct Plane {
  Vec3 n;
  float d;
};

void frustum_planes(const Mat4& m, Plane out[6]) {
  const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  const Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    const float l = glm::length(Vec3(p[i]));
    out[i] = {Vec3(p[i]) / l, p[i].w / l};
  }
}

std::uint64_t ptr_bits(const void* p, int bits) {
  return (reinterpret_cast<std::uintptr_t>(p) >> 4) & ((std::uint64_t{1} << bits) - 1);
}

// The null backend draws nothing but counts what the GL one would issue, so headless runs
// and benchmarks report the same draw calls.
class NullBackend final : public RenderBackend {
 public:
  const char* name() const override { return "null"; }
  int draw(const FrameData& f, RenderStats&) override {
    w_ = f.width;
    h_ = f.height;
    int calls = 0;
    for (const CameraPass& p : f.passes) {
      calls += static_cast<int>(p.opaque_count + p.transparent_count);
      if (p.clear == CameraClear::skybox && f.globals.sky) ++calls;
      for (const SpriteBatch& b : f.sprite_batches) calls += b.count ? 1 : 0;
      if (p.blur) calls += 1 + 2 * p.blur_iterations;
    }
    if (f.ui_wants_backdrop) calls += 2 * (f.globals.blur_iterations + 1);
    if (f.ui)
      for (const UiDrawCmd& c : f.ui->commands) calls += c.index_count ? 1 : 0;
    return calls;
  }
  bool read_pixels(std::vector<std::uint8_t>&, int& w, int& h) override {
    w = w_;
    h = h_;
    return false;
  }
  void drawable_size(int&, int&) const override {}

 private:
  int w_ = 0, h_ = 0;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// The frame's phases, in the order render() runs them. Each fills its part of the scratch
// frame; nothing here allocates once the scratch vectors are warm.

// True when a UI command is one opaque, unclipped rectangle over the whole frame (a results or
// pause backdrop): nothing of the sharp scene shows under it.
bool hides_whole_frame(const UiDrawList& ui, const UiDrawCmd& c, int width, int height) {
  if (c.index_count != 6 || !ui.opaque(c)) return false;
  if (c.clip_w >= 0 && (c.clip_x > 0 || c.clip_y > 0 || c.clip_w < width || c.clip_h < height)) return false;
  Vec2 lo(1e30f), hi(-1e30f);
  for (std::uint32_t k = c.first_index; k < c.first_index + 6; ++k) {
    const UiVertex& v = ui.vertices[ui.indices[k]];
    lo = glm::min(lo, v.pos);
    hi = glm::max(hi, v.pos);
  }
  // Two triangles spanning the bounding box's diagonal cover it when they share that diagonal:
  // the six corners name exactly the box's four corners, each corner at least once.
  int corners = 0;
  for (std::uint32_t k = c.first_index; k < c.first_index + 6; ++k) {
    const Vec2 p = ui.vertices[ui.indices[k]].pos;
    if ((p.x != lo.x && p.x != hi.x) || (p.y != lo.y && p.y != hi.y)) return false;
    corners |= 1 << ((p.x == hi.x ? 1 : 0) + (p.y == hi.y ? 2 : 0));
  }
  return corners == 15 && lo.x <= 0 && lo.y <= 0 && hi.x >= static_cast<float>(width) &&
         hi.y >= static_cast<float>(height);
}

// Empties last frame's lists and takes the UI's draw list.
void reset_frame(FrameData& f, int width, int height, const UiDrawList* ui) {
  f.width = width;
  f.height = height;
  f.passes.clear();
  f.batches.clear();
  f.instances.clear();
  f.merged_vertices.clear();
  f.merged_indices.clear();
  f.sprite_batches.clear();
  f.sprites.clear();
  f.ui = ui;
  f.ui_wants_backdrop = false;
  f.ui_backdrop_hides_scene = false;
  f.read_back = Screenshot::pending();
  if (ui)
    for (const UiDrawCmd& c : ui->commands) {
      f.ui_wants_backdrop |= c.blurred_backdrop;
      f.ui_backdrop_hides_scene |= c.blurred_backdrop && hides_whole_frame(*ui, c, width, height);
    }
}

// Scene-wide values: sun, ambient, fog, sky, and the quality level's effects.
void gather_globals(FrameGlobals& g) {
  if (Light* sun = Light::sun()) {
    g.sun_dir = sun->direction();
    g.sun_color = {sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity, 1};
  } else {
    g.sun_dir = glm::normalize(Vec3(-0.35f, -0.8f, 0.45f));
    g.sun_color = {0.9f, 0.87f, 0.8f, 1};
  }
  g.ambient = RenderSettings::ambient_sky_color;
  g.fog = RenderSettings::fog;
  g.fog_color = RenderSettings::fog_color;
  g.fog_start = RenderSettings::fog_start_distance;
  g.fog_end = RenderSettings::fog_end_distance;
  g.sky = RenderSettings::skybox && RenderSettings::skybox->kind == ShaderKind::sky ? RenderSettings::skybox.get()
                                                                                    : nullptr;
  g.msaa = QualitySettings::msaa_samples();
  g.blur_downsample = QualitySettings::blur_downsample();
  g.blur_iterations = QualitySettings::blur_iterations();
}

// Cameras, lower depth first (stable: equal depths keep their enable order).
void gather_cameras(Scratch& s) {
  s.cameras.clear();
  for (Camera* c : registry().cameras.items)
    if (c->is_active_and_enabled()) s.cameras.push_back(c);
  // Insertion sort: a handful of cameras, stable, and no scratch allocation.
  for (size_t i = 1; i < s.cameras.size(); ++i)
    for (size_t j = i; j > 0 && s.cameras[j]->depth < s.cameras[j - 1]->depth; --j)
      std::swap(s.cameras[j], s.cameras[j - 1]);
}

// Bodies that physics moves in steps are drawn between their last two steps, each with
// everything under it (cameras too, so a camera riding a body sees it steady). Only what is
// drawn moves: the Transforms keep the physics pose.
void gather_moving_bodies(Scratch& s) {
  s.moving.clear();
  BodyInterpolation::gather(Engine::has_current() ? Engine::current().time().interpolation : 1.0f, s.poses);
  for (const DrawnBodyPose& d : s.poses) {
    Scratch::Moving m;
    m.body = d.body;
    m.turn = d.drawn_rotation * glm::conjugate(d.rotation);
    m.from = d.position;
    m.to = d.drawn_position;
    m.correction =
        glm::translate(Mat4(1.0f), d.drawn_position) * glm::mat4_cast(m.turn) * glm::translate(Mat4(1.0f), -d.position);
    s.moving.push_back(m);
  }
  std::sort(s.moving.begin(), s.moving.end(),
            [](const Scratch::Moving& a, const Scratch::Moving& b) { return a.body < b.body; });
}

// The renderers that can be drawn, with their world matrices once per frame, shared by the
// cameras.
void gather_renderers(Scratch& s) {
  s.visible.clear();
  s.worlds.clear();
  for (MeshRenderer* r : registry().renderers.items) {
    if (!r->visible || !r->mesh || r->materials.empty() || !r->is_active_and_enabled()) continue;
    s.visible.push_back(r);
    s.worlds.push_back(s.drawn_world(r->transform()));
  }
}

// A camera's viewport, matrices, clear and blur; returns its rotation as drawn.
Quat camera_view(const Scratch& s, Camera& cam, const FrameGlobals& g, int width, int height, CameraPass& pass) {
  pass.camera = &cam;
  const Vec4 rc = glm::clamp(cam.rect, Vec4(0), Vec4(1));
  pass.vx = static_cast<int>(rc.x * width);
  pass.vy = static_cast<int>(rc.y * height);
  pass.vw = std::max(1, static_cast<int>(rc.z * width));
  pass.vh = std::max(1, static_cast<int>(rc.w * height));
  Quat rot = cam.transform().rotation();
  pass.position = cam.transform().position();
  if (const Scratch::Moving* m = s.mover_of(cam.transform())) {
    rot = glm::normalize(m->turn * rot);
    pass.position = m->point(pass.position);
    pass.view = glm::mat4_cast(glm::conjugate(rot)) * glm::translate(Mat4(1.0f), -pass.position);
  } else {
    pass.view = cam.view_matrix();
  }
  pass.proj = cam.projection_matrix(static_cast<float>(pass.vw) / static_cast<float>(pass.vh));
  pass.view_proj = pass.proj * pass.view;
  pass.right = rot * Vec3(1, 0, 0);
  pass.up = rot * Vec3(0, 1, 0);
  pass.sky_view_proj = pass.proj * glm::mat4_cast(glm::conjugate(rot));
  pass.sky_inv = glm::inverse(pass.sky_view_proj);
  pass.clear = cam.clear_flags;
  pass.background =
      cam.clear_flags == CameraClear::skybox && g.sky ? g.sky->get_color("_HorizonColor") : cam.background;
  if (BlurEffect* b = cam.game_object().get<BlurEffect>(); b && b->is_active_and_enabled()) {
    pass.blur = true;
    pass.blur_spread = b->spread;
    pass.blur_iterations = b->iterations > 0 ? b->iterations : g.blur_iterations;
  }
  return rot;
}

// How far the nearest point of a renderer's box (bounds b under world matrix w, centre c in
// the world) lies from the eye.
float nearest_distance(const Bounds& b, const Mat4& w, const Vec3& c, const Vec3& eye) {
  const Vec3 e = b.extents();
  const Vec3 half = glm::abs(Vec3(w[0])) * e.x + glm::abs(Vec3(w[1])) * e.y + glm::abs(Vec3(w[2])) * e.z;
  return glm::length(glm::max(glm::abs(eye - c) - half, Vec3(0)));
}

// The submeshes inside the camera's frustum, sorted into draw order: opaque grouped by shader,
// material, mesh and submesh (so runs become instanced draws), transparent back to front.
// Past the fog's end everything is fog colour: a renderer wholly out there draws its far
// mesh (its outline against the sky; the renderer's own, else its mesh's far version), or
// nothing when that is empty. Returns the number of
// renderers in view.
int cull_and_sort(Scratch& s, const CameraPass& pass, const Quat& rot, const FrameGlobals& g) {
  int renderers_drawn = 0;
  Plane planes[6];
  frustum_planes(pass.view_proj, planes);
  const Vec3 fwd = rot * Vec3(0, 0, 1);
  const bool fog_hides = g.fog && g.fog_end > g.fog_start && g.fog_end > 0;
  s.items.clear();
  for (size_t i = 0; i < s.visible.size(); ++i) {
    MeshRenderer* r = s.visible[i];
    const Mat4& w = s.worlds[i];
    const Bounds& b = r->mesh->bounds();
    const Vec3 c = Vec3(w * Vec4(b.center(), 1));
    // The renderer's box, turned into the world, against each plane: its reach towards a plane
    // is the sum of its half axes along the plane's normal. Tighter than a bounding sphere for
    // the long stretches of scenery, whose spheres reached well behind the camera.
    const Vec3 e = b.extents();
    const Vec3 ax = Vec3(w[0]) * e.x, ay = Vec3(w[1]) * e.y, az = Vec3(w[2]) * e.z;
    bool inside = true;
    for (const Plane& p : planes) {
      const float reach = std::abs(glm::dot(p.n, ax)) + std::abs(glm::dot(p.n, ay)) + std::abs(glm::dot(p.n, az));
      if (glm::dot(p.n, c) + p.d < -reach) {
        inside = false;
        break;
      }
    }
    if (!inside) continue;
    Mesh* mesh = r->mesh.get();
    Mesh* far = r->far_mesh ? r->far_mesh.get() : mesh->far.get();
    if (fog_hides && far && nearest_distance(b, w, c, pass.position) > g.fog_end) {
      mesh = far;
      if (mesh->indices.empty()) continue;
    }
    ++renderers_drawn;
    const float dist = glm::dot(c - pass.position, fwd);
    const size_t subs = mesh->submesh_count();
    for (size_t sm = 0; sm < subs; ++sm) {
      Material* m = r->materials[std::min(sm, r->materials.size() - 1)].get();
      if (!m || m->kind == ShaderKind::sky) continue;
      const int queue = std::clamp(m->effective_queue(), 0, 5000);
      std::uint64_t key = static_cast<std::uint64_t>(queue) << 51;
      const bool merge = queue < 2500 && mergeable(*mesh);
      if (queue < 2500) {
        // Opaque: group by shader, material, mesh and submesh so runs become instanced draws
        // (small meshes: by material alone, for one merged draw).
        key |= static_cast<std::uint64_t>(m->kind) << 47;
        key |= ptr_bits(m, 22) << 25;
        if (!merge) key |= ptr_bits(mesh, 20) << 5 | (sm & 31);
      }
      s.items.push_back({key, dist, mesh, m, static_cast<std::uint32_t>(sm), static_cast<std::uint32_t>(i), merge});
    }
  }
  auto order = [](const Scratch::Item& a, const Scratch::Item& b) {
    if (a.key != b.key) return a.key < b.key;
    const bool transparent = (a.key >> 51) >= 2500;
    if (transparent) return a.dist > b.dist;  // back to front
    if (a.merge != b.merge) return a.merge;
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.submesh != b.submesh) return a.submesh < b.submesh;
    return a.dist < b.dist;
  };
  std::sort(s.items.begin(), s.items.end(), order);
  // A small mesh drawn more than once here is instanced like any other (merging copies of one
  // mesh would only move its vertex work to the CPU): it leaves the merged draw, which stays
  // one run.
  bool repeats = false;
  for (size_t n = 0; n + 1 < s.items.size(); ++n) {
    Scratch::Item& a = s.items[n];
    Scratch::Item& b = s.items[n + 1];
    if ((a.merge || b.merge) && a.mesh == b.mesh && a.material == b.material && a.submesh == b.submesh)
      a.merge = b.merge = false, repeats = true;
  }
  if (repeats) std::sort(s.items.begin(), s.items.end(), order);
  return renderers_drawn;
}

// Turns the sorted items into the pass's opaque and transparent batches: neighbours with the
// same mesh, submesh and material share one instanced draw.
void batch_items(Scratch& s, CameraPass& pass) {
  FrameData& f = s.frame;
  pass.opaque_first = static_cast<std::uint32_t>(f.batches.size());
  bool in_transparent = false;
  for (const Scratch::Item& it : s.items) {
    const bool transparent = (it.key >> 51) >= 2500;
    if (transparent && !in_transparent) {
      pass.opaque_count = static_cast<std::uint32_t>(f.batches.size()) - pass.opaque_first;
      pass.transparent_first = static_cast<std::uint32_t>(f.batches.size());
      in_transparent = true;
    }
    const std::uint32_t group_start = in_transparent ? pass.transparent_first : pass.opaque_first;
    const DrawBatch* back = f.batches.size() > group_start ? &f.batches.back() : nullptr;
    if (it.merge) {
      if (!back || !back->merged || back->material != it.material || !merged_batch_has_room(f, *it.mesh))
        begin_merged_batch(f, it.material);
      append_merged(f, *it.mesh, it.submesh, s.worlds[it.world]);
      continue;
    }
    if (back && !back->merged && back->mesh == it.mesh && back->material == it.material &&
        back->submesh == it.submesh) {
      ++f.batches.back().instance_count;
    } else {
      DrawBatch b;
      b.mesh = it.mesh;
      b.submesh = it.submesh;
      b.material = it.material;
      b.flat = it.mesh->flat_normals();
      b.first_instance = static_cast<std::uint32_t>(f.instances.size());
      b.instance_count = 1;
      f.batches.push_back(b);
    }
    f.instances.push_back(s.worlds[it.world]);
  }
  if (in_transparent) {
    pass.transparent_count = static_cast<std::uint32_t>(f.batches.size()) - pass.transparent_first;
  } else {
    pass.opaque_count = static_cast<std::uint32_t>(f.batches.size()) - pass.opaque_first;
    pass.transparent_first = static_cast<std::uint32_t>(f.batches.size());
  }
}

// One camera's pass: view, culling, sorting and batching. Returns the renderers in view.
int add_camera_pass(Scratch& s, Camera& cam, int width, int height) {
  CameraPass pass;
  const Quat rot = camera_view(s, cam, s.frame.globals, width, height, pass);
  const int drawn = cull_and_sort(s, pass, rot, s.frame.globals);
  batch_items(s, pass);
  s.frame.passes.push_back(pass);
  return drawn;
}

void begin_sprite_batch(FrameData& f, int mode, bool additive) {
  f.sprite_batches.push_back({static_cast<std::uint32_t>(f.sprites.size()), 0, mode, additive});
}
void end_sprite_batch(FrameData& f) {
  SpriteBatch& b = f.sprite_batches.back();
  b.count = static_cast<std::uint32_t>(f.sprites.size()) - b.first;
  if (b.count == 0) f.sprite_batches.pop_back();
}

// Blob shadows: ground decals under the cars, fading as a car leaves the ground.
void gather_shadows(Scratch& s) {
  FrameData& f = s.frame;
  begin_sprite_batch(f, 2, false);
  for (BlobShadow* sh : registry().shadows.items) {
    if (!sh->is_active_and_enabled()) continue;
    const Transform& t = sh->transform();
    Vec3 pos = t.position();
    Vec3 fwd = t.forward();
    if (const Scratch::Moving* m = s.mover_of(t)) {
      pos = m->point(pos);
      fwd = m->turn * fwd;
    }
    const float height = pos.y - sh->ground_y;
    const float fade = 1.0f - clamp01(height / std::max(0.01f, sh->fade_height));
    if (fade <= 0.0f || sh->opacity <= 0.0f) continue;
    fwd.y = 0;
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : Vec3(0, 0, 1);
    const Vec3 right(fwd.z, 0, -fwd.x);
    Vec3 c = pos + right * sh->offset.x + fwd * sh->offset.z;
    c.y = sh->ground_y + sh->lift;
    f.sprites.push_back({Vec4(c, 1), Vec4(0, 0, 0, sh->opacity * fade), Vec4(right * (sh->size.x * 0.5f), 0),
                         Vec4(fwd * (sh->size.y * 0.5f), 0)});
  }
  end_sprite_batch(f);
}

// Live particles, one batch per system; returns how many.
int gather_particles(Scratch& s) {
  FrameData& f = s.frame;
  int particle_total = 0;
  for (ParticleSystem* ps : registry().particles.items) {
    if (!ps->is_active_and_enabled() || ps->particle_count() == 0) continue;
    begin_sprite_batch(f, 0, ps->blend == ParticleBlend::additive);
    const bool local = ps->space == ParticleSpace::local;
    const Mat4 w = local ? s.drawn_world(ps->transform()) : Mat4(1);
    const auto& pool = ps->particles();
    for (int i = 0; i < ps->particle_count(); ++i) {
      const auto& p = pool[i];
      const float t = clamp01(p.age / p.life);
      const Vec3 pos = local ? Vec3(w * Vec4(p.position, 1)) : p.position;
      const float size = glm::mix(ps->start_size, ps->end_size, t);
      const Vec4 col = glm::mix(ps->start_color.vec4(), ps->end_color.vec4(), t);
      f.sprites.push_back({Vec4(pos, size), col, Vec4(0), Vec4(0)});
    }
    particle_total += ps->particle_count();
    end_sprite_batch(f);
  }
  return particle_total;
}

// Lamp glows, additive, over everything else.
void gather_flares(Scratch& s) {
  FrameData& f = s.frame;
  begin_sprite_batch(f, 1, true);
  for (LensFlare* fl : registry().flares.items) {
    if (!fl->is_active_and_enabled() || fl->shown_ <= 0.001f) continue;
    const float k = fl->shown_;
    const float size = fl->size * (0.6f + 0.4f * std::min(k, 2.0f));
    f.sprites.push_back({Vec4(s.drawn_position(fl->transform()), size),
                         Vec4(fl->color.r, fl->color.g, fl->color.b, std::min(1.0f, k * 3.0f)), Vec4(0), Vec4(0)});
  }
  end_sprite_batch(f);
}

// Sprites, shared by every pass: shadows (under everything), particles, then lamp glows.
// Returns the live particles drawn.
int gather_sprites(Scratch& s) {
  if (QualitySettings::shadows()) gather_shadows(s);
  const int particles = gather_particles(s);
  gather_flares(s);
  return particles;
}
}  // namespace

std::unique_ptr<RenderBackend> make_null_backend() { return std::make_unique<NullBackend>(); }

RenderSystem::RenderSystem(Options o) : options_(std::move(o)) {
  CurrentStack<RenderSystem>::push(this);
  QualitySettings::set_level(options_.quality);
  width_ = std::max(1, options_.width);
  height_ = std::max(1, options_.height);
  fullscreen_ = options_.fullscreen;
  fps_cap_ = options_.fps_cap;
  if (!options_.headless) {
    backend_ = make_gl_backend(options_, options_.offscreen, error_);
    if (!backend_) {
      ok_ = false;
      log::error("{}", error_);
    } else {
      if (options_.offscreen) backend_->resize(width_, height_);
      backend_->drawable_size(width_, height_);
    }
  }
  if (!backend_) backend_ = make_null_backend();
}

RenderSystem::~RenderSystem() {
  backend_.reset();
  CurrentStack<RenderSystem>::remove(this);
}

RenderSystem* RenderSystem::current() { return CurrentStack<RenderSystem>::top(); }
bool RenderSystem::headless() const { return !backend_->has_gl(); }
bool RenderSystem::has_gl() const { return backend_->has_gl(); }
const char* RenderSystem::backend_name() const { return backend_->name(); }
std::string RenderSystem::gl_renderer() const { return backend_->gl_renderer(); }
void* RenderSystem::native_window() const { return backend_->native_window(); }
bool RenderSystem::has_focus() const { return backend_->has_focus(); }

void RenderSystem::set_size(int w, int h) {
  w = std::max(1, w);
  h = std::max(1, h);
  backend_->resize(w, h);
  if (backend_->native_window()) {
    backend_->drawable_size(width_, height_);
  } else {
    width_ = w;
    height_ = h;
  }
}

void RenderSystem::set_fullscreen(bool on) {
  fullscreen_ = on;
  backend_->set_fullscreen(on);
}

void RenderSystem::set_vsync(bool on) {
  options_.vsync = on;
  backend_->set_vsync(on);
}

bool RenderSystem::take_focus_lost() {
  const bool lost = focus_lost_pending_;
  focus_lost_pending_ = false;
  return lost;
}

void RenderSystem::wait_idle() { backend_->finish(); }

Mat4 RenderSystem::drawn_world_matrix(const Transform& t) const { return scratch().drawn_world(t); }

bool RenderSystem::read_pixels(std::vector<std::uint8_t>& rgba, int& w, int& h) {
  return backend_->read_pixels(rgba, w, h);
}

void RenderSystem::handle_window_keys() {
  const unsigned e = backend_->take_window_events();
  if (e & window_toggle_fullscreen) toggle_fullscreen();
  if (e & window_screenshot) Screenshot::save_to_default_folder();
  if (e & window_focus_lost) focus_lost_pending_ = true;
  if (e & window_toggle_pass_timer) pass_timer_shown_ = !pass_timer_shown_;
}

void RenderSystem::animate(float dt, float unscaled_dt) {
  for (ParticleSystem* p : registry().particles.items)
    if (p->is_active_and_enabled()) p->simulate(dt);
  for (LensFlare* f : registry().flares.items) {
    const float target = std::max(0.0f, f->brightness);
    const float k = 1.0f - std::exp(-std::max(0.1f, f->fade_speed) * 8.0f * unscaled_dt);
    f->shown_ += (target - f->shown_) * k;
    if (std::abs(target - f->shown_) < 0.002f) f->shown_ = target;
  }
}

const char* render_pass_name(RenderPass p) {
  switch (p) {
    case RenderPass::scene:
      return "scene";
    case RenderPass::opaque:
      return "opaque";
    case RenderPass::sky:
      return "sky";
    case RenderPass::transparent:
      return "transparent";
    case RenderPass::sprites:
      return "sprites";
    case RenderPass::effects:
      return "effects";
    case RenderPass::ui:
      return "ui";
    case RenderPass::present:
      return "present";
    case RenderPass::count:
      break;
  }
  return "?";
}

void RenderSystem::render() {
  PassTimer& timer = scratch().timer;
  timer.start(RenderPass::scene);
  handle_window_keys();
  if (backend_->native_window()) backend_->drawable_size(width_, height_);
  Scratch& s = scratch();
  FrameData& f = s.frame;
  reset_frame(f, width_, height_, ui_);
  gather_globals(f.globals);
  gather_cameras(s);
  gather_moving_bodies(s);
  gather_renderers(s);
  int renderers_drawn = 0;
  for (Camera* cam : s.cameras) renderers_drawn += add_camera_pass(s, *cam, width_, height_);
  const int particle_total = gather_sprites(s);

  f.timer = &timer;
  stats_ = {};
  stats_.cameras = static_cast<int>(f.passes.size());
  stats_.renderers = renderers_drawn;
  stats_.particles = particle_total;
  stats_.draw_calls = backend_->draw(f, stats_);

  timer.mark(RenderPass::present);
  deliver_screenshot();
  backend_->present();
  timer.stop();
  std::copy(std::begin(timer.cpu_ms), std::end(timer.cpu_ms), std::begin(stats_.cpu_ms));
}

// A screenshot asked for during the frame gets the finished frame (black without GL).
void RenderSystem::deliver_screenshot() {
  if (!Screenshot::pending()) return;
  FrameImage& img = scratch().shot;
  if (!backend_->read_pixels(img.rgba, img.width, img.height)) {
    img.width = width_;
    img.height = height_;
    img.rgba.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  }
  Screenshot::deliver(img);
}

void RenderSystem::end_frame() {
  if (!backend_->native_window() || fps_cap_ < 0) return;
  // A window runs at the cap (60 unless set), whatever the display's refresh.
  const int cap = fps_cap_ > 0 ? fps_cap_ : 60;
  using clock = std::chrono::steady_clock;
  const double now = std::chrono::duration<double>(clock::now().time_since_epoch()).count();
  const double period = 1.0 / cap;
  if (next_frame_deadline_ <= 0 || now - next_frame_deadline_ > period * 4) next_frame_deadline_ = now;
  next_frame_deadline_ += period;
  const double wait = next_frame_deadline_ - now;
  if (wait > 0.002) std::this_thread::sleep_for(std::chrono::duration<double>(wait - 0.001));
  while (std::chrono::duration<double>(clock::now().time_since_epoch()).count() < next_frame_deadline_) {
  }
}

}  // namespace nl
