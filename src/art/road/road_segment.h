// Road segment art: one 216-unit stretch of the four-lane highway in the segment's own frame
// (the segment object sits at x = 200 on the road's centre line of travel, z at its start).
// The stretch runs from z = -108 to z = +108 around the object, so twenty of them laid 216
// apart join without a seam: lane dashes, posts and barrier pieces repeat a whole number of
// times per segment.
#pragma once

#include <array>
#include <memory>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace nl::art {

struct RoadLayout {
  float origin_x = 200.0f;                                         // world x of the segment objects
  std::array<float, 4> lanes{292.05f, 295.35f, 298.65f, 301.95f};  // world x of the lane centres
  float lane_width = 3.3f;
  float shoulder_left = 0.9f;   // paved beyond the left edge line
  float shoulder_right = 1.5f;  // the wider hard shoulder on the right
  float wall_height = 1.2f;
  float wall_thickness = 0.4f;
  float length = 216.0f;

  float edge_left() const { return lanes.front() - lane_width * 0.5f; }  // world x of the left edge line
  float edge_right() const { return lanes.back() + lane_width * 0.5f; }
  float wall_left() const { return edge_left() - shoulder_left; }  // inner faces of the walls
  float wall_right() const { return edge_right() + shoulder_right; }
  float centre() const { return (edge_left() + edge_right()) * 0.5f; }
};

enum class BarrierStyle { guardrail, concrete };

struct RoadStyle {
  Color asphalt{0.23f, 0.235f, 0.245f};
  Color shoulder{0.28f, 0.28f, 0.285f};
  Color marking{0.92f, 0.92f, 0.88f};
  Color edge_marking{0.92f, 0.92f, 0.88f};
  Color verge{0.33f, 0.45f, 0.2f};
  BarrierStyle barrier = BarrierStyle::guardrail;
  Color barrier_color{0.72f, 0.74f, 0.76f};
};

// The road surface with its markings, shoulders, barriers and a strip of verge, in segment-local
// coordinates. verge_width: how far the verge strip reaches beyond each wall.
std::shared_ptr<Mesh> make_road_segment_mesh(const RoadLayout& layout, const RoadStyle& style, float verge_width);

// The shared lit material for vertex-coloured world geometry (road and scenery).
std::shared_ptr<Material> world_vertex_material();

}  // namespace nl::art
