// The driving scene's effects: impacts, the results' tick and count-up, the gear change,
// the nitro, the near-miss whoosh and the reward chime.
#include <cmath>

#include "art/sounds/sound_synth.h"
#include "platform/audio/synth.h"

namespace nl::game::sounds {
namespace {

using namespace nl::synth;

float t_of(std::size_t i) { return static_cast<float>(i) / rate; }

// A decaying sine whose pitch falls from f0 to f1: the weight of a body hitting something.
void thump(std::vector<float>& out, std::size_t at, float f0, float f1, float decay_s, float amp) {
  float phase = 0;
  for (std::size_t i = at; i < out.size(); ++i) {
    const float t = t_of(i - at);
    const float f = f1 + (f0 - f1) * std::exp(-t / (decay_s * 0.5f));
    phase += f / rate;
    out[i] += amp * std::sin(two_pi * phase) * std::exp(-t / decay_s);
    if (t > decay_s * 8) break;
  }
}

// Inharmonic ringing partials: struck sheet metal.
void clang(std::vector<float>& out, std::size_t at, const float* hz, int count, float decay_s, float amp, Noise& rng) {
  for (int k = 0; k < count; ++k) {
    const float f = hz[k] * rng.range(0.97f, 1.03f);
    const float d = decay_s * rng.range(0.6f, 1.2f);
    const float a = amp * rng.range(0.5f, 1.0f) / static_cast<float>(1 + k / 2);
    for (std::size_t i = at; i < out.size(); ++i) {
      const float t = t_of(i - at);
      if (t > d * 7) break;
      out[i] += a * std::sin(two_pi * f * t) * std::exp(-t / d);
    }
  }
}

// Noise with an exponential decay, filtered.
void burst(std::vector<float>& out, std::size_t at, float seconds, float decay_s, Biquad f, float amp, Noise& rng) {
  const std::size_t len = frames_for(seconds);
  for (std::size_t i = 0; i < len && at + i < out.size(); ++i) {
    const float t = t_of(i);
    out[at + i] += amp * f.process(rng.bipolar()) * std::exp(-t / decay_s);
  }
}

// A bell-like note: a few partials, the upper ones dying sooner.
void chime(std::vector<float>& out, std::size_t at, float hz, float decay_s, float amp) {
  static constexpr float partials[4][2] = {{1, 1}, {2.0f, 0.45f}, {3.01f, 0.25f}, {4.2f, 0.12f}};
  for (const auto& p : partials)
    for (std::size_t i = at; i < out.size(); ++i) {
      const float t = t_of(i - at);
      const float d = decay_s / p[0];
      if (t > decay_s * 6) break;
      const float attack = std::min(1.0f, t / 0.002f);
      out[i] += amp * p[1] * attack * std::sin(two_pi * hz * p[0] * t) * std::exp(-t / d);
    }
}

}  // namespace

// A heavy collision: the thud of the bodies, a crunch of metal, clanging panels, glass
// falling, then a short scrape.
std::vector<float> synth_crash() {
  Noise rng(3001);
  std::vector<float> out(frames_for(1.8f), 0.0f);
  thump(out, 0, 120, 38, 0.18f, 1.0f);
  thump(out, frames_for(0.045f), 90, 40, 0.12f, 0.6f);
  // Crunch: loud broadband noise, closing down.
  {
    Svf svf;
    const std::size_t len = frames_for(0.7f);
    for (std::size_t i = 0; i < len; ++i) {
      const float t = t_of(i);
      const float cutoff = 300 + 5500 * std::exp(-t / 0.12f);
      const float grit = rng.uniform() < 0.02f ? rng.bipolar() * 3 : 0.0f;  // tearing crackles
      out[i] += 0.9f * svf.process(rng.bipolar() + grit, cutoff, 1.2f) * std::exp(-t / 0.22f);
    }
  }
  static constexpr float metal[] = {420, 1130, 1870, 2650, 3420, 610};
  clang(out, frames_for(0.01f), metal, 6, 0.16f, 0.25f, rng);
  static constexpr float panel[] = {780, 1540, 2310};
  clang(out, frames_for(0.21f), panel, 3, 0.1f, 0.15f, rng);
  // Glass: tiny bright tinkles scattered over half a second.
  for (int k = 0; k < 70; ++k) {
    const std::size_t at = frames_for(0.06f + 0.6f * rng.uniform() * rng.uniform());
    const float f = rng.range(3200, 7800);
    const float d = rng.range(0.008f, 0.03f);
    const float a = rng.range(0.03f, 0.09f);
    for (std::size_t i = at; i < out.size(); ++i) {
      const float t = t_of(i - at);
      if (t > d * 6) break;
      out[i] += a * std::sin(two_pi * f * t) * std::exp(-t / d);
    }
  }
  // Scrape as the cars part.
  {
    Biquad bp = Biquad::bandpass(1700, 2.0f);
    const std::size_t at = frames_for(0.35f), len = frames_for(1.2f);
    for (std::size_t i = 0; i < len && at + i < out.size(); ++i) {
      const float t = t_of(i);
      const float env = std::min(1.0f, t / 0.08f) * std::exp(-t / 0.35f);
      const float flutter = 0.6f + 0.4f * std::sin(two_pi * 23 * t);
      out[at + i] += 0.35f * bp.process(rng.bipolar()) * env * flutter;
    }
  }
  for (float& s : out) s = soft_clip(s, 1.8f);
  filter(out, Biquad::highpass(30, 0.7071f));
  fade_ends(out, 0.0005f, 0.05f);
  normalize(out, 0.9f);
  return out;
}

// A light bump (and a scrape along the side wall): a short dull knock with a small rattle.
std::vector<float> synth_bump() {
  Noise rng(3002);
  std::vector<float> out(frames_for(0.45f), 0.0f);
  thump(out, 0, 140, 55, 0.07f, 1.0f);
  burst(out, 0, 0.12f, 0.025f, Biquad::lowpass(1800, 0.8f), 0.7f, rng);
  static constexpr float rattle[] = {520, 1240, 1960};
  clang(out, frames_for(0.004f), rattle, 3, 0.05f, 0.18f, rng);
  burst(out, frames_for(0.02f), 0.3f, 0.08f, Biquad::bandpass(2200, 1.5f), 0.12f, rng);
  for (float& s : out) s = soft_clip(s, 1.5f);
  fade_ends(out, 0.0005f, 0.03f);
  normalize(out, 0.85f);
  return out;
}

// The results' tick: a crisp mechanical counter click with a short bright ring.
std::vector<float> synth_results_tick() {
  Noise rng(3003);
  std::vector<float> out(frames_for(0.09f), 0.0f);
  burst(out, 0, 0.006f, 0.0012f, Biquad::highpass(2500, 0.7f), 0.8f, rng);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = t_of(i);
    out[i] += 0.6f * std::sin(two_pi * 1760 * t) * std::exp(-t / 0.012f) +
              0.25f * std::sin(two_pi * 3520 * t) * std::exp(-t / 0.006f);
  }
  fade_ends(out, 0.0003f, 0.01f);
  normalize(out, 0.8f);
  return out;
}

// The count-up loop: the quick ticking of a money counter rolling over, alternating two
// pitches, 25 ticks a second. The loop holds exactly 12 ticks, its seam between two of them.
std::vector<float> synth_count_up() {
  Noise rng(3004);
  const std::size_t tick = frames_for(0.04f);
  const std::size_t n = tick * 12;
  std::vector<float> out(n, 0.0f);
  for (int k = 0; k < 12; ++k) {
    const float f = (k % 2) ? 2349.3f : 1975.5f;  // D7 and B6
    std::vector<float> t1(frames_for(0.035f), 0.0f);
    burst(t1, 0, 0.003f, 0.0008f, Biquad::highpass(3000, 0.7f), 0.5f, rng);
    for (std::size_t i = 0; i < t1.size(); ++i) {
      const float t = t_of(i);
      t1[i] += 0.5f * std::sin(two_pi * f * t) * std::exp(-t / 0.008f);
    }
    mix_into(out, t1, static_cast<std::size_t>(k) * tick + tick / 2, 1, true);
  }
  remove_dc(out);
  normalize(out, 0.6f);
  return out;
}

// Gear change: the dog-box clunk, the engine's breath cut, the blow-off valve's "pssh".
// Played at twice the source's volume, so it is made at half level.
std::vector<float> synth_gear_change() {
  Noise rng(3005);
  std::vector<float> out(frames_for(0.45f), 0.0f);
  thump(out, 0, 180, 90, 0.025f, 0.8f);
  static constexpr float clunk[] = {900, 2100};
  clang(out, 0, clunk, 2, 0.012f, 0.25f, rng);
  {
    Biquad bp = Biquad::bandpass(3800, 0.9f);
    Biquad hp = Biquad::highpass(1500, 0.7f);
    const std::size_t at = frames_for(0.02f), len = frames_for(0.4f);
    for (std::size_t i = 0; i < len && at + i < out.size(); ++i) {
      const float t = t_of(i);
      const float env = std::min(1.0f, t / 0.01f) * std::exp(-t / 0.09f);
      const float n = rng.bipolar();
      out[at + i] += 0.7f * env * (bp.process(n) + 0.5f * hp.process(n));
    }
  }
  fade_ends(out, 0.0005f, 0.03f);
  normalize(out, 0.45f);
  return out;
}

// Nitro: a roaring hiss of gas with a low rumble and a flutter, seamless over two seconds.
std::vector<float> synth_nitro() {
  Noise rng(3006);
  const std::size_t n = frames_for(2.0f);
  std::vector<float> hiss(n), rumble(n), out(n, 0.0f);
  for (auto& s : hiss) s = rng.bipolar();
  for (auto& s : rumble) s = rng.bipolar();
  filter_circular(hiss, Biquad::bandpass(2600, 0.7f));
  filter_circular(hiss, Biquad::peaking(5200, 1.0f, 6));
  filter_circular(rumble, Biquad::lowpass(180, 0.9f));
  const float flutter = loop_frequency(13, n), swell = loop_frequency(1.5f, n);
  for (std::size_t i = 0; i < n; ++i) {
    const float t = t_of(i);
    const float f = 1 + 0.18f * std::sin(two_pi * flutter * t) + 0.1f * std::sin(two_pi * swell * t);
    out[i] = f * (0.9f * hiss[i] + 1.6f * rumble[i]);
  }
  filter_circular(out, Biquad::lowpass(9000, 0.7071f));
  remove_dc(out);
  level(out, 0.2f, 0.8f);
  return out;
}

// A near miss: air torn past at speed, rising as the other car comes level and falling away.
std::vector<float> synth_near_miss() {
  Noise rng(3007);
  const std::size_t len = frames_for(0.7f);
  std::vector<float> out(len, 0.0f);
  Svf a, b;
  for (std::size_t i = 0; i < len; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(len);
    // Loudest a little before the middle, as the cars pass; brighter then too (Doppler).
    const float env = std::exp(-std::pow((u - 0.4f) / 0.17f, 2.0f));
    const float cutoff = 500 + 3800 * env + (u < 0.4f ? 400 * u : 0);
    const float n = rng.bipolar();
    out[i] = env * (a.process(n, cutoff, 2.5f) + 0.5f * b.process(n, cutoff * 0.45f, 1.0f));
  }
  filter(out, Biquad::highpass(150, 0.7071f));
  fade_ends(out);
  normalize(out, 0.8f);
  return out;
}

// The reward: a rising major arpeggio of chimes with a sparkle on top.
std::vector<float> synth_reward() {
  Noise rng(3008);
  std::vector<float> out(frames_for(1.4f), 0.0f);
  static constexpr float notes[] = {1046.5f, 1318.5f, 1568.0f, 2093.0f};  // C6 E6 G6 C7
  for (int k = 0; k < 4; ++k) chime(out, frames_for(0.07f * k), notes[k], 0.35f + 0.1f * k, 0.35f);
  for (int k = 0; k < 24; ++k) {
    const std::size_t at = frames_for(0.25f + 0.7f * rng.uniform());
    chime(out, at, rng.range(3000, 6000), 0.05f, 0.04f);
  }
  fade_ends(out, 0.001f, 0.05f);
  normalize(out, 0.75f);
  return out;
}

}  // namespace nl::game::sounds
