// Static batching: merges the meshes of static objects (GameObject::set_static) under a root
// into a few combined meshes, one per material and vertex budget, drawn as children of the
// root. The original renderers are hidden (visible = false), their objects stay. Call it once
// after the scenery is placed (scene set-up); objects moved later do not follow.
#pragma once

#include <cstddef>

namespace nl {

class GameObject;

struct StaticBatching {
  static constexpr size_t default_vertex_budget = 63999;
  // Returns the number of combined meshes made. Only active, visible renderers of static
  // objects are taken; include_non_static takes every renderer under the root.
  static int combine(GameObject& root, size_t vertex_budget = default_vertex_budget, bool include_non_static = false);
};

}  // namespace nl
