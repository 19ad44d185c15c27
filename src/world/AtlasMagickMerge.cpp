#include "world/AtlasMagickMerge.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace nl::game {

namespace {

// The stretch as a camera sees it from past the fog's end: every piece by its far version
// (Mesh::far), pieces with an empty one left out. nullptr when no piece has a far version,
// so the merged mesh itself stands there.
std::shared_ptr<Mesh> merge_far_versions(const std::vector<CombineInstance>& pieces) {
  std::vector<CombineInstance> far;
  far.reserve(pieces.size());
  bool any = false;
  for (const CombineInstance& p : pieces) {
    const Mesh* m = p.mesh->far ? p.mesh->far.get() : p.mesh;
    any |= p.mesh->far != nullptr;
    if (m->indices.empty()) continue;
    far.push_back({m, p.transform, p.submesh});
  }
  if (!any) return nullptr;
  auto merged = std::make_shared<Mesh>("AtlasMagickMerge far");
  merged->combine(far, true);
  merged->mark_dirty();
  return merged;
}

}  // namespace

void AtlasMagickMerge::update() {
  if (!runInEditor) return;
  runInEditor = false;
  merge();
}

void AtlasMagickMerge::on_destroy() {
  // Neither side of an overflow hand-over may keep a pointer to the other once it is gone.
  if (handed_by_ && handed_by_->_overFill == &game_object()) {
    handed_by_->_overFill = nullptr;
    handed_by_->_temp = nullptr;
  }
  if (_overFill)
    if (auto* next = _overFill->get<AtlasMagickMerge>(); next && next->handed_by_ == this) next->handed_by_ = nullptr;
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
      // No "PlaceHere" any more (its merger has merged it, or a script set the flag): the
      // rest needs a fresh overflow merger rather than a pointer to nothing.
      if (!created || !_temp) {
        Scene& scene = self.scene();
        GameObject& over = scene.create("AtlasMagickOverFill", transform().parent());
        over.transform().set_local_position(transform().local_position());
        over.transform().set_local_rotation(transform().local_rotation());
        over.transform().set_local_scale(transform().local_scale());
        over.add<MeshRenderer>();
        over.add<MeshCollider>();
        auto& next = over.add<AtlasMagickMerge>();
        next.mat = mat;
        next.handed_by_ = this;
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
  // What went to "PlaceHere" is the overflow merger's now, and it destroys it after its merge.
  if (_temp)
    std::erase_if(meshFilters, [this](MeshRenderer* r) {
      for (const Transform* t = &r->transform(); t; t = t->parent())
        if (t == &_temp->transform()) return true;
      return false;
    });
  // 7. The overflow merges in its own next frame.
  if (created && _overFill)
    if (auto* next = _overFill->get<AtlasMagickMerge>()) next->runInEditor = true;
  // A second run finds nothing new: what was merged stays as it is (what it handed on, if
  // anything, is merged by the overflow as flagged above).
  if (!filled) return;

  // 3. One mesh in this object's frame.
  std::erase_if(entries, [](const CombineInstance& e) { return e.mesh == nullptr; });
  auto merged = std::make_shared<Mesh>("AtlasMagickMerge");
  merged->combine(entries, true);
  merged->mark_dirty();
  if (!own) own = &self.add<MeshRenderer>();
  own->mesh = merged;
  own->far_mesh = merge_far_versions(entries);

  // 4. The collider takes the merged triangles.
  if (auto* mc = self.get<MeshCollider>()) {
    mc->clear_mesh();
    mc->set_mesh(merged->positions, merged->indices);
  }
  // 5. One shared material.
  own->materials.assign(1, mat);

  // 6. The sources go at once (hidden now, destroyed at the end of the frame).
  if (Transform* first = transform().child(0)) {
    if (handed_by_ && handed_by_->_temp == &first->game_object()) handed_by_->_temp = nullptr;
    first->game_object().set_active(false);
    GameObject::destroy(first->game_object());
    // The list must not outlive what it points at.
    std::erase_if(meshFilters, [first](MeshRenderer* r) {
      for (const Transform* t = &r->transform(); t; t = t->parent())
        if (t == first) return true;
      return false;
    });
  }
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
