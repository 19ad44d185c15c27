// AtlasMagickMerge: merges every mesh under its object into one mesh with one material, so a
// stretch of scenery costs one draw call. It runs in the first frame in which runInEditor is
// true (the flag is cleared first). Meshes beyond a vertex budget of 63999 go to an overflow
// merger ("AtlasMagickOverFill" with a "PlaceHere" child) that merges them in its own next
// frame, and hands on what still does not fit in the same way.
//
// The object must carry a MeshRenderer (it receives the merged mesh) and a MeshCollider (it
// receives the merged triangles); its first child holds the source meshes and is destroyed
// after the merge. The merged mesh is in the merger's own frame, so a merger on a moving
// object (a road segment) keeps its scenery with it. Where the sources have far versions
// (Mesh::far), their merge becomes the renderer's far mesh: what a camera draws of the stretch
// once all of it lies past the fog's end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"

namespace nl {
class Material;
class MeshRenderer;
}  // namespace nl

namespace nl::game {

class AtlasMagickMerge : public nl::Component {
 public:
  static constexpr std::int32_t kVertexBudget = 63999;

  std::shared_ptr<Material> mat;
  bool runInEditor = false;
  bool created = false;
  GameObject* _overFill = nullptr;
  GameObject* _temp = nullptr;             // "PlaceHere" under the overflow merger
  std::vector<MeshRenderer*> meshFilters;  // kept for tools; the merge gathers afresh
  std::int32_t count = 0;
  std::int32_t i = 0;

  void update() override;
  void on_destroy() override;
  // One merge, as a frame with runInEditor set runs it.
  void merge();

 private:
  // The merger that handed this one its overflow: its "PlaceHere" is this one's first child,
  // so its pointer to it is cleared when the merge here destroys it.
  AtlasMagickMerge* handed_by_ = nullptr;
};

}  // namespace nl::game
