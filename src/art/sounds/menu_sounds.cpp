// The menu's sounds: the button click, the till, the refusal, the wheel of fortune and its
// two outcomes.
#include <cmath>

#include "art/sounds/sound_synth.h"
#include "platform/audio/synth.h"

namespace nl::game::sounds {
namespace {

using namespace nl::synth;

float t_of(std::size_t i) { return static_cast<float>(i) / rate; }

void ping(std::vector<float>& out, std::size_t at, float hz, float decay_s, float amp, float ratio2 = 2.76f) {
  for (std::size_t i = at; i < out.size(); ++i) {
    const float t = t_of(i - at);
    if (t > decay_s * 7) break;
    const float attack = std::min(1.0f, t / 0.0015f);
    out[i] += amp * attack *
              (std::sin(two_pi * hz * t) * std::exp(-t / decay_s) +
               0.3f * std::sin(two_pi * hz * ratio2 * t) * std::exp(-t / (decay_s * 0.4f)));
  }
}

void click_at(std::vector<float>& out, std::size_t at, float hz, float amp, Noise& rng) {
  Biquad hp = Biquad::highpass(2000, 0.7f);
  const std::size_t len = frames_for(0.004f);
  for (std::size_t i = 0; i < len && at + i < out.size(); ++i)
    out[at + i] += amp * 0.6f * hp.process(rng.bipolar()) * (1 - static_cast<float>(i) / static_cast<float>(len));
  for (std::size_t i = at; i < out.size(); ++i) {
    const float t = t_of(i - at);
    if (t > 0.05f) break;
    out[i] += amp * std::sin(two_pi * hz * t) * std::exp(-t / 0.006f);
  }
}

// A brassy synth note (detuned saws through a closing filter): fanfares.
void brass(std::vector<float>& out, std::size_t at, float hz, float seconds, float amp) {
  Svf f;
  float p1 = 0, p2 = 0.3f;
  const std::size_t len = frames_for(seconds);
  for (std::size_t i = 0; i < len && at + i < out.size(); ++i) {
    const float t = t_of(i);
    const float i1 = hz * 1.004f / rate, i2 = hz * 0.996f / rate;
    p1 += i1;
    p1 -= std::floor(p1);
    p2 += i2;
    p2 -= std::floor(p2);
    const float raw = 0.5f * (saw(p1, i1) + saw(p2, i2));
    const float env = std::min(1.0f, t / 0.02f) * (t > seconds - 0.08f ? std::max(0.0f, (seconds - t) / 0.08f) : 1.0f);
    const float cutoff = hz * (2 + 6 * std::exp(-t / 0.15f));
    out[at + i] += amp * env * f.process(raw, cutoff, 1.2f);
  }
}

}  // namespace

// A short, soft, glassy click.
std::vector<float> synth_click() {
  Noise rng(4001);
  std::vector<float> out(frames_for(0.06f), 0.0f);
  click_at(out, 0, 2200, 0.8f, rng);
  ping(out, 0, 3300, 0.008f, 0.2f);
  fade_ends(out, 0.0002f, 0.01f);
  normalize(out, 0.7f);
  return out;
}

// Till: the drawer's clunk, a bright "ka-ching" of two bells and a trickle of coins.
std::vector<float> synth_cash() {
  Noise rng(4002);
  std::vector<float> out(frames_for(1.0f), 0.0f);
  {
    Biquad lp = Biquad::lowpass(900, 0.8f);
    const std::size_t len = frames_for(0.06f);
    for (std::size_t i = 0; i < len; ++i) out[i] += 0.8f * lp.process(rng.bipolar()) * std::exp(-t_of(i) / 0.015f);
  }
  ping(out, frames_for(0.06f), 2093, 0.25f, 0.5f, 2.4f);  // C7
  ping(out, frames_for(0.11f), 2637, 0.3f, 0.45f, 2.4f);  // E7
  for (int k = 0; k < 14; ++k)
    ping(out, frames_for(0.15f + 0.45f * rng.uniform()), rng.range(4000, 7500), 0.02f, rng.range(0.05f, 0.12f), 1.6f);
  fade_ends(out, 0.0005f, 0.05f);
  normalize(out, 0.8f);
  return out;
}

// Refusal: two low buzzes, the second lower.
std::vector<float> synth_error() {
  std::vector<float> out(frames_for(0.42f), 0.0f);
  const float notes[2] = {233.1f, 185.0f};  // B-flat 3, F-sharp 3
  for (int k = 0; k < 2; ++k) {
    const std::size_t at = frames_for(0.2f * k), len = frames_for(0.16f);
    float ph = 0;
    const float inc = notes[k] / rate;
    for (std::size_t i = 0; i < len && at + i < out.size(); ++i) {
      ph += inc;
      ph -= std::floor(ph);
      const float t = t_of(i);
      const float env = std::min(1.0f, t / 0.005f) * std::min(1.0f, (0.16f - t) / 0.02f);
      out[at + i] += env * (0.7f * square(ph, inc) + 0.3f * saw(ph, inc));
    }
  }
  filter(out, Biquad::lowpass(2200, 0.9f));
  fade_ends(out);
  normalize(out, 0.42f);  // a square wave is loud for its peak: kept level with the click
  return out;
}

// The wheel of fortune sets off: a rising run of bells, then the pegs ticking past the
// pointer, quick at first and slowing down.
std::vector<float> synth_casino() {
  Noise rng(4003);
  std::vector<float> out(frames_for(2.4f), 0.0f);
  static constexpr float run[] = {1046.5f, 1318.5f, 1568.0f, 1760.0f, 2093.0f};  // C6 E6 G6 A6 C7
  for (int k = 0; k < 5; ++k) ping(out, frames_for(0.055f * k), run[k], 0.12f, 0.35f, 2.0f);
  float t = 0.3f, gap = 0.035f;
  int k = 0;
  while (t < 2.3f) {
    click_at(out, frames_for(t), (k++ % 2) ? 1900.0f : 1600.0f, 0.45f, rng);
    t += gap;
    gap *= 1.045f;
  }
  fade_ends(out, 0.0005f, 0.05f);
  normalize(out, 0.75f);
  return out;
}

// A money prize: a short brass fanfare with bells on top.
std::vector<float> synth_award1() {
  std::vector<float> out(frames_for(1.6f), 0.0f);
  brass(out, 0, 392.0f, 0.12f, 0.6f);                  // G4
  brass(out, frames_for(0.13f), 392.0f, 0.12f, 0.6f);  // G4
  brass(out, frames_for(0.26f), 523.3f, 0.9f, 0.7f);   // C5, held
  brass(out, frames_for(0.26f), 659.3f, 0.9f, 0.5f);   // E5
  brass(out, frames_for(0.26f), 784.0f, 0.9f, 0.4f);   // G5
  ping(out, frames_for(0.26f), 2093, 0.4f, 0.25f, 2.0f);
  ping(out, frames_for(0.34f), 2637, 0.4f, 0.2f, 2.0f);
  ping(out, frames_for(0.42f), 3136, 0.5f, 0.2f, 2.0f);
  fade_ends(out, 0.001f, 0.1f);
  normalize(out, 0.8f);
  return out;
}

// The empty segment: a falling "wah-wah", a friendly shrug rather than a punishment.
std::vector<float> synth_award2() {
  std::vector<float> out(frames_for(1.2f), 0.0f);
  static constexpr float notes[] = {392.0f, 370.0f, 349.2f};  // G4, F#4, F4 (the last bends down)
  for (int k = 0; k < 3; ++k) {
    const float len_s = k == 2 ? 0.6f : 0.25f;
    const std::size_t at = frames_for(0.28f * k), len = frames_for(len_s);
    Svf f;
    float ph = 0;
    for (std::size_t i = 0; i < len && at + i < out.size(); ++i) {
      const float t = t_of(i);
      const float hz = notes[k] * (k == 2 ? std::pow(2.0f, -t * 0.35f) : 1.0f);
      const float inc = hz / rate;
      ph += inc;
      ph -= std::floor(ph);
      const float wah = 0.5f - 0.5f * std::cos(two_pi * std::min(1.0f, t / len_s) * (k == 2 ? 1.5f : 1.0f));
      const float env = std::min(1.0f, t / 0.02f) * std::min(1.0f, (len_s - t) / 0.05f);
      out[at + i] += env * f.process(saw(ph, inc), 300 + 1500 * wah, 3.0f);
    }
  }
  fade_ends(out, 0.001f, 0.05f);
  normalize(out, 0.6f);
  return out;
}

}  // namespace nl::game::sounds
