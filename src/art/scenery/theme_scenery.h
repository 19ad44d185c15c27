// Roadside scenery of the five driving themes (scenes 3..7, theme = scene - 3): farmland at
// midday, desert in the late afternoon, polder with windmills at sunset, city outskirts at dusk
// and alpine valley in the morning. Each road segment gets its own deterministic set of props
// (placed in the segment's frame), the ground beside the road and, in the themes that have
// them, wind-turbine rotors and windmill sails that turn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "art/road/road_segment.h"
#include "art/scenery/sign_legend.h"
#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace nl::art {

inline constexpr int kThemeCount = 5;

struct ThemeLook {
  std::string name;
  RoadStyle road;
  float verge_width = 10.0f;  // verge strip beyond each wall, part of the road mesh
  Color sun_color{1, 1, 1};
  float sun_intensity = 1.0f;
  Vec3 sun_euler{50, 30, 0};  // degrees: the light travels along the sun object's forward axis
  bool turbines = false;
  bool windmills = false;
  bool street_lamps = false;
};

struct Placement {
  std::shared_ptr<Mesh> mesh;
  Mat4 transform{1.0f};  // in the segment's frame
};

struct SegmentScenery {
  std::vector<Placement> props;           // static: merged into one mesh per segment
  std::vector<Placement> turbine_rotors;  // turn about their own forward (z) axis
  std::vector<Placement> windmill_sails;  // turn about their own right (x) axis
  std::vector<Placement> lamp_glows;      // emissive lamp heads (street lamps), not merged
};

ThemeLook theme_look(int theme);
SegmentScenery make_segment_scenery(int theme, int segment_index, const RoadLayout& layout,
                                    const SignLegend& legend = {});

// The emissive material for lamp heads and lit windows.
std::shared_ptr<Material> scenery_glow_material();

}  // namespace nl::art
