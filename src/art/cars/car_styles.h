// The look of each of the 18 bodies: profile heights, where the cabin sits, the nose and tail,
// arches, lamps, grille, rims and the add-on parts. Length, width, wheels and the tail lamps'
// places come from the geometry tables; everything here is what makes one car read unlike the
// others from the garage and from behind on the road.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/math.h"

namespace nl::game::cars {

inline constexpr int kStyleCount = 18;

enum class HeadLamps : std::uint8_t { slim, round_pair, big_square, led_bar, pop_up, round_single };
enum class TailLamps : std::uint8_t { pair, light_bar, round_quad, tall, slim };
enum class Grille : std::uint8_t { slot, chrome_frame, none, wide_intake, bars };
enum class Rim : std::uint8_t { steel, five_spoke, multi_spoke, deep_dish, aero, split };

// Add-on parts, as bits of Style::extras.
enum Extra : std::uint32_t {
  kLipSpoiler = 1u << 0,
  kWing = 1u << 1,
  kRoofSpoiler = 1u << 2,
  kScoop = 1u << 3,
  kStripes = 1u << 4,
  kSideIntakes = 1u << 5,
  kLouvres = 1u << 6,
  kFins = 1u << 7,
  kRoofRails = 1u << 8,
  kSpareWheel = 1u << 9,
  kBullBar = 1u << 10,
  kLightBar = 1u << 11,
  kDucktail = 1u << 12,
  kChromeLine = 1u << 13,
  kHoodVents = 1u << 14,
  kSkirts = 1u << 15,
  kSplitter = 1u << 16,
  kRollHoop = 1u << 17,
  kBlackRoof = 1u << 18,
  kTallWing = 1u << 19,
};

struct Style {
  float hood;       // top of the bonnet just behind the nose (m)
  float belt;       // body top where the windscreen starts
  float roof;       // roof height
  float shoulder;   // the crease along the sides
  float rw, rr, rf, ws;  // rear-window base, roof rear, roof front, windscreen base (0 rear .. 1 front)
  float roof_w;     // roof width as a fraction of the body width
  float nose_len;   // length of the bonnet's slope down to the nose (m)
  float nose_drop;  // how far the nose tip falls below the bonnet
  float tail_drop;  // how far the tail's edge falls below the deck
  float flare;      // extra half-width of the wheel arches (m)
  HeadLamps head;
  TailLamps tail;
  Grille grille;
  Rim rim;
  int doors;        // 2 or 4 shut lines on each side
  std::uint32_t extras;
  Color colour;     // the model's own paint
};

const Style& style(int car);  // car 1..18 (anything else reads car 1)

}  // namespace nl::game::cars
