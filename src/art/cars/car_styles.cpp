#include "art/cars/car_styles.h"

namespace nl::game::cars {
namespace {

constexpr Color kWhite{0.93f, 0.93f, 0.93f, 1};
using H = HeadLamps;
using T = TailLamps;
using G = Grille;
using R = Rim;

// Rows: hood belt roof shoulder | rw rr rf ws roof_w | nose_len nose_drop tail_drop flare |
// lamps, grille, rim, doors | extras | paint.
const std::array<Style, kStyleCount> kStyles{{
    /* 1 city hatchback: tall box, upright hatch, round eyes */
    {0.86f, 0.97f, 1.52f, 0.70f, 0.03f, 0.09f, 0.56f, 0.66f, 0.84f, 0.45f, 0.10f, 0.04f, 0.0f,
     H::round_pair, T::tall, G::slot, R::steel, 4, kRoofSpoiler, kWhite},
    /* 2 boxy compact: tall square cabin, blunt nose, stubby boot, roof rails */
    {0.88f, 0.99f, 1.52f, 0.70f, 0.22f, 0.32f, 0.60f, 0.68f, 0.86f, 0.30f, 0.03f, 0.03f, 0.0f,
     H::big_square, T::tall, G::bars, R::steel, 4, kRoofRails | kChromeLine, kWhite},
    /* 3 family saloon: long three-box, chrome grille and belt */
    {0.88f, 0.99f, 1.47f, 0.70f, 0.17f, 0.31f, 0.59f, 0.71f, 0.80f, 0.55f, 0.10f, 0.06f, 0.0f,
     H::slim, T::light_bar, G::chrome_frame, R::five_spoke, 4, kChromeLine | kLipSpoiler, kWhite},
    /* 4 fastback coupe: one sweep from roof to tail */
    {0.78f, 0.92f, 1.36f, 0.66f, 0.06f, 0.40f, 0.56f, 0.69f, 0.74f, 0.60f, 0.12f, 0.04f, 0.02f,
     H::slim, T::slim, G::slot, R::five_spoke, 2, kLipSpoiler | kBlackRoof, kWhite},
    /* 5 hot hatch: a raked hatch under a roof wing, the screen far forward, wide arches, skirts */
    {0.80f, 0.93f, 1.42f, 0.67f, 0.03f, 0.24f, 0.50f, 0.61f, 0.80f, 0.45f, 0.12f, 0.04f, 0.06f,
     H::big_square, T::tall, G::wide_intake, R::split, 2, kRoofSpoiler | kSkirts | kHoodVents | kStripes, kWhite},
    /* 6 shooting brake: a low sports estate, its flat roof run out to a steep tail, flared
       arches, vents, ducktail, quad round tails */
    {0.78f, 0.93f, 1.36f, 0.66f, 0.03f, 0.11f, 0.55f, 0.68f, 0.80f, 0.65f, 0.14f, 0.05f, 0.06f,
     H::slim, T::round_quad, G::wide_intake, R::split, 4, kDucktail | kSkirts | kHoodVents | kSplitter | kBlackRoof,
     kWhite},
    /* 7 muscle car: long flat bonnet, scoop, stripes, short deck */
    {0.93f, 0.99f, 1.33f, 0.74f, 0.18f, 0.31f, 0.44f, 0.55f, 0.76f, 0.30f, 0.04f, 0.03f, 0.03f,
     H::round_pair, T::light_bar, G::bars, R::deep_dish, 2, kScoop | kStripes | kDucktail, kWhite},
    /* 8 grand tourer: very long bonnet, cabin far back, fastback */
    {0.76f, 0.90f, 1.29f, 0.66f, 0.08f, 0.26f, 0.40f, 0.55f, 0.70f, 0.80f, 0.12f, 0.05f, 0.02f,
     H::slim, T::slim, G::chrome_frame, R::multi_spoke, 2, kHoodVents | kChromeLine, kWhite},
    /* 9 square-cut coupe: knife nose, pop-up lamps, a flat roof between an upright screen and
       an upright louvred rear screen over a short notch */
    {0.62f, 0.86f, 1.32f, 0.64f, 0.22f, 0.30f, 0.57f, 0.66f, 0.78f, 1.00f, 0.16f, 0.02f, 0.0f,
     H::pop_up, T::light_bar, G::none, R::aero, 2, kLouvres | kLipSpoiler | kBlackRoof, kWhite},
    /* 10 targa roadster: a low screen and a short roof over the seats, a roll hoop behind
       them, wide hips and a ducktail */
    {0.66f, 0.83f, 1.08f, 0.63f, 0.36f, 0.40f, 0.48f, 0.62f, 0.60f, 0.90f, 0.14f, 0.04f, 0.07f,
     H::round_pair, T::round_quad, G::wide_intake, R::five_spoke, 2, kRollHoop | kDucktail | kSideIntakes, kWhite},
    /* 11 wide supercar: huge arches, side intakes, low wing */
    {0.60f, 0.79f, 1.15f, 0.62f, 0.28f, 0.42f, 0.55f, 0.73f, 0.60f, 1.10f, 0.16f, 0.04f, 0.10f,
     H::led_bar, T::light_bar, G::wide_intake, R::split, 2, kWing | kSideIntakes | kSplitter | kSkirts, kWhite},
    /* 12 mid-engine supercar: the cabin far forward over a short nose, a long louvred engine
       deck, ducktail */
    {0.60f, 0.80f, 1.14f, 0.62f, 0.44f, 0.54f, 0.70f, 0.86f, 0.62f, 0.70f, 0.14f, 0.03f, 0.05f,
     H::slim, T::slim, G::wide_intake, R::aero, 2, kLouvres | kDucktail | kSideIntakes, kWhite},
    /* 13 hypercar: narrow canopy, twin fins, tall wing */
    {0.56f, 0.77f, 1.12f, 0.60f, 0.32f, 0.45f, 0.60f, 0.77f, 0.52f, 1.25f, 0.15f, 0.05f, 0.08f,
     H::led_bar, T::light_bar, G::wide_intake, R::split, 2, kTallWing | kFins | kSplitter | kSideIntakes | kBlackRoof,
     kWhite},
    /* 14 electric SUV: tall and smooth, light bars, no grille */
    {0.98f, 1.08f, 1.62f, 0.80f, 0.04f, 0.10f, 0.58f, 0.68f, 0.82f, 0.65f, 0.10f, 0.04f, 0.03f,
     H::led_bar, T::light_bar, G::none, R::aero, 4, kRoofRails | kSkirts | kBlackRoof, {0.72f, 0.75f, 0.80f, 1}},
    /* 15 off-roader: a brick on big tyres, spare wheel, bull bar */
    {1.12f, 1.18f, 1.88f, 0.86f, 0.02f, 0.05f, 0.62f, 0.69f, 0.90f, 0.20f, 0.03f, 0.02f, 0.07f,
     H::round_single, T::tall, G::bars, R::deep_dish, 4, kSpareWheel | kRoofRails | kBullBar | kLightBar,
     {0.16f, 0.30f, 0.22f, 1}},
    /* 16 electric saloon: sleek four-door fastback, glass roof */
    {0.76f, 0.92f, 1.38f, 0.68f, 0.08f, 0.26f, 0.58f, 0.70f, 0.76f, 0.70f, 0.10f, 0.04f, 0.0f,
     H::led_bar, T::light_bar, G::none, R::aero, 4, kLipSpoiler | kBlackRoof, {0.78f, 0.05f, 0.06f, 1}},
    /* 17 track car: open-looking canopy, roll hoop, huge wing and splitter */
    {0.54f, 0.72f, 1.04f, 0.58f, 0.34f, 0.44f, 0.56f, 0.70f, 0.48f, 1.10f, 0.14f, 0.06f, 0.08f,
     H::round_pair, T::round_quad, G::wide_intake, R::deep_dish, 2, kTallWing | kSplitter | kRollHoop | kStripes,
     {0.55f, 0.82f, 0.10f, 1}},
    /* 18 top hypercar: long tail, central fin, led eyes */
    {0.55f, 0.76f, 1.09f, 0.60f, 0.26f, 0.40f, 0.58f, 0.78f, 0.55f, 1.30f, 0.15f, 0.06f, 0.09f,
     H::led_bar, T::light_bar, G::wide_intake, R::split, 2, kWing | kFins | kSideIntakes | kSplitter | kLouvres,
     {1.0f, 0.42f, 0.02f, 1}},
}};

}  // namespace

const Style& style(int car) {
  if (car < 1 || car > kStyleCount) car = 1;
  return kStyles[static_cast<std::size_t>(car - 1)];
}

}  // namespace nl::game::cars
