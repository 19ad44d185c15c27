// RivalCar: the rival of a rival race as a car on the road. It lives on the driving scene's
// object tagged "multiplayeryeni" and, in a rival race, feeds the run controller's rival
// entry points (multiplayerarabadeger, oyuncuayrildi) from the rival's source:
//
//   network   positions from the opponent over the rival link (its car and paint)
//   recorded  the player's own best run at this stake, replayed (a translucent car)
//   paced     a paced driver in a car the player could own (a translucent car)
//
// The lobby writes the source to the profile ("multiplayerrakip") when it launches. The car
// drives in a lane of its own at the rival's reported z, smoothed between reports, and
// touches nothing: it has no collider. Outside a rival race it stays hidden and idle.
//
// The rival step (velocitytest::multiplayersurec, every 0.5 s) calls step(): the ghost's
// next position goes in, and the player's own z is recorded so that a faster finish becomes
// the ghost of this stake.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "services/rival_ghost.h"

namespace nl {
class GameObject;
}

namespace nl::game {

class velocitytest;

class RivalCar : public Component {
 public:
  using Source = rival_ghost::Source;
  static constexpr Source none = rival_ghost::none, network = rival_ghost::network, recorded = rival_ghost::recorded,
                          paced = rival_ghost::paced;

  // Wired by the scene builder.
  float lane_x = 298.65f;     // world x of the rival's lane
  float road_y = 0;
  float ghost_alpha = 0.42f;  // a ghost's car is this opaque

  // Run-time state (read-outs for tests and scenarios).
  std::int32_t kaynak = none;         // the source
  std::int32_t rakiparaba = 0;        // the car shown, 0 = none yet
  std::int32_t rakiprengi = 0;        // its colour number, 0 = the model's own
  std::uint64_t ghost_seed = 0;       // the paced driver's seed
  std::vector<std::int32_t> timeline; // a ghost's positions, one per rival step
  std::int32_t fed = 0;               // ghost positions fed so far
  std::vector<std::int32_t> own_run;  // the player's z at each rival step
  bool own_run_kept = false;          // this race became the stake's ghost
  std::int32_t positions_received = 0;
  bool rival_left = false;
  float shown_z = 0;
  GameObject* body = nullptr;

  void start() override;
  void update() override;
  void on_destroy() override;

  // The rival step, from the run controller.
  void step(velocitytest& v);
  // The player's car and paint, as the link sends them.
  std::int32_t own_car = 1, own_colour = 1;

 private:
  void build_body(int car, int colour, bool translucent);
  void note(std::int32_t z);
  float last_t_ = -1, prev_t_ = -1;
  std::int32_t last_z_ = 0, prev_z_ = 0;
  bool racing_ = false;
};

}  // namespace nl::game
