/*
 * Turns the car, city and scene options into a direct start of a drive. The option hook parses
 * values into one shared record; the start hook reads it later, writes the hand-over keys and
 * returns the loading screen, so options must arrive first. Hooks installed earlier are kept and
 * called for whatever these two do not handle.
 */
#include "scenes/quick_race.h"

#include <charconv>
#include <optional>
#include <string>

#include "platform/app/app.h"
#include "profile/profile_keys.h"

namespace nl::game {
namespace {

struct QuickRace {
  std::optional<int> car;
  std::optional<int> city;
};
QuickRace& options() {
  static QuickRace q;
  return q;
}

std::optional<int> parse(std::string_view text, int lo, int hi) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The number must fill the whole text and lie in lo..hi: "12" passes, "12x" gives nothing.
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

constexpr int kDrivingLoadingScene = 8;

}  // namespace

int start_quick_race(int car, int city, int start_scene) {
  using namespace profile;
  // Without a driving scene in start_scene the city picks one of five: city 7 gives 7 % 5 + 3 = 5.
  const int scene = (start_scene >= 3 && start_scene <= 7) ? start_scene : city % 5 + 3;
  set(keys::multiplayeroyunmu, 0);
  set(keys::kacincisehir, city);
  set(keys::kacinciaraba, car);
  set(keys::hangibolumyuklenecek, scene);
  set(keys::kacinciharitaoynanan, city);
  return kDrivingLoadingScene;
}

void add_quick_race(GameHooks& hooks) {
  hooks.options.push_back({"car", "quick race: drive car N (1-18); with --city and --scene", true});
  hooks.options.push_back({"city", "quick race: city N (1-999); the city's scene unless --scene names one", true});
  auto previous_option = hooks.on_option;
  hooks.on_option = [previous_option](std::string_view name, std::string_view value) {
    if (name == "car") return (options().car = parse(value, 1, 18)).has_value();
    if (name == "city") return (options().city = parse(value, 1, 999)).has_value();
    return previous_option ? previous_option(name, value) : false;
  };
  auto previous_start = hooks.before_start;
  hooks.before_start = [previous_start](int scene) {
    const QuickRace& q = options();
    // Either option is enough: a missing car falls back to the saved one, then to 1, and a missing
    // city to 1.
    if (q.car || q.city) {
      const int car = q.car.value_or(profile::has(profile::keys::kacinciaraba) ? profile::get(profile::keys::kacinciaraba) : 1);
      return start_quick_race(car, q.city.value_or(1), scene);
    }
    return previous_start ? previous_start(scene) : scene;
  };
}

}  // namespace nl::game
