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
  void start() override;
};

}  // namespace nl::game
