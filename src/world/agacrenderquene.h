// agacrenderquene: hands the tree materials back to their shader's own draw queue at the
// first-frame start (the first two entries only).
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"

namespace nl {
class Material;
}

namespace nl::game {

class agacrenderquene : public nl::Component {
 public:
  std::vector<std::shared_ptr<Material>> agacmaterials;
  // Only the first two materials move to the shader's own queue; further entries keep theirs.
  static constexpr size_t kTreeMaterials = 2;
  void start() override;
};

}  // namespace nl::game
