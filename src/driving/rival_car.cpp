#include "driving/rival_car.h"

#include <algorithm>
#include <memory>
#include <string>

#include "art/cars/car_models.h"
#include "services/rival_ghost.h"
#include "driving/run_steps.h"
#include "driving/surucuaracayarlama.h"
#include "driving/velocitytest.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/games/recorded_runs.h"
#include "platform/net/rival_link.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources/resources.h"
#include "profile/profile_keys.h"

namespace nl::game {
namespace {

constexpr float kMaxExtrapolation = 0.75f;  // s a report is carried forward at the rival's speed
constexpr float kCatchUpRate = 6.0f;        // per second: how fast the shown car closes a gap
constexpr std::int32_t kMaxRollOnStep = 60;  // m per step (430 km/h): no ghost rolls on faster

}  // namespace

void RivalCar::start() {
  velocitytest* v = velocitytest::Instance;
  racing_ = v && v->multiplayeroyunmu == 3;
  kaynak = racing_ ? profile::get(profile::keys::multiplayerrakip) : none;
  if (kaynak < none || kaynak > paced) kaynak = none;
  if (!racing_ || kaynak == none) return;
  own_car = std::clamp(profile::get(profile::keys::kacinciaraba), 1, 18);
  own_colour = std::clamp(profile::get(profile::keys::arabarengi), 1, 9);
  own_run.reserve(games::kMaxRunSamples);
  shown_z = 0;
  transform().set_position({lane_x, road_y, 0});
  const int stake = profile::get(profile::keys::hangimulti);
  if (kaynak == recorded) {
    if (auto run = games::recorded_run(rival_ghost::board_for(stake)); run && !run->samples.empty())
      timeline = std::move(run->samples);
    else
      kaynak = paced;  // the run is gone (a new profile): a paced driver stands in
  }
  if (kaynak == paced) {
    const int car = std::clamp(profile::get(profile::keys::multiplayerrakiparaba), 1, 18);
    ghost_seed = static_cast<std::uint64_t>(Random::global().range(0, 1 << 30));
    timeline = rival_ghost::paced_timeline(car, ghost_seed);
    build_body(car, 0, true);
  } else if (kaynak == recorded) {
    build_body(own_car, own_colour, true);
  } else if (net::link().status() != net::Status::matched) {
    // The opponent went while this scene was loading, or this is a restart of a race whose
    // link ended with the last one: either way nobody is on the other end.
    rival_left = true;
    v->oyuncuayrildi();
  }
}

void RivalCar::build_body(int car, int colour, bool translucent) {
  if (body) return;
  rakiparaba = car;
  rakiprengi = colour;
  auto prefab = Resources::load<ModelTemplate>(cars::model_name(car));
  if (!prefab) return;
  body = &game_object().scene().instantiate(*prefab, &transform());
  // The player's assembly finds its own body by this tag; the rival's must not answer.
  body->set_tag("Untagged");
  Color paint;
  const bool painted = car <= 13 && surucuaracayarlama::paint_for(colour, paint);
  const MeshRenderer* paint_renderer = body->get<MeshRenderer>();
  std::vector<MeshRenderer*> renderers;
  body->get_all_in_children(renderers, true);
  for (MeshRenderer* r : renderers) {
    for (std::size_t i = 0; i < r->materials.size(); ++i) {
      if (!r->materials[i]) continue;
      auto m = std::make_shared<Material>(*r->materials[i]);
      if (painted && r == paint_renderer && i == 0) m->set_color("_Color", paint);
      if (translucent) {
        // A ghost reads as one: paint washed towards a cold blue, and see-through.
        Color c = m->color();
        c = Color(c.r * 0.45f + 0.55f * 0.55f, c.g * 0.45f + 0.55f * 0.8f, c.b * 0.45f + 0.55f * 1.0f, ghost_alpha);
        m->set_color("_Color", c);
        m->kind = ShaderKind::transparent;
        m->render_queue = RenderQueue::shader_default;
      }
      r->materials[i] = std::move(m);
    }
  }
}

void RivalCar::note(std::int32_t z) {
  prev_t_ = last_t_;
  prev_z_ = last_z_;
  last_t_ = Time::time();
  last_z_ = z;
}

void RivalCar::update() {
  if (!racing_ || kaynak == none) return;
  velocitytest* v = velocitytest::Instance;
  if (kaynak == network && v) {
    net::Link& link = net::link();
    net::Event e;
    while (link.poll(e)) {
      if (e.kind == net::EventKind::left && !rival_left) {
        rival_left = true;
        log::info("rival race: the opponent has left");
        v->oyuncuayrildi();
      }
    }
    net::RivalPosition p;
    if (link.latest_position(p)) {
      if (++positions_received == 1) log::info("rival race: the opponent's first position, car {}", p.car);
      if (!body && p.car >= 1) build_body(p.car, p.colour, false);
      v->multiplayerarabadeger(p.z);
      note(p.z);
    }
  }
  // The reports come twice a second; between them the car runs on at its last speed.
  float target = static_cast<float>(last_z_);
  if (prev_t_ >= 0 && last_t_ > prev_t_) {
    const float speed = static_cast<float>(last_z_ - prev_z_) / (last_t_ - prev_t_);
    target += speed * std::min(Time::time() - last_t_, kMaxExtrapolation);
  }
  if (last_t_ < 0) target = 0;
  shown_z += (target - shown_z) * std::min(1.0f, Time::delta_time() * kCatchUpRate);
  transform().set_position({lane_x, road_y, shown_z});
}

void RivalCar::step(velocitytest& v) {
  if (!racing_) return;
  const auto z = static_cast<std::int32_t>(run_steps::car_z(v));
  if (own_run.size() < games::kMaxRunSamples) own_run.push_back(z);
  if (!own_run_kept && z >= rival_ghost::kFinishZ) {
    own_run_kept = games::keep_run_if_faster(rival_ghost::board_for(profile::get(profile::keys::hangimulti)), own_run,
                                             rival_ghost::kStepSeconds, rival_ghost::kFinishZ);
    own_run.clear();  // recorded once: the roll-on after the line is no part of the run
    own_run.push_back(rival_ghost::kFinishZ);
  }
  if ((kaynak == recorded || kaynak == paced) && !timeline.empty()) {
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(fed), timeline.size() - 1);
    // Past its last sample the ghost rolls on at its final pace.
    std::int32_t zg = timeline[i];
    if (static_cast<std::size_t>(fed) >= timeline.size() && timeline.size() >= 2) {
      const std::int32_t pace = std::clamp(timeline.back() - timeline[timeline.size() - 2], 0, kMaxRollOnStep);
      zg = timeline.back() + pace * (fed - static_cast<std::int32_t>(timeline.size()) + 1);
    }
    ++fed;
    v.multiplayerarabadeger(zg);
    note(zg);
  }
}

void RivalCar::on_destroy() {
  // The race is over for this scene: a rival link goes quiet with it.
  if (racing_ && kaynak == network) net::link().close();
}

}  // namespace nl::game

using nl::game::RivalCar;
NL_REFLECT(RivalCar) {
  field("lane_x", &RivalCar::lane_x);
  field("road_y", &RivalCar::road_y);
  field("ghost_alpha", &RivalCar::ghost_alpha);
  field("kaynak", &RivalCar::kaynak);
  field("rakiparaba", &RivalCar::rakiparaba);
  field("rakiprengi", &RivalCar::rakiprengi);
  field("fed", &RivalCar::fed);
  field("own_run_kept", &RivalCar::own_run_kept);
  field("positions_received", &RivalCar::positions_received);
  field("rival_left", &RivalCar::rival_left);
  field("shown_z", &RivalCar::shown_z);
  field("body", &RivalCar::body);
}
