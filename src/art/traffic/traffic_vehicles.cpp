/*
 * Builds traffic vehicles out of boxes, cylinders and tapered blocks, placed from the overall size
 * that traffic_size gives for the kind. make_traffic_model picks the body builder, then derives a
 * one-box far mesh from the finished body and adds four separate lamp meshes. Those lamps must
 * cover the unlit lamp glass the builders put in the body, so the positions in its switch and in
 * the builders have to change together. The material functions each hand out one shared material
 * for as long as a caller holds it.
 */
#include "art/traffic/traffic_vehicles.h"

#include <cmath>

#include "art/scenery/low_poly.h"

namespace nl::art {

namespace {

// Fixed vertex colours for parts that do not take the vehicle's paint. The lamp glass is dull
// because the lit state is a separate mesh laid over it.
const Color kGlass = rgb8(28, 36, 46);
const Color kTyre = rgb8(24, 24, 26);
const Color kRim = rgb8(150, 152, 158);
const Color kTrim = rgb8(40, 41, 44);
const Color kTail = rgb8(110, 12, 14);  // unlit tail-lamp glass
const Color kHead = rgb8(235, 232, 214);
const Color kIndicatorGlass = rgb8(150, 90, 20);
const Color kPlate = rgb8(230, 230, 225);
const Color kChrome = rgb8(185, 188, 194);

// The centre height equals the radius, so the tyre just touches y = 0. The sign of x picks the
// outward side for the rim, whose disc stands slightly proud of the tyre.
void wheel(LowPoly& lp, float x, float z, float r, float w) {
  lp.cylinder(Vec3(x, r, z), r, w, 0, 10, kTyre);
  const float side = x > 0 ? 1.0f : -1.0f;
  lp.cylinder(Vec3(x + side * (w * 0.5f + 0.005f), r, z), r * 0.55f, 0.02f, 0, 8, kRim);
}

// half_w is the reference for the outer tyre face, which ends up at half_w + 0.02 on both sides.
// Passing hw + 0.01 therefore lets the tyres show 0.03 outside the body, while hw - 0.05 tucks
// them 0.03 inside it.
void wheels(LowPoly& lp, float half_w, float r, float w, std::initializer_list<float> axles) {
  for (float z : axles) {
    wheel(lp, -half_w + w * 0.5f - 0.02f, z, r, w);
    wheel(lp, half_w - w * 0.5f + 0.02f, z, r, w);
  }
}

// Rear lamps, front lamps, plate and bumpers shared by the passenger cars.
void car_ends(LowPoly& lp, float hw, float len, float lamp_y, Color paint) {
  // The model faces +z, so the rear end is at negative z. The lamp insets below are measured from
  // the sides, so they follow the car's width.
  const float rz = -len * 0.5f, fz = len * 0.5f;
  // The inset of 0.25 is the default lamp_in of make_traffic_model, and the lit lamp is 0.02
  // larger than this glass in width and height. Moving or growing the glass needs the same change
  // there, or it shows around the lit lamp.
  lp.box(Vec3(-hw + 0.25f, lamp_y, rz - 0.01f), Vec3(0.38f, 0.14f, 0.04f), kTail);
  lp.box(Vec3(hw - 0.25f, lamp_y, rz - 0.01f), Vec3(0.38f, 0.14f, 0.04f), kTail);
  lp.box(Vec3(-hw + 0.06f, lamp_y, rz - 0.01f), Vec3(0.1f, 0.14f, 0.04f), kIndicatorGlass);
  lp.box(Vec3(hw - 0.06f, lamp_y, rz - 0.01f), Vec3(0.1f, 0.14f, 0.04f), kIndicatorGlass);
  lp.box(Vec3(0, lamp_y - 0.12f, rz - 0.012f), Vec3(0.5f, 0.12f, 0.03f), kPlate);
  lp.box(Vec3(-hw + 0.3f, lamp_y, fz + 0.01f), Vec3(0.42f, 0.12f, 0.04f), kHead);
  lp.box(Vec3(hw - 0.3f, lamp_y, fz + 0.01f), Vec3(0.42f, 0.12f, 0.04f), kHead);
  lp.box(Vec3(0, 0.36f, rz + 0.05f), Vec3(hw * 2.0f + 0.02f, 0.16f, 0.14f), kTrim);
  lp.box(Vec3(0, 0.36f, fz - 0.05f), Vec3(hw * 2.0f + 0.02f, 0.16f, 0.14f), kTrim);
  lp.box(Vec3(0, lamp_y, fz + 0.012f), Vec3(0.6f, 0.1f, 0.03f), shade(paint, 0.5f));
}

// A passenger car: body, glasshouse with a roof, wheels, ends.
void passenger(LowPoly& lp, Vec3 size, Color paint, float cabin_len, float cabin_shift, float belt, float rake_front,
               float rake_rear) {
  // cabin_len and cabin_shift give the length and centre of the glasshouse along z, and belt is
  // the height where body meets glass. The rakes say how far the roof edge is set in from the
  // glass base at the front and rear.
  const float hw = size.x * 0.5f, len = size.z;
  const float body_bottom = 0.28f;
  // Lower body with a slight wedge to the nose.
  lp.hexa({Vec3(-hw, body_bottom, -len * 0.5f), Vec3(hw, body_bottom, -len * 0.5f), Vec3(hw, body_bottom, len * 0.5f),
           Vec3(-hw, body_bottom, len * 0.5f), Vec3(-hw, belt, -len * 0.5f), Vec3(hw, belt, -len * 0.5f),
           Vec3(hw * 0.97f, belt - 0.06f, len * 0.5f), Vec3(-hw * 0.97f, belt - 0.06f, len * 0.5f)},
          paint);
  // Glasshouse: a tapered block, then a thin roof in paint.
  const float top = size.y - 0.05f;
  // For the sedan (cabin 2.3, shift -0.25, rakes 0.75 and 0.55) the glass base runs from z = -1.4
  // to 0.9 and its top from -0.85 to 0.15.
  const float cz = cabin_shift, ch = cabin_len * 0.5f;
  const float gw = hw * 0.92f, tw = hw * 0.8f;
  // Corners go rear left, rear right, front right, front left around the base, then in the same
  // order around the top. The other hexa calls keep this order too.
  lp.hexa({Vec3(-gw, belt, cz - ch), Vec3(gw, belt, cz - ch), Vec3(gw, belt, cz + ch), Vec3(-gw, belt, cz + ch),
           Vec3(-tw, top, cz - ch + rake_rear), Vec3(tw, top, cz - ch + rake_rear), Vec3(tw, top, cz + ch - rake_front),
           Vec3(-tw, top, cz + ch - rake_front)},
          kGlass, false);
  // Unequal rakes move the roof's middle by half their difference: for the sedan to -0.25 - 0.1 =
  // -0.35, the middle of -0.85 to 0.15. The extra 0.06 of length gives an overhang of 0.03 at each
  // end. The slab rests on the glass and ends 0.01 above size.y.
  lp.box(Vec3(0, top + 0.03f, cz + (rake_rear - rake_front) * 0.5f),
         Vec3(tw * 2.0f + 0.04f, 0.06f, cabin_len - rake_front - rake_rear + 0.06f), paint, false);
  // Pillars between the side windows.
  lp.box(Vec3(-gw + 0.02f, (belt + top) * 0.5f, cz + (rake_rear - rake_front) * 0.35f), Vec3(0.06f, top - belt, 0.1f),
         paint, false);
  lp.box(Vec3(gw - 0.02f, (belt + top) * 0.5f, cz + (rake_rear - rake_front) * 0.35f), Vec3(0.06f, top - belt, 0.1f),
         paint, false);
  // Mirrors and a side strip.
  lp.box(Vec3(-hw - 0.07f, belt + 0.08f, cz + ch - 0.1f), Vec3(0.14f, 0.1f, 0.16f), paint);
  // Mirrors reach 0.14 beyond the body side, so the mesh is wider than size.x.
  lp.box(Vec3(hw + 0.07f, belt + 0.08f, cz + ch - 0.1f), Vec3(0.14f, 0.1f, 0.16f), paint);
  // Centred 0.005 outside the flank and 0.02 thick, the strip stands 0.015 proud. Flush faces
  // would share a plane with the paint and flicker; the small offsets on windows, plates and seams
  // serve the same end.
  lp.box(Vec3(-hw - 0.005f, 0.5f, 0), Vec3(0.02f, 0.06f, len * 0.7f), kTrim, false);
  lp.box(Vec3(hw + 0.005f, 0.5f, 0), Vec3(0.02f, 0.06f, len * 0.7f), kTrim, false);
  const float wr = 0.33f;
  // Axles are set from the two ends, not from the middle: a 4.6 long sedan gets them at z = -1.45
  // and 1.5.
  wheels(lp, hw + 0.01f, wr, 0.24f, {-len * 0.5f + 0.85f, len * 0.5f - 0.8f});
  // The lamp height follows the belt: 0.92 gives 0.77 and the suv's 1.08 gives 0.93, the values
  // make_traffic_model sets as lamp_y.
  car_ends(lp, hw, len, belt - 0.15f, paint);
}

// The main box stops 0.9 short of the nose, which is why its centre is shifted by -0.45: at length
// 5.2 it spans z = -2.6 to 1.7. The bonnet block and windscreen take over from there.
void van(LowPoly& lp, Vec3 size, Color paint) {
  const float hw = size.x * 0.5f, len = size.z, top = size.y;
  const float rz = -len * 0.5f, fz = len * 0.5f;
  // Box body, stepped nose with a raked windscreen.
  lp.box(Vec3(0, (0.3f + top) * 0.5f, -0.45f), Vec3(size.x, top - 0.3f, len - 0.9f), paint);
  // The bonnet starts exactly at the box's front face and drops from 1.05 to 1.0 towards the nose.
  lp.hexa({Vec3(-hw, 0.3f, fz - 0.9f), Vec3(hw, 0.3f, fz - 0.9f), Vec3(hw, 0.3f, fz), Vec3(-hw, 0.3f, fz),
           Vec3(-hw, 1.05f, fz - 0.9f), Vec3(hw, 1.05f, fz - 0.9f), Vec3(hw, 1.0f, fz), Vec3(-hw, 1.0f, fz)},
          paint);
  // The glass block rests on the bonnet at 1.05 and leans back by 0.9 at its front edge. At 0.96
  // of the half width its sides stay inside the box's, so they do not fight with the painted
  // flanks.
  lp.hexa({Vec3(-hw * 0.96f, 1.05f, fz - 0.9f), Vec3(hw * 0.96f, 1.05f, fz - 0.9f), Vec3(hw * 0.96f, 1.05f, fz - 0.35f),
           Vec3(-hw * 0.96f, 1.05f, fz - 0.35f), Vec3(-hw * 0.96f, top - 0.1f, fz - 1.6f),
           Vec3(hw * 0.96f, top - 0.1f, fz - 1.6f), Vec3(hw * 0.96f, top - 0.1f, fz - 1.25f),
           Vec3(-hw * 0.96f, top - 0.1f, fz - 1.25f)},
          kGlass, false);
  // Cab side windows and a rear window pair.
  lp.box(Vec3(-hw - 0.005f, 1.55f, fz - 1.55f), Vec3(0.02f, 0.6f, 0.9f), kGlass, false);
  lp.box(Vec3(hw + 0.005f, 1.55f, fz - 1.55f), Vec3(0.02f, 0.6f, 0.9f), kGlass, false);
  lp.box(Vec3(-0.45f, 1.6f, rz - 0.005f), Vec3(0.7f, 0.55f, 0.02f), kGlass, false);
  lp.box(Vec3(0.45f, 1.6f, rz - 0.005f), Vec3(0.7f, 0.55f, 0.02f), kGlass, false);
  lp.box(Vec3(0, (0.3f + top) * 0.5f, rz - 0.01f), Vec3(0.03f, top - 0.4f, 0.02f), kTrim, false);
  lp.box(Vec3(-hw - 0.07f, 1.2f, fz - 0.85f), Vec3(0.14f, 0.2f, 0.12f), kTrim);
  lp.box(Vec3(hw + 0.07f, 1.2f, fz - 0.85f), Vec3(0.14f, 0.2f, 0.12f), kTrim);
  wheels(lp, hw + 0.01f, 0.36f, 0.26f, {rz + 0.95f, fz - 1.0f});
  // 0.85 must equal the van's lamp_y in make_traffic_model.
  car_ends(lp, hw, len, 0.85f, paint);
}

// From the tail forward come the cargo box, a gap of 0.25 where only the chassis joins the two,
// and a cab of 2.1. An even variant adds a stripe in the cab's colour.
void truck(LowPoly& lp, Vec3 size, Color cab, Color box_col, int variant) {
  const float hw = size.x * 0.5f, len = size.z, top = size.y;
  const float rz = -len * 0.5f, fz = len * 0.5f;
  const float cab_len = 2.1f;
  // Chassis.
  lp.box(Vec3(0, 0.62f, 0), Vec3(size.x * 0.8f, 0.3f, len - 0.2f), kTrim);
  // Cargo box with a rib pattern.
  const float box_len = len - cab_len - 0.25f;
  // At length 8.2 the box is 5.85 long and spans z = -4.1 to 1.75, with the cab starting at 2.0.
  const float box_z = rz + box_len * 0.5f;
  lp.box(Vec3(0, (0.8f + top) * 0.5f, box_z), Vec3(size.x, top - 0.8f, box_len), box_col);
  // Six ribs, the first and last 0.3 in from the box ends; dividing by 5 makes the last one land
  // there. With a 5.85 box they stand 1.05 apart, from z = -3.8 to 1.45.
  for (int i = 0; i < 6; ++i) {
    const float z = rz + 0.3f + (box_len - 0.6f) * static_cast<float>(i) / 5.0f;
    lp.box(Vec3(-hw - 0.02f, (0.8f + top) * 0.5f, z), Vec3(0.04f, top - 0.85f, 0.08f), shade(box_col, 0.85f), false);
    lp.box(Vec3(hw + 0.02f, (0.8f + top) * 0.5f, z), Vec3(0.04f, top - 0.85f, 0.08f), shade(box_col, 0.85f), false);
  }
  if (variant % 2 == 0) {  // a coloured stripe along the box
    // The stripe's outer face is at hw + 0.035 and the ribs' at hw + 0.04, so the ribs still stand
    // out where the two cross.
    lp.box(Vec3(-hw - 0.025f, 1.6f, box_z), Vec3(0.02f, 0.35f, box_len - 0.4f), cab, false);
    lp.box(Vec3(hw + 0.025f, 1.6f, box_z), Vec3(0.02f, 0.35f, box_len - 0.4f), cab, false);
  }
  // Rear doors and under-run bar.
  lp.box(Vec3(0, (0.8f + top) * 0.5f, rz - 0.01f), Vec3(0.04f, top - 0.9f, 0.02f), shade(box_col, 0.7f), false);
  lp.box(Vec3(0, 0.45f, rz + 0.1f), Vec3(size.x - 0.2f, 0.12f, 0.1f), kTrim);
  // Cab.
  const float cz = fz - cab_len * 0.5f;
  // The cab roof stays 0.35 below the cargo box, at 2.95 for a height of 3.3.
  const float cab_top = top - 0.35f;
  lp.box(Vec3(0, (0.55f + 1.6f) * 0.5f, cz), Vec3(size.x * 0.98f, 1.6f - 0.55f, cab_len), cab);
  lp.hexa(
      {Vec3(-hw * 0.98f, 1.6f, fz - cab_len), Vec3(hw * 0.98f, 1.6f, fz - cab_len), Vec3(hw * 0.98f, 1.6f, fz),
       Vec3(-hw * 0.98f, 1.6f, fz), Vec3(-hw * 0.95f, cab_top, fz - cab_len), Vec3(hw * 0.95f, cab_top, fz - cab_len),
       Vec3(hw * 0.95f, cab_top, fz - 0.25f), Vec3(-hw * 0.95f, cab_top, fz - 0.25f)},
      cab);
  // The pane follows the cab's sloping front but stays just ahead of it, by nearly 0.03 at the
  // bottom and 0.008 at the top. Changing the slope of the block above needs new z values here, or
  // the cab cuts through the glass.
  lp.quad(Vec3(-hw * 0.9f, 1.7f, fz + 0.01f), Vec3(hw * 0.9f, 1.7f, fz + 0.01f),
          Vec3(hw * 0.86f, cab_top - 0.12f, fz - 0.22f), Vec3(-hw * 0.86f, cab_top - 0.12f, fz - 0.22f), kGlass,
          Vec3(0, 0.3f, 1));
  lp.box(Vec3(-hw - 0.005f, 2.05f, fz - 0.7f), Vec3(0.02f, 0.55f, 0.8f), kGlass, false);
  lp.box(Vec3(hw + 0.005f, 2.05f, fz - 0.7f), Vec3(0.02f, 0.55f, 0.8f), kGlass, false);
  lp.box(Vec3(0, 0.95f, fz + 0.02f), Vec3(size.x * 0.6f, 0.45f, 0.04f), kChrome, false);  // grille
  lp.box(Vec3(-hw - 0.12f, 2.1f, fz - 0.15f), Vec3(0.08f, 0.4f, 0.1f), kTrim);
  lp.box(Vec3(hw + 0.12f, 2.1f, fz - 0.15f), Vec3(0.08f, 0.4f, 0.1f), kTrim);
  lp.box(Vec3(0, 0.5f, fz), Vec3(size.x, 0.25f, 0.2f), kTrim);
  lp.box(Vec3(-hw + 0.3f, 0.8f, fz + 0.02f), Vec3(0.4f, 0.18f, 0.04f), kHead);
  lp.box(Vec3(hw - 0.3f, 0.8f, fz + 0.02f), Vec3(0.4f, 0.18f, 0.04f), kHead);
  // Rear lamps on the under-run bar.
  lp.box(Vec3(-hw + 0.3f, 0.75f, rz - 0.02f), Vec3(0.4f, 0.16f, 0.04f), kTail);
  // Inset 0.3, height 0.75 and size 0.4 by 0.16 are repeated in make_traffic_model for the lit
  // brake lamps.
  lp.box(Vec3(hw - 0.3f, 0.75f, rz - 0.02f), Vec3(0.4f, 0.16f, 0.04f), kTail);
  lp.box(Vec3(0, 0.62f, rz - 0.02f), Vec3(0.52f, 0.14f, 0.03f), kPlate);
  // Two rear axles 1.1 apart and one under the cab.
  wheels(lp, hw - 0.05f, 0.48f, 0.32f, {rz + 1.2f, rz + 2.3f, fz - 1.15f});
}

// Three stacked layers make the body: paint from 0.35 to 1.25, a continuous glass band up to 2.35,
// and the roof above. Pillars laid on the glass divide it into windows, so they take the roof's
// colour.
void bus(LowPoly& lp, Vec3 size, Color paint, int variant) {
  const float hw = size.x * 0.5f, len = size.z, top = size.y;
  const float rz = -len * 0.5f, fz = len * 0.5f;
  // Even variants get an off-white roof, odd ones a roof in the paint colour.
  const Color roof = variant % 2 == 0 ? rgb8(235, 235, 230) : paint;
  lp.box(Vec3(0, (0.35f + 1.25f) * 0.5f, 0), Vec3(size.x, 1.25f - 0.35f, len), paint);
  lp.box(Vec3(0, (1.25f + 2.35f) * 0.5f, -0.1f), Vec3(size.x - 0.02f, 1.1f, len - 0.4f), kGlass);
  lp.box(Vec3(0, (2.35f + top) * 0.5f, 0), Vec3(size.x, top - 2.35f, len), roof);
  // Windscreen wraps down the front.
  lp.quad(Vec3(-hw * 0.95f, 1.1f, fz + 0.01f), Vec3(hw * 0.95f, 1.1f, fz + 0.01f), Vec3(hw * 0.95f, 2.6f, fz + 0.01f),
          Vec3(-hw * 0.95f, 2.6f, fz + 0.01f), kGlass, Vec3(0, 0, 1));
  // Seven pillars from 0.8 ahead of the tail to 1.0 behind the nose; at length 11 that is z = -4.7
  // to 4.5, about 1.53 apart.
  for (int i = 0; i < 7; ++i) {  // window pillars
    const float z = rz + 0.8f + (len - 1.8f) * static_cast<float>(i) / 6.0f;
    lp.box(Vec3(-hw - 0.005f, 1.8f, z), Vec3(0.02f, 1.1f, 0.12f), roof, false);
    lp.box(Vec3(hw + 0.005f, 1.8f, z), Vec3(0.02f, 1.1f, 0.12f), roof, false);
  }
  lp.box(Vec3(-hw - 0.02f, 0.8f, 0), Vec3(0.02f, 0.16f, len - 1.0f), shade(paint, 0.6f), false);
  lp.box(Vec3(hw + 0.02f, 0.8f, 0), Vec3(0.02f, 0.16f, len - 1.0f), shade(paint, 0.6f), false);
  lp.box(Vec3(0, 2.2f, rz - 0.01f), Vec3(size.x - 0.5f, 0.6f, 0.02f), kGlass, false);
  lp.box(Vec3(0, 0.45f, rz), Vec3(size.x + 0.02f, 0.2f, 0.2f), kTrim);
  lp.box(Vec3(0, 0.45f, fz), Vec3(size.x + 0.02f, 0.2f, 0.2f), kTrim);
  lp.box(Vec3(-hw + 0.3f, 0.85f, rz - 0.02f), Vec3(0.3f, 0.35f, 0.04f), kTail);
  // The tall 0.3 by 0.35 glass is why the bus has its own lamp_size in make_traffic_model.
  lp.box(Vec3(hw - 0.3f, 0.85f, rz - 0.02f), Vec3(0.3f, 0.35f, 0.04f), kTail);
  lp.box(Vec3(0, 0.7f, rz - 0.02f), Vec3(0.52f, 0.14f, 0.03f), kPlate);
  lp.box(Vec3(-hw + 0.35f, 0.75f, fz + 0.02f), Vec3(0.4f, 0.16f, 0.04f), kHead);
  lp.box(Vec3(hw - 0.35f, 0.75f, fz + 0.02f), Vec3(0.4f, 0.16f, 0.04f), kHead);
  lp.box(Vec3(0, 2.85f, rz + 1.5f), Vec3(1.4f, 0.25f, 2.0f), shade(roof, 0.85f));  // roof unit
  wheels(lp, hw - 0.05f, 0.5f, 0.3f, {rz + 2.4f, fz - 2.3f});
}

// Equal positions give a single box, as for a brake lamp; different ones give two boxes in one
// mesh, so a signal's front and rear lamps switch together. The vertices are white, which leaves
// the colour to the lamp material.
std::shared_ptr<Mesh> lamp_pair(Vec3 a, Vec3 b, Vec3 size) {
  auto m = std::make_shared<Mesh>("traffic lamp");
  LowPoly lp(*m);
  lp.box(a, size, Color(1, 1, 1));
  if (b != a) lp.box(b, size, Color(1, 1, 1));
  m->mark_dirty();
  return m;
}

}  // namespace

Vec3 traffic_size(TrafficKind kind) {
  switch (kind) {
    case TrafficKind::sedan:
      return {1.82f, 1.45f, 4.6f};
    case TrafficKind::hatchback:
      return {1.76f, 1.5f, 3.95f};
    case TrafficKind::suv:
      return {1.92f, 1.78f, 4.75f};
    case TrafficKind::van:
      return {2.0f, 2.35f, 5.2f};
    case TrafficKind::truck:
      return {2.45f, 3.3f, 8.2f};
    case TrafficKind::bus:
      return {2.55f, 3.15f, 11.0f};
  }
  // Reached only by a value outside the enum; it equals the default size in TrafficModel.
  return {1.8f, 1.45f, 4.5f};
}

// variant matters only for trucks and buses; the other kinds ignore it.
TrafficModel make_traffic_model(TrafficKind kind, Color paint, int variant) {
  TrafficModel out;
  out.kind = kind;
  out.size = traffic_size(kind);
  out.body = std::make_shared<Mesh>("traffic body");
  LowPoly lp(*out.body);
  const Vec3 s = out.size;
  const float hw = s.x * 0.5f, rz = -s.z * 0.5f, fz = s.z * 0.5f;
  // Height, size and inset of the lit brake lamps. The defaults fit the passenger cars' and the
  // van's tail glass, and a case overrides whatever differs in its builder.
  float lamp_y = 0.8f;
  Vec3 lamp_size(0.4f, 0.16f, 0.06f);
  float lamp_in = 0.25f;
  switch (kind) {
    case TrafficKind::sedan:
      passenger(lp, s, paint, 2.3f, -0.25f, 0.92f, 0.75f, 0.55f);
      lamp_y = 0.77f;
      lamp_size = {0.4f, 0.16f, 0.06f};
      break;
    case TrafficKind::hatchback:
      passenger(lp, s, paint, 2.35f, -0.55f, 0.92f, 0.75f, 0.2f);
      lamp_y = 0.77f;
      break;
    case TrafficKind::suv:
      passenger(lp, s, paint, 2.9f, -0.5f, 1.08f, 0.6f, 0.15f);
      lp.box(Vec3(0, s.y + 0.02f, -0.4f), Vec3(s.x * 0.7f, 0.05f, 2.2f), kTrim);  // roof rails
      lamp_y = 0.93f;
      break;
    case TrafficKind::van:
      van(lp, s, paint);
      lamp_y = 0.85f;
      break;
    case TrafficKind::truck:
      // Every third variant has an off-white box, the others a grey one. Together with the stripe
      // on even variants the looks repeat every six: 0 is off-white with a stripe, 3 off-white
      // without.
      truck(lp, s, paint, variant % 3 == 0 ? rgb8(238, 238, 232) : rgb8(200, 202, 206), variant);
      lamp_y = 0.75f;
      lamp_in = 0.3f;
      break;
    case TrafficKind::bus:
      bus(lp, s, paint, variant);
      lamp_y = 0.85f;
      lamp_size = {0.3f, 0.35f, 0.06f};
      lamp_in = 0.3f;
      break;
  }
  out.body->mark_dirty();
  // Past the fog's end the body is fog colour on the fogged road: its box keeps the outline.
  out.body->far = std::make_shared<Mesh>("traffic body far");
  // Uses the body's bounds, so it has to come after the last part is added. The bounds take in
  // mirrors and bumpers, which makes this box larger than size.
  LowPoly(*out.body->far).box(out.body->bounds().center(), out.body->bounds().size(), paint, false);
  out.body->far->mark_dirty();

  // Lit lamps sit just proud of the unlit glass so they cover it when switched on.
  const float back = rz - 0.045f, front = fz + 0.045f;
  // Left is negative x. Each lit box is 0.06 deep, so at the rear it reaches from 0.015 to 0.075
  // behind the body; the tail glass ends at 0.03 on cars and 0.04 on trucks and buses and is fully
  // covered.
  const Vec3 bl(-hw + lamp_in, lamp_y, back), br(hw - lamp_in, lamp_y, back);
  out.lamps[TrafficModel::kBrakeLeft] = lamp_pair(bl, bl, lamp_size);
  out.lamps[TrafficModel::kBrakeRight] = lamp_pair(br, br, lamp_size);
  const Vec3 ind(0.12f, 0.16f, 0.06f);
  // Trucks and buses have no indicator glass, so their signals go above the brake lamps. On the
  // bus the half heights add up to 0.175 + 0.08 = 0.255, so a rise of 0.3 clears them.
  const float sy = kind == TrafficKind::truck || kind == TrafficKind::bus ? lamp_y + 0.3f : lamp_y;
  const Vec3 sl(-hw + 0.06f, sy, back), sr(hw - 0.06f, sy, back);
  // The second box is the same lamp at the nose; lamp_centres records only the rear one.
  out.lamps[TrafficModel::kSignalLeft] = lamp_pair(sl, Vec3(sl.x, sy, front), ind);
  out.lamps[TrafficModel::kSignalRight] = lamp_pair(sr, Vec3(sr.x, sy, front), ind);
  out.lamp_centres[TrafficModel::kBrakeLeft] = bl;
  out.lamp_centres[TrafficModel::kBrakeRight] = br;
  out.lamp_centres[TrafficModel::kSignalLeft] = sl;
  out.lamp_centres[TrafficModel::kSignalRight] = sr;
  return out;
}

// The weak pointer shares one material among all callers without keeping it alive: after the last
// holder lets go, lock() gives null and the next call builds a new one. Setting a property on it
// changes every vehicle that uses it.
std::shared_ptr<Material> traffic_body_material() {
  static std::weak_ptr<Material> cache;
  if (auto m = cache.lock()) return m;
  auto m = std::make_shared<Material>(ShaderKind::car_paint, "traffic body");
  // White, because the paint is in each mesh's vertex colours; one material can then serve all
  // paints.
  m->set_color("_Color", Color(1, 1, 1));
  m->set_color("_SpecColor", Color(0.55f, 0.55f, 0.55f, 0.6f));
  m->set_color("_ReflectColor", Color(0.28f, 0.28f, 0.3f));
  m->set_float("_Shininess", 0.6f);
  cache = m;
  return m;
}

// Shared like the body material, so one lamp cannot be switched by changing its properties: all
// brake lamps using it would change.
std::shared_ptr<Material> traffic_brake_material() {
  static std::weak_ptr<Material> cache;
  if (auto m = cache.lock()) return m;
  auto m = std::make_shared<Material>(ShaderKind::emissive, "traffic brake lamp");
  m->set_color("_Color", Color(1.0f, 0.08f, 0.06f));
  m->set_color("_EmissionColor", Color(1.0f, 0.1f, 0.05f));
  m->set_float("_EmissionStrength", 2.5f);
  cache = m;
  return m;
}

std::shared_ptr<Material> traffic_signal_material() {
  static std::weak_ptr<Material> cache;
  if (auto m = cache.lock()) return m;
  auto m = std::make_shared<Material>(ShaderKind::emissive, "traffic signal lamp");
  m->set_color("_Color", Color(1.0f, 0.6f, 0.05f));
  m->set_color("_EmissionColor", Color(1.0f, 0.55f, 0.0f));
  m->set_float("_EmissionStrength", 2.5f);
  cache = m;
  return m;
}

}  // namespace nl::art
