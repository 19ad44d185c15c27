// Names of the game's synthesized sounds, as registered with Resources (load them with
// nl::Resources::load<nl::AudioClip>(name)). Every clip is made by code at its first load,
// the same way on every run.
//
// Loops (set the source's loop flag): the engines, the player's horn, the count-up, the
// nitro and the menu music. Everything else is a one-shot.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace nl::game::sounds {

// Engine loop of car n (1..18): "aracmotorsesleri/motorseslerihazir" + n. Each one is the
// engine at 4000 rpm, so a source pitched by rpm / 4000 sounds the engine's own rpm
// (it stays clean from pitch 0.2 to 2.2).
inline constexpr int engine_count = 18;
inline constexpr const char* engine_prefix = "aracmotorsesleri/motorseslerihazir";
inline std::string engine(int car_number) { return engine_prefix + std::to_string(car_number); }

// Horns of traffic cars, all different (single and dual tone, trucks, small cars).
inline constexpr int traffic_horn_count = 12;
inline constexpr std::array<const char*, traffic_horn_count> traffic_horns = {
    "sounds/traffic_horn_1", "sounds/traffic_horn_2",  "sounds/traffic_horn_3",  "sounds/traffic_horn_4",
    "sounds/traffic_horn_5", "sounds/traffic_horn_6",  "sounds/traffic_horn_7",  "sounds/traffic_horn_8",
    "sounds/traffic_horn_9", "sounds/traffic_horn_10", "sounds/traffic_horn_11", "sounds/traffic_horn_12"};

// Driving.
inline constexpr const char* player_horn = "sounds/player_horn";    // loop; volume switches it
inline constexpr const char* crash = "sounds/crash";                // heavy traffic collision
inline constexpr const char* bump = "sounds/bump";                  // light bump and side-wall hit
inline constexpr const char* results_tick = "sounds/results_tick";  // each results row
inline constexpr const char* count_up = "sounds/count_up";          // loop while money counts up
inline constexpr const char* gear_change = "sounds/gear_change";    // up-shift thump and blow-off
inline constexpr const char* nitro = "sounds/nitro";                // loop while nitro burns
inline constexpr const char* near_miss = "sounds/near_miss";        // whoosh past a car
inline constexpr const char* reward = "sounds/reward";              // video reward paid

// Menu.
inline constexpr const char* click = "sounds/click";
inline constexpr const char* cash = "sounds/cash";
inline constexpr const char* error = "sounds/error";
inline constexpr const char* casino = "sounds/casino";          // the wheel of fortune starts turning
inline constexpr const char* award1 = "sounds/award1";          // a money prize
inline constexpr const char* award2 = "sounds/award2";          // the empty segment
inline constexpr const char* menu_music = "sounds/menu_music";  // loop, 32 s

// The driving scene's clip table (the run controller's trafikkornalar), by index:
// 0..9 horns of bumped traffic cars, 10 crash, 11 bump and wall hit, 12 results tick,
// 13 one more horn, 14 gear change.
inline constexpr std::array<const char*, 15> trafikkornalar_table = {traffic_horns[0],
                                                                     traffic_horns[1],
                                                                     traffic_horns[2],
                                                                     traffic_horns[3],
                                                                     traffic_horns[4],
                                                                     traffic_horns[5],
                                                                     traffic_horns[6],
                                                                     traffic_horns[7],
                                                                     traffic_horns[8],
                                                                     traffic_horns[9],
                                                                     crash,
                                                                     bump,
                                                                     results_tick,
                                                                     traffic_horns[10],
                                                                     gear_change};

// Every sound's name, engines first and the music last. A scene with time to spare (the
// boot scene's wait) can load them one a frame, so that no later scene pays for making them:
// the music takes about a third of a second, an engine about 15 ms.
inline std::vector<std::string> all_names() {
  std::vector<std::string> v;
  for (int car = 1; car <= engine_count; ++car) v.push_back(engine(car));
  v.insert(v.end(), traffic_horns.begin(), traffic_horns.end());
  for (const char* n : {player_horn, crash, bump, results_tick, count_up, gear_change, nitro, near_miss, reward, click,
                        cash, error, casino, award1, award2, menu_music})
    v.push_back(n);
  return v;
}

// Registers every sound's factory with Resources. Runs by itself at start-up (static
// registration); calling it again is harmless (tests call it after Resources::unload_all).
void register_sounds();

}  // namespace nl::game::sounds
