// MeshRenderer: draws a mesh with one material per submesh at its object's transform.
// Lives on the object; the mesh and materials are shared resources.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace nl {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat) : mesh(std::move(m)) {
    materials.push_back(std::move(mat));
  }

  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;  // submesh i uses entry i (or the last one)
  bool cast_shadow = true;                           // under a BlobShadow's object this adds nothing; kept for tools
  bool visible = true;  // "renderer enabled" of the usual engines: the component stays live
  // Drawn instead of mesh (with the same materials) by a camera that sees the whole mesh
  // past the fog's end, where it shows only as fog colour: a coarse version with the same
  // outline. A mesh without triangles draws nothing there. Without one the mesh's own far
  // version (Mesh::far) stands in, if it has one. Only for materials that fog out completely
  // (not emissive or additive ones, which shine through the haze).
  std::shared_ptr<Mesh> far_mesh;

  // The first shared material (nullptr when none): changes reach every user of it.
  Material* shared_material() const { return materials.empty() ? nullptr : materials[0].get(); }
  // The first material as this renderer's own copy: made on first use so a per-object
  // change (one car's paint) leaves the shared one alone.
  Material& material();
  void set_material(std::shared_ptr<Material> m);

  // World-space bounds of the mesh at the current transform.
  Bounds world_bounds() const;

  void on_enable() override;
  void on_disable() override;
  ~MeshRenderer() override;

 private:
  bool own_copy_ = false;
};

}  // namespace nl
