// MeshCollider: a static triangle mesh in the object's local units (scaled by its Transform),
// for the road, walls and merged scenery. It is always static, also under a Rigidbody (a body
// needs box colliders to collide); it follows its Transform like any static collider.
// set_mesh replaces the mesh at any time; the next step or query sees the new one. Triangles
// are hit from both sides.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/collider.h"

namespace nl {

class MeshCollider : public Collider {
 public:
  // indices: three per triangle into positions; a trailing partial triangle and triangles
  // with an index out of range are dropped. An empty mesh collides with nothing.
  void set_mesh(std::vector<Vec3> positions, std::vector<std::uint32_t> indices);
  void clear_mesh() { set_mesh({}, {}); }
  const std::vector<Vec3>& positions() const { return positions_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  std::size_t triangle_count() const { return indices_.size() / 3; }
  // Bumped by every set_mesh.
  unsigned mesh_version() const { return mesh_version_; }

 private:
  std::vector<Vec3> positions_;
  std::vector<std::uint32_t> indices_;
  unsigned mesh_version_ = 0;
};

}  // namespace nl
