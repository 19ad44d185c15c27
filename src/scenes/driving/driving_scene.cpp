// Driving scenes 3 to 7: one builder, five themes. The parts add their objects, then the
// wiring steps they queued connect them to each other.
#include "scenes/driving/driving_scene.h"

#include "scenes/scene_registry.h"
#include "services/AdmobAds.h"

namespace nl::game {
namespace {

void build_driving_scene(Scene& scene) {
  DrivingSceneContext ctx{scene, scene.number(), scene.number() - 3, {}, {}};
  if (ctx.theme < 0 || ctx.theme > 4) ctx.theme = 0;
  // The advert manager every scene carries; the one kept from an earlier scene wins.
  add_ads_manager(scene);
  build_driving_car(ctx);
  build_driving_rival(ctx);
  build_driving_world(ctx);
  build_driving_hud(ctx);
  build_driving_results(ctx);
  for (auto& step : ctx.wiring) step();
}

}  // namespace

NL_SCENE(3, build_driving_scene)
NL_SCENE(4, build_driving_scene)
NL_SCENE(5, build_driving_scene)
NL_SCENE(6, build_driving_scene)
NL_SCENE(7, build_driving_scene)

}  // namespace nl::game
