// One-shot scenery set-up components: the tree materials' queue and the quality level.
#include <algorithm>

#include "platform/core/reflect.h"
#include "platform/render/material.h"
#include "platform/render/quality.h"
#include "profile/profile_keys.h"
#include "world/agacrenderquene.h"
#include "world/qualitytestdeneme.h"

namespace nl::game {

void agacrenderquene::start() {
  const size_t n = std::min(agacmaterials.size(), kTreeMaterials);
  for (size_t i = 0; i < n; ++i)
    if (agacmaterials[i]) agacmaterials[i]->render_queue = RenderQueue::shader_default;
}

// Good graphics, unless the player chose fast in the settings: a run keeps the player's level.
void qualitytestdeneme::start() {
  namespace k = profile::keys;
  QualitySettings::set_level(!profile::has(k::goruntukalitesiiyimi) || profile::get(k::goruntukalitesiiyimi) != 0 ? 1 : 0);
}

}  // namespace nl::game

NL_REFLECT_NAMED(nl::game::agacrenderquene, agacrenderquene) {
  computed("materialcount",
           [](const nl::game::agacrenderquene& c) { return static_cast<int>(c.agacmaterials.size()); });
}
NL_REFLECT_NAMED(nl::game::qualitytestdeneme, qualitytestdeneme) {}
