// The small render components: their registration with the renderer and their reflection.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/blur_effect.h"
#include "platform/render/camera.h"
#include "platform/render/lens_flare.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality.h"
#include "platform/render/render_internal.h"
#include "platform/render/render_settings.h"

namespace nl {

// The function-local static is built on the first call, so a caller in another source file's
// static initialiser still finds it ready. It is the single list holder that the on_enable,
// on_disable and destructor hooks below fill and empty.
RenderRegistry& registry() {
  static RenderRegistry r;
  return r;
}

// MeshRenderer ---------------------------------------------------------------------------
Material& MeshRenderer::material() {
  // Copy on first use: a renderer sharing a material gets its own clone in slot 0, so a change
  // through the returned reference does not show on the others. Later calls return the same clone,
  // and further slots stay shared.
  if (materials.empty()) {
    materials.push_back(std::make_shared<Material>());
    own_copy_ = true;
  } else if (!own_copy_) {
    materials[0] = std::make_shared<Material>(*materials[0]);
    own_copy_ = true;
  }
  return *materials[0];
}

void MeshRenderer::set_material(std::shared_ptr<Material> m) {
  if (materials.empty())
    materials.push_back(std::move(m));
  else
    materials[0] = std::move(m);
  // Forgets the private copy, so the next material() clones m instead of changing the caller's
  // shared material.
  own_copy_ = false;
}

// Encloses the eight transformed corners of the mesh's box, so the result can be larger than the
// mesh: a box from -1 to 1 turned 45° about y reaches about ±1.41 in x and z.
Bounds MeshRenderer::world_bounds() const {
  if (!mesh) return {};
  const Mat4 w = transform().world_matrix();
  const Bounds& b = mesh->bounds();
  // Starts inside out, so the first corner sets both ends.
  Vec3 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks one axis: i = 5 (binary 101) is max x, min y, max z.
    const Vec3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
    const Vec3 p = Vec3(w * Vec4(c, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo, hi};
}

void MeshRenderer::on_enable() { registry().renderers.add(this); }
void MeshRenderer::on_disable() { registry().renderers.remove(this); }
// The registry holds raw pointers, so the destructor must take this one out too, or the list would
// keep a dead renderer.
MeshRenderer::~MeshRenderer() { registry().renderers.remove(this); }

// Camera ---------------------------------------------------------------------------------
Camera* Camera::main() {
  // A tagged camera wins wherever it stands in the list; first only remembers the fallback, and
  // stays null when no camera is active.
  Camera* first = nullptr;
  for (Camera* c : registry().cameras.items) {
    if (!c->is_active_and_enabled()) continue;
    if (c->game_object().compare_tag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

Mat4 Camera::view_matrix() const {
  const Quat r = transform().rotation();
  const Vec3 p = transform().position();
  // The inverse of the camera's placement: move by -p, then turn back. The conjugate is the
  // inverse only for a unit quaternion, and the object's scale plays no part. An unturned camera
  // at z = -10 sees the world origin at z = +10.
  return glm::mat4_cast(glm::conjugate(r)) * glm::translate(Mat4(1.0f), -p);
}

Mat4 Camera::projection_matrix(float aspect) const {
  // These limits keep the projection finite: a field of view of 0 or 180 degrees has no usable
  // tangent, and equal clip planes would divide by zero. With near 0.3 and far 0, far becomes
  // 0.31.
  const float fov = std::clamp(field_of_view, 1.0f, 179.0f);
  const float n = std::max(near_clip, 0.001f);
  const float f = std::max(far_clip, n + 0.01f);
  // Left-handed: +z goes into the screen, as in the game's frame.
  return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0 ? aspect : 1.0f, n, f);
}

Vec3 Camera::world_to_screen_point(const Vec3& world) const {
  RenderSystem* rs = RenderSystem::current();
  // Without a render system the point is mapped to a 1280 × 720 window.
  const float w = rs ? static_cast<float>(rs->width()) : 1280.0f;
  const float h = rs ? static_cast<float>(rs->height()) : 720.0f;
  const float vw = w * rect.z, vh = h * rect.w;
  const Vec4 clip = projection_matrix(vw / std::max(vh, 1.0f)) * view_matrix() * Vec4(world, 1);
  const Vec3 local = Vec3(view_matrix() * Vec4(world, 1));
  // clip.w is the distance along the view axis, so a point in the camera's own plane cannot be
  // divided by it. Behind the camera it is negative, which mirrors x and y: check the sign of the
  // returned z before using them.
  if (std::abs(clip.w) < 1e-6f) return {0, 0, local.z};
  const Vec3 ndc = Vec3(clip) / clip.w;
  const float x = (rect.x * w) + (ndc.x * 0.5f + 0.5f) * vw;
  const float y_up = (rect.y * h) + (ndc.y * 0.5f + 0.5f) * vh;
  // The viewport counts y from the bottom, the window from the top. In a full 1280 × 720 view, ndc
  // (0, 0.5) gives x = 640 and y_up = 540, so y = 180.
  return {x, h - y_up, local.z};
}

void Camera::on_enable() { registry().cameras.add(this); }
void Camera::on_disable() { registry().cameras.remove(this); }
Camera::~Camera() { registry().cameras.remove(this); }

// Light ----------------------------------------------------------------------------------
Vec3 Light::direction() const { return glm::normalize(transform().forward()); }
Light* Light::sun() {
  // The first active light in the list is the sun; null means there is none.
  for (Light* l : registry().lights.items)
    if (l->is_active_and_enabled()) return l;
  return nullptr;
}
void Light::on_enable() { registry().lights.add(this); }
void Light::on_disable() { registry().lights.remove(this); }
Light::~Light() { registry().lights.remove(this); }

// LensFlare, BlobShadow --------------------------------------------------------------------
void LensFlare::on_enable() { registry().flares.add(this); }
void LensFlare::on_disable() {
  registry().flares.remove(this);
  // Cleared so that a flare enabled again does not start from its old value.
  shown_ = 0;
}
LensFlare::~LensFlare() { registry().flares.remove(this); }

void BlobShadow::on_enable() { registry().shadows.add(this); }
void BlobShadow::on_disable() { registry().shadows.remove(this); }
BlobShadow::~BlobShadow() { registry().shadows.remove(this); }

// RenderSettings ---------------------------------------------------------------------------
std::shared_ptr<Material> RenderSettings::skybox;
// reset() repeats these starting values; change both together.
Color RenderSettings::ambient_sky_color{0.45f, 0.47f, 0.5f, 1.0f};
bool RenderSettings::fog = false;
Color RenderSettings::fog_color{0.5f, 0.5f, 0.5f, 1.0f};
float RenderSettings::fog_start_distance = 0.0f;
float RenderSettings::fog_end_distance = 300.0f;

void RenderSettings::reset() {
  skybox.reset();
  ambient_sky_color = {0.45f, 0.47f, 0.5f, 1.0f};
  fog = false;
  fog_color = {0.5f, 0.5f, 0.5f, 1.0f};
  fog_start_distance = 0.0f;
  fog_end_distance = 300.0f;
}

// QualitySettings --------------------------------------------------------------------------
namespace {
int g_quality = 1;
}
// Clamping here means the getters below see only 0 or 1: a level of 5 is stored as 1.
void QualitySettings::set_level(int level) { g_quality = std::clamp(level, 0, 1); }
int QualitySettings::level() { return g_quality; }
int QualitySettings::msaa_samples() { return g_quality >= 1 ? 4 : 1; }
float QualitySettings::particle_scale() { return g_quality >= 1 ? 1.0f : 0.5f; }
bool QualitySettings::shadows() { return g_quality >= 1; }
// The same at both levels; quality changes only the number of passes.
int QualitySettings::blur_downsample() { return 4; }
int QualitySettings::blur_iterations() { return g_quality >= 1 ? 2 : 1; }

}  // namespace nl

// Reflection: what the scenario harness and the inspector can read and set.
NL_REFLECT_NAMED(nl::Camera, Camera) {
  // "fov" and "field_of_view" reach the same member. Values are stored as given;
  // projection_matrix() limits them when it is used.
  property(
      "fov", [](const nl::Camera& c) { return c.field_of_view; }, [](nl::Camera& c, float v) { c.field_of_view = v; });
  field("field_of_view", &nl::Camera::field_of_view);
  field("near_clip", &nl::Camera::near_clip);
  field("far_clip", &nl::Camera::far_clip);
  field("depth", &nl::Camera::depth);
  property(
      "enabled", [](const nl::Camera& c) { return c.enabled(); }, [](nl::Camera& c, bool v) { c.set_enabled(v); });
}

NL_REFLECT_NAMED(nl::MeshRenderer, MeshRenderer) {
  field("visible", &nl::MeshRenderer::visible);
  field("cast_shadow", &nl::MeshRenderer::cast_shadow);
  property(
      "enabled", [](const nl::MeshRenderer& c) { return c.enabled(); },
      [](nl::MeshRenderer& c, bool v) { c.set_enabled(v); });
}

NL_REFLECT_NAMED(nl::Light, Light) { field("intensity", &nl::Light::intensity); }

NL_REFLECT_NAMED(nl::LensFlare, LensFlare) {
  field("brightness", &nl::LensFlare::brightness);
  field("size", &nl::LensFlare::size);
}

NL_REFLECT_NAMED(nl::BlurEffect, BlurEffect) {
  // A property, not a field, so that writes go through set_enabled().
  property(
      "enabled", [](const nl::BlurEffect& c) { return c.enabled(); },
      [](nl::BlurEffect& c, bool v) { c.set_enabled(v); });
  field("spread", &nl::BlurEffect::spread);
}

NL_REFLECT_NAMED(nl::BlobShadow, BlobShadow) { field("opacity", &nl::BlobShadow::opacity); }
