// The GL backend's frame: every camera pass (opaque batches, sky, transparent batches,
// sprites, blur), then the resolve, the UI backdrop and the UI.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl_backend.h"

namespace nl::gl {

int GlBackend::program_index(ShaderKind k) {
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

void GlBackend::resolve() {
  if (samples_ <= 1) return;  // already there
  glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, final_fbo_);
  glBlitFramebuffer(0, 0, tw_, th_, 0, 0, tw_, th_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlBackend::copy_final_down() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, final_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, blur_fbo_[0]);
  glBlitFramebuffer(0, 0, tw_, th_, 0, 0, blur_w_, blur_h_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

// Round i at spread × (1 + i/2); pass 2i horizontal, 2i+1 vertical. Horizontal passes write
// the pair's [1], vertical ones its [0], and each reads what the one before wrote.
int GlBackend::blur_passes(int first, int end, int rounds, float spread, GLuint src, const GLuint (&fbo)[2],
                           const GLuint (&tex)[2], GLuint out) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(blur_prog_.id);
  glBindVertexArray(empty_vao_);
  glViewport(0, 0, blur_w_, blur_h_);
  glActiveTexture(GL_TEXTURE0);
  for (int p = first; p < end; ++p) {
    const float s = spread * (1.0f + static_cast<float>(p / 2) * 0.5f);
    const bool horizontal = p % 2 == 0;
    glBindFramebuffer(GL_FRAMEBUFFER, p == 2 * rounds - 1 ? out : fbo[horizontal ? 1 : 0]);
    glBindTexture(GL_TEXTURE_2D, p == 0 ? src : tex[horizontal ? 0 : 1]);
    glUniform2f(blur_step_, horizontal ? s / blur_w_ : 0.0f, horizontal ? 0.0f : s / blur_h_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  return std::max(0, end - first);
}

int GlBackend::blur_final(int downsample, int iterations, float spread) {
  ensure_blur_targets(downsample);
  copy_final_down();
  return blur_passes(0, 2 * iterations, iterations, spread, blur_tex_[0], blur_fbo_, blur_tex_, blur_fbo_[0]);
}

GlBackend::BackdropWork GlBackend::backdrop_work(const FrameData& f, bool camera_blur) {
  if (!f.ui_wants_backdrop) {
    backdrop_ready_ = false;
    return BackdropWork::none;
  }
  ensure_blur_targets(f.globals.blur_downsample);  // a new size forgets the blur
  if (!backdrop_ready_ || f.read_back) return BackdropWork::whole;
  if (backdrop_done_ == 2 * backdrop_rounds_) return BackdropWork::start;
  // A changed strength, or a camera's blur about to overwrite a source no pass has read yet.
  const bool lost = f.globals.blur_iterations + 1 != backdrop_rounds_ || (backdrop_done_ == 0 && camera_blur &&
                                                                          !f.ui_backdrop_hides_scene);
  return lost ? BackdropWork::whole : BackdropWork::finish;
}

void GlBackend::set_pass_globals(MeshProgram& p, const FrameData& f, const CameraPass& pass) {
  if (p.frame_stamp == pass_stamp_) return;
  p.frame_stamp = pass_stamp_;
  const FrameGlobals& g = f.globals;
  glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(pass.view_proj));
  glUniform3fv(p.cam_pos, 1, glm::value_ptr(pass.position));
  glUniform3fv(p.sun_dir, 1, glm::value_ptr(g.sun_dir));
  glUniform3f(p.sun_color, g.sun_color.r, g.sun_color.g, g.sun_color.b);
  glUniform3f(p.ambient, g.ambient.r, g.ambient.g, g.ambient.b);
  glUniform3f(p.fog_color, g.fog_color.r, g.fog_color.g, g.fog_color.b);
  if (g.fog) {
    const float inv = 1.0f / std::max(g.fog_end - g.fog_start, 0.001f);
    glUniform2f(p.fog, g.fog_end * inv, inv);
  } else {
    glUniform2f(p.fog, 1.0f, 0.0f);
  }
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

void GlBackend::set_material(MeshProgram& p, const Material& m) {
  const Color c = m.get_color("_Color");
  glUniform4f(p.color, c.r, c.g, c.b, c.a);
  const Color s = m.get_color("_SpecColor");
  glUniform4f(p.specular, s.r, s.g, s.b, s.a);
  const Color r = m.get_color("_ReflectColor");
  glUniform4f(p.reflect, r.r, r.g, r.b, r.a);
  const Color e = m.get_color("_EmissionColor");
  glUniform4f(p.emission, e.r, e.g, e.b, e.a);
  // Blinn-Phong with the energy-keeping scale: the exponent runs 4..2048 over shininess 0..1.
  const float exponent = std::exp2(2.0f + std::clamp(m.get_float("_Shininess"), 0.0f, 1.0f) * 9.0f);
  glUniform3f(p.mat, exponent, m.get_float("_EmissionStrength"), (exponent + 8.0f) / 40.0f);
  glUniform4f(p.tex_st, m.texture_scale.x, m.texture_scale.y, m.texture_offset.x, m.texture_offset.y);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, gl_texture(m.texture));
}

int GlBackend::draw_batches(const FrameData& f, const CameraPass& pass, std::uint32_t first, std::uint32_t count,
                            bool transparent, RenderStats& stats) {
  int calls = 0;
  int current_prog = -1;
  const Material* current_mat = nullptr;
  unsigned current_mat_version = 0;
  bool cull = true;
  // A software rasteriser starts on what it has been given only at a flush, and meanwhile
  // the main thread feeds it the rest: hand it the opaque world in pieces, so its threads
  // fill pixels while the later pieces are still being set up.
  const bool flush_in_pieces = software_ && !transparent;
  int unflushed = 0;
  glEnable(GL_CULL_FACE);
  for (std::uint32_t i = first; i < first + count; ++i) {
    const DrawBatch& b = f.batches[i];
    // In the transparent queue lit kinds blend by alpha; additive and unlit kinds keep theirs.
    const ShaderKind k = b.material->kind;
    const bool lit_kind = k == ShaderKind::lit || k == ShaderKind::car_paint || k == ShaderKind::transparent;
    const int kind = transparent && lit_kind ? 4 : program_index(k);
    const Material& mat = *b.material;
    const bool textured = mat.texture != 0 && Textures::exists(mat.texture);
    // Matte surfaces (most of the world) take the program without the highlight.
    const bool specular = (kind == 0 || kind == 1 || kind == 4) && mat.get_color("_SpecColor").a > 0.0f;
    // A faceted mesh is lit per corner (one-sided lit kinds: the back of a face needs the
    // pixel's side).
    const bool flat = b.flat && (kind == 0 || kind == 4) && !mat.double_sided;
    MeshProgram& p = mesh_program(kind, textured, specular, flat);
    if (static_cast<int>(p.id) != current_prog) {
      glUseProgram(p.id);
      set_pass_globals(p, f, pass);
      current_prog = static_cast<int>(p.id);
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
    SubMesh sm{b.first_index, b.index_count};
    if (b.merged) {
      glBindVertexArray(merged_vao_);
    } else {
      GpuMesh* g = gpu_mesh(*b.mesh);
      sm = b.mesh->submesh(b.submesh);
      glBindVertexArray(g->vao);
    }
    if (sm.index_count == 0) continue;
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    const size_t base = static_cast<size_t>(b.first_instance) * sizeof(Mat4);
    for (int k = 0; k < 4; ++k)
      glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                            reinterpret_cast<void*>(static_cast<uintptr_t>(base + 16 * k)));
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.index_count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(sm.first_index) * 4),
                            static_cast<GLsizei>(b.instance_count));
    const int triangles = static_cast<int>(sm.index_count / 3 * b.instance_count);
    stats.triangles += triangles;
    ++calls;
    if (flush_in_pieces) {
      unflushed += triangles;
      if (unflushed >= kSoftwareFlushTriangles) {
        glFlush();
        unflushed = 0;
      }
    }
  }
  if (flush_in_pieces && unflushed > 0) glFlush();
  if (!cull) glEnable(GL_CULL_FACE);
  return calls;
}

int GlBackend::draw_sprites(const FrameData& f, const CameraPass& pass) {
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

int GlBackend::draw_ui(const FrameData& f, bool have_backdrop) {
  const UiDrawList* ui = f.ui;
  if (!ui || ui->commands.empty() || ui->indices.empty()) return 0;
  glBindFramebuffer(GL_FRAMEBUFFER, direct_ ? 0 : final_fbo_);
  glViewport(0, 0, tw_, th_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  bool screen_set[kUiModes] = {};
  glBindVertexArray(ui_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui->vertices.size() * sizeof(UiVertex)), ui->vertices.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui->indices.size() * 4), ui->indices.data(),
               GL_STREAM_DRAW);
  // Only the backdrop program samples unit 1; the image being drawn into is never bound
  // there, so no pass reads the frame it writes.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, have_backdrop ? backdrop_tex_[2] : 0);
  glActiveTexture(GL_TEXTURE0);
  int calls = 0;
  int mode = -1;
  GLuint bound = ~0u;
  bool scissor = false;
  bool blending = true;
  for (const UiDrawCmd& c : ui->commands) {
    if (c.index_count == 0 || c.first_index + c.index_count > ui->indices.size()) continue;
    // A backdrop under plain white skips the texture; an opaque one (the whole-frame backdrop
    // of the results and the pause card) needs no blending with what lies below.
    const bool plain_backdrop = c.blurred_backdrop && c.texture == 0;
    const int m = c.blurred_backdrop ? (plain_backdrop ? 3 : 2) : (c.alpha_texture ? 1 : 0);
    // (Only a small command's corners are read.)
    const bool opaque = plain_backdrop && c.index_count <= 96 && ui->opaque(c);
    if (opaque == blending) {
      opaque ? glDisable(GL_BLEND) : glEnable(GL_BLEND);
      blending = !opaque;
    }
    if (m != mode) {
      glUseProgram(ui_prog_[m].id);
      if (!screen_set[m]) {
        glUniform2f(ui_screen_[m], static_cast<float>(tw_), static_cast<float>(th_));
        screen_set[m] = true;
      }
      mode = m;
    }
    const bool want_scissor = c.clip_w >= 0 && c.clip_h >= 0;
    if (want_scissor) {
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      const int x = static_cast<int>(c.clip_x), w = static_cast<int>(c.clip_w + 0.5f);
      const int h = static_cast<int>(c.clip_h + 0.5f);
      const int y = th_ - static_cast<int>(c.clip_y) - h;
      glScissor(x, y, std::max(0, w), std::max(0, h));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
    }
    scissor = want_scissor;
    if (const GLuint t = gl_texture(c.texture); t != bound) {
      glBindTexture(GL_TEXTURE_2D, t);
      bound = t;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.index_count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(c.first_index) * 4));
    ++calls;
  }
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  return calls;
}

int GlBackend::draw(const FrameData& f, RenderStats& stats) {
  int calls = 0;
  timer_ = f.timer;
  collect_gpu_times();
  mark(RenderPass::opaque);
  ensure_targets(std::max(1, f.width), std::max(1, f.height), f.globals.msaa);

  // Stream this frame's instance data once; every pass points into it.
  auto stream = [](GLuint vbo, size_t bytes, const void* data, size_t& capacity) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (bytes > capacity) {
      capacity = std::max(bytes, capacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);  // orphan
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  };
  stream(instance_vbo_, f.instances.size() * sizeof(Mat4), f.instances.data(), instance_capacity_);
  stream(sprite_vbo_, f.sprites.size() * sizeof(SpriteInstance), f.sprites.data(), sprite_capacity_);
  if (!f.merged_indices.empty()) {
    stream(merged_vbo_, f.merged_vertices.size() * sizeof(PackedVertex), f.merged_vertices.data(),
           merged_vertex_capacity_);
    stream(merged_ibo_, f.merged_indices.size() * sizeof(std::uint32_t), f.merged_indices.data(),
           merged_index_capacity_);
  }

  // Under a UI backdrop that hides the whole frame (results, pause) the scene shows only
  // blurred, at the blur's size: draw it at that size, straight into the blur's first target,
  // and skip the full-size image and its copy (most of such a frame's pixel work). The frame
  // that finishes the backdrop's blur does not draw such a scene at all.
  bool camera_blur = false;
  for (const CameraPass& pass : f.passes) camera_blur |= pass.blur;
  const BackdropWork work = backdrop_work(f, camera_blur);
  const bool new_blur = work == BackdropWork::whole || work == BackdropWork::start;
  const bool scene_hidden = f.ui_backdrop_hides_scene && work != BackdropWork::none;
  const bool skip_scene = scene_hidden && work == BackdropWork::finish;
  camera_blur &= !skip_scene;
  small_scene_ = scene_hidden && new_blur && samples_ <= 1 && !camera_blur;
  if (small_scene_) ensure_small_scene_target(f.globals.blur_downsample);
  // Without multisampling, blur, a UI backdrop or a read-back the offscreen image would only
  // be copied to the window: draw there at once and save the copy.
  const bool blur = camera_blur || (new_blur && !small_scene_);
  direct_ = window_ && samples_ <= 1 && !blur && !f.read_back && !reads_pixels_;
  const GLuint scene_fbo = small_scene_ ? small_fbo_ : direct_ ? 0 : scene_fbo_;
  const int sw = small_scene_ ? blur_w_ : tw_, sh = small_scene_ ? blur_h_ : th_;
  // A camera's viewport in the target drawn into.
  auto viewport = [&](const CameraPass& p, int& x, int& y, int& w, int& h) {
    if (!small_scene_) {
      x = p.vx, y = p.vy, w = p.vw, h = p.vh;
      return;
    }
    x = p.vx * sw / tw_, y = p.vy * sh / th_;
    w = std::max(1, (p.vx + p.vw) * sw / tw_ - x), h = std::max(1, (p.vy + p.vh) * sh / th_ - y);
  };
  glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo);
  glViewport(0, 0, sw, sh);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // The first camera usually clears the whole target itself; otherwise start from black.
  const bool first_clears = !f.passes.empty() && f.passes[0].vw == tw_ && f.passes[0].vh == th_ &&
                            (f.passes[0].clear == CameraClear::skybox || f.passes[0].clear == CameraClear::solid_color);
  if (!first_clears && !skip_scene) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glFrontFace(GL_CW);  // the game's frame is left-handed: fronts wind clockwise on screen
  glCullFace(GL_BACK);

  for (const CameraPass& pass : f.passes) {
    if (skip_scene) break;
    ++pass_stamp_;
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo);
    int vx, vy, vw, vh;
    viewport(pass, vx, vy, vw, vh);
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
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
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);

    mark(RenderPass::opaque);
    calls += draw_batches(f, pass, pass.opaque_first, pass.opaque_count, false, stats);

    // The sky fills what the opaque geometry left, at the far plane.
    if (pass.clear == CameraClear::skybox && f.globals.sky) {
      mark(RenderPass::sky);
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
      mark(RenderPass::transparent);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      calls += draw_batches(f, pass, pass.transparent_first, pass.transparent_count, true, stats);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    mark(RenderPass::sprites);
    calls += draw_sprites(f, pass);

    if (pass.blur) {
      mark(RenderPass::effects);
      resolve();
      calls += blur_final(f.globals.blur_downsample, pass.blur_iterations, pass.blur_spread);
      glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
      glViewport(pass.vx, pass.vy, pass.vw, pass.vh);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glUseProgram(copy_prog_.id);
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

  mark(RenderPass::effects);
  if (!skip_scene) resolve();
  if (work != BackdropWork::none) {
    if (new_blur) {
      backdrop_rounds_ = f.globals.blur_iterations + 1;
      backdrop_done_ = 0;
      if (!small_scene_) copy_final_down();
    }
    const int passes = 2 * backdrop_rounds_;
    const int end = work == BackdropWork::start ? (scene_hidden ? 0 : passes / 2) : passes;
    calls += blur_passes(backdrop_done_, end, backdrop_rounds_, 1.5f, blur_tex_[0], {backdrop_fbo_[0], backdrop_fbo_[1]},
                         {backdrop_tex_[0], backdrop_tex_[1]}, backdrop_fbo_[2]);
    backdrop_done_ = end;
    backdrop_ready_ = true;
  }
  mark(RenderPass::ui);
  calls += draw_ui(f, work != BackdropWork::none);
  std::copy(std::begin(gpu_ms_), std::end(gpu_ms_), std::begin(stats.gpu_ms));
  stats.gpu_timed = gpu_have_;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  // A driver complaint is worth one line in the log, not one per frame.
  if (const GLenum err = glGetError(); err != GL_NO_ERROR && gl_errors_logged_ < 3) {
    ++gl_errors_logged_;
    log::warn("OpenGL error {} while drawing a frame", static_cast<unsigned>(err));
  }
  return calls;
}

}  // namespace nl::gl
