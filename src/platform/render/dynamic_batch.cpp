/*
 * Builds merged batches inside the frame's shared vertex and index arrays. begin_merged_batch()
 * opens one, and append_merged() then adds meshes to whatever batch is last, so no other batch may
 * be pushed in between. append_merged() does not check the size limit itself: ask
 * merged_batch_has_room() first.
 */
#include "platform/render/dynamic_batch.h"

namespace nl {

void begin_merged_batch(FrameData& f, Material* m) {
  DrawBatch b;
  b.material = m;
  b.first_instance = static_cast<std::uint32_t>(f.instances.size());
  b.instance_count = 1;
  b.merged = true;
  b.flat = true;
  b.first_vertex = static_cast<std::uint32_t>(f.merged_vertices.size());
  b.first_index = static_cast<std::uint32_t>(f.merged_indices.size());
  f.batches.push_back(b);
  f.instances.push_back(Mat4(1.0f));
}

bool merged_batch_has_room(const FrameData& f, const Mesh& mesh) {
  const DrawBatch& b = f.batches.back();
  // With 65,000 vertices in the batch, a mesh of 600 does not fit.
  return f.merged_vertices.size() - b.first_vertex + mesh.vertex_count() <= kMergeBatchVertices;
}

void append_merged(FrameData& f, const Mesh& mesh, std::uint32_t submesh, const Mat4& world) {
  DrawBatch& b = f.batches.back();
  // One mesh without flat normals makes the whole batch not flat.
  b.flat = b.flat && mesh.flat_normals();
  const SubMesh sm = mesh.submesh(submesh);
  const size_t n = mesh.positions.size();
  if (sm.index_count == 0 || sm.first_index + sm.index_count > mesh.indices.size()) return;
  const std::uint32_t base = static_cast<std::uint32_t>(f.merged_vertices.size());
  // The vertex shader's own sums: the world matrix for positions, its upper 3x3 for normals
  // (the fragment shader normalises).
  const glm::mat3 turn(world);
  // Copies all the mesh's vertices, even those this submesh does not use, so its indices need only
  // base added.
  for (size_t i = 0; i < n; ++i)
    f.merged_vertices.push_back(
        packed_vertex(mesh, i, Vec3(world * Vec4(mesh.positions[i], 1.0f)), turn * mesh.normal(i)));
  const std::uint32_t* idx = mesh.indices.data() + sm.first_index;
  for (std::uint32_t i = 0; i + 2 < sm.index_count; i += 3) {
    if (idx[i] >= n || idx[i + 1] >= n || idx[i + 2] >= n) continue;
    f.merged_indices.push_back(base + idx[i]);
    f.merged_indices.push_back(base + idx[i + 1]);
    f.merged_indices.push_back(base + idx[i + 2]);
  }
  b.index_count = static_cast<std::uint32_t>(f.merged_indices.size()) - b.first_index;
}

}  // namespace nl
