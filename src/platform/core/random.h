// One seedable random generator for the whole game (--seed makes a run repeatable).
#pragma once

#include <cstdint>
#include <random>

#include "platform/core/math.h"

namespace nl {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { set_seed(seed); }
  void set_seed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  // Uniform integer in [a, b): b itself never comes out. b <= a returns a.
  int range(int a, int b);
  // Uniform float in [a, b].
  float range(float a, float b);
  float value();  // [0, 1]
  Vec3 inside_unit_sphere();

  // The engine's generator (the current Engine's).
  static Random& global();

 private:
  std::uint64_t next();
  std::uint64_t seed_ = 1;
  std::mt19937_64 gen_;
};

}  // namespace nl
