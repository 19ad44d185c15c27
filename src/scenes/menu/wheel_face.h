// The wheel of fortune's artwork, drawn from triangles so it stays sharp at any size.
//
// WheelFace draws the turning disc: sixteen wedges in the order the prize table reads them
// (the segment under the pointer at rotation a is the one a degrees clockwise from the top
// of the disc), a radial shade, thin dividers and a metal rim. The amounts are Text children
// the menu builder lays on it, so they turn with it. WheelPointer draws the fixed pointer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/graphic.h"

namespace nl::game {

class WheelFace : public Graphic {
 public:
  static constexpr int kSegments = 16;
  // Upper bound of each segment, clockwise from the top, degrees, as the prize table reads
  // them (services/daily_rewards: segment 16 is index 0, spanning the top from 349.1 to 11.6).
  static const std::array<float, kSegments>& upper_bounds();
  // Clockwise angle from the top of the disc to the middle of a segment (1..16), degrees.
  static float segment_centre(int segment);

  std::array<Color, kSegments> segment_colours{};  // index = segment - 1
  Color rim{1.0f, 0.80f, 0.30f, 1};
  Color rim_dark{0.62f, 0.38f, 0.06f, 1};
  Color divider{1, 1, 1, 0.55f};
  float rim_width = 14;  // canvas units

  void populate(UiMesh& mesh, const RectTransform& rt, float alpha) override;

 protected:
  bool build_key(std::vector<std::uint32_t>& key, const RectTransform& rt, const UiMesh& mesh) override;
};

// A pointer whose tip points down at the middle of its rectangle's bottom edge.
class WheelPointer : public Graphic {
 public:
  Color shade{0.75f, 0.10f, 0.08f, 1};  // the lower half; `color` is the upper
  Color edge{1, 1, 1, 0.9f};

  void populate(UiMesh& mesh, const RectTransform& rt, float alpha) override;

 protected:
  bool build_key(std::vector<std::uint32_t>& key, const RectTransform& rt, const UiMesh& mesh) override;
};

}  // namespace nl::game
