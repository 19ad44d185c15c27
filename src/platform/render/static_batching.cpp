/*
 * Merges the meshes under a root in two passes. The first sorts the submeshes of each accepted
 * renderer by material; the second cuts each material's list into batches within the vertex budget
 * and makes one child object per batch. The sources are hidden at the very end, and since hidden
 * renderers are not accepted, a second call does not merge them again.
 */
#include "platform/render/static_batching.h"

#include <map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_internal.h"

namespace nl {

int StaticBatching::combine(GameObject& root, size_t vertex_budget, bool include_non_static) {
  std::vector<MeshRenderer*> found;
  root.get_all_in_children(found, false);
  struct Piece {
    MeshRenderer* renderer;
    Mat4 to_root;
    int submesh;
  };
  // Groups by material, in the order materials are first met (deterministic output).
  std::vector<Material*> order;
  std::map<Material*, std::vector<Piece>> groups;
  std::map<Material*, std::shared_ptr<Material>> owners;
  // Brings vertices into the root's space, as the merged objects hang under the root. The root's
  // matrix must be invertible, so no axis may be scaled to zero.
  const Mat4 root_inv = glm::inverse(root.transform().world_matrix());
  std::vector<MeshRenderer*> taken;
  for (MeshRenderer* r : found) {
    if (!r->enabled() || !r->visible || !r->mesh || r->materials.empty()) continue;
    if (!include_non_static && !r->game_object().is_static()) continue;
    if (r->game_object().name().rfind("Combined Mesh", 0) == 0) continue;
    const Mat4 to_root = root_inv * r->transform().world_matrix();
    for (size_t s = 0; s < r->mesh->submesh_count(); ++s) {
      // With fewer materials than submeshes the last one is reused: three submeshes and two
      // materials take 0, 1, 1.
      auto& mat = r->materials[std::min(s, r->materials.size() - 1)];
      if (!mat) continue;
      if (!groups.count(mat.get())) order.push_back(mat.get());
      groups[mat.get()].push_back({r, to_root, static_cast<int>(s)});
      owners[mat.get()] = mat;
    }
    taken.push_back(r);
  }
  if (taken.empty()) return 0;

  int made = 0;
  Scene& scene = root.scene();
  for (Material* mat : order) {
    auto& pieces = groups[mat];
    size_t i = 0;
    while (i < pieces.size()) {
      auto mesh = std::make_shared<Mesh>();
      std::vector<CombineInstance> batch;
      size_t verts = 0;
      // A piece bigger than the budget still goes in, alone.
      while (i < pieces.size()) {
        // Each piece counts its whole mesh, even when it is just one submesh. With a budget of
        // 63999 and pieces of 30000, two share a batch and the third starts the next.
        const size_t v = pieces[i].renderer->mesh->vertex_count();
        if (!batch.empty() && verts + v > vertex_budget) break;
        batch.push_back({pieces[i].renderer->mesh.get(), pieces[i].to_root, pieces[i].submesh});
        verts += v;
        ++i;
      }
      mesh->combine(batch, true);
      mesh->name = "Combined Mesh (root: " + root.name() + ")";
      GameObject& obj =
          scene.create("Combined Mesh (root: " + root.name() + ") " + std::to_string(made), &root.transform());
      obj.set_static(true);
      auto& mr = obj.add<MeshRenderer>(mesh, owners[mat]);
      // Drawn from this frame on, even when the merge runs after this frame's set-up point.
      if (scene.live() && obj.active_in_hierarchy()) registry().renderers.add(&mr);
      ++made;
    }
  }
  for (MeshRenderer* r : taken) r->visible = false;
  return made;
}

}  // namespace nl
