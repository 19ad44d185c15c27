/*
 * Draws every number from one seeded 64-bit generator, so the same seed and the same calls give
 * the same results.
 */
#include "platform/core/random.h"

#include "platform/core/engine.h"

namespace nl {

void Random::set_seed(std::uint64_t seed) {
  seed_ = seed;
  gen_.seed(seed);
}

std::uint64_t Random::next() { return gen_(); }

int Random::range(int a, int b) {
  if (b <= a) return a;
  // Widened to 64 bits first, since b - a can overflow an int.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Lemire's unbiased bounded integers.
  std::uint64_t x = next();
  __uint128_t m = static_cast<__uint128_t>(x) * span;
  std::uint64_t low = static_cast<std::uint64_t>(m);
  if (low < span) {
    // This is 2^64 mod span, the count of low halves to reject so that each result is equally
    // likely; for a span of 10 it is 6.
    const std::uint64_t threshold = (0 - span) % span;
    while (low < threshold) {
      x = next();
      m = static_cast<__uint128_t>(x) * span;
      low = static_cast<std::uint64_t>(m);
    }
  }
  return static_cast<int>(a + static_cast<std::int64_t>(m >> 64));
}

float Random::value() {
  // 24 random bits -> [0, 1], both ends reachable.
  return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float a, float b) { return a + (b - a) * value(); }

Vec3 Random::inside_unit_sphere() {
  for (;;) {
    const Vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
    // Points in the cube but outside the sphere are redrawn, so the number of draws varies.
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Random& Random::global() { return Engine::current().random(); }

}  // namespace nl
