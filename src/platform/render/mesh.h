// Mesh: vertex data in the game's frame (x right, y up, z forward, left-handed). Triangles
// wind clockwise when seen from their front, so back faces are culled unless the material
// is double sided. Shared between renderers through shared_ptr; the GPU copy is made lazily
// at the first draw after a change (call mark_dirty() after editing the arrays).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace nl {

struct Bounds {
  Vec3 min{0}, max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  Vec3 extents() const { return (max - min) * 0.5f; }
};

struct SubMesh {
  std::uint32_t first_index = 0;
  std::uint32_t index_count = 0;
};

class Mesh;

// One piece of a merge: a mesh (or one of its submeshes) placed by a matrix.
struct CombineInstance {
  const Mesh* mesh = nullptr;
  Mat4 transform{1.0f};
  int submesh = -1;  // -1: every submesh
};

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string n) : name(std::move(n)) {}
  Mesh(const Mesh& other);  // copies the data, not the GPU copy
  Mesh& operator=(const Mesh& other);
  ~Mesh();

  std::string name;
  // Per vertex; normals, uvs and colors may be empty (then: up, (0,0), white).
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;
  std::vector<std::uint32_t> indices;
  // Empty means one submesh covering every index. Submesh i draws with material i of the
  // renderer (the last material is reused when there are fewer).
  std::vector<SubMesh> submeshes;
  // What stands for this mesh where it lies wholly in the fog and shows only as fog colour,
  // so only its outline matters: nullptr is the mesh itself, a mesh without triangles is
  // nothing (too small to stand out against the fogged ground). Drawn by renderers of this
  // mesh that have no far_mesh of their own, and merged by whoever merges meshes into one
  // with a far version (AtlasMagickMerge); copied with the mesh.
  std::shared_ptr<Mesh> far;

  size_t vertex_count() const { return positions.size(); }
  // Corner i's normal; a corner without one faces up.
  Vec3 normal(size_t i) const { return i < normals.size() ? normals[i] : Vec3(0, 1, 0); }
  size_t submesh_count() const { return submeshes.empty() ? 1 : submeshes.size(); }
  SubMesh submesh(size_t i) const;

  const Bounds& bounds() const { return bounds_; }
  void recalculate_bounds();
  // Smooth normals from the triangles (area weighted).
  void recalculate_normals();
  // Whether the three corners of every triangle share one normal, as on a faceted mesh (then
  // the light is the same all over each face). Worked out once per version of the data.
  bool flat_normals() const;
  // Recomputes bounds and asks for a new GPU copy at the next draw.
  void mark_dirty();
  // The same, under the name the usual engines use after filling a mesh: the copy itself
  // happens lazily, at the first draw that needs it.
  void upload() { mark_dirty(); }
  unsigned version() const { return version_; }

  // Appends the pieces, transformed (normals by the inverse transpose). With merge_submeshes
  // everything becomes one submesh; otherwise each piece's submeshes are kept in order.
  void combine(std::span<const CombineInstance> pieces, bool merge_submeshes = true);

  // Ready-made shapes, centred on the origin.
  static std::shared_ptr<Mesh> make_box(Vec3 size, Color color = {});
  static std::shared_ptr<Mesh> make_quad(Vec2 size, Color color = {});  // in the x-z plane, facing up
  static std::shared_ptr<Mesh> make_sphere(float radius, int segments = 16, Color color = {});

  // Renderer use: the backend's handle for the GPU copy (0 = none yet).
  std::uint32_t gpu_handle = 0;
  unsigned gpu_version = ~0u;

 private:
  Bounds bounds_;
  unsigned version_ = 0;
  mutable unsigned flat_version_ = ~0u;
  mutable bool flat_ = false;
};

}  // namespace nl
