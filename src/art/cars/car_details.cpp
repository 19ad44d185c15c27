// What is fitted to a body shell: head and tail lamps with their bezels, the grille and the
// bumpers, exhausts, and the style's add-on parts (wings, scoops, stripes, intakes, louvres,
// fins, rails, spare wheel, bull bar, light bar). Lamps are laid into the nose and tail
// surfaces, so they follow each car's own shape.
#include <algorithm>
#include <cmath>

#include "art/cars/car_profile.h"

namespace nl::game::cars {
namespace {

using art::LowPoly;

// The five colours down to kStripe repeat those in car_body.cpp. Both sets sit in unnamed
// namespaces, so nothing ties them together: a change there must be made here too, or bumpers and
// spoilers stop matching the shell.
const Color kPaint{1, 1, 1, 1};
const Color kTrim{0.07f, 0.07f, 0.08f, 1};
const Color kGrille{0.03f, 0.03f, 0.035f, 1};
const Color kChrome{0.75f, 0.76f, 0.78f, 1};
const Color kStripe{0.05f, 0.07f, 0.16f, 1};
const Color kLamp{1, 1, 1, 1};
const Color kAmber{0.95f, 0.55f, 0.1f, 1};

// Lamps are placed from the shell's top and half width taken 0.1 behind the nose, so they move
// with it. Where a lamp sits in a bezel the two overlap, and the lamp must reach further forward
// or it is hidden: for slim, the bezel ends at zc + 0.1, which is z1, and the lamp at zc + 0.105.
void head_lamps(const Profile& pr, LowPoly& trim, LowPoly& head) {
  const Style& s = *pr.s;
  const float zc = pr.z1 - 0.1f;
  const float y = pr.top(zc) - 0.025f;
  const float hw = pr.half_width(zc);
  for (float side : {-1.0f, 1.0f}) {
    switch (s.head) {
      case HeadLamps::slim:
        trim.box(Vec3(side * (hw - 0.3f), y - 0.005f, zc), Vec3(0.46f, 0.08f, 0.2f), kTrim);
        head.box(Vec3(side * (hw - 0.3f), y, zc + 0.005f), Vec3(0.42f, 0.05f, 0.2f), kLamp);
        break;
      case HeadLamps::round_pair:
        trim.box(Vec3(side * (hw - 0.32f), y - 0.03f, zc), Vec3(0.44f, 0.16f, 0.18f), kTrim);
        for (float x : {hw - 0.2f, hw - 0.42f})
          head.cylinder(Vec3(side * x, y - 0.03f, zc + 0.02f), 0.062f, 0.18f, 2, 10, kLamp);
        break;
      case HeadLamps::big_square:
        trim.box(Vec3(side * (hw - 0.3f), y - 0.035f, zc), Vec3(0.42f, 0.17f, 0.19f), kChrome);
        head.box(Vec3(side * (hw - 0.3f), y - 0.035f, zc + 0.01f), Vec3(0.38f, 0.13f, 0.19f), kLamp);
        break;
      case HeadLamps::led_bar:
        head.box(Vec3(side * (hw - 0.24f), y, zc + 0.01f), Vec3(0.3f, 0.04f, 0.19f), kLamp);
        break;
      case HeadLamps::pop_up:
        // Closed pop-up lids on the bonnet, and the slim running lamp in the bumper below.
        trim.box(Vec3(side * (hw - 0.32f), pr.top(pr.z1 - 0.35f) + 0.006f, pr.z1 - 0.35f), Vec3(0.36f, 0.012f, 0.3f),
                 kGrille);
        head.box(Vec3(side * (hw - 0.3f), 0.43f, pr.z1 + 0.005f), Vec3(0.36f, 0.035f, 0.04f), kLamp);
        break;
      case HeadLamps::round_single:
        trim.cylinder(Vec3(side * (hw - 0.26f), y - 0.09f, zc + 0.03f), 0.13f, 0.16f, 2, 12, kChrome);
        head.cylinder(Vec3(side * (hw - 0.26f), y - 0.09f, zc + 0.05f), 0.11f, 0.16f, 2, 12, kLamp);
        head.box(Vec3(side * (hw - 0.08f), y - 0.09f, zc + 0.07f), Vec3(0.08f, 0.06f, 0.04f), kAmber);
        break;
    }
  }
  // Drawn once, outside the loop over the sides. Its ends are at hw - 0.36 while the eyes begin at
  // hw - 0.39, so they overlap by 0.03, and its front is 0.002 ahead of theirs so the faces do not
  // share a plane.
  if (s.head == HeadLamps::led_bar)  // the light bar across the nose between the two eyes
    head.box(Vec3(0, y + 0.005f, zc + 0.012f), Vec3(2 * (hw - 0.36f), 0.018f, 0.19f), kLamp);
}

void grille_and_bumpers(const Profile& pr, LowPoly& paint, LowPoly& trim) {
  const Style& s = *pr.s;
  const float front_top = pr.top(pr.z1);
  const float z1 = pr.z1, hw = pr.half_width(z1);
  // Halfway between 0.42 and the nose's top edge: an edge at 0.7 gives 0.56. For an edge below
  // 0.48 the floor of 0.45 takes over.
  const float face_mid = std::max(0.45f, (0.42f + front_top) * 0.5f);
  // Front bumper in the body colour, a dark lower lip under it.
  paint.box(Vec3(0, 0.46f, z1 - 0.04f), Vec3(hw * 1.96f, 0.16f, 0.14f), kPaint);
  // The lip's top is at 0.39 and the bumper's underside at 0.38, so no gap shows between them. Its
  // front is 0.01 further back, which leaves the bumper in front where they overlap.
  trim.box(Vec3(0, 0.36f, z1 - 0.05f), Vec3(hw * 1.8f, 0.06f, 0.14f), kTrim);
  switch (s.grille) {
    case Grille::slot:
      trim.box(Vec3(0, face_mid, z1 + 0.005f), Vec3(hw * 0.8f, 0.07f, 0.04f), kGrille);
      trim.box(Vec3(0, 0.41f, z1 + 0.03f), Vec3(hw * 1.0f, 0.06f, 0.04f), kGrille);
      break;
    case Grille::chrome_frame:
      trim.box(Vec3(0, face_mid, z1 + 0.005f), Vec3(hw * 0.78f, 0.13f, 0.04f), kChrome);
      trim.box(Vec3(0, face_mid, z1 + 0.015f), Vec3(hw * 0.7f, 0.09f, 0.04f), kGrille);
      break;
    case Grille::none:
      trim.box(Vec3(0, 0.4f, z1 + 0.03f), Vec3(hw * 0.9f, 0.03f, 0.04f), kGrille);
      break;
    case Grille::wide_intake:
      trim.box(Vec3(0, 0.42f, z1 + 0.02f), Vec3(hw * 1.3f, 0.1f, 0.06f), kGrille);
      for (float side : {-1.0f, 1.0f})
        trim.box(Vec3(side * (hw - 0.16f), 0.43f, z1 + 0.02f), Vec3(0.24f, 0.12f, 0.06f), kGrille);
      break;
    case Grille::bars:
      trim.box(Vec3(0, face_mid, z1 + 0.005f), Vec3(hw * 1.0f, 0.16f, 0.04f), kGrille);
      // Seven bars, 0.14 hw apart: the outermost stand at 0.42 hw, inside the panel's edge at 0.5
      // hw.
      for (int i = -3; i <= 3; ++i)
        trim.box(Vec3(static_cast<float>(i) * hw * 0.14f, face_mid, z1 + 0.02f), Vec3(0.03f, 0.15f, 0.03f), kChrome);
      break;
  }
  // Rear bumper and a dark diffuser; the plates.
  paint.box(Vec3(0, 0.47f, pr.z0 + 0.04f), Vec3(pr.half_width(pr.z0) * 1.96f, 0.18f, 0.14f), kPaint);
  trim.box(Vec3(0, 0.36f, pr.z0 + 0.04f), Vec3(pr.half_width(pr.z0) * 1.7f, 0.07f, 0.14f), kTrim);
  const Color plate{0.93f, 0.93f, 0.88f, 1};
  trim.box(Vec3(0, 0.6f, pr.z0 - 0.005f), Vec3(0.5f, 0.11f, 0.03f), plate);
  trim.box(Vec3(0, 0.47f, z1 + 0.035f), Vec3(0.5f, 0.1f, 0.03f), plate);
}

void tail_lamps(const Profile& pr, const Attachments& d, LowPoly& trim, LowPoly& tail) {
  const Style& s = *pr.s;
  // The table holds one lamp, at negative x, so its distance from the centre line is taken and
  // mirrored. The table's z is not used: the lamps go on the shell's own tail at z0. Here a
  // smaller z is further out, so a lamp needs a smaller z than its bezel to show.
  const float x = std::abs(d[kLampSlot]), y = d[kLampSlot + 1], z = pr.z0 + 0.02f;
  const float hw = pr.half_width(pr.z0);
  for (float side : {-1.0f, 1.0f}) {
    switch (s.tail) {
      case TailLamps::pair:
        trim.box(Vec3(side * x, y, z - 0.005f), Vec3(0.4f, 0.15f, 0.06f), kTrim);
        tail.box(Vec3(side * x, y, z - 0.01f), Vec3(0.36f, 0.11f, 0.06f), kLamp);
        break;
      case TailLamps::light_bar:
        tail.box(Vec3(side * x, y, z - 0.01f), Vec3(0.34f, 0.08f, 0.06f), kLamp);
        break;
      case TailLamps::round_quad:
        trim.box(Vec3(side * x, y, z - 0.005f), Vec3(0.42f, 0.16f, 0.06f), kTrim);
        for (float o : {-0.1f, 0.1f}) tail.cylinder(Vec3(side * (x + o), y, z - 0.02f), 0.065f, 0.05f, 2, 10, kLamp);
        break;
      case TailLamps::tall: {
        // The lamp moves outward by 0.12, but the limit keeps the 0.18 wide bezel within the body:
        // with hw 0.83 and x 0.656 the centre is 0.73, not 0.776, and the bezel's edge is at 0.82.
        const float tx = std::min(hw - 0.1f, x + 0.12f);
        trim.box(Vec3(side * tx, y - 0.02f, z - 0.005f), Vec3(0.18f, 0.36f, 0.06f), kTrim);
        tail.box(Vec3(side * tx, y - 0.02f, z - 0.01f), Vec3(0.14f, 0.32f, 0.06f), kLamp);
        break;
      }
      case TailLamps::slim:
        tail.box(Vec3(side * (x + 0.04f), y + 0.03f, z - 0.01f), Vec3(0.46f, 0.045f, 0.06f), kLamp);
        break;
    }
  }
  if (s.tail == TailLamps::light_bar)
    tail.box(Vec3(0, y + 0.02f, z - 0.008f), Vec3(2 * x, 0.03f, 0.05f), kLamp);
  // Sized to stop short of the bezels: lamps at x 0.54 give a width of 0.63, so it ends at 0.315,
  // and the pair bezel begins at 0.34. The floor of 0.1 keeps the width positive for lamps set
  // close together.
  if (s.tail != TailLamps::light_bar)  // a dark panel between the lamps ties the tail together
    trim.box(Vec3(0, y, z - 0.002f), Vec3(std::max(0.1f, 2 * x - 0.45f), 0.08f, 0.04f), kTrim);
}

void stripes(const Profile& pr, const Cabin& cab, LowPoly& trim) {
  const float step = 0.1f;
  auto strip = [&](float za, float zb, float ya, float yb) {
    for (float side : {-1.0f, 1.0f}) {
      const float a = side * 0.07f, b = side * 0.22f;
      trim.quad(Vec3(a, ya, za), Vec3(b, ya, za), Vec3(b, yb, zb), Vec3(a, yb, zb), kStripe, Vec3(0, 1, 0));
    }
  };
  // Short pieces let the bands follow the curve of the top. A piece that overlaps the span between
  // the two screens' feet is dropped whole, so a band can stop up to 0.1 short of the glass. The
  // 0.006 lift clears the shut lines, which car_body.cpp lays at 0.004.
  for (float z = pr.z0 + 0.02f; z < pr.z1 - 0.02f; z += step) {
    const float zb = std::min(z + step, pr.z1 - 0.02f);
    if (zb > cab.zs[0] && z < cab.zs[3]) continue;
    strip(z, zb, pr.top(z) + 0.006f, pr.top(zb) + 0.006f);
  }
  // The roof panel's top is at roof + 0.035, so this lies 0.005 above it.
  const float ry = pr.s->roof + 0.04f;
  strip(cab.zs[1], cab.zs[2], ry, ry);
}

// The height is counted from the deck to the blade's centre, and the posts fill exactly that
// distance, so their tops end inside the blade. The end plates are centred at 0.93 hw, by the
// blade's tips at 0.925 hw, and reach 0.03 past the chord at both ends.
void wing(const Profile& pr, LowPoly& trim, float height, float chord, bool plates) {
  const float z = pr.z0 + 0.2f;
  const float y = pr.deck + height;
  trim.tapered_box(Vec3(0, y, z), Vec3(pr.hw * 1.85f, 0.05f, chord), Vec2(1.0f, 0.8f), -0.03f, kTrim);
  for (float side : {-1.0f, 1.0f}) {
    trim.box(Vec3(side * pr.hw * 0.5f, pr.deck + height * 0.5f, z + 0.02f), Vec3(0.05f, height, 0.12f), kTrim);
    if (plates) trim.box(Vec3(side * pr.hw * 0.93f, y - 0.04f, z), Vec3(0.025f, 0.2f, chord + 0.06f), kTrim);
  }
}

// The bits are tested one by one, so parts combine freely and the order of the blocks does not
// matter. Heights come from the shell's top, the deck or the roof where a part rests on them.
// kBlackRoof is read in glasshouse() instead.
void extras(const Profile& pr, const Cabin& cab, LowPoly& paint, LowPoly& trim, LowPoly& head) {
  const Style& s = *pr.s;
  const std::uint32_t x = s.extras;
  const float front = pr.wheel_z[0], rear = pr.wheel_z[1];
  if (x & kLipSpoiler)
    paint.tapered_box(Vec3(0, pr.top(pr.z0 + 0.1f) + 0.03f, pr.z0 + 0.1f), Vec3(pr.hw * 1.6f, 0.06f, 0.2f),
                      Vec2(1.0f, 0.6f), -0.05f, kPaint);
  if (x & kDucktail)
    paint.tapered_box(Vec3(0, pr.top(pr.z0 + 0.16f) + 0.04f, pr.z0 + 0.16f), Vec3(pr.hw * 1.7f, 0.1f, 0.32f),
                      Vec2(1.0f, 0.4f), -0.1f, kPaint);
  if (x & kWing) wing(pr, trim, 0.26f, 0.32f, false);
  if (x & kTallWing) wing(pr, trim, 0.42f, 0.36f, true);
  if (x & kRoofSpoiler)
    paint.tapered_box(Vec3(0, s.roof + 0.03f, cab.zs[1] - 0.06f), Vec3(cab.ws[1] * 2.0f, 0.05f, 0.26f), Vec2(1.0f, 0.7f),
                      -0.06f, kPaint);
  if (x & kScoop) {
    const float z = pr.z1 - 0.95f;
    paint.tapered_box(Vec3(0, pr.top(z) + 0.06f, z), Vec3(0.56f, 0.12f, 0.66f), Vec2(0.85f, 0.75f), -0.05f, kPaint);
    trim.box(Vec3(0, pr.top(z) + 0.07f, z + 0.31f), Vec3(0.42f, 0.07f, 0.04f), kGrille);
  }
  if (x & kHoodVents)
    for (float side : {-1.0f, 1.0f}) {
      // The first bound keeps the 0.3 long vent off the windscreen: its rear edge stays at least
      // 0.1 ahead of the glass's foot, even on a short nose.
      const float z = std::max(cab.zs[3] + 0.25f, pr.z1 - s.nose_len * 0.8f);
      trim.box(Vec3(side * 0.3f, pr.top(z) + 0.004f, z), Vec3(0.22f, 0.012f, 0.3f), kGrille);
    }
  if (x & kStripes) stripes(pr, cab, trim);
  if (x & kSideIntakes)
    for (float side : {-1.0f, 1.0f}) {
      const float z = rear + 0.72f;
      const auto c = pr.section(z);
      trim.tapered_box(Vec3(side * (c.wsh - 0.02f), (c.yb + c.ysh) * 0.5f + 0.05f, z), Vec3(0.06f, 0.2f, 0.46f),
                       Vec2(1.0f, 0.7f), -0.06f, kGrille);
    }
  if (x & kLouvres) {
    // Over a long rear screen, or across the engine cover behind a short one.
    const bool on_glass = cab.zs[1] - cab.zs[0] > 0.6f;
    // Taking the middle of six equal steps leaves half a gap at both ends: on a screen 0.9 long
    // the slats are 0.15 apart and the first is 0.075 in.
    for (int i = 0; i < 6; ++i) {
      const float t = (static_cast<float>(i) + 0.5f) / 6.0f;
      if (on_glass) {
        const float z = cab.zs[0] + (cab.zs[1] - cab.zs[0]) * t;
        float y, w;
        cab.upper(z, y, w);
        trim.box(Vec3(0, y + 0.01f, z), Vec3(w * 1.9f, 0.025f, 0.05f), kTrim);
      } else {
        const float z = pr.z0 + 0.3f + (cab.zs[0] - pr.z0 - 0.35f) * t;
        trim.box(Vec3(0, pr.top(z) + 0.01f, z), Vec3(pr.hw * 0.9f, 0.02f, 0.05f), kTrim);
      }
    }
  }
  if (x & kFins)
    for (float side : {-1.0f, 1.0f}) {
      // A wedge that stands 0.2 above the body at the tail and runs down to 0.01 at the front. The
      // second bound makes it at least 0.85 long when the cabin reaches far back.
      const float za = pr.z0 + 0.05f, zb = std::max(cab.zs[0], pr.z0 + 0.9f);
      const float fx = side * pr.hw * 0.42f;
      const float ya = pr.top(za), yb = pr.top(zb);
      paint.hexa({Vec3(fx - 0.025f, ya, za), Vec3(fx + 0.025f, ya, za), Vec3(fx + 0.025f, yb, zb), Vec3(fx - 0.025f, yb, zb),
                  Vec3(fx - 0.02f, ya + 0.2f, za), Vec3(fx + 0.02f, ya + 0.2f, za), Vec3(fx + 0.02f, yb + 0.01f, zb),
                  Vec3(fx - 0.02f, yb + 0.01f, zb)},
                 kPaint, false);
    }
  if (x & kSkirts)
    for (float side : {-1.0f, 1.0f}) {
      const float mid = (front + rear) * 0.5f, len = std::max(0.2f, front - rear - 1.0f);
      trim.box(Vec3(side * (pr.half_width(mid) - 0.07f), 0.31f, mid), Vec3(0.1f, 0.1f, len), kTrim);
    }
  // One bit dresses both ends: the splitter at the nose and five upright fins under the tail.
  if (x & kSplitter) {
    trim.box(Vec3(0, 0.31f, pr.z1 + 0.02f), Vec3(pr.half_width(pr.z1) * 1.9f, 0.025f, 0.3f), kTrim);
    for (int i = -2; i <= 2; ++i)
      trim.box(Vec3(static_cast<float>(i) * 0.18f, 0.33f, pr.z0 + 0.02f), Vec3(0.02f, 0.1f, 0.3f), kTrim);
  }
  if (x & kRollHoop) {
    const float z = cab.zs[1] - 0.12f;
    for (float side : {-1.0f, 1.0f})
      trim.box(Vec3(side * cab.ws[1] * 0.7f, s.roof + 0.06f, z), Vec3(0.05f, 0.12f, 0.05f), kTrim);
    trim.box(Vec3(0, s.roof + 0.12f, z), Vec3(cab.ws[1] * 1.5f, 0.05f, 0.06f), kTrim);
  }
  if (x & kSpareWheel) {
    // The tyre spans z0 - 0.23 to z0 - 0.01, just clear of the tail, and the chrome disc ends at
    // z0 - 0.245 so that it shows on the outer face.
    trim.cylinder(Vec3(0, 0.98f, pr.z0 - 0.12f), 0.34f, 0.22f, 2, 12, Color(0.06f, 0.06f, 0.065f, 1));
    trim.cylinder(Vec3(0, 0.98f, pr.z0 - 0.235f), 0.2f, 0.02f, 2, 10, kChrome);
  }
  if (x & kRoofRails)
    for (float side : {-1.0f, 1.0f})
      trim.box(Vec3(side * cab.ws[1] * 0.85f, s.roof + 0.07f, (cab.zs[1] + cab.zs[2]) * 0.5f),
               Vec3(0.05f, 0.05f, cab.zs[2] - cab.zs[1]), kTrim);
  if (x & kBullBar) {
    const float z = pr.z1 + 0.06f;  // close to the nose: the spare wheel already adds length at the back
    trim.box(Vec3(0, 0.62f, z), Vec3(pr.hw * 1.3f, 0.06f, 0.06f), kTrim);
    trim.box(Vec3(0, 0.42f, z), Vec3(pr.hw * 1.5f, 0.07f, 0.07f), kTrim);
    for (float side : {-1.0f, 1.0f}) trim.box(Vec3(side * pr.hw * 0.5f, 0.58f, z), Vec3(0.06f, 0.4f, 0.06f), kTrim);
  }
  if (x & kLightBar) {
    const float z = cab.zs[2] - 0.05f;
    trim.box(Vec3(0, s.roof + 0.1f, z), Vec3(cab.ws[2] * 1.7f, 0.09f, 0.08f), kTrim);
    // The half step centres an even number of lamps: i from -2 to 1 gives -0.6, -0.2, 0.2 and 0.6
    // of the roof's half width.
    for (int i = -2; i <= 1; ++i)
      head.box(Vec3((static_cast<float>(i) + 0.5f) * cab.ws[2] * 0.4f, s.roof + 0.1f, z + 0.045f),
               Vec3(0.12f, 0.06f, 0.02f), kLamp);
  }
}

}  // namespace

// Runs after the shell and cabin are worked out, since it reads both. Positions are in the base
// object's frame; build_body() has already set the shift to the model's frame on all four targets.
// The helpers only add shapes and pass nothing to one another.
void build_details(int car, const Profile& pr, const Cabin& cab, const Attachments& d, LowPoly& paint, LowPoly& trim,
                   LowPoly& head, LowPoly& tail) {
  head_lamps(pr, trim, head);
  grille_and_bumpers(pr, paint, trim);
  tail_lamps(pr, d, trim, tail);
  // Exhaust tips, except on the electric cars.
  if (!single_exhaust(car))
    for (float side : {-1.0f, 1.0f})
      trim.cylinder(Vec3(side * std::abs(d[kExhaustSlot]), std::max(0.36f, d[kExhaustSlot + 1]), pr.z0 - 0.03f), 0.05f,
                    0.16f, 2, 8, kChrome);
  // Sills between the arches.
  for (float side : {-1.0f, 1.0f}) {
    const float mid = (pr.wheel_z[0] + pr.wheel_z[1]) * 0.5f;
    // Leaves 0.525 between the sill's end and the axle's centre, more than the tyre's 0.33 radius.
    // For car 2, with axles at 1.258 and -1.32, the sill is 1.528 long. The skirts in extras() use
    // nearly the same sum but sit 0.04 further out.
    const float len = std::max(0.2f, pr.wheel_z[0] - pr.wheel_z[1] - 1.05f);
    trim.box(Vec3(side * (pr.half_width(mid) - 0.1f), 0.28f, mid), Vec3(0.08f, 0.1f, len), kTrim);
  }
  extras(pr, cab, paint, trim, head);
}

}  // namespace nl::game::cars
