/*
 * Copies, measures, merges and generates triangle meshes in CPU memory. Front faces are clockwise
 * in a left-handed frame, and the normals, the merging and the shape builders all depend on that
 * winding. Assignment, recalculate_normals and mark_dirty raise version_, which flat_normals uses
 * to tell whether its cached answer still holds; recalculate_bounds alone does not raise it. Code
 * that writes the vertex or index arrays directly has to call mark_dirty afterwards, as combine
 * and the shape builders do.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/render/render_internal.h"

namespace nl {

// gpu_handle is not copied: the destructor releases it, so two meshes holding one handle would
// release it twice.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions(o.positions),
      normals(o.normals),
      uvs(o.uvs),
      colors(o.colors),
      indices(o.indices),
      submeshes(o.submeshes),
      far(o.far),
      bounds_(o.bounds_) {}

Mesh& Mesh::operator=(const Mesh& o) {
  if (this == &o) return *this;
  name = o.name;
  positions = o.positions;
  normals = o.normals;
  uvs = o.uvs;
  colors = o.colors;
  indices = o.indices;
  submeshes = o.submeshes;
  far = o.far;
  bounds_ = o.bounds_;
  // The target keeps its own gpu_handle; the raised version_ makes flat_normals look at the new
  // normals.
  ++version_;
  return *this;
}

Mesh::~Mesh() {
  // The backend's shutdown clears the hooks, so a mesh that outlives it skips the release.
  if (gpu_handle && gpu_hooks().release_mesh) gpu_hooks().release_mesh(gpu_handle, this);
}

SubMesh Mesh::submesh(size_t i) const {
  // Without a submesh list the whole index array counts as one range; an index past the end of a
  // list gives a default SubMesh.
  if (submeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
  return i < submeshes.size() ? submeshes[i] : SubMesh{};
}

void Mesh::recalculate_bounds() {
  if (positions.empty()) {
    bounds_ = {};
    return;
  }
  Vec3 lo = positions[0], hi = positions[0];
  for (const Vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds_ = {lo, hi};
}

void Mesh::recalculate_normals() {
  normals.assign(positions.size(), Vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out of the front.
    const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    // The cross product is not normalised, so its length, twice the triangle's area, acts as a
    // weight: a triangle of area 2 pulls a shared vertex four times as hard as one of area 0.5.
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    const float l = glm::length(n);
    // Unused vertices and faces that cancel out leave a sum near zero, which cannot be normalised,
    // so they point up.
    n = l > 1e-12f ? n / l : Vec3(0, 1, 0);
  }
  ++version_;
}

bool Mesh::flat_normals() const {
  if (flat_version_ == version_) return flat_;
  flat_version_ = version_;
  flat_ = true;
  if (normals.empty()) return flat_;  // all up
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vec3 na = normal(indices[i]);
    // The comparison is exact, so a rounding difference within one triangle is enough to make the
    // mesh not flat.
    if (normal(indices[i + 1]) != na || normal(indices[i + 2]) != na) return flat_ = false;
  }
  return flat_;
}

void Mesh::mark_dirty() {
  recalculate_bounds();
  ++version_;
}

void Mesh::combine(std::span<const CombineInstance> pieces, bool merge_submeshes) {
  const bool had_submeshes = !submeshes.empty();
  // An empty list means the whole mesh, but that stops being true once pieces add entries.
  // Geometry already here gets its own entry first, for example {0, 36} for a box, or no submesh
  // would cover it.
  if (!merge_submeshes && !had_submeshes && !indices.empty())
    submeshes.push_back({0, static_cast<std::uint32_t>(indices.size())});
  for (const CombineInstance& piece : pieces) {
    const Mesh* m = piece.mesh;
    if (!m || m->positions.empty()) continue;
    // Piece indices count from 0 and are shifted by the vertices already here: with 24 present,
    // index 5 becomes 29.
    const auto base = static_cast<std::uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of (2, 1, 1)
    // turns (1, 1, 0) into (0.5, 1, 0), which is normalised below.
    const glm::mat3 normal_m = glm::transpose(glm::inverse(glm::mat3(piece.transform)));
    const size_t n = m->positions.size();
    // Fill every optional stream for the merged mesh when any piece has it.
    const bool want_normals = !m->normals.empty() || !normals.empty();
    const bool want_uvs = !m->uvs.empty() || !uvs.empty();
    const bool want_colors = !m->colors.empty() || !colors.empty();
    // Pads the vertices from before this piece, so that its first normal lands at index base, in
    // step with positions.
    if (want_normals) normals.resize(base, Vec3(0, 1, 0));
    if (want_uvs) uvs.resize(base, Vec2(0));
    if (want_colors) colors.resize(base, Color{});
    for (size_t i = 0; i < n; ++i) {
      positions.push_back(Vec3(piece.transform * Vec4(m->positions[i], 1.0f)));
      if (want_normals) {
        Vec3 nn = i < m->normals.size() ? normal_m * m->normals[i] : Vec3(0, 1, 0);
        const float l = glm::length(nn);
        normals.push_back(l > 1e-12f ? nn / l : Vec3(0, 1, 0));
      }
      if (want_uvs) uvs.push_back(i < m->uvs.size() ? m->uvs[i] : Vec2(0));
      if (want_colors) colors.push_back(i < m->colors.size() ? m->colors[i] : Color{});
    }
    // A mirroring matrix turns the winding over; put it back so fronts stay fronts.
    const bool mirrored = glm::determinant(glm::mat3(piece.transform)) < 0;
    auto copy_range = [&](SubMesh s) {
      const auto start = static_cast<std::uint32_t>(indices.size());
      // The sum is done in size_t so it cannot wrap at 32 bits, then cut to the piece's index
      // count. The loop copies whole triangles only: a range of 8 indices yields 6, and the
      // returned SubMesh counts those 6.
      const size_t end = std::min<size_t>(static_cast<size_t>(s.first_index) + s.index_count, m->indices.size());
      for (size_t k = s.first_index; k + 3 <= end; k += 3) {
        const auto a = m->indices[k], b = m->indices[k + 1], c = m->indices[k + 2];
        indices.push_back(base + a);
        indices.push_back(base + (mirrored ? c : b));
        indices.push_back(base + (mirrored ? b : c));
      }
      return SubMesh{start, static_cast<std::uint32_t>(indices.size()) - start};
    };
    if (piece.submesh >= 0) {
      SubMesh s = copy_range(m->submesh(static_cast<size_t>(piece.submesh)));
      if (!merge_submeshes) submeshes.push_back(s);
    } else {
      for (size_t si = 0; si < m->submesh_count(); ++si) {
        SubMesh s = copy_range(m->submesh(si));
        if (!merge_submeshes) submeshes.push_back(s);
      }
    }
  }
  // Clears the mesh's earlier ranges too, so submesh(0) spans everything.
  if (merge_submeshes) submeshes.clear();
  mark_dirty();
}

namespace {
std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m, Color color) {
  m->colors.assign(m->positions.size(), color);
  m->mark_dirty();
  return m;
}
}  // namespace

std::shared_ptr<Mesh> Mesh::make_box(Vec3 size, Color color) {
  auto m = std::make_shared<Mesh>("Box");
  const Vec3 h = size * 0.5f;
  // Each face: normal, and two axes (u, v) with u x v = -normal so corners go clockwise
  // seen from outside in the left-handed frame.
  struct Face {
    Vec3 n, u, v;
  };
  const Face faces[6] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Face& f : faces) {
    // Faces share no vertices, giving 24 in all, so each keeps its own normal and texture corners.
    const auto base = static_cast<std::uint32_t>(m->positions.size());
    const Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const Vec2 c[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
      // The bracket gives a corner of a cube from -1 to 1, scaled by the half size: for size (2,
      // 4, 6) the first corner of the +x face is (1, -2, -3).
      m->positions.push_back((f.n + f.u * c[i].x + f.v * c[i].y) * h);
      m->normals.push_back(f.n);
      m->uvs.push_back(uv[i]);
    }
    // (-1,-1) -> (-1,1) -> (1,1): with u right and v up seen from outside this is clockwise
    // when u x v points into the box.
    const bool cw = glm::dot(glm::cross(f.u, f.v), f.n) < 0;
    const std::uint32_t order_cw[6] = {0, 1, 2, 0, 2, 3};
    const std::uint32_t order_ccw[6] = {0, 2, 1, 0, 3, 2};
    for (int i = 0; i < 6; ++i) m->indices.push_back(base + (cw ? order_cw[i] : order_ccw[i]));
  }
  return finish(m, color);
}

std::shared_ptr<Mesh> Mesh::make_quad(Vec2 size, Color color) {
  auto m = std::make_shared<Mesh>("Quad");
  const float hx = size.x * 0.5f, hz = size.y * 0.5f;
  m->positions = {{-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}};
  m->normals.assign(4, Vec3(0, 1, 0));
  m->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // Seen from above (y up, x right, z away): (-x,-z) -> (-x,+z) -> (+x,+z) is clockwise.
  m->indices = {0, 1, 2, 0, 2, 3};
  return finish(m, color);
}

std::shared_ptr<Mesh> Mesh::make_sphere(float radius, int segments, Color color) {
  auto m = std::make_shared<Mesh>("Sphere");
  segments = std::max(segments, 4);
  const int rings = segments / 2;
  for (int r = 0; r <= rings; ++r) {
    const float phi = static_cast<float>(M_PI) * r / rings;
    // The last column repeats the first one's position with u = 1 instead of 0, so the texture
    // does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      const float th = 2.0f * static_cast<float>(M_PI) * s / segments;
      const Vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
      m->positions.push_back(n * radius);
      m->normals.push_back(n);
      m->uvs.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings});
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // a and b are neighbours on ring r, c and d the matching pair on ring r + 1: with 8 segments
      // a row is 9 long, so r = 1, s = 2 gives 11, 12, 20, 21.
      const std::uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
      // The rings at the poles collapse to a point: their outer triangles have no area.
      if (r != 0) m->indices.insert(m->indices.end(), {a, b, d});
      if (r != rings - 1) m->indices.insert(m->indices.end(), {a, d, c});
    }
  // Fix the winding to clockwise-from-outside whatever the parametrisation gave.
  for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
    const Vec3& p0 = m->positions[m->indices[i]];
    const Vec3& p1 = m->positions[m->indices[i + 1]];
    const Vec3& p2 = m->positions[m->indices[i + 2]];
    const Vec3 face = glm::cross(p1 - p0, p2 - p0);
    // The sphere is centred on the origin, so the corner sum points outwards; a negative dot
    // product means the face looks inwards, and swapping two corners turns it round.
    if (glm::dot(face, p0 + p1 + p2) < 0) std::swap(m->indices[i + 1], m->indices[i + 2]);
  }
  return finish(m, color);
}

}  // namespace nl
