// Scene-wide lighting and atmosphere, set by the scene builders and environment components.
// Values persist until changed (a scene that wants the defaults calls reset() when it is built).
#pragma once

#include <memory>

#include "platform/core/math.h"

namespace nl {

class Material;

struct RenderSettings {
  // Sky drawn behind everything by cameras that clear with CameraClear::skybox; nullptr
  // means the camera's background colour.
  static std::shared_ptr<Material> skybox;
  static Color ambient_sky_color;  // added to lit surfaces facing up (fades to half below)
  static bool fog;                 // linear distance fog on every 3D shader
  static Color fog_color;
  static float fog_start_distance;  // m from the camera
  static float fog_end_distance;    // m; full fog colour from here on
  static void reset();
};

}  // namespace nl
