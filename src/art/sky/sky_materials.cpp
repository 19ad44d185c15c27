/*
 * Builds two sky materials from fixed colours and registers a factory under each name, so
 * registering builds neither; a material is made when its factory or its make function is called.
 */
#include "art/sky/sky_materials.h"

#include "art/scenery/low_poly.h"
#include "platform/resources/resources.h"

namespace nl::art {

std::shared_ptr<Material> make_skybox4() {
  auto m = Material::make_sky("skybox4", rgb8(86, 132, 190), rgb8(182, 160, 136), rgb8(176, 154, 130),
                              rgb8(255, 232, 190), 0.045f, 0.55f);
  return m;
}

std::shared_ptr<Material> make_skybox5() {
  auto m = Material::make_sky("skybox5", rgb8(132, 156, 188), rgb8(222, 206, 198), rgb8(220, 204, 196),
                              rgb8(255, 246, 236), 0.035f, 0.7f);
  return m;
}

void register_sky_materials() {
  Resources::add_factory<Material>("skybox4", [] { return make_skybox4(); });
  Resources::add_factory<Material>("skybox5", [] { return make_skybox5(); });
}

namespace {
// The comma expression registers both factories during this constant's initialisation, then yields
// true; nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool kRegistered = (register_sky_materials(), true);
}

}  // namespace nl::art
