// AtlasMagickHelper: gives its object a copy of a mesh with new texture coordinates (one per
// vertex) and a shared atlas material, once, at the first-frame start. Clearing `complete`
// afterwards puts the original mesh back in the next late step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {
class Material;
class Mesh;
}  // namespace nl

namespace nl::game {

class AtlasMagickHelper : public nl::Component {
 public:
  std::shared_ptr<Material> uvMaterial;
  std::vector<Vec2> uvs;
  std::vector<GameObject*> objectName;  // not used at run time
  bool makestatic = false;
  bool complete = false;
  std::shared_ptr<Mesh> origMesh;
  std::string meshLocation;  // not used at run time

  void start() override;
  void late_update() override;
};

}  // namespace nl::game
