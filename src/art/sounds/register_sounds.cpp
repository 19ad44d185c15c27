// Registers every synthesized sound under its name. Clips are made at their first load.
#include "art/sounds/sound_names.h"
#include "art/sounds/sound_synth.h"
#include "platform/audio/audio_clip.h"
#include "platform/resources/resources.h"

namespace nl::game::sounds {
namespace {

// Only the function pointer and the name are kept here; make() runs inside the factory, so
// registering costs no synthesis. Every caller but the menu music leaves channels at 1.
void add(const std::string& name, std::vector<float> (*make)(), int channels = 1) {
  Resources::add_factory<AudioClip>(name,
                                    [name, make, channels] { return AudioClip::from_floats(name, make(), channels); });
}

// The comma operator drops the void result and yields true, which gives this constant a value to
// hold and makes its initialiser run the registration.
[[maybe_unused]] const bool registered = (register_sounds(), true);

}  // namespace

void register_sounds() {
  for (int car = 1; car <= engine_count; ++car) {
    // Captured by value, since this local is gone when the factory runs.
    const std::string name = engine(car);
    Resources::add_factory<AudioClip>(name, [name, car] { return AudioClip::from_floats(name, synth_engine(car)); });
  }
  for (int i = 0; i < traffic_horn_count; ++i) {
    // Index i is 0-based while the names count from 1, so synth_traffic_horn(0) makes
    // "sounds/traffic_horn_1".
    const std::string name = traffic_horns[static_cast<std::size_t>(i)];
    Resources::add_factory<AudioClip>(name, [name, i] { return AudioClip::from_floats(name, synth_traffic_horn(i)); });
  }
  add(player_horn, synth_player_horn);
  add(crash, synth_crash);
  add(bump, synth_bump);
  add(results_tick, synth_results_tick);
  add(count_up, synth_count_up);
  add(gear_change, synth_gear_change);
  add(nitro, synth_nitro);
  add(near_miss, synth_near_miss);
  add(reward, synth_reward);
  add(click, synth_click);
  add(cash, synth_cash);
  add(error, synth_error);
  add(casino, synth_casino);
  add(award1, synth_award1);
  add(award2, synth_award2);
  add(menu_music, synth_menu_music, 2);
}

}  // namespace nl::game::sounds
