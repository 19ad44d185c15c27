// Small synthesis toolkit for making clips in code: a deterministic noise source, RBJ biquad
// filters, band-limited oscillators and helpers for loops. Everything is plain float maths on
// the calling thread; the same inputs always give the same samples.
//
// Loops: a clip meant to repeat is built from parts that all repeat over the clip's length
// (whole cycles of every frequency, noise read from a table that wraps) and filtered with
// filter_circular(), which runs a filter over the buffer twice and keeps the second, settled
// pass, so the last sample leads into the first without a click.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace nl::synth {

inline constexpr float pi = 3.14159265358979f;
inline constexpr float two_pi = 6.28318530717959f;
inline constexpr int rate = 44100;  // Hz

// Deterministic noise (splitmix64): one per sound, seeded from the sound's number.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  float uniform() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }  // [0, 1)
  float bipolar() { return uniform() * 2 - 1; }                                        // [-1, 1)
  float range(float a, float b) { return a + (b - a) * uniform(); }

 private:
  std::uint64_t s_;
};

// RBJ cookbook biquad, transposed direct form II.
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float z1 = 0, z2 = 0;

  float process(float x) {
    const float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
  void reset() { z1 = z2 = 0; }

  static Biquad make(float b0, float b1, float b2, float a0, float a1, float a2) {
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
  }
  static Biquad lowpass(float hz, float q = 0.7071f, float sr = rate) {
    const float w = two_pi * std::min(hz, sr * 0.49f) / sr, c = std::cos(w), al = std::sin(w) / (2 * q);
    return make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
  }
  static Biquad highpass(float hz, float q = 0.7071f, float sr = rate) {
    const float w = two_pi * std::min(hz, sr * 0.49f) / sr, c = std::cos(w), al = std::sin(w) / (2 * q);
    return make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
  }
  // Band-pass with a peak gain of 1.
  static Biquad bandpass(float hz, float q, float sr = rate) {
    const float w = two_pi * std::min(hz, sr * 0.49f) / sr, c = std::cos(w), al = std::sin(w) / (2 * q);
    return make(al, 0, -al, 1 + al, -2 * c, 1 - al);
  }
  static Biquad peaking(float hz, float q, float db, float sr = rate) {
    const float A = std::pow(10.0f, db / 40), w = two_pi * std::min(hz, sr * 0.49f) / sr, c = std::cos(w),
                al = std::sin(w) / (2 * q);
    return make(1 + al * A, -2 * c, 1 - al * A, 1 + al / A, -2 * c, 1 - al / A);
  }
};

// A one-pole low-pass whose cut-off may change per sample (envelopes on a filter).
struct OnePole {
  float y = 0;
  float process(float x, float hz, float sr = rate) {
    const float a = 1 - std::exp(-two_pi * std::max(hz, 1.0f) / sr);
    y += a * (x - y);
    return y;
  }
};

// Chamberlin state-variable filter (low-pass out), for sweeps with resonance.
struct Svf {
  float low = 0, band = 0;
  float process(float x, float hz, float q = 0.7f, float sr = rate) {
    // 2 sin(w) by its series: w stays under pi/6 here, where three terms are exact enough.
    const float w = pi * std::min(hz, sr / 6) / sr, w2 = w * w;
    const float f = 2 * w * (1 - w2 / 6 * (1 - w2 / 20));
    const float damp = 1 / std::max(q, 0.5f);
    low += f * band;
    const float high = x - low - damp * band;
    band += f * high;
    return low;
  }
};

inline void filter(std::vector<float>& x, Biquad f) {
  for (float& s : x) s = f.process(s);
}
// For loops: the filter's state at the wrap is the settled state of the loop itself.
inline void filter_circular(std::vector<float>& x, Biquad f) {
  for (float s : x) f.process(s);
  for (float& s : x) s = f.process(s);
}

// PolyBLEP correction of a unit step at phase t (0..1) for a phase increment dt.
inline float poly_blep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// Band-limited oscillators; call with the phase in cycles (0..1) and the increment per sample.
inline float saw(float phase, float inc) { return 2 * phase - 1 - poly_blep(phase, inc); }
inline float square(float phase, float inc, float width = 0.5f) {
  float p2 = phase + (1 - width);
  p2 -= std::floor(p2);
  return (phase < width ? 1.0f : -1.0f) + poly_blep(phase, inc) - poly_blep(p2, inc);
}

// A frequency nudged to a whole number of cycles over a loop of `frames` samples.
inline float loop_frequency(float hz, std::size_t frames, float sr = rate) {
  const float cycles = std::max(1.0f, std::round(hz * static_cast<float>(frames) / sr));
  return cycles * sr / static_cast<float>(frames);
}

inline float soft_clip(float x, float drive) { return std::tanh(x * drive) / std::tanh(drive); }

inline float peak(const std::vector<float>& x) {
  float p = 0;
  for (float s : x) p = std::max(p, std::abs(s));
  return p;
}
inline float rms(const std::vector<float>& x) {
  double a = 0;
  for (float s : x) a += static_cast<double>(s) * s;
  return x.empty() ? 0.0f : static_cast<float>(std::sqrt(a / static_cast<double>(x.size())));
}
inline void scale(std::vector<float>& x, float g) {
  for (float& s : x) s *= g;
}
inline void normalize(std::vector<float>& x, float target_peak) {
  const float p = peak(x);
  if (p > 0) scale(x, target_peak / p);
}
// Loudness matched by RMS, with the peak held under max_peak.
inline void level(std::vector<float>& x, float target_rms, float max_peak) {
  const float r = rms(x), p = peak(x);
  if (r <= 0 || p <= 0) return;
  scale(x, std::min(target_rms / r, max_peak / p));
}
// Removes the mean (a loop must not step at its seam through a DC offset).
inline void remove_dc(std::vector<float>& x) {
  double m = 0;
  for (float s : x) m += s;
  if (x.empty()) return;
  const float mean = static_cast<float>(m / static_cast<double>(x.size()));
  for (float& s : x) s -= mean;
}
// Short fades at the ends of a one-shot, so it never starts or stops with a click.
inline void fade_ends(std::vector<float>& x, float in_s = 0.002f, float out_s = 0.01f) {
  const std::size_t a = std::min(x.size(), static_cast<std::size_t>(in_s * rate));
  const std::size_t b = std::min(x.size(), static_cast<std::size_t>(out_s * rate));
  for (std::size_t i = 0; i < a; ++i) x[i] *= static_cast<float>(i) / static_cast<float>(a);
  for (std::size_t i = 0; i < b; ++i) x[x.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(b);
}

inline std::size_t frames_for(float seconds) { return static_cast<std::size_t>(std::lround(seconds * rate)); }

// Adds src into dst from frame `at`; with wrap the part past the end comes round to the start.
inline void mix_into(std::vector<float>& dst, const std::vector<float>& src, std::size_t at, float gain = 1,
                     bool wrap = false) {
  for (std::size_t i = 0; i < src.size(); ++i) {
    std::size_t j = at + i;
    if (j >= dst.size()) {
      if (!wrap || dst.empty()) break;
      j %= dst.size();
    }
    dst[j] += src[i] * gain;
  }
}

}  // namespace nl::synth
