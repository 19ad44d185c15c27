// The two sky materials of the driving scenes, registered as named resources "skybox4" (warm
// late-day haze) and "skybox5" (pale high overcast). Their horizons match the fog colours of
// the two environment presets, so the road's far end melts into the sky.
#pragma once

#include <memory>

#include "platform/render/material.h"

namespace nl::art {

std::shared_ptr<Material> make_skybox4();
std::shared_ptr<Material> make_skybox5();
// Registers both under their names (idempotent; also done at start-up).
void register_sky_materials();

}  // namespace nl::art
