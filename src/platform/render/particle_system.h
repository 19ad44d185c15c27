// ParticleSystem: camera-facing soft sprites emitted from its object (exhaust puffs, nitro
// flames, sparks). Particles live in a fixed pool sized by max_particles (scaled down at
// quality 0) and advance in the animation phase of the frame, in scaled game time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {

enum class ParticleSpace : std::uint8_t { local, world };
enum class ParticleBlend : std::uint8_t { additive, alpha };

class ParticleSystem : public Component {
 public:
  // Settings (change any time; max_particles takes effect at the next play()).
  int max_particles = 200;
  float rate = 30.0f;             // particles per second while playing
  float lifetime = 0.8f;          // s
  float lifetime_jitter = 0.25f;  // fraction of lifetime randomised
  float speed = 2.0f;             // m/s along the emitter's forward (+z) axis
  float spread = 15.0f;           // cone half-angle, degrees
  float start_size = 0.3f;        // m
  float end_size = 0.8f;          // m
  Color start_color{1, 1, 1, 0.8f};
  Color end_color{1, 1, 1, 0.0f};
  Vec3 gravity{0, 0, 0};  // m/s², world
  float drag = 0.0f;      // 1/s
  ParticleSpace space = ParticleSpace::world;
  ParticleBlend blend = ParticleBlend::additive;
  bool looping = true;  // emit at rate until stop(); else one burst of `burst` particles
  int burst = 0;        // particles emitted at play() (both modes)
  bool play_on_awake = false;

  void play();       // starts emitting (the pool is kept; live particles go on)
  void stop();       // stops emitting; live particles fade out
  void clear();      // removes every live particle
  void emit(int n);  // n particles at once, playing or not
  bool is_playing() const { return playing_; }
  bool is_alive() const { return playing_ || live_ > 0; }
  int particle_count() const { return live_; }

  // Animation phase (called by the renderer with the scaled frame time).
  void simulate(float dt);

  struct Particle {
    Vec3 position;  // world, or emitter-local for ParticleSpace::local
    Vec3 velocity;
    float age;
    float life;
    float seed;
  };
  const std::vector<Particle>& particles() const { return pool_; }

  void awake() override;
  void on_enable() override;
  void on_disable() override;
  ~ParticleSystem() override;

 private:
  void ensure_pool();
  void spawn_one();
  std::vector<Particle> pool_;  // first live_ entries are alive
  int live_ = 0;
  bool playing_ = false;
  float emit_accumulator_ = 0.0f;
  std::uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace nl
