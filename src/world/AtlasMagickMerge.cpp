#include "world/AtlasMagickMerge.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace nl::game {

void AtlasMagickMerge::update() {
  if (!runInEditor) return;
  runInEditor = false;
  merge();
}

void AtlasMagickMerge::merge() {
  GameObject& self = game_object();
  MeshRenderer* own = self.get<MeshRenderer>();

  // 1. The sources: every renderer below this object (its own renderer is the output).
  std::vector<MeshRenderer*> filters;
  self.get_all_in_children(filters);
  std::erase_if(filters, [own](MeshRenderer* r) { return r == own || !r->mesh; });
  std::vector<CombineInstance> entries(filters.size());

  // 2. Gather until the budget is passed; the rest goes to the overflow merger.
  const Mat4 to_local = glm::inverse(transform().world_matrix());
  bool filled = false;
  for (; i < static_cast<std::int32_t>(filters.size()); ++i) {
    MeshRenderer* f = filters[static_cast<size_t>(i)];
    if (count > kVertexBudget) {
      if (!created) {
        Scene& scene = self.scene();
        GameObject& over = scene.create("AtlasMagickOverFill", transform().parent());
        over.transform().set_local_position(transform().local_position());
        over.transform().set_local_rotation(transform().local_rotation());
        over.transform().set_local_scale(transform().local_scale());
        over.add<MeshRenderer>();
        over.add<MeshCollider>();
        auto& next = over.add<AtlasMagickMerge>();
        next.mat = mat;
        GameObject& place_here = scene.create("PlaceHere", &over.transform());
        _overFill = &over;
        _temp = &place_here;
        created = true;
      }
      f->game_object().transform().set_parent(&_temp->transform(), true);
      continue;
    }
    if (!created) {
      entries[static_cast<size_t>(i)].mesh = f->mesh.get();
      entries[static_cast<size_t>(i)].transform = to_local * f->transform().world_matrix();
      count += static_cast<std::int32_t>(f->mesh->vertex_count());
      filled = true;
    }
  }
  meshFilters = filters;
  // A second run finds nothing new: what was merged stays as it is.
  if (!filled) return;

  // 3. One mesh in this object's frame.
  std::erase_if(entries, [](const CombineInstance& e) { return e.mesh == nullptr; });
  auto merged = std::make_shared<Mesh>("AtlasMagickMerge");
  merged->combine(entries, true);
  merged->mark_dirty();
  if (!own) own = &self.add<MeshRenderer>();
  own->mesh = merged;

  // 4. The collider takes the merged triangles.
  if (auto* mc = self.get<MeshCollider>()) {
    mc->clear_mesh();
    mc->set_mesh(merged->positions, merged->indices);
  }
  // 5. One shared material.
  own->materials.assign(1, mat);

  // 6. The sources go at once (hidden now, destroyed at the end of the frame).
  if (Transform* first = transform().child(0)) {
    first->game_object().set_active(false);
    GameObject::destroy(first->game_object());
    // The list must not outlive what it points at.
    std::erase_if(meshFilters, [first](MeshRenderer* r) {
      for (const Transform* t = &r->transform(); t; t = t->parent())
        if (t == first) return true;
      return false;
    });
  }
  // 7. The overflow merges in its own next frame.
  if (created && _overFill)
    if (auto* next = _overFill->get<AtlasMagickMerge>()) next->runInEditor = true;
}

}  // namespace nl::game

NL_REFLECT_NAMED(nl::game::AtlasMagickMerge, AtlasMagickMerge) {
  using T = nl::game::AtlasMagickMerge;
  field("runInEditor", &T::runInEditor);
  field("created", &T::created);
  field("_overFill", &T::_overFill);
  field("_temp", &T::_temp);
  field("meshFilters", &T::meshFilters);
  field("count", &T::count);
  field("i", &T::i);
}
