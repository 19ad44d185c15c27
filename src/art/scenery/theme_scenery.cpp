/*
 * Builds the roadside of one road segment, in the segment's own frame, as lists of meshes paired
 * with placement matrices, for five themes: farmland, desert, polder, city and alpine. Small
 * builder functions model the props with LowPoly, kit runs the ones a theme needs once and keeps
 * the results, and make_segment_scenery places those shared meshes many times over; the ground
 * alone is built afresh for each segment. Placement draws come from an ArtRng seeded with theme
 * and segment number, so adding or moving a draw shifts everything placed after it in that
 * segment. theme_look gives the colours, the sun and flags for lamps, turbines and windmills; a
 * flag has effect just where kit built the matching mesh, so the two switches must agree. Lamp
 * glows, turbine rotors and windmill sails go into lists of their own instead of the props.
 */
#include "art/scenery/theme_scenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "art/scenery/far_version.h"
#include "art/scenery/low_poly.h"
#include "art/scenery/sign_legend.h"

namespace nl::art {

namespace {

constexpr float kPi = 3.14159265f;


// The matrix scales first, then yaws, then moves, so the scale grows a prop about its own origin
// and leaves x, y, z as given. Props modelled with their foot at y = 0 therefore stay on the
// ground at any scale.
Mat4 place(float x, float y, float z, float yaw_deg = 0.0f, float scale = 1.0f) {
  Mat4 m = glm::translate(Mat4(1.0f), Vec3(x, y, z));
  m = m * glm::mat4_cast(quat_from_euler(Vec3(0, yaw_deg, 0)));
  return glm::scale(m, Vec3(scale));
}

// Marks the mesh as changed once all its shapes are in. Builders call it on the near mesh before
// with_far, which marks the far mesh itself.
std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m) {
  m->mark_dirty();
  return m;
}

// ---- props -------------------------------------------------------------------------------

std::shared_ptr<Mesh> tree_round(Color leaf, Color trunk, int variant) {
  // The variant drives nothing but the trunk height, through the seed; the crown keeps its size.
  // Its centre sits 1.3 above the trunk's top with a vertical radius of 1.9, so it reaches about
  // 0.6 down over the trunk and hides the join.
  auto m = std::make_shared<Mesh>("tree");
  LowPoly lp(*m);
  ArtRng r(static_cast<std::uint32_t>(variant) + 11u);
  const float h = r.range(2.2f, 3.2f);
  lp.cone(Vec3(0), 0.22f, 0.14f, h, 5, trunk);
  lp.ico(Vec3(0, h + 1.3f, 0), Vec3(2.0f, 1.9f, 2.0f), leaf, 3, 6);
  lp.ico(Vec3(0.9f, h + 0.7f, 0.4f), Vec3(1.3f, 1.2f, 1.3f), shade(leaf, 0.9f), 2, 5);
  // far_shape runs the lambda before it returns, which is why capturing the local h by reference
  // is sound here and in the builders below.
  return with_far(finish(m), far_shape("tree far", [&](LowPoly& f) {
                    f.ico(Vec3(0, h + 1.3f, 0), Vec3(2.0f, 1.9f, 2.0f), leaf, 3, 4);
                  }));
}

std::shared_ptr<Mesh> tree_pine(Color leaf, Color trunk, bool snow) {
  auto m = std::make_shared<Mesh>("pine");
  LowPoly lp(*m);
  lp.cone(Vec3(0), 0.25f, 0.15f, 1.6f, 5, trunk);
  const Color white = rgb8(236, 240, 246);
  // Three tiers start at y = 1.2, 3.3 and 5.4 and end at 4.4, 6.1 and 7.8, so each one begins
  // below the tip of the tier under it and no trunk shows between them.
  for (int i = 0; i < 3; ++i) {
    const float y = 1.2f + static_cast<float>(i) * 2.1f;
    const float rad = 2.4f - static_cast<float>(i) * 0.6f;
    lp.cone(Vec3(0, y, 0), rad, 0.0f, 3.2f - static_cast<float>(i) * 0.4f, 7, shade(leaf, 1.0f - 0.06f * i));
    // The cap starts 62.5% of the way up its tier, where the green cone has 0.375 of its base
    // radius left; 0.38 makes the snow a touch wider, so it covers the leaves instead of sinking
    // into them. For the lowest tier that is 0.912 against 0.9. Changing a tier's height or the
    // 0.25 step breaks this match.
    if (snow) lp.cone(Vec3(0, y + 2.0f - static_cast<float>(i) * 0.25f, 0), rad * 0.38f, 0.0f, 1.2f, 7, white);
  }
  return with_far(finish(m), far_shape("pine far", [&](LowPoly& f) {
                    for (int i = 0; i < 3; ++i)
                      f.cone(Vec3(0, 1.2f + static_cast<float>(i) * 2.1f, 0), 2.4f - static_cast<float>(i) * 0.6f, 0.0f,
                             3.2f - static_cast<float>(i) * 0.4f, 4, leaf);
                  }));
}

std::shared_ptr<Mesh> poplar(Color leaf, Color trunk) {
  auto m = std::make_shared<Mesh>("poplar");
  LowPoly lp(*m);
  lp.cone(Vec3(0), 0.2f, 0.12f, 2.0f, 5, trunk);
  // The crown spans y = 1.5 to 11.5 and swallows the top half metre of the 2 m trunk.
  lp.ico(Vec3(0, 6.5f, 0), Vec3(1.3f, 5.0f, 1.3f), leaf, 4, 6);
  return with_far(finish(m), far_shape("poplar far", [&](LowPoly& f) {
                    f.ico(Vec3(0, 6.5f, 0), Vec3(1.3f, 5.0f, 1.3f), leaf, 3, 4);
                  }));
}

std::shared_ptr<Mesh> bush(Color c) {
  auto m = std::make_shared<Mesh>("bush");
  LowPoly lp(*m);
  lp.ico(Vec3(0, 0.5f, 0), Vec3(1.1f, 0.8f, 1.1f), c, 2, 5);
  lp.ico(Vec3(0.7f, 0.35f, 0.3f), Vec3(0.7f, 0.55f, 0.7f), shade(c, 0.9f), 2, 5);
  // The bush tops out near 1.3 m, too low to matter past the fog, so it shares the one empty far
  // mesh. with_far knows that mesh and does not mark it dirty.
  return with_far(finish(m), nothing_far());
}

std::shared_ptr<Mesh> rock(Color c, int variant) {
  auto m = std::make_shared<Mesh>("rock");
  LowPoly lp(*m);
  ArtRng r(static_cast<std::uint32_t>(variant) * 7u + 3u);
  lp.ico(Vec3(0, 0.3f, 0), Vec3(r.range(1.0f, 1.8f), r.range(0.8f, 1.3f), r.range(1.0f, 1.6f)), c, 3, 5);
  lp.ico(Vec3(r.range(0.6f, 1.2f), 0.1f, r.range(-0.6f, 0.6f)), Vec3(0.7f, 0.5f, 0.6f), shade(c, 0.88f), 2, 5);
  return with_far(finish(m), nothing_far());
}

std::shared_ptr<Mesh> house(Color wall, Color roof, int variant) {
  auto m = std::make_shared<Mesh>("house");
  LowPoly lp(*m);
  // Width alternates with the variant's parity and height steps with its remainder by 3, so
  // variants 0 to 5 are all different: variant 4 is 9 wide and 3.8 high, variant 3 is 7 wide and
  // 3.2 high.
  const float w = variant % 2 ? 7.0f : 9.0f, d = 6.0f, h = 3.2f + (variant % 3) * 0.6f;
  lp.box(Vec3(0, h * 0.5f, 0), Vec3(w, h, d), wall);
  // Gable roof.
  lp.hexa({Vec3(-w * 0.5f - 0.4f, h, -d * 0.5f - 0.4f), Vec3(w * 0.5f + 0.4f, h, -d * 0.5f - 0.4f),
           Vec3(w * 0.5f + 0.4f, h, d * 0.5f + 0.4f), Vec3(-w * 0.5f - 0.4f, h, d * 0.5f + 0.4f),
           Vec3(-w * 0.5f - 0.4f, h + 2.6f, 0), Vec3(w * 0.5f + 0.4f, h + 2.6f, 0), Vec3(w * 0.5f + 0.4f, h + 2.6f, 0),
           Vec3(-w * 0.5f - 0.4f, h + 2.6f, 0)},
          roof);
  // The roof above is a hexa whose top ring is pinched to a ridge along x at z = 0; its top face
  // has no area and hexa skips it. The long sides, at z- and z+, carry the windows.
  const Color win = rgb8(60, 78, 96);
  for (int i = 0; i < 3; ++i) {
    const float x = -w * 0.3f + static_cast<float>(i) * w * 0.3f;
    // Each pane is 0.04 deep and centred 0.02 outside the wall, so its front stands 4 cm proud.
    // Flush with the wall, the two surfaces would fight for the same depth.
    lp.box(Vec3(x, h * 0.55f, d * 0.5f + 0.02f), Vec3(0.9f, 1.0f, 0.04f), win, false);
    lp.box(Vec3(x, h * 0.55f, -d * 0.5f - 0.02f), Vec3(0.9f, 1.0f, 0.04f), win, false);
  }
  lp.box(Vec3(w * 0.5f + 0.02f, 1.0f, 0), Vec3(0.04f, 2.0f, 1.0f), shade(roof, 0.7f), false);
  // The foot, at h + 1.2, is below the roof slope at this z, so no gap shows underneath; the top
  // ends 0.2 above the ridge at h + 2.6.
  lp.box(Vec3(-w * 0.25f, h + 2.0f, 1.0f), Vec3(0.6f, 1.6f, 0.6f), shade(wall, 0.8f));  // chimney
  return with_far(finish(m), far_shape("house far", [&](LowPoly& f) {
                    f.box(Vec3(0, h * 0.5f, 0), Vec3(w, h, d), wall, false);
                    f.hexa({Vec3(-w * 0.5f - 0.4f, h, -d * 0.5f - 0.4f), Vec3(w * 0.5f + 0.4f, h, -d * 0.5f - 0.4f),
                            Vec3(w * 0.5f + 0.4f, h, d * 0.5f + 0.4f), Vec3(-w * 0.5f - 0.4f, h, d * 0.5f + 0.4f),
                            Vec3(-w * 0.5f - 0.4f, h + 2.6f, 0), Vec3(w * 0.5f + 0.4f, h + 2.6f, 0),
                            Vec3(w * 0.5f + 0.4f, h + 2.6f, 0), Vec3(-w * 0.5f - 0.4f, h + 2.6f, 0)},
                           roof, false);
                  }));
}

// The roof's top ring is half the barn's width instead of a line, giving steep sides and a flat
// top 5 m wide. No far mesh is attached here, nor to the other builders that end in a plain
// finish.
std::shared_ptr<Mesh> barn(Color wall) {
  auto m = std::make_shared<Mesh>("barn");
  LowPoly lp(*m);
  const float w = 10, d = 14, h = 5;
  lp.box(Vec3(0, h * 0.5f, 0), Vec3(w, h, d), wall);
  const Color roof = rgb8(70, 70, 74);
  lp.hexa(
      {Vec3(-w * 0.5f - 0.3f, h, -d * 0.5f), Vec3(w * 0.5f + 0.3f, h, -d * 0.5f), Vec3(w * 0.5f + 0.3f, h, d * 0.5f),
       Vec3(-w * 0.5f - 0.3f, h, d * 0.5f), Vec3(-w * 0.25f, h + 3.2f, -d * 0.5f), Vec3(w * 0.25f, h + 3.2f, -d * 0.5f),
       Vec3(w * 0.25f, h + 3.2f, d * 0.5f), Vec3(-w * 0.25f, h + 3.2f, d * 0.5f)},
      roof);
  // The pale panel is the door's frame: the darker one after it is 0.4 smaller each way and 2 cm
  // further out, leaving a 0.2 rim visible all round.
  lp.box(Vec3(0, 2.0f, -d * 0.5f - 0.02f), Vec3(3.5f, 4.0f, 0.04f), rgb8(236, 232, 222), false);
  lp.box(Vec3(0, 2.0f, -d * 0.5f - 0.04f), Vec3(3.1f, 3.6f, 0.04f), shade(wall, 0.75f), false);
  // A silo beside it.
  lp.cylinder(Vec3(w * 0.5f + 3.0f, 5.0f, 3.0f), 2.0f, 10.0f, 1, 10, rgb8(196, 198, 200));
  // The cone's base radius is 2.1 over a silo of 2.0, a small eave that also covers the cylinder's
  // edge.
  lp.cone(Vec3(w * 0.5f + 3.0f, 10.0f, 3.0f), 2.1f, 0.0f, 1.4f, 10, rgb8(150, 152, 156));
  return finish(m);
}

std::shared_ptr<Mesh> hay_bales(Color c) {
  auto m = std::make_shared<Mesh>("hay");
  LowPoly lp(*m);
  // Bales lie along z with their centres one radius, 0.75, above the ground. At 2.2 apart and 1.5
  // across, they leave 0.7 between neighbours.
  for (int i = 0; i < 3; ++i)
    lp.cylinder(Vec3(static_cast<float>(i) * 2.2f, 0.75f, 0), 0.75f, 1.3f, 2, 8, shade(c, 1.0f - 0.05f * i));
  return with_far(finish(m), nothing_far());
}

std::shared_ptr<Mesh> fence(Color c, float length) {
  auto m = std::make_shared<Mesh>("fence");
  LowPoly lp(*m);
  // One post every 3 m plus the closing one: a length of 30 gives 11 posts from z = -15 to +15.
  // The division truncates, so a length that is not a multiple of 3 leaves the rails running on
  // past the last post.
  const int posts = static_cast<int>(length / 3.0f) + 1;
  for (int i = 0; i < posts; ++i)
    lp.box(Vec3(0, 0.55f, -length * 0.5f + static_cast<float>(i) * 3.0f), Vec3(0.12f, 1.1f, 0.12f), c);
  lp.box(Vec3(0, 0.85f, 0), Vec3(0.06f, 0.1f, length), c, false);
  lp.box(Vec3(0, 0.45f, 0), Vec3(0.06f, 0.1f, length), c, false);
  return with_far(finish(m), nothing_far());
}

std::shared_ptr<Mesh> cactus(Color c, int variant) {
  auto m = std::make_shared<Mesh>("cactus");
  LowPoly lp(*m);
  const float h = 2.6f + (variant % 3) * 0.7f;
  lp.cylinder(Vec3(0, h * 0.5f, 0), 0.3f, h, 1, 6, c);
  // An arm is a level piece along x and an upright at its end. The level piece starts inside the
  // trunk and ends inside the upright, so the cylinders overlap and no open joint shows.
  lp.cylinder(Vec3(0.55f, h * 0.45f, 0), 0.13f, 0.8f, 0, 6, c);
  lp.cylinder(Vec3(0.9f, h * 0.6f, 0), 0.2f, 1.2f, 1, 6, c);
  // Even variants get a second, slightly lower arm on the other side; odd ones have one arm.
  if (variant % 2 == 0) {
    lp.cylinder(Vec3(-0.5f, h * 0.35f, 0), 0.12f, 0.7f, 0, 6, c);
    lp.cylinder(Vec3(-0.8f, h * 0.47f, 0), 0.18f, 1.0f, 1, 6, c);
  }
  // Far off only the trunk's top clears the horizon.
  return with_far(finish(m), far_shape("cactus far", [&](LowPoly& f) {
                    f.box(Vec3(0, h * 0.5f, 0), Vec3(0.55f, h, 0.55f), c, false);
                  }));
}

std::shared_ptr<Mesh> mesa(Color c, int variant) {
  auto m = std::make_shared<Mesh>("mesa");
  LowPoly lp(*m);
  ArtRng r(static_cast<std::uint32_t>(variant) * 13u + 5u);
  const float w = r.range(26.0f, 44.0f), d = r.range(30.0f, 60.0f), h = r.range(18.0f, 34.0f);
  // The lower block is 1.4 w wide and narrows by 0.75 at its top, which is 1.05 w, exactly the
  // base width of the upper block. Change one of these factors and a step appears along x where
  // the blocks meet at 0.6 h.
  lp.tapered_box(Vec3(0, h * 0.3f, 0), Vec3(w * 1.4f, h * 0.6f, d * 1.3f), Vec2(0.75f, 0.8f), 0, shade(c, 0.92f));
  lp.tapered_box(Vec3(0, h * 0.6f + h * 0.2f, 0), Vec3(w * 1.05f, h * 0.4f, d), Vec2(0.85f, 0.9f), 0, c);
  // The slab starts at h, where the upper block has narrowed to about 0.89 w, so at 0.92 w it
  // overhangs a little on each side.
  lp.box(Vec3(0, h * 0.6f + h * 0.4f + 0.4f, 0), Vec3(w * 0.92f, 0.8f, d * 0.92f), shade(c, 1.1f), false);
  lp.box(Vec3(0, h * 0.45f, 0), Vec3(w * 1.12f, 1.2f, d * 1.05f), shade(c, 0.75f), false);  // strata band
  return finish(m);
}

std::shared_ptr<Mesh> mountain(Color rock_c, Color snow, int variant) {
  auto m = std::make_shared<Mesh>("mountain");
  LowPoly lp(*m);
  ArtRng r(static_cast<std::uint32_t>(variant) * 17u + 1u);
  const float h = r.range(45.0f, 75.0f), rad = r.range(40.0f, 60.0f);
  // The rock cone is cut off at 0.55 h with 0.42 of its radius, and the snow cone takes over with
  // that same radius and 7 sides, so the facets line up. With h = 60 and a radius of 50, snow
  // begins at 33 m with a radius of 21.
  lp.cone(Vec3(0), rad, rad * 0.42f, h * 0.55f, 7, rock_c);
  lp.cone(Vec3(0, h * 0.55f, 0), rad * 0.42f, 0.0f, h * 0.45f, 7, snow);
  lp.cone(Vec3(rad * 0.6f, 0, rad * 0.3f), rad * 0.6f, 0.0f, h * 0.5f, 6, shade(rock_c, 0.9f));
  return finish(m);
}

std::shared_ptr<Mesh> turbine_tower() {
  auto m = std::make_shared<Mesh>("turbine tower");
  LowPoly lp(*m);
  const Color white = rgb8(232, 234, 236);
  // The tower ends at 40 m and the nacelle spans y = 39.7 to 41.9, so they overlap.
  // make_segment_scenery repeats the nacelle's centre height, 40.8, when it places the rotor, so
  // the two have to change together.
  lp.cone(Vec3(0), 1.3f, 0.7f, 40.0f, 8, white);
  lp.box(Vec3(0, 40.8f, -0.8f), Vec3(2.2f, 2.2f, 6.0f),
         white);  // nacelle; the rotor sits at its z- end, facing down the road
  lp.cylinder(Vec3(0), 3.0f, 0.5f, 1, 8, rgb8(150, 150, 150));  // footing
  return finish(m);
}

// The rotor is modelled about its own centre, in the x-y plane, so a turn about z spins it in
// place.
std::shared_ptr<Mesh> turbine_rotor() {
  auto m = std::make_shared<Mesh>("turbine rotor");
  LowPoly lp(*m);
  const Color white = rgb8(240, 241, 243);
  lp.ico(Vec3(0), Vec3(1.0f, 1.0f, 1.4f), white, 2, 6);
  for (int b = 0; b < 3; ++b) {
    // set_transform replaces the previous matrix instead of adding to it, hence the full angle for
    // each blade: 0, 120 and 240 degrees. A blade runs from 1 to 18 m out, starting at the hub's
    // surface and narrowing to 0.3 of its width.
    lp.set_transform(glm::mat4_cast(quat_from_euler(Vec3(0, 0, 120.0f * static_cast<float>(b)))));
    lp.tapered_box(Vec3(0, 9.5f, 0.2f), Vec3(1.5f, 17.0f, 0.3f), Vec2(0.3f, 0.6f), 0, white);
  }
  return finish(m);
}

std::shared_ptr<Mesh> windmill_body(Color wall, Color cap) {
  auto m = std::make_shared<Mesh>("windmill");
  LowPoly lp(*m);
  lp.cone(Vec3(0), 4.5f, 2.8f, 12.0f, 8, wall);
  lp.cylinder(Vec3(0, 5.5f, 0), 5.0f, 0.3f, 1, 8, rgb8(80, 60, 45));  // gallery
  lp.cone(Vec3(0, 12.0f, 0), 3.1f, 0.0f, 4.0f, 8, cap);
  lp.box(Vec3(3.0f, 1.2f, 0), Vec3(0.1f, 2.4f, 1.3f), rgb8(70, 50, 38), false);  // door, facing x+
  for (int i = 0; i < 2; ++i)
    lp.box(Vec3(2.9f - i * 0.5f, 6.8f + i * 2.5f, 0), Vec3(0.1f, 0.9f, 0.7f), rgb8(230, 230, 220), false);
  return finish(m);
}

std::shared_ptr<Mesh> windmill_sails() {
  auto m = std::make_shared<Mesh>("windmill sails");
  LowPoly lp(*m);
  const Color wood = rgb8(96, 72, 52), cloth = rgb8(238, 232, 216);
  lp.cylinder(Vec3(0), 0.5f, 1.2f, 0, 8, wood);
  // Four arms, 90 degrees apart. The cloth lies to one side of its spar, from z = 0.05 to 1.45, so
  // the sails have a sense of rotation; mirroring one arm would break it.
  for (int b = 0; b < 4; ++b) {
    // The sails turn in the y-z plane, about the hub's x axis.
    lp.set_transform(glm::mat4_cast(quat_from_euler(Vec3(90.0f * static_cast<float>(b), 0, 0))));
    lp.box(Vec3(0.4f, 5.5f, 0), Vec3(0.2f, 11.0f, 0.25f), wood);
    lp.box(Vec3(0.5f, 6.5f, 0.75f), Vec3(0.05f, 8.5f, 1.4f), cloth);
  }
  return finish(m);
}

std::shared_ptr<Mesh> building(float w, float d, float h, Color wall, Color window, int variant) {
  auto m = std::make_shared<Mesh>("building");
  LowPoly lp(*m);
  lp.box(Vec3(0, h * 0.5f, 0), Vec3(w, h, d), wall);
  lp.box(Vec3(0, h + 0.4f, 0), Vec3(w + 0.3f, 0.8f, d + 0.3f), shade(wall, 0.8f));
  // Storeys are 3.2 m and the loop starts at 1, so the ground floor has no window band. A height
  // of 12 gives 3 storeys and bands at y = 3.4 and 6.6; stopping before the last count keeps the
  // top band under the roof rim.
  const int floors = static_cast<int>(h / 3.2f);
  for (int f = 1; f < floors; ++f) {
    const float y = static_cast<float>(f) * 3.2f + 0.2f;
    // Every fourth storey is dimmer, and the variant shifts which ones, so neighbouring blocks do
    // not show their dim rows at the same height.
    const Color win = ((f + variant) % 4 == 0) ? shade(window, 0.6f) : window;
    // One pass covers a wall across x and a wall across z, so two passes dress all four sides.
    for (int side = -1; side <= 1; side += 2) {
      lp.box(Vec3(side * (w * 0.5f + 0.02f), y, 0), Vec3(0.04f, 1.5f, d * 0.85f), win, false);
      lp.box(Vec3(0, y, side * (d * 0.5f + 0.02f)), Vec3(w * 0.85f, 1.5f, 0.04f), win, false);
    }
  }
  if (variant % 3 == 0) lp.box(Vec3(w * 0.2f, h + 1.6f, 0), Vec3(2.0f, 2.4f, 2.0f), shade(wall, 0.7f));
  // Far off the windows are fog like the walls: the block and its roof rim.
  return with_far(finish(m), far_shape("building far", [&](LowPoly& f) {
                    f.box(Vec3(0, h * 0.5f, 0), Vec3(w, h, d), wall, false);
                    f.box(Vec3(0, h + 0.4f, 0), Vec3(w + 0.3f, 0.8f, d + 0.3f), wall, false);
                    // The hut rises above the rim and so belongs to the outline; its test must
                    // match the one used for the near mesh or it would pop in or out with
                    // distance.
                    if (variant % 3 == 0) f.box(Vec3(w * 0.2f, h + 1.6f, 0), Vec3(2.0f, 2.4f, 2.0f), wall, false);
                  }));
}

std::shared_ptr<Mesh> street_lamp(Color pole) {
  auto m = std::make_shared<Mesh>("street lamp");
  LowPoly lp(*m);
  lp.cylinder(Vec3(0, 4.5f, 0), 0.1f, 9.0f, 1, 6, pole);
  lp.box(Vec3(-1.2f, 8.9f, 0), Vec3(2.4f, 0.12f, 0.12f), pole, false);  // the arm reaches towards x-
  lp.box(Vec3(-2.3f, 8.8f, 0), Vec3(0.7f, 0.18f, 0.35f), shade(pole, 0.8f));
  return finish(m);
}

// A thin slab whose top, at 8.71, touches the underside of the lamp head. It is modelled in the
// lamp's frame, so it must be placed with the very matrix of its lamp.
std::shared_ptr<Mesh> lamp_head_glow() {
  auto m = std::make_shared<Mesh>("lamp glow");
  LowPoly lp(*m);
  lp.box(Vec3(-2.3f, 8.68f, 0), Vec3(0.6f, 0.06f, 0.3f), Color(1, 1, 1));
  return finish(m);
}

std::shared_ptr<Mesh> billboard(Color frame, Color face) {
  auto m = std::make_shared<Mesh>("billboard");
  LowPoly lp(*m);
  lp.box(Vec3(0, 3.5f, 0), Vec3(0.4f, 7.0f, 0.4f), frame);
  lp.box(Vec3(0, 8.5f, 0), Vec3(9.0f, 3.8f, 0.3f), frame);
  // The layers step towards z-: the frame's front is at -0.15, the face's at -0.19, the two
  // printed blocks' at -0.21. Each starts where the one behind it ends, so none share a plane.
  lp.box(Vec3(0, 8.5f, -0.17f), Vec3(8.6f, 3.4f, 0.04f), face, false);
  lp.box(Vec3(-1.5f, 9.2f, -0.2f), Vec3(5.0f, 0.8f, 0.02f), rgb8(250, 250, 245), false);
  lp.box(Vec3(2.6f, 7.7f, -0.2f), Vec3(2.4f, 1.4f, 0.02f), shade(face, 0.5f), false);
  return finish(m);
}

std::shared_ptr<Mesh> pylon(Color steel) {
  auto m = std::make_shared<Mesh>("pylon");
  LowPoly lp(*m);
  lp.tapered_box(Vec3(0, 9.0f, 0), Vec3(3.4f, 18.0f, 3.4f), Vec2(0.25f, 0.25f), 0, steel);
  lp.box(Vec3(0, 17.0f, 0), Vec3(12.0f, 0.4f, 0.6f), steel);
  lp.box(Vec3(0, 13.5f, 0), Vec3(9.0f, 0.4f, 0.6f), steel);
  return finish(m);
}

std::shared_ptr<Mesh> utility_pole(Color wood) {
  auto m = std::make_shared<Mesh>("utility pole");
  LowPoly lp(*m);
  lp.cylinder(Vec3(0, 4.5f, 0), 0.13f, 9.0f, 1, 6, wood);
  lp.box(Vec3(0, 8.4f, 0), Vec3(2.2f, 0.14f, 0.14f), shade(wood, 0.85f));
  for (float x : {-0.9f, 0.0f, 0.9f}) lp.box(Vec3(x, 8.58f, 0), Vec3(0.08f, 0.2f, 0.08f), rgb8(200, 200, 190));
  // The wires run along z to the next pole, 36 m on: half a span each way, so they join.
  for (float x : {-0.9f, 0.0f, 0.9f}) lp.box(Vec3(x, 8.62f, 0), Vec3(0.025f, 0.025f, 36.0f), rgb8(40, 40, 40), false);
  // Far off: the pole and its arm (the wires are thinner than a pixel there).
  return with_far(finish(m), far_shape("utility pole far", [&](LowPoly& f) {
                    f.box(Vec3(0, 4.5f, 0), Vec3(0.24f, 9.0f, 0.24f), wood, false);
                    f.box(Vec3(0, 8.4f, 0), Vec3(2.2f, 0.14f, 0.14f), wood, false);
                  }));
}

// Ground beyond the verge: a patchwork of fields (or sand, or snow), 6 patches along each
// segment and 4 bands outwards on each side, all at the verge's level.
std::shared_ptr<Mesh> ground(int theme, int seg, const RoadLayout& L, float verge_width) {
  auto m = std::make_shared<Mesh>("ground");
  LowPoly lp(*m);
  // Seeded from segment and theme, so a segment gets the same fields each time it is built.
  ArtRng r(static_cast<std::uint32_t>(seg * 31 + theme * 7 + 1));
  const float hz = L.length * 0.5f;
  const float y = -0.45f;
  std::array<Color, 5> palette;
  // Any theme other than 0 to 3 gets the snow palette. In the polder the second to fourth entries
  // are the flower colours, which the red test further down relies on.
  switch (theme) {
    case 0:
      palette = {rgb8(84, 118, 50), rgb8(106, 134, 58), rgb8(160, 148, 82), rgb8(74, 104, 46), rgb8(128, 112, 70)};
      break;
    case 1:
      palette = {rgb8(206, 160, 110), rgb8(196, 150, 100), rgb8(214, 172, 120), rgb8(190, 140, 96),
                 rgb8(200, 156, 104)};
      break;
    case 2:
      palette = {rgb8(88, 126, 56), rgb8(200, 40, 50), rgb8(240, 200, 40), rgb8(230, 110, 160), rgb8(110, 150, 64)};
      break;
    case 3:
      palette = {rgb8(96, 100, 92), rgb8(110, 112, 104), rgb8(84, 104, 70), rgb8(120, 118, 110), rgb8(90, 96, 86)};
      break;
    default:
      palette = {rgb8(236, 240, 246), rgb8(226, 232, 240), rgb8(240, 242, 248), rgb8(214, 222, 232),
                 rgb8(232, 236, 244)};
      break;
  }
  const Vec3 up(0, 1, 0);
  // Far off the patchwork is one fogged sheet: a quad per side with the same outline.
  auto far = std::make_shared<Mesh>("ground far");
  LowPoly far_lp(*far);
  for (int side = 0; side < 2; ++side) {
    const float out = side == 0 ? -1.0f : 1.0f;
    // Starts where the road mesh's verge strip ends, at the same depth of -0.45, so the two sheets
    // meet edge to edge.
    const float inner =
        (side == 0 ? L.wall_left() : L.wall_right()) - L.origin_x + out * (L.wall_thickness + verge_width);
    float x = inner;
    for (int band = 0; band < 4; ++band) {
      // Three bands of 24 to 40 m and a last one of 120 carry the ground 192 to 240 m beyond the
      // verge.
      const float w = band == 3 ? 120.0f : r.range(24.0f, 40.0f);
      const float xn = x + out * w;
      for (int p = 0; p < 6; ++p) {
        // Six patches of 36 m fill exactly 216 m. The 36 is fixed and not taken from L.length, so
        // another segment length would leave a gap or an overlap.
        const float z0 = -hz + static_cast<float>(p) * 36.0f, z1 = z0 + 36.0f;
        // The integer range leaves out its upper bound, so this picks index 0 to 4. The draw is
        // made even when the canal colour replaces it next, which keeps the later draws the same.
        Color c = palette[static_cast<size_t>(r.range(0, 5))];
        if (theme == 2 && band == 0 && p % 3 == 1) c = rgb8(70, 110, 140);  // a canal strip
        c = shade(c, r.range(0.94f, 1.04f));
        lp.quad(Vec3(x, y, z0), Vec3(xn, y, z0), Vec3(xn, y, z1), Vec3(x, y, z1), c, up);
        if (theme == 0 && (p + band) % 3 == 0) {  // ploughed or planted rows along the field
          const Color row = shade(c, 0.82f);
          // Strips of 0.9 m every 2.5 m, 2 cm above the field. Stopping at w - 1 keeps the last
          // strip inside the band: with w = 30 there are 12, the last from 28.5 to 29.4.
          for (float rx = 1.0f; rx < w - 1.0f; rx += 2.5f) {
            const float a = x + out * rx, b = x + out * (rx + 0.9f);
            lp.quad(Vec3(a, y + 0.02f, z0 + 0.5f), Vec3(b, y + 0.02f, z0 + 0.5f), Vec3(b, y + 0.02f, z1 - 0.5f),
                    Vec3(a, y + 0.02f, z1 - 0.5f), row, up);
          }
        }
        // Finds flower fields by their red: the palette's weakest is 200 of 255, still about 0.74
        // after the darkest shade of 0.94, while the greens and the canal stay far below 0.7. A
        // new palette colour has to respect that gap.
        if (theme == 2 && c.r > 0.7f) {  // flower rows: darker stripes across the field
          for (float sz = z0 + 2.0f; sz < z1 - 1.0f; sz += 4.0f)
            lp.quad(Vec3(x, y + 0.02f, sz), Vec3(xn, y + 0.02f, sz), Vec3(xn, y + 0.02f, sz + 0.8f),
                    Vec3(x, y + 0.02f, sz + 0.8f), rgb8(70, 110, 50), up);
        }
      }
      x = xn;
    }
    // After the band loop x is the outer edge of the last band, so this quad spans the randomly
    // wide bands exactly.
    const float z0 = -hz, z1 = -hz + 6 * 36.0f;
    far_lp.quad(Vec3(inner, y, z0), Vec3(x, y, z0), Vec3(x, y, z1), Vec3(inner, y, z1), palette[0], up);
  }
  return with_far(finish(m), far);
}

// Per-theme prop meshes, made once.
struct Kit {
  std::vector<std::shared_ptr<Mesh>> near;  // trees, bushes, rocks: scattered close by
  std::vector<std::shared_ptr<Mesh>> far;   // big things: mesas, mountains, barns
  std::vector<std::shared_ptr<Mesh>> houses;
  std::shared_ptr<Mesh> tower, rotor, windmill, sails, lamp, glow, gantry, fence, board, pylon, pole, avenue;
};

// Builds a theme's kit at its first use and keeps it in a static map for the life of the process.
// The reference stays valid because std::map does not move its elements when others are added. The
// key is the theme alone, so the gantry keeps the road layout of the first call.
const Kit& kit(int theme, const RoadLayout& L) {
  static std::map<int, Kit> kits;
  auto it = kits.find(theme);
  if (it != kits.end()) return it->second;
  Kit k;
  const Color trunk = rgb8(96, 70, 48);
  switch (theme) {
    case 0:
      // The index does double duty: it seeds the trunk height and shades the leaves by 0.9, 1.0
      // and 1.1.
      for (int v = 0; v < 3; ++v) k.near.push_back(tree_round(shade(rgb8(70, 120, 46), 0.9f + 0.1f * v), trunk, v));
      k.near.push_back(bush(rgb8(76, 118, 44)));
      k.near.push_back(hay_bales(rgb8(210, 180, 96)));
      k.houses = {house(rgb8(236, 228, 210), rgb8(160, 70, 50), 0), house(rgb8(220, 210, 190), rgb8(90, 90, 96), 1),
                  barn(rgb8(160, 44, 36))};
      k.tower = turbine_tower();
      k.rotor = turbine_rotor();
      k.fence = fence(rgb8(150, 120, 90), 30.0f);
      k.pole = utility_pole(rgb8(110, 84, 60));
      break;
    case 1:
      for (int v = 0; v < 3; ++v) k.near.push_back(rock(rgb8(180, 120, 80), v));
      for (int v = 0; v < 2; ++v) k.near.push_back(cactus(rgb8(86, 120, 62), v));
      k.near.push_back(bush(rgb8(150, 140, 80)));
      for (int v = 0; v < 3; ++v) k.far.push_back(mesa(rgb8(188, 108, 64), v));
      k.pylon = pylon(rgb8(130, 130, 134));
      k.board = billboard(rgb8(90, 90, 94), rgb8(40, 120, 190));
      k.pole = utility_pole(rgb8(120, 92, 66));
      break;
    case 2:
      k.near.push_back(poplar(rgb8(80, 120, 50), trunk));
      k.near.push_back(poplar(rgb8(96, 132, 56), trunk));
      k.near.push_back(bush(rgb8(70, 110, 46)));
      k.houses = {house(rgb8(150, 60, 44), rgb8(50, 50, 54), 2), house(rgb8(230, 226, 214), rgb8(170, 80, 50), 3)};
      k.windmill = windmill_body(rgb8(120, 86, 64), rgb8(60, 60, 64));
      k.sails = windmill_sails();
      k.fence = fence(rgb8(240, 240, 236), 30.0f);
      k.avenue = poplar(rgb8(86, 126, 52), trunk);
      break;
    case 3:
      // Six blocks growing with v: widths 14 to 24, depths 14, 18 or 22, heights 12 to 47.
      for (int v = 0; v < 6; ++v) {
        const Color walls[] = {rgb8(150, 150, 156), rgb8(120, 110, 104), rgb8(170, 160, 140),
                               rgb8(96, 104, 120),  rgb8(180, 176, 170), rgb8(110, 120, 116)};
        k.far.push_back(
            building(14.0f + v * 2.0f, 14.0f + (v % 3) * 4.0f, 12.0f + v * 7.0f, walls[v], rgb8(250, 214, 140), v));
      }
      k.near.push_back(tree_round(rgb8(70, 100, 50), trunk, 1));
      k.near.push_back(bush(rgb8(60, 90, 44)));
      k.lamp = street_lamp(rgb8(110, 114, 120));
      k.glow = lamp_head_glow();
      k.gantry = sign_gantry(L, rgb8(140, 144, 150), rgb8(20, 110, 60));
      k.board = billboard(rgb8(60, 60, 64), rgb8(200, 60, 40));
      break;
    default:
      k.near.push_back(tree_pine(rgb8(40, 84, 56), trunk, true));
      k.near.push_back(tree_pine(rgb8(34, 74, 50), trunk, false));
      k.near.push_back(rock(rgb8(120, 122, 130), 4));
      for (int v = 0; v < 3; ++v) k.far.push_back(mountain(rgb8(110, 112, 122), rgb8(240, 244, 250), v));
      k.houses = {house(rgb8(130, 90, 60), rgb8(70, 60, 56), 4)};
      k.tower = turbine_tower();
      k.rotor = turbine_rotor();
      break;
  }
  // The kit is moved into the map, and the reference returned is to the stored one, since the
  // local k ends here.
  return kits.emplace(theme, std::move(k)).first->second;
}

}  // namespace

// A case sets just what differs from ThemeLook's defaults. The lamp, turbine and windmill flags
// belong with the meshes kit builds: turbines in farmland and alpine, windmills in the polder,
// lamps in the city.
ThemeLook theme_look(int theme) {
  ThemeLook t;
  switch (theme) {
    case 0:
      t.name = "farmland";
      t.road.verge = rgb8(88, 120, 52);
      t.sun_color = rgb8(255, 246, 226);
      t.sun_intensity = 0.95f;
      t.sun_euler = {55, 35, 0};
      t.turbines = true;
      break;
    case 1:
      t.name = "desert";
      t.road.asphalt = rgb8(70, 66, 64);
      t.road.shoulder = rgb8(84, 78, 72);
      t.road.verge = rgb8(200, 156, 106);
      t.road.barrier = BarrierStyle::concrete;
      t.road.barrier_color = rgb8(206, 196, 180);
      t.road.edge_marking = rgb8(236, 196, 60);
      t.sun_color = rgb8(255, 214, 160);
      t.sun_intensity = 0.95f;
      t.sun_euler = {28, -60, 0};
      break;
    case 2:
      t.name = "polder";
      t.road.verge = rgb8(86, 122, 54);
      t.sun_color = rgb8(255, 190, 130);
      t.sun_intensity = 0.9f;
      t.sun_euler = {16, 70, 0};
      t.windmills = true;
      break;
    case 3:
      t.name = "city";
      t.road.asphalt = rgb8(52, 54, 58);
      t.road.shoulder = rgb8(64, 66, 70);
      t.road.verge = rgb8(92, 96, 90);
      t.road.barrier = BarrierStyle::concrete;
      t.road.barrier_color = rgb8(170, 170, 168);
      t.sun_color = rgb8(196, 170, 200);
      t.sun_intensity = 0.7f;
      t.sun_euler = {12, -110, 0};
      t.street_lamps = true;
      break;
    default:
      t.name = "alpine";
      t.road.asphalt = rgb8(64, 66, 72);
      t.road.shoulder = rgb8(80, 82, 88);
      t.road.verge = rgb8(226, 232, 240);
      t.road.barrier_color = rgb8(190, 194, 200);
      t.sun_color = rgb8(236, 242, 255);
      t.sun_intensity = 0.95f;
      t.sun_euler = {35, 150, 0};
      t.turbines = true;
      break;
  }
  return t;
}

SegmentScenery make_segment_scenery(int theme, int seg, const RoadLayout& L, const SignLegend& legend) {
  SegmentScenery s;
  const ThemeLook look = theme_look(theme);
  const Kit& k = kit(theme, L);
  ArtRng r(static_cast<std::uint32_t>(seg * 977 + theme * 131 + 17));
  const float cx = L.centre() - L.origin_x;
  // The inner faces of the walls moved out by the wall's thickness: offsets below are measured
  // from the back of each barrier, minus to the left and plus to the right.
  const float left_in = L.wall_left() - L.origin_x - L.wall_thickness;
  const float right_in = L.wall_right() - L.origin_x + L.wall_thickness;
  // Holds scattered props 4 m inside the segment's ends, at 104 for a length of 216.
  const float zmax = L.length * 0.5f - 4.0f;
  // The level to which the verge and the ground drop; props that stand on the road's own level use
  // 0 instead.
  const float gy = -0.45f;

  s.props.push_back({ground(theme, seg, L, look.verge_width), Mat4(1.0f)});

  // Near scatter, in small clumps so the roadside has rhythm rather than noise.
  const int clumps = theme == 3 ? 6 : (theme == 4 ? 26 : 15);
  for (int c = 0; c < clumps; ++c) {
    const bool left = r.unit() < 0.5f;
    // Every third clump stands close, 3 to 12 m out, so that each segment has some foreground; the
    // rest spread deeper.
    const float d = c % 3 == 0 ? r.range(3.0f, 12.0f) : r.range(8.0f, theme == 4 ? 45.0f : 60.0f);
    const float x = left ? left_in - d : right_in + d;
    const float z = r.range(-zmax + 6.0f, zmax - 6.0f);
    // The upper bound is left out: 2 to 4 props in a clump, or 2 to 6 in the alpine theme.
    const int n = r.range(2, theme == 4 ? 7 : 5);
    for (int i = 0; i < n; ++i) {
      const auto& mesh = k.near[static_cast<size_t>(r.range(0, static_cast<int>(k.near.size())))];
      // The first term shifts a prop up to 3 m either way, the second up to 4 m away from the
      // road. A clump 3 m out could thus put a prop right at the barrier, which the limit below
      // pushes back to 2.5 m.
      const float px =
          x + r.range(-6.0f, 6.0f) * (left ? -1.0f : 1.0f) * 0.5f + (left ? -1.0f : 1.0f) * r.range(0.0f, 4.0f);
      const float pz = std::clamp(z + r.range(-9.0f, 9.0f), -zmax, zmax);
      // Keep the first few metres beside the barrier clear.
      const float safe_x = left ? std::min(px, left_in - 2.5f) : std::max(px, right_in + 2.5f);
      s.props.push_back({mesh, place(safe_x, gy, pz, r.range(0.0f, 360.0f), r.range(0.8f, 1.25f))});
    }
  }

  // Houses and barns, set back from the road, turned to face it.
  if (!k.houses.empty()) {
    // None, one or two houses, as the integer range stops short of 3.
    const int n = r.range(0, 3);
    for (int i = 0; i < n; ++i) {
      const bool left = r.unit() < 0.5f;
      const float d = r.range(28.0f, 70.0f);
      const float z = r.range(-zmax + 10.0f, zmax - 10.0f);
      const auto& mesh = k.houses[static_cast<size_t>(r.range(0, static_cast<int>(k.houses.size())))];
      s.props.push_back(
          {mesh, place(left ? left_in - d : right_in + d, gy, z, (left ? 90.0f : -90.0f) + r.range(-15.0f, 15.0f))});
    }
  }

  // Big far shapes: mesas, mountains, city blocks.
  if (!k.far.empty()) {
    // City blocks come in five facing pairs: i's parity picks the side and i / 2 the slot. With a
    // length of 216 the slots lie at z = -92, -44, 4, 52 and 100, each shifted by up to 4 m, so
    // the last one just reaches zmax.
    const int n = theme == 3 ? 10 : (theme == 4 ? 3 : 2);
    for (int i = 0; i < n; ++i) {
      const bool left = i % 2 == 0;
      const float d = theme == 3 ? r.range(22.0f, 60.0f) : r.range(85.0f, 140.0f);
      const float z = theme == 3
                          ? -zmax + 12.0f + static_cast<float>(i / 2) * (L.length - 24.0f) / 4.0f + r.range(-4.0f, 4.0f)
                          : r.range(-zmax, zmax);
      const auto& mesh = k.far[static_cast<size_t>(r.range(0, static_cast<int>(k.far.size())))];
      // City blocks stay square to the road. The widest is 24 m, so at the least distance of 22 m
      // its wall is still 10 m behind the barrier.
      const float yaw = theme == 3 ? 0.0f : r.range(0.0f, 360.0f);
      s.props.push_back({mesh, place(left ? left_in - d : right_in + d, gy, z, yaw)});
    }
  }

  if (k.fence) {
    for (int i = 0; i < 2; ++i) {
      const bool left = i == 0;
      const float d = r.range(14.0f, 20.0f);
      s.props.push_back({k.fence, place(left ? left_in - d : right_in + d, gy, r.range(-60.0f, 60.0f))});
    }
  }
  // These three are spaced by segment number: a pylon every second segment, a billboard every
  // fourth, a gantry every third. The billboard draws its random z just when it is placed, because
  // the test comes first.
  if (k.pylon && seg % 2 == 0) s.props.push_back({k.pylon, place(right_in + 45.0f, gy, 0.0f, 90.0f)});
  if (k.board && seg % 4 == 1) s.props.push_back({k.board, place(right_in + 12.0f, gy, r.range(-60.0f, 60.0f), 20.0f)});
  // The gantry is placed at x = 0 and y = 0, since its mesh already holds the road's x offsets and
  // its posts start at road level.
  if (k.gantry && seg % 3 == 0) s.props.push_back({gantry_with_legend(L, k.gantry, legend), place(0.0f, 0.0f, 20.0f)});

  // Rows that repeat a whole number of times per segment, so they run on without a seam:
  // telegraph poles every 36 m, a poplar avenue every 12 m.
  if (k.pole) {
    const bool left = theme == 1;
    for (int i = 0; i < 6; ++i) {
      // Poles run from z = -90 to 90; the next segment's first is at 126 in this frame, again 36 m
      // on. No yaw or scale is given, since either would pull the wires out of line with the next
      // pole's.
      const float z = -L.length * 0.5f + 18.0f + static_cast<float>(i) * 36.0f;
      s.props.push_back({k.pole, place(left ? left_in - 9.0f : right_in + 9.0f, gy, z)});
    }
  }
  if (k.avenue) {
    for (int i = 0; i < 18; ++i) {
      const float z = -L.length * 0.5f + 6.0f + static_cast<float>(i) * 12.0f;
      // Yaw and size vary by arithmetic on i, not by random draws, with other factors on the two
      // sides so that facing trees differ. Tree 8 on the left, for instance, turns 376 % 360 = 16
      // degrees and scales by 0.96.
      s.props.push_back(
          {k.avenue, place(left_in - 7.0f, gy, z, static_cast<float>(i * 47 % 360), 0.9f + 0.02f * (i % 5))});
      s.props.push_back(
          {k.avenue, place(right_in + 7.0f, gy, z, static_cast<float>(i * 83 % 360), 0.9f + 0.02f * (i % 4))});
    }
  }

  // Street lamps on both walls every 36 m (6 per segment: the pattern joins across segments).
  if (look.street_lamps && k.lamp) {
    for (int i = 0; i < 6; ++i) {
      const float z = -L.length * 0.5f + 18.0f + static_cast<float>(i) * 36.0f;
      // The lamp's arm reaches towards x-, which is the road's side for the right row; the left
      // row needs the half turn. Both stand at road level, not at gy.
      const Mat4 lm = place(left_in - 0.6f, 0.0f, z, 180.0f);
      const Mat4 rm = place(right_in + 0.6f, 0.0f, z);
      s.props.push_back({k.lamp, lm});
      s.props.push_back({k.lamp, rm});
      s.lamp_glows.push_back({k.glow, lm});
      s.lamp_glows.push_back({k.glow, rm});
    }
  }

  // Wind turbines: a row far out on one side, rotors facing down the road.
  if (look.turbines && k.tower) {
    // The side changes with each segment, so the turbines alternate along the road.
    const bool left = seg % 2 == 0;
    const int n = 2;
    for (int i = 0; i < n; ++i) {
      // The pair stands about 60 and 95 m out and 110 m apart along the road, each shifted a
      // little.
      const float d = 60.0f + static_cast<float>(i) * 35.0f + r.range(-6.0f, 6.0f);
      const float x = left ? left_in - d : right_in + d;
      const float z = -60.0f + static_cast<float>(i) * 110.0f + r.range(-10.0f, 10.0f);
      s.props.push_back({k.tower, place(x, gy, z)});
      // The hub stands in front of the nacelle, facing -z (towards the oncoming player).
      Mat4 hub = glm::translate(Mat4(1.0f), Vec3(x, gy + 40.8f, z - 4.2f));
      // A random roll of up to 120 degrees covers every distinct pose of three equal blades and
      // keeps the two rotors from standing alike.
      hub = hub * glm::mat4_cast(quat_from_euler(Vec3(0, 180.0f, r.range(0.0f, 120.0f))));
      s.turbine_rotors.push_back({k.rotor, hub});
    }
  }

  // Windmills: one or two per segment, sails facing the road.
  if (look.windmills && k.windmill) {
    // Even segments get one windmill, odd ones two. The side follows seg + i, so a pair stands on
    // opposite sides: in segment 1 the first is on the right, the second on the left.
    const int n = 1 + seg % 2;
    for (int i = 0; i < n; ++i) {
      const bool left = (seg + i) % 2 == 0;
      const float d = r.range(24.0f, 60.0f);
      const float x = left ? left_in - d : right_in + d;
      const float z = -70.0f + static_cast<float>(i) * 120.0f + r.range(-10.0f, 10.0f);
      const float yaw = left ? 0.0f : 180.0f;  // the door and the sails face +x in the model
      s.props.push_back({k.windmill, place(x, gy, z, yaw)});
      const float face = left ? 1.0f : -1.0f;
      // The hub lies 3.3 m from the tower's axis on the road's side, hence the sign, and 12.6 m
      // up, just above the tower's 12 m top.
      Mat4 hub = glm::translate(Mat4(1.0f), Vec3(x + face * 3.3f, gy + 12.6f, z));
      // The starting angle about the hub stays under 90 degrees, after which four equal sails
      // repeat. The yaw matches the body's, so the sails' front faces the road too.
      hub = hub * glm::mat4_cast(quat_from_euler(Vec3(r.range(0.0f, 90.0f), yaw, 0)));
      s.windmill_sails.push_back({k.sails, hub});
    }
  }
  (void)cx;
  return s;
}

// One material is shared by everyone who asks while some caller still holds it. The cache is a
// weak pointer and keeps nothing alive itself, so once the last holder lets go the next call
// builds a new one.
std::shared_ptr<Material> scenery_glow_material() {
  static std::weak_ptr<Material> cache;
  if (auto m = cache.lock()) return m;
  auto m = std::make_shared<Material>(ShaderKind::emissive, "scenery glow");
  m->set_color("_Color", Color(1.0f, 0.86f, 0.6f));
  m->set_color("_EmissionColor", Color(1.0f, 0.85f, 0.55f));
  m->set_float("_EmissionStrength", 1.6f);
  cache = m;
  return m;
}

}  // namespace nl::art
