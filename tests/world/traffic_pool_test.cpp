// The traffic pool: spawning, the car limit, recycling, the speed control and crashed cars.
// Each test stops the pool's timers and drives its operations by hand, with the real physics.
#include <cmath>
#include <functional>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "world/traffic_car.h"
#include "world/trafikolusturma.h"
#include "world_fixture.h"

using namespace worldtest;
using nl::Vec3;
using nl::game::trafikolusturma;

namespace {

class TrafficPool : public TrafficFixture {};

}  // namespace

TEST_F(TrafficPool, PoolCarsAreNamedTaggedAndParked) {
  ASSERT_EQ(t->trafikarabalar.size(), 18u);
  ASSERT_EQ(t->aracisiklari.size(), 72u);
  for (int i = 0; i < 18; ++i) {
    nl::GameObject* car = t->trafikarabalar[static_cast<size_t>(i)];
    EXPECT_EQ(car->tag(), "trafikarabalar");
    EXPECT_EQ(trafikolusturma::pool_index_from_name(car->name()), i) << car->name();
    // The car carries the same index itself; the player's car reads it from there.
    ASSERT_NE(car->get<nl::game::TrafficCar>(), nullptr) << car->name();
    EXPECT_EQ(car->get<nl::game::TrafficCar>()->pool_index, i);
    EXPECT_EQ(nl::game::TrafficCar::index_of(*car), i);
    EXPECT_EQ(car->name().substr(6, 2), (i < 10 ? "0" : "") + std::to_string(i));
    EXPECT_FLOAT_EQ(body(i)->position().x, 5.0f * i);
    EXPECT_GT(t->car_length(i), 3.0f);
    for (int l = 0; l < trafikolusturma::kLampsPerCar; ++l) {
      EXPECT_FALSE(lamp(i, l));
      // Lamps glow when switched on: an emissive material on the lamp itself.
      auto* r = lamp_object(i, l)->get<nl::MeshRenderer>();
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->shared_material()->kind, nl::ShaderKind::emissive);
    }
    // What the player's car expects: the horn ray at road level and the near-miss rays 2 m
    // up meet the collider, and the car's line casts (at body height) run inside the
    // player's box (0.165..0.915 m above the road).
    auto* box = car->get<nl::BoxCollider>();
    const float y = body(i)->position().y;
    EXPECT_GT(y, 0.165f);
    EXPECT_LT(y, 0.915f);
    EXPECT_LE(y + box->center().y - box->size().y / 2, 0.0f);
    EXPECT_GE(y + box->center().y + box->size().y / 2, 2.3f);
    EXPECT_FALSE(body(i)->use_gravity());
  }
  EXPECT_EQ(t->kacarabaaktif, 0);
}

TEST_F(TrafficPool, SpawnPlacesOneCarInALane200AheadAtTenTo39) {
  player->transform().set_position({295.35f, 0, 1000});
  for (int attempt = 0; attempt < 200 && t->kacarabaaktif < 8; ++attempt) {
    const int before = t->kacarabaaktif;
    t->aracolustur();
    if (t->kacarabaaktif == before) continue;
    const int a = t->rasgelekacinci;
    ASSERT_TRUE(t->is_active(a));
    const Vec3 p = body(a)->position();
    EXPECT_FLOAT_EQ(p.x, t->trafikxkonumlar[static_cast<size_t>(t->rasgelexkonum)]);
    EXPECT_FLOAT_EQ(p.z, 1200.0f);
    const float vz = body(a)->velocity().z;
    EXPECT_GE(vz, 10.0f);
    EXPECT_LE(vz, 39.0f);
    EXPECT_EQ(vz, std::floor(vz));
    // Move it away so the next spawn is never taken back because of it.
    body(a)->set_position({p.x, p.y, 1200.0f + 100.0f * (attempt + 1)});
  }
  EXPECT_EQ(t->kacarabaaktif, 8);
}

TEST_F(TrafficPool, SpawnDrawingAnActiveCarIsLost) {
  for (int i = 0; i < 18; ++i) put_on_road(i, 292.05f, 100.0f * i + 500.0f, 20);
  t->maxarac = 18;
  t->kacarabaaktif = 17;  // room for one more, but every car is on the road
  t->aracolustur();
  EXPECT_EQ(t->kacarabaaktif, 17);
}

TEST_F(TrafficPool, SpawnOntoACarInTheSameLaneIsTakenBack) {
  // Every lane holds a car right at the spawn point: whatever is drawn goes straight back.
  const int blockers[4] = {0, 1, 2, 3};
  for (int n = 0; n < 4; ++n) put_on_road(blockers[n], t->trafikxkonumlar[static_cast<size_t>(n)], 205.0f, 20);
  int taken_back = 0;
  for (int attempt = 0; attempt < 60; ++attempt) {
    t->aracolustur();
    const int a = t->rasgelekacinci;
    if (a < 4) continue;  // drew a blocker: the attempt was lost
    ++taken_back;
    EXPECT_FALSE(t->is_active(a));
    EXPECT_FLOAT_EQ(body(a)->position().x, 5.0f * a);
    EXPECT_FLOAT_EQ(body(a)->position().z, 0.0f);
    EXPECT_EQ(body(a)->velocity(), Vec3(0));
  }
  EXPECT_GT(taken_back, 10);
  EXPECT_EQ(t->kacarabaaktif, 4);
}

TEST_F(TrafficPool, SpacingTestCountsLengthsAndTenUnits) {
  // Car 5 spawned at z = 200 in lane 0; car 6 ahead or behind in the same lane.
  struct Case {
    float other_z;
    bool kept;
  };
  const float la = t->car_length(5), lb = t->car_length(6);
  const float gap = 10.0f + la / 2 + lb / 2 + 2.0f;  // centre distance at which they just clear
  const Case cases[] = {{200.0f + gap + 0.05f, true},
                        {200.0f + gap - 0.05f, false},
                        {200.0f - gap - 0.05f, true},
                        {200.0f - gap + 0.05f, false},
                        {200.0f, false}};
  for (const Case& c : cases) {
    for (int i = 0; i < 18; ++i)
      if (t->is_active(i)) {
        t->aktifarabalar[static_cast<size_t>(i)] = 0;
        body(i)->set_position({5.0f * i, body(i)->position().y, 0});
      }
    t->kacarabaaktif = 0;
    put_on_road(6, 292.05f, c.other_z, 20);
    // Spawn car 5 in lane 0 by hand, then run the spacing test the way a spawn does.
    t->aktifarabalar[6] = 1;
    for (std::uint64_t seed = 1;; ++seed) {
      nl::Random probe(seed);
      if (probe.range(0, 18) == 5 && probe.range(0, 4) == 0) {
        engine->random().set_seed(seed);
        break;
      }
    }
    t->aracolustur();
    EXPECT_EQ(t->is_active(5), c.kept) << "other car at " << c.other_z;
    EXPECT_EQ(t->kacarabaaktif, c.kept ? 2 : 1);
  }
}

TEST_F(TrafficPool, CarLimitFollowsThePlayersSpeedWithTheEdgeAt200) {
  struct Case {
    float vz;
    int before, after;
  };
  const Case cases[] = {{0, 10, 13}, {199.9f, 18, 13}, {200.1f, 13, 18}, {200.0f, 13, 13}, {200.0f, 18, 18}};
  for (const Case& c : cases) {
    t->maxarac = c.before;
    player_speed(c.vz);
    t->update();
    EXPECT_EQ(t->maxarac, c.after) << c.vz;
  }
}

TEST_F(TrafficPool, SpawningStopsAtTheLimit) {
  player->transform().set_position({295.35f, 0, 0});
  for (int limit : {13, 18}) {
    t->maxarac = limit;
    for (int k = 0; k < 2000 && t->kacarabaaktif < 18; ++k) {
      t->aracolustur();
      // Spread the road so the spacing test never refuses.
      for (int i = 0; i < 18; ++i)
        if (t->is_active(i) && body(i)->position().z == 200.0f)
          body(i)->set_position({body(i)->position().x, 0.5f, 200.0f + 40.0f * k});
    }
    EXPECT_EQ(t->kacarabaaktif, limit);
  }
  // Dropping below 200 with 18 on the road removes nothing: spawning waits.
  player_speed(100);
  t->update();
  EXPECT_EQ(t->maxarac, 13);
  t->aracolustur();
  EXPECT_EQ(t->kacarabaaktif, 18);
}

TEST_F(TrafficPool, RecyclingTakesCarsBeyondMinus20AndPlus230) {
  player_body->set_position({295.35f, 0, 1000});
  struct Case {
    float dz;
    bool stays;
  };
  const Case cases[] = {{-20.0f, true}, {-20.5f, false}, {230.0f, true}, {230.5f, false}, {50.0f, true}};
  for (size_t k = 0; k < std::size(cases); ++k) {
    const int i = static_cast<int>(k) + 3;
    put_on_road(i, 298.65f, 1000.0f + cases[k].dz, 20);
    t->kazaliarabalar[static_cast<size_t>(i)] = 1;
    lamp_object(i, trafikolusturma::kLampBrakeLeft)->set_active(true);
    lamp_object(i, trafikolusturma::kLampSignalRight)->set_active(true);
  }
  t->aracgeridekaldi();
  EXPECT_EQ(t->kacarabaaktif, 3);
  for (size_t k = 0; k < std::size(cases); ++k) {
    const int i = static_cast<int>(k) + 3;
    EXPECT_EQ(t->is_active(i), cases[k].stays) << cases[k].dz;
    if (!cases[k].stays) {
      EXPECT_EQ(t->kazaliarabalar[static_cast<size_t>(i)], 0);
      EXPECT_FLOAT_EQ(body(i)->position().x, 5.0f * i);
      EXPECT_EQ(body(i)->velocity(), Vec3(0));
      for (int l = 0; l < trafikolusturma::kLampsPerCar; ++l) EXPECT_FALSE(lamp(i, l));
    }
  }
}

TEST_F(TrafficPool, SpeedControlCases) {
  // Car 2 at z = 500 in lane 1; its front point is length/2 + 1 ahead.
  const float front = 500.0f + t->car_length(2) / 2 + 1.0f;
  struct Case {
    const char* what;
    Vec3 obstacle;  // x offset from the car, z offset from the front point
    bool has_obstacle;
    float vz_before;
    float vz_after;
    bool lamps;
  };
  const float lerp_to_10 = 30.0f + (10.0f - 30.0f) * 0.02f;
  const Case cases[] = {
      {"clear road", {}, false, 30, 30, false},
      {"something 3 ahead", {0, 0, 3}, true, 30, 10, false},
      {"something 4.9 ahead", {0, 0, 4.9f}, true, 30, 10, false},
      {"beside the left line 15 ahead", {-1.2f, 0, 15}, true, 30, lerp_to_10, true},
      {"beside the right line 15 ahead", {1.2f, 0, 15}, true, 30, lerp_to_10, true},
      {"side line hit, already slow", {1.2f, 0, 15}, true, 10.4f, 10.4f, false},
      {"side line, 25 ahead: out of reach", {1.2f, 0, 25}, true, 30, 30, false},
  };
  for (const Case& c : cases) {
    put_on_road(2, 295.35f, 500.0f, c.vz_before);
    // Brake lamps start lit, so "off" is a change the step has to make.
    lamp_object(2, trafikolusturma::kLampBrakeLeft)->set_active(true);
    lamp_object(2, trafikolusturma::kLampBrakeRight)->set_active(true);
    nl::GameObject* o = nullptr;
    if (c.has_obstacle) {
      // A thin post whose near face sits at the offset.
      o = &obstacle({295.35f + c.obstacle.x, 0.5f, front + c.obstacle.z + 0.05f}, {0.6f, 2.0f, 0.1f});
    }
    t->update();
    EXPECT_NEAR(body(2)->velocity().z, c.vz_after, 1e-4f) << c.what;
    EXPECT_EQ(lamp(2, trafikolusturma::kLampBrakeLeft), c.lamps) << c.what;
    EXPECT_EQ(lamp(2, trafikolusturma::kLampBrakeRight), c.lamps) << c.what;
    EXPECT_EQ(t->aracbaslangickonum, Vec3(295.35f, body(2)->position().y, front)) << c.what;
    if (o) {
      o->set_active(false);
      nl::GameObject::destroy(*o);
    }
    frames(1);
  }
}

TEST_F(TrafficPool, CrashedCarSlowsTowardsFiveWithBrakeLampsAndKeepsItsDrift) {
  player_body->set_position({295.35f, 0, 0});
  put_on_road(7, 298.65f, 100.0f, 35);
  body(7)->set_velocity({0.4f, 0, 35});
  t->carpisma(7);
  EXPECT_EQ(t->kazaliarabalar[7], 1);
  t->update();
  EXPECT_NEAR(body(7)->velocity().z, 35.0f + (5.0f - 35.0f) * 0.05f, 1e-4f);
  EXPECT_FLOAT_EQ(body(7)->velocity().x, 0.4f);
  EXPECT_TRUE(lamp(7, trafikolusturma::kLampBrakeLeft));
  EXPECT_TRUE(lamp(7, trafikolusturma::kLampBrakeRight));
  EXPECT_FALSE(lamp(7, trafikolusturma::kLampSignalLeft));
  for (int i = 0; i < 200; ++i) t->update();
  EXPECT_NEAR(body(7)->velocity().z, 5.0f, 0.01f);
  EXPECT_GT(body(7)->velocity().z, 5.0f);
  // An index that is not a pool car changes nothing.
  t->carpisma(-1);
  t->carpisma(18);
}

TEST_F(TrafficPool, TimersRunInTheirOrderAndTheLimitStartsAt10) {
  // A fresh scene: before the first frame the limit is the creation value.
  build({false, false, true, 0});
  auto* fresh = scene().find("trafikolusturma")->get<trafikolusturma>();
  EXPECT_EQ(fresh->maxarac, 10);
  frames(1);
  EXPECT_EQ(fresh->maxarac, 13);
  // No spawn before 1 s, spawns after (0.2 s apart), no recycling before 2 s.
  frames(50);
  EXPECT_EQ(fresh->kacarabaaktif, 0);
  frames(20);
  EXPECT_GE(fresh->kacarabaaktif, 1);
}

TEST_F(TrafficPool, StaysInOrderOverAMinuteOfTraffic) {
  // The pool under its own timers with the player cruising: counts always agree with the flags.
  build({false, true, true, 0});
  auto* live = scene().find("trafikolusturma")->get<trafikolusturma>();
  for (int f = 0; f < 3600; ++f) {
    player_body->set_velocity({0, 0, f < 1800 ? 25.0f : 60.0f});
    frames(1);
    int on = 0;
    for (int i = 0; i < 18; ++i) on += live->aktifarabalar[static_cast<size_t>(i)];
    ASSERT_EQ(on, live->kacarabaaktif) << "frame " << f;
    ASSERT_LE(live->kacarabaaktif, 13);
  }
  EXPECT_GT(live->kacarabaaktif, 3);
}

TEST_F(TrafficPool, PerCarListsReplacedByAScriptStopThePoolInsteadOfOverrunning) {
  // The per-car lists are registered fields: a script may hand in one of the wrong length.
  struct Case {
    const char* what;
    std::function<void()> shorten;
  };
  const Case cases[] = {
      // Fresh vectors, so nothing of the old storage is left to read by mistake.
      {"flags", [this] { t->aktifarabalar = std::vector<std::int32_t>(3, 1); }},
      {"crash flags", [this] { t->kazaliarabalar = std::vector<std::int32_t>(); }},
      {"bodies", [this] { t->aracrigidbodyler = std::vector<nl::Rigidbody*>(5, nullptr); }},
  };
  for (const Case& c : cases) {
    build({false, false, true, 0});
    frames(1);
    t = find("trafikolusturma")->get<trafikolusturma>();
    t->cancel_invokes();
    put_on_road(4, 295.35f, 100.0f, 30);
    c.shorten();
    t->update();
    t->aracolustur();
    t->aracgeridekaldi();
    t->seritdegistirme();
    t->seritdegistirmekorna(4);
    t->carpisma(17);
    EXPECT_FALSE(t->seritdegistiriliyormu) << c.what;
    EXPECT_FALSE(t->seritdegistiriliyormukorna) << c.what;
  }
}
