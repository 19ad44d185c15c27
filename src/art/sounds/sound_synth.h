// The synthesizers behind the names in sound_names.h. Each returns mono samples at 44.1 kHz
// in -1..1; register_sounds() turns them into clips. Internal to src/art/sounds.
#pragma once

#include <vector>

namespace nl::game::sounds {

std::vector<float> synth_engine(int car_number);   // loop, the engine at 4000 rpm
std::vector<float> synth_traffic_horn(int index);  // 0-based
std::vector<float> synth_player_horn();            // loop
std::vector<float> synth_crash();
std::vector<float> synth_bump();
std::vector<float> synth_results_tick();
std::vector<float> synth_count_up();  // loop
std::vector<float> synth_gear_change();
std::vector<float> synth_nitro();  // loop
std::vector<float> synth_near_miss();
std::vector<float> synth_reward();
std::vector<float> synth_click();
std::vector<float> synth_cash();
std::vector<float> synth_error();
std::vector<float> synth_casino();
std::vector<float> synth_award1();
std::vector<float> synth_award2();
std::vector<float> synth_menu_music();  // loop

// Engine loops repeat every this many samples: 64 engine cycles (two turns of the crank
// each) at 4000 rpm, 1.92 s.
inline constexpr int engine_reference_rpm = 4000;
inline constexpr int engine_cycle_frames = 1323;  // 0.03 s, one 720-degree cycle at 4000 rpm
inline constexpr int engine_loop_cycles = 64;

}  // namespace nl::game::sounds
