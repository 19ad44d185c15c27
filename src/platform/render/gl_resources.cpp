// The GL backend's resources: shader programs, the sky dome, the streamed buffers, render
// targets, and the GPU copies of meshes and textures (uploaded lazily, released by hooks).
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/dynamic_batch.h"
#include "platform/render/gl_backend.h"
#include "platform/render/shaders.h"

namespace nl::gl {

namespace {
// The mesh programs' kinds, in program_index order.
const char* const kMeshKindDefines[] = {
    "", "#define CAR_PAINT\n", "#define UNLIT\n", "#define EMISSIVE\n", "#define TRANSPARENT\n", "#define ADDITIVE\n"};

// The mesh vertex layout (attributes 0-3) from the bound array buffer, and the instance
// matrices (4-7, one per instance) ready to point into the instance stream.
void mesh_attributes() {
  // The attribute pointers record whichever buffer is bound to GL_ARRAY_BUFFER at this moment, and
  // all of it lands in the bound VAO. Callers must therefore bind both before calling.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                        reinterpret_cast<void*>(offsetof(PackedVertex, p)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                        reinterpret_cast<void*>(offsetof(PackedVertex, n)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                        reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
  glEnableVertexAttribArray(3);
  // The four colour bytes are normalised, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PackedVertex),
                        reinterpret_cast<void*>(offsetof(PackedVertex, c)));
  // Four vec4 slots carry one matrix, and divisor 1 advances them per instance instead of per
  // vertex. No pointer is set for them here, so a draw from this VAO needs one set first.
  for (int i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(4 + i);
    glVertexAttribDivisor(4 + i, 1);
  }
}
}  // namespace

// Shaders ---------------------------------------------------------------------------------
GLuint GlBackend::compile(GLenum type, const std::string& src, std::string& error) {
  // Returns 0 on failure, which GL never hands out as a shader name, with the driver's log in
  // error. The failed shader object is deleted here, so the caller has nothing to free.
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

// Builds a program from two sources and fills prog only after linking has succeeded. A failed link
// leaves prog.id as it was, and mesh_program relies on that to tell usable variants from failed
// ones.
bool GlBackend::link(MeshProgram& prog, const std::string& defines, const char* vs, const std::string& fs,
                     std::string& error) {
  // GLSL wants #version ahead of everything else, and the defines must precede the code that tests
  // them, so the sources must not carry a #version of their own.
  const std::string head = "#version 330 core\n" + defines;
  GLuint v = compile(GL_VERTEX_SHADER, head + vs, error);
  if (!v) return false;
  GLuint f = compile(GL_FRAGMENT_SHADER, head + fs, error);
  if (!f) return false;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it once the program goes.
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
  // A uniform that a variant doesn't use yields -1. The glUniform calls silently ignore that
  // location, so one MeshProgram layout serves every program.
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
  prog.sky_inv = u("u_sky_inv");
  prog.cam_right = u("u_cam_right");
  prog.cam_up = u("u_cam_up");
  prog.mode = u("u_mode");
  prog.additive = u("u_additive");
  // glUniform1i writes to the current program, so it has to be made current first. It stays
  // current on return: a caller that links in the middle of drawing must select its own program
  // afterwards.
  glUseProgram(p);
  if (prog.tex >= 0) glUniform1i(prog.tex, 0);
  // Sampler units are fixed once at link time: u_tex and u_src read unit 0, u_backdrop reads unit
  // 1. Drawing code has to bind its textures to match.
  if (GLint b = u("u_backdrop"); b >= 0) glUniform1i(b, 1);
  if (GLint s = u("u_src"); s >= 0) glUniform1i(s, 0);
  return true;
}

MeshProgram& GlBackend::mesh_program(int kind, bool textured, bool specular, bool flat) {
  const int base = kind * kMeshVariants;
  // The three flags form a bit number from 0 to 7 inside the kind's block. Textured and specular
  // but not flat gives base + 3. kMeshVariants must be at least 8, or neighbouring kinds would
  // share slots.
  const int i = base + (flat ? 4 : 0) + (textured ? 2 : 0) + (specular ? 1 : 0);
  // A linked variant is returned at once. One that failed earlier goes straight to the plain
  // program, so a broken shader costs one compile and one warning, not one per call.
  if (mesh_prog_[i].id || mesh_link_failed_[i]) return mesh_prog_[i].id ? mesh_prog_[i] : mesh_prog_[base];
  std::string defines = kMeshKindDefines[kind];
  if (textured) defines += "#define TEXTURED\n";
  if (specular) defines += "#define SPECULAR\n";
  if (flat) defines += "#define FLAT_LIT\n";
  std::string error;
  // Links on first request, so the first draw with a new combination pays for the compile. The
  // fallback below works because build_programs has already linked slot base of each kind.
  if (!link(mesh_prog_[i], defines, shaders::mesh_vs, std::string(shaders::common_fs) + shaders::mesh_fs, error)) {
    // The plain variant of the kind stands in: the picture loses a highlight or a texture,
    // the game goes on.
    mesh_link_failed_[i] = true;
    log::warn("mesh shader variant failed ({}); using the plain one", error);
    return mesh_prog_[base];
  }
  return mesh_prog_[i];
}

bool GlBackend::build_programs(std::string& error) {
  using namespace shaders;
  const std::string mfs = std::string(common_fs) + mesh_fs;
  // The plain variants now, so a broken shader shows at start-up; the others on first use.
  for (int i = 0; i < kMeshKinds; ++i)
    if (!link(mesh_prog_[i * kMeshVariants], kMeshKindDefines[i], mesh_vs, mfs, error)) return false;
  // The temporary string behind c_str() lives until the whole link call has finished, so the
  // pointer stays valid throughout.
  if (!link(sky_prog_, "", (std::string(common_fs) + sky_vs).c_str(), std::string(common_fs) + sky_fs, error))
    return false;
  // Locations belong to a linked program, so this lookup must follow the link that sets
  // sky_prog_.id. The ones below follow the same order.
  sky_view_proj_ = glGetUniformLocation(sky_prog_.id, "u_sky_view_proj");
  build_sky_dome();
  if (!link(sprite_prog_, "", sprite_vs, std::string(common_fs) + sprite_fs, error)) return false;
  if (!link(blur_prog_, "", fullscreen_vs, blur_fs, error)) return false;
  if (!link(copy_prog_, "", fullscreen_vs, copy_fs, error)) return false;
  for (int m = 0; m < kUiModes; ++m) {
    // The mode is compiled in as UI_MODE, giving one program per mode from 0 to kUiModes - 1, each
    // with its own u_screen location.
    if (!link(ui_prog_[m], "#define UI_MODE " + std::to_string(m) + "\n", ui_vs, ui_fs, error)) return false;
    ui_screen_[m] = glGetUniformLocation(ui_prog_[m].id, "u_screen");
  }
  blur_step_ = glGetUniformLocation(blur_prog_.id, "u_step");
  copy_uv_rect_ = glGetUniformLocation(copy_prog_.id, "u_uv_rect");
  return true;
}

void GlBackend::build_sky_dome() {
  // Ring elevations in degrees. They crowd around the horizon, 1 degree apart at 0, and spread
  // towards the poles, where the steps reach 15 degrees above and 50 below.
  static constexpr float kRings[] = {-90, -40, -20, -10, -5, -2.5f, -1, 0,  1,  2.5f,
                                     5,   8,   12,  17,  24, 33,    45, 60, 75, 90};
  constexpr int kSegments = 48;
  std::vector<Vec3> dirs;
  std::vector<std::uint32_t> idx;
  const int rings = static_cast<int>(std::size(kRings));
  for (int r = 0; r < rings; ++r)
    for (int sgm = 0; sgm <= kSegments; ++sgm) {
      // Y is up and azimuth 0 points along +Z. At elevation 0, segment 12 of 48 is a quarter turn
      // and gives (1, 0, 0). Segment 48 repeats segment 0's direction, so each ring has 49
      // vertices and the last quad needs no wrapped index.
      const float el = glm::radians(kRings[r]);
      const float az = 6.2831853f * static_cast<float>(sgm) / kSegments;
      dirs.emplace_back(std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az));
    }
  for (int r = 0; r + 1 < rings; ++r)
    for (int sgm = 0; sgm < kSegments; ++sgm) {
      // a and b lie on the lower ring, c and d above them. For r = 0, sgm = 0 they are 0, 1, 49
      // and 50, giving triangles 0-49-50 and 0-50-1. At each pole one triangle of the pair
      // collapses, which draws nothing visible.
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
  // The index buffer binding is stored in the VAO, so sky_vao_ must still be bound here.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, sky_ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
  glBindVertexArray(0);
}

// Only names and vertex layouts are made here; no buffer gets storage yet. The VAOs remember the
// buffer names, so later uploads must refill these same buffers rather than replace them.
void GlBackend::create_stream_buffers() {
  // The core profile refuses to draw with no VAO bound, so draws without vertex attributes need an
  // empty one.
  glGenVertexArrays(1, &empty_vao_);
  glGenBuffers(1, &instance_vbo_);
  glGenBuffers(1, &sprite_vbo_);
  glGenVertexArrays(1, &sprite_vao_);
  glBindVertexArray(sprite_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
  // A SpriteInstance is read as four vec4s at byte offsets 0, 16, 32 and 48, in attributes 1 to 4.
  // Its first 64 bytes must stay sixteen packed floats in the order the shader expects.
  for (int i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(1 + i);
    glVertexAttribPointer(1 + i, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteInstance),
                          reinterpret_cast<void*>(static_cast<uintptr_t>(16 * i)));
    glVertexAttribDivisor(1 + i, 1);
  }
  glGenVertexArrays(1, &merged_vao_);
  glGenBuffers(1, &merged_vbo_);
  glGenBuffers(1, &merged_ibo_);
  glBindVertexArray(merged_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, merged_vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, merged_ibo_);
  // Same layout as a single mesh, so the mesh programs can draw merged geometry unchanged.
  mesh_attributes();
  glGenVertexArrays(1, &ui_vao_);
  glGenBuffers(1, &ui_vbo_);
  glGenBuffers(1, &ui_ibo_);
  glBindVertexArray(ui_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_ibo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, rgba)));
  glBindVertexArray(0);
}

// Targets ---------------------------------------------------------------------------------
void GlBackend::ensure_targets(int w, int h, int samples) {
  // Clamping comes before the comparison. With a limit of 8, a request for 16 becomes 8 and
  // matches the existing targets instead of rebuilding them on every call.
  samples = std::clamp(samples, 1, max_samples_);
  if (w == tw_ && h == th_ && samples == samples_ && scene_fbo_) return;
  destroy_targets();
  tw_ = w;
  th_ = h;
  samples_ = samples;
  // Made first because the single-sample path below attaches final_tex_ to the scene framebuffer.
  make_color_target(final_fbo_, final_tex_, w, h);
  glGenFramebuffers(1, &scene_fbo_);
  glGenRenderbuffers(1, &scene_depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_);
  // A count of 0 asks for ordinary single-sample storage. Depth must have the same sample count as
  // colour, or the framebuffer is incomplete.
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
  // destroy_targets has deleted the blur images. Size 0 can never equal a computed size, which is
  // at least 1, so the next ensure_blur_targets rebuilds them.
  blur_w_ = blur_h_ = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlBackend::free_color_target(GLuint& fbo, GLuint& tex) {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (tex) glDeleteTextures(1, &tex);
  // The caller's names are zeroed through the references, so freeing twice does nothing the second
  // time.
  fbo = tex = 0;
}

void GlBackend::make_color_target(GLuint& fbo, GLuint& tex, int w, int h) {
  glGenFramebuffers(1, &fbo);
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps. With only level 0 present the texture would be
  // incomplete, so the filter must be set.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The new framebuffer stays bound on return; callers must bind the target they want next.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
}

void GlBackend::ensure_blur_targets(int downsample) {
  // A 1920x1080 target with downsample 4 gives 480x270. The lower bound keeps a tiny window from
  // rounding to 0, as 3 / 4 would.
  const int w = std::max(1, tw_ / downsample), h = std::max(1, th_ / downsample);
  if (w == blur_w_ && h == blur_h_) return;
  // The small framebuffer has blur_tex_[0] attached, so it must go along with that texture.
  // ensure_small_scene_target makes it again on demand.
  if (small_fbo_) glDeleteFramebuffers(1, &small_fbo_);
  if (small_depth_) glDeleteRenderbuffers(1, &small_depth_);
  small_fbo_ = small_depth_ = 0;
  for (int i = 0; i < 2; ++i) {
    free_color_target(blur_fbo_[i], blur_tex_[i]);
    make_color_target(blur_fbo_[i], blur_tex_[i], w, h);
  }
  for (int i = 0; i < 3; ++i) {
    free_color_target(backdrop_fbo_[i], backdrop_tex_[i]);
    make_color_target(backdrop_fbo_[i], backdrop_tex_[i], w, h);
  }
  // Fresh textures have undefined contents, so the backdrop must not count as ready until it is
  // drawn again.
  backdrop_ready_ = false;
  blur_w_ = w;
  blur_h_ = h;
}

void GlBackend::ensure_small_scene_target(int downsample) {
  // This has to run before the test below: a size change deletes small_fbo_, and it also sets the
  // blur_w_ and blur_h_ used for the depth buffer.
  ensure_blur_targets(downsample);
  if (small_fbo_) return;
  glGenFramebuffers(1, &small_fbo_);
  glGenRenderbuffers(1, &small_depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, small_depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, blur_w_, blur_h_);
  glBindFramebuffer(GL_FRAMEBUFFER, small_fbo_);
  // The colour image is the first blur texture itself, so a scene drawn here is already in place
  // as blur input, with no copy. It also overwrites whatever that texture held.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, blur_tex_[0], 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, small_depth_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlBackend::destroy_targets() {
  if (small_fbo_) glDeleteFramebuffers(1, &small_fbo_);
  if (small_depth_) glDeleteRenderbuffers(1, &small_depth_);
  small_fbo_ = small_depth_ = 0;
  if (scene_fbo_) glDeleteFramebuffers(1, &scene_fbo_);
  if (scene_color_) glDeleteRenderbuffers(1, &scene_color_);
  if (scene_depth_) glDeleteRenderbuffers(1, &scene_depth_);
  free_color_target(final_fbo_, final_tex_);
  for (int i = 0; i < 2; ++i) free_color_target(blur_fbo_[i], blur_tex_[i]);
  for (int i = 0; i < 3; ++i) free_color_target(backdrop_fbo_[i], backdrop_tex_[i]);
  backdrop_ready_ = false;
  // Clearing scene_fbo_ makes the next ensure_targets rebuild even when size and sample count are
  // unchanged.
  scene_fbo_ = scene_color_ = scene_depth_ = 0;
}

// Meshes and textures ---------------------------------------------------------------------
GpuMesh* GlBackend::gpu_mesh(Mesh& m) {
  // A handle is the slot index plus one, and 0 means none. mesh_generation_ holds the address of
  // the slot's owner, so a handle that now belongs to another Mesh fails the test and this mesh
  // gets a slot of its own.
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
    // Marks the slot as never uploaded, so the version test below fills the new buffers in this
    // same call.
    m.gpu_version = ~0u;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    mesh_attributes();
  }
  GpuMesh& g = meshes_[m.gpu_handle - 1];
  if (m.gpu_version != m.version()) {
    const size_t n = m.positions.size();
    verts_.resize(n);
    for (size_t i = 0; i < n; ++i) verts_[i] = packed_vertex(m, i, m.positions[i], m.normal(i));
    // The VAO must be bound before the index upload further down, which goes to the element buffer
    // of the bound VAO. Otherwise another mesh's indices would be overwritten.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vertex)), verts_.data(), GL_STATIC_DRAW);
    // Indices beyond the vertex array would read garbage on some drivers: drop them.
    idx_.clear();
    // Writing the bound as i + 2 avoids unsigned wraparound on an empty list and leaves out an
    // incomplete last triangle: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      if (m.indices[i] >= n || m.indices[i + 1] >= n || m.indices[i + 2] >= n) {
        // A bad triangle becomes a zero-area one rather than being removed, so later triangles
        // keep their offsets in the index buffer.
        idx_.insert(idx_.end(), {0, 0, 0});
        continue;
      }
      idx_.insert(idx_.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx_.size() * 4), idx_.data(), GL_STATIC_DRAW);
    m.gpu_version = m.version();
  }
  // This points into meshes_, and release_mesh clears the slot, so look it up again rather than
  // keeping it.
  return &g;
}

GLuint GlBackend::gl_texture(TextureId id) {
  auto& recs = texture_records();
  // Ids out of range or no longer live fall back to texture 0.
  if (id >= recs.size() || !recs[id].live) id = 0;
  // Both arrays grow together and before any reference into them is taken, since resizing could
  // move the elements.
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
  // Rows are tightly packed. With the default alignment of 4, a one-byte texture 5 pixels wide
  // would be read as 8 bytes per row and come out skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool r8 = r.format == TextureFormat::r8;
  const GLenum fmt = r8 ? GL_RED : GL_RGBA;
  if (fresh || r.full_upload || texture_versions_[id] == ~0u) {
    glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, r.w, r.h, 0, fmt, GL_UNSIGNED_BYTE, r.pixels.data());
    const GLint filter = r.linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (r8) {
      // Single-channel textures sample as (r, r, r, r), so a shader can read coverage from alpha
      // as well as from colour.
      const GLint swz[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
      glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swz);
    }
  } else if (r.dw > 0) {
    const int bpp = r8 ? 1 : 4;
    // The source rectangle sits inside the full image, so GL must step by the full width between
    // rows. For w = 256, dx = 10, dy = 3 in RGBA, the first byte is (3 * 256 + 10) * 4 = 3112.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, r.w);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.dx, r.dy, r.dw, r.dh, fmt, GL_UNSIGNED_BYTE,
                    r.pixels.data() + (static_cast<size_t>(r.dy) * r.w + r.dx) * bpp);
    // Row length is context state, not texture state; left set, it would distort later uploads of
    // other widths.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  // The pending changes are now on the GPU. Zero width marks the dirty rectangle as empty until
  // the record is changed again.
  r.full_upload = false;
  r.dw = 0;
  texture_versions_[id] = r.version;
  return t;
}

void GlBackend::release_mesh(std::uint32_t handle, const Mesh* m) {
  // The owner must match, so a late call with an old handle can't free buffers that now serve
  // another mesh.
  if (handle == 0 || handle > meshes_.size() || mesh_generation_[handle - 1] != m) return;
  GpuMesh& g = meshes_[handle - 1];
  if (!g.live) return;
  mesh_generation_[handle - 1] = nullptr;
  glDeleteVertexArrays(1, &g.vao);
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ibo);
  g = {};
  // Each release returns the handle once; a duplicate in the free list would give two meshes the
  // same slot. The checks above stop a second release from getting here.
  free_meshes_.push_back(handle);
}

void GlBackend::release_texture(TextureId id) {
  if (id < textures_.size() && textures_[id]) {
    glDeleteTextures(1, &textures_[id]);
    textures_[id] = 0;
    // The zero name and this version both make gl_texture do a full upload if the id is used
    // again, whatever the record's dirty rectangle says.
    texture_versions_[id] = ~0u;
  }
}

}  // namespace nl::gl
