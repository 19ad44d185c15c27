/*
 * Runs a component's particles through birth, ageing and death in one array whose first live_
 * entries are the living ones. play() and emit() fill free slots through spawn_one(), and
 * simulate() adds the steady flow while playing_ is set, then ages, moves and removes. Births
 * append at the end and deaths move the last live entry into the gap, so order within the array is
 * not kept. The component is in the renderer's registry from on_enable() to on_disable().
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/render/quality.h"
#include "platform/render/render_internal.h"

namespace nl {

namespace {
// Particles draw their own random numbers so that effects never disturb the game's seeded
// generator (a run with the same seed must be the same run, with or without a window).
std::uint32_t g_seed_counter = 1;
float next01(std::uint32_t& s) {
  // A zero state would stay zero under these shifts, which is why awake() replaces it. The low 24
  // bits over 2^24 give a value from 0 up to but not including 1.
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return static_cast<float>(s & 0xffffff) / static_cast<float>(0x1000000);
}
}  // namespace

void ParticleSystem::ensure_pool() {
  const int cap = std::max(1, static_cast<int>(std::lround(max_particles * QualitySettings::particle_scale())));
  if (static_cast<int>(pool_.capacity()) < cap) pool_.reserve(cap);
  if (static_cast<int>(pool_.size()) != cap) {
    pool_.resize(cap);
    // Shrinking drops the particles past the new end, so live_ must not reach beyond it.
    live_ = std::min(live_, cap);
  }
}

void ParticleSystem::awake() {
  rng_ = 0x9e3779b9u ^ (g_seed_counter++ * 2654435761u);
  if (rng_ == 0) rng_ = 1;
  ensure_pool();
  if (play_on_awake) play();
}

void ParticleSystem::on_enable() { registry().particles.add(this); }
void ParticleSystem::on_disable() { registry().particles.remove(this); }
ParticleSystem::~ParticleSystem() { registry().particles.remove(this); }

void ParticleSystem::play() {
  ensure_pool();
  playing_ = true;
  emit_accumulator_ = 0;
  if (burst > 0) emit(burst);
  // A one-shot ends here; simulate() still ages the burst already spawned.
  if (!looping) playing_ = false;
}

void ParticleSystem::stop() { playing_ = false; }
void ParticleSystem::clear() { live_ = 0; }

void ParticleSystem::emit(int n) {
  if (pool_.empty()) ensure_pool();
  for (int i = 0; i < n; ++i) spawn_one();
}

void ParticleSystem::spawn_one() {
  if (live_ >= static_cast<int>(pool_.size())) return;
  Particle& p = pool_[live_++];
  // A direction inside the cone around +z.
  const float cone = glm::radians(std::clamp(spread, 0.0f, 180.0f));
  // Drawing the cosine evenly, rather than the angle, spreads directions evenly over the cap: at
  // spread 90 it runs from 1 down to 0.
  const float cos_t = 1.0f - next01(rng_) * (1.0f - std::cos(cone));
  const float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
  const float phi = next01(rng_) * 6.2831853f;
  Vec3 dir(sin_t * std::cos(phi), sin_t * std::sin(phi), cos_t);
  const float spd = speed * (0.8f + 0.4f * next01(rng_));
  if (space == ParticleSpace::world) {
    const Transform& t = transform();
    p.position = t.position();
    p.velocity = t.rotation() * dir * spd;
  } else {
    p.position = Vec3(0);
    p.velocity = dir * spd;
  }
  p.age = 0;
  p.life = std::max(0.01f, lifetime * (1.0f - lifetime_jitter * next01(rng_)));
  p.seed = next01(rng_);
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  if (playing_) {
    emit_accumulator_ += rate * QualitySettings::particle_scale() * dt;
    // The fraction is carried over: rate 30 at full scale with dt 1/60 adds 0.5, so every second
    // step emits one.
    int n = static_cast<int>(emit_accumulator_);
    emit_accumulator_ -= static_cast<float>(n);
    // Newborns spread over the frame so a fast-moving emitter leaves a trail, not clumps.
    const int before = live_;
    emit(n);
    for (int i = before; i < live_; ++i) {
      const float back = dt * (static_cast<float>(i - before) + 0.5f) / static_cast<float>(std::max(1, n));
      // The loop below ages everyone by dt; a newborn ends the frame `back` seconds old.
      pool_[i].age = back - dt;
      // With dt 0.02 and n = 2 the newborns end 0.005 and 0.015 s old, and this step back leaves
      // each having travelled for about that long.
      pool_[i].position -= pool_[i].velocity * (dt - back);
    }
  }
  const float damp = drag > 0 ? std::exp(-drag * dt) : 1.0f;
  for (int i = 0; i < live_;) {
    Particle& p = pool_[i];
    p.age += dt;
    if (p.age >= p.life) {
      // The last live entry fills the gap and i stays put, so the moved particle is still aged in
      // this step.
      p = pool_[live_ - 1];
      --live_;
      continue;
    }
    p.velocity = p.velocity * damp + gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }
}

}  // namespace nl

NL_REFLECT_NAMED(nl::ParticleSystem, ParticleSystem) {
  property(
      "playing", [](const nl::ParticleSystem& p) { return p.is_playing(); },
      [](nl::ParticleSystem& p, bool on) { on ? p.play() : p.stop(); });
  computed("count", [](const nl::ParticleSystem& p) { return p.particle_count(); });
  field("rate", &nl::ParticleSystem::rate);
  op("play", &nl::ParticleSystem::play);
  op("stop", &nl::ParticleSystem::stop);
  op("emit", &nl::ParticleSystem::emit);
}
