// Legends of the overhead gantry signs, baked into the sign's own mesh: the text is set in
// the UI's bold face with FreeType once, when the sign is built, and its coverage becomes
// flat quads (runs of covered pixels, merged down the rows) in the sign's colour. So a sign
// reads at a glance from the chase camera and costs no texture, material or draw call of its
// own: it merges with the rest of the roadside like any prop.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "art/road/road_segment.h"
#include "art/scenery/low_poly.h"
#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace nl::art {

// What the overhead gantry signs say: the city the run drives to, straight on, and the next
// one, at the exit. Texts in the player's language; empty ones leave just the arrows.
struct SignLegend {
  std::string ahead;
  std::string exit;
};

// The city theme's gantry across the road: its frame and two boards with white rims.
std::shared_ptr<Mesh> sign_gantry(const RoadLayout& L, Color steel, Color board);
// That gantry with the legends set on its boards, made once per legend; the blank gantry is
// its far version.
std::shared_ptr<Mesh> gantry_with_legend(const RoadLayout& L, const std::shared_ptr<Mesh>& blank,
                                         const SignLegend& legend);

// Sets utf8 on the plane z = face_z facing -z (towards the oncoming driver), centred on
// centre (x, y) and scaled down to fit within size (metres). Returns the size it took (zero
// when there is nothing to draw or no face to set it in).
Vec2 bake_legend(LowPoly& lp, std::string_view utf8, Vec2 centre, Vec2 size, float face_z, Color colour);

// An arrow of the sign's kind, pointing up the board turned by angle_deg (clockwise: 45 is
// an exit to the right), standing in a square of side `side` at centre.
void bake_arrow(LowPoly& lp, Vec2 centre, float side, float angle_deg, float face_z, Color colour);

}  // namespace nl::art
