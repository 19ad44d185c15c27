// The driving scene's results, pause and crash canvases are built here.
#include "scenes/driving/driving_scene.h"

namespace nl::game {

void build_driving_results(DrivingSceneContext&) {}

}  // namespace nl::game
