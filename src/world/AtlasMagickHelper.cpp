/*
 * Dresses a clone of origMesh in the atlas coordinates, so other users of the original keep
 * theirs. start() does the swap and raises complete; late_update() idles while that flag is up and
 * otherwise puts origMesh back.
 */
#include "world/AtlasMagickHelper.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace nl::game {

void AtlasMagickHelper::start() {
  auto* renderer = game_object().get<MeshRenderer>();
  if (!origMesh || !renderer) return;
  auto copy = std::make_shared<Mesh>(*origMesh);
  // Coordinates that do not match the vertices would draw garbage: keep the mesh's own then.
  if (uvs.size() == copy->vertex_count()) copy->uvs = uvs;
  copy->name = "Clone: " + origMesh->name;
  copy->mark_dirty();
  renderer->mesh = copy;
  // Leaves exactly one material, dropping any others the renderer had.
  renderer->materials.assign(1, uvMaterial);
  if (makestatic) game_object().set_static(true);
  complete = true;
}

void AtlasMagickHelper::late_update() {
  if (complete || !origMesh) return;
  auto* renderer = game_object().get<MeshRenderer>();
  // Before start() has run complete is false too, so started() tells that state from a flag
  // cleared later.
  if (renderer && started() && renderer->mesh != origMesh) renderer->mesh = origMesh;
}

}  // namespace nl::game

NL_REFLECT_NAMED(nl::game::AtlasMagickHelper, AtlasMagickHelper) {
  using T = nl::game::AtlasMagickHelper;
  field("objectName", &T::objectName);
  field("makestatic", &T::makestatic);
  field("complete", &T::complete);
  field("meshLocation", &T::meshLocation);
  computed("uvcount", [](const T& h) { return static_cast<int>(h.uvs.size()); });
}
