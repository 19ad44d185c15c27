// Inside of the advert layer: the table of adverts, the event queue and the provider that
// decides when loads finish. One per process (like the preferences store), reset by tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ads.h"

namespace nl::ads::detail {

enum class Format { banner, interstitial, rewarded };
enum class State { idle, loading, loaded, failed, showing, spent };
enum class Signal { loaded, failed, rewarded, closed, initialised };

struct Unit {
  std::uint32_t id = 0;
  Format format = Format::banner;
  std::string unit_id;
  State state = State::idle;
  bool hidden = false;  // banners
  AdPosition position = AdPosition::top;
  AdSize size{};
  std::uint64_t load_order = 0;  // larger = newer load
  float load_timer = 0;          // local provider: seconds until the load settles
  std::function<void(Signal)> sink;
};

class Service;

class Provider {
 public:
  virtual ~Provider() = default;
  virtual ProviderKind kind() const = 0;
  virtual void initialise(Service& s) = 0;
  // The unit has just entered State::loading.
  virtual void begin_load(Service& s, Unit& u) = 0;
  // Once a frame, unscaled seconds.
  virtual void tick(Service&, float) {}
  // Whether the game stands still while one of its full-screen adverts is up.
  virtual bool holds_game_under_full_screen() const { return false; }
};

std::unique_ptr<Provider> make_test_provider(bool disabled);
std::unique_ptr<Provider> make_local_provider(bool disabled);

// The full-screen advert on screen, if any.
struct FullScreen {
  std::uint32_t id = 0;  // 0: none
  Format format = Format::interstitial;
  float elapsed = 0;  // unscaled seconds on screen
  bool reward_given = false;
};

class Service {
 public:
  Service();
  ~Service();

  void configure(ProviderKind kind, bool disabled);
  ProviderKind kind() const { return provider_->kind(); }
  bool disabled() const { return disabled_; }
  Provider& provider() { return *provider_; }

  std::uint32_t create(Format f, std::string_view unit_id, std::function<void(Signal)> sink);
  void remove(std::uint32_t id);
  Unit* find(std::uint32_t id);
  std::vector<Unit>& units() { return units_; }
  // The shared rewarded video's unit, made on first use.
  Unit& rewarded_unit();

  void load(std::uint32_t id);
  // Sets the state and queues the matching event.
  void settle_load(Unit& u, bool ok);
  bool show_fullscreen(std::uint32_t id);
  FullScreen& fullscreen() { return fullscreen_; }
  // The player (or a test event) ended the full-screen advert.
  void close_fullscreen();
  bool holding_game() const { return holding_game_; }
  // The rewarded video ran to its end.
  void give_reward();

  void initialise(std::function<void()> done);
  bool initialised() const { return initialised_; }
  void mark_initialised();

  void post(std::uint32_t id, Signal s);
  void deliver();
  void tick(float unscaled_dt) { provider_->tick(*this, unscaled_dt); }

  // A live ads subsystem delivers events in the frame; without one they go at once.
  int pumps = 0;

 private:
  struct Event {
    std::uint32_t id;
    Signal signal;
  };
  std::unique_ptr<Provider> provider_;
  bool disabled_ = false;
  std::vector<Unit> units_;
  std::vector<Event> queue_;
  std::vector<Event> delivering_;
  bool delivering_now_ = false;
  std::uint32_t rewarded_id_ = 0;
  std::uint64_t load_counter_ = 0;
  void end_fullscreen();  // nothing on screen any more; lets the game go on
  FullScreen fullscreen_;
  bool holding_game_ = false;
  bool initialised_ = false;
  std::function<void()> init_done_;
};

Service& service();

// Local provider timings, seconds.
float rewarded_length();
float interstitial_close_after();

}  // namespace nl::ads::detail
