// Dynamic batching: opaque meshes this small that share a material are put into world space
// on the CPU, into one buffer streamed with the frame, and drawn with one call. Instancing
// already joins the draws of one shared mesh; this joins the draws of many small meshes that
// are each their own (every traffic car's body, lamps and far box). The cost is a few
// microseconds per thousand vertices on the CPU, against a draw call's state changes and the
// driver's set-up per call.
#pragma once

#include <cstdint>

#include "platform/render/render_internal.h"

namespace nl {

inline constexpr std::uint32_t kMergeMaxVertices = 1200;     // a mesh up to this size merges
inline constexpr std::uint32_t kMergeBatchVertices = 65536;  // one merged draw holds at most this

inline bool mergeable(const Mesh& m) {
  return m.vertex_count() > 0 && m.vertex_count() <= kMergeMaxVertices && !m.indices.empty();
}

// Starts a merged batch of material m at the end of f.batches (its instance is the identity:
// the vertices are in world space already).
void begin_merged_batch(FrameData& f, Material* m);
// True when the merged batch at the back of f.batches has room for the mesh.
bool merged_batch_has_room(const FrameData& f, const Mesh& mesh);
// Appends one submesh of mesh, placed by world, to the merged batch at the back of f.batches.
// Triangles naming a vertex the mesh does not have are left out (as the GPU upload does).
void append_merged(FrameData& f, const Mesh& mesh, std::uint32_t submesh, const Mat4& world);

// Colour component 0..1 as a byte, as the GPU copies of meshes store it.
inline std::uint8_t color_byte(float v) { return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f); }

// Corner i of a mesh as the GPU copies store it, at position p with normal n (the mesh's own,
// or placed in the world); a corner without a uv reads (0, 0), without a colour is white.
inline PackedVertex packed_vertex(const Mesh& m, size_t i, Vec3 p, Vec3 n) {
  const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
  const Color c = i < m.colors.size() ? m.colors[i] : Color{};
  return {{p.x, p.y, p.z},
          {n.x, n.y, n.z},
          {uv.x, uv.y},
          {color_byte(c.r), color_byte(c.g), color_byte(c.b), color_byte(c.a)}};
}

}  // namespace nl
