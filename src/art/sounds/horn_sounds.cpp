// Horns. A car horn is a buzzing diaphragm behind a small trumpet: a square-and-saw tone
// with the trumpet's resonance lifted, one to three notes at once, sounded in one or more
// honks. Each traffic horn has its own notes, length, rhythm and colour.
#include <array>
#include <cmath>

#include "art/sounds/sound_names.h"
#include "art/sounds/sound_synth.h"
#include "platform/audio/synth.h"

namespace nl::game::sounds {
namespace {

using namespace nl::synth;

struct Horn {
  std::array<float, 3> hz;  // notes sounding together (0: none)
  float honk_s;             // length of one honk
  int honks;
  float gap_s;       // silence between honks
  float bell_hz;     // trumpet resonance
  float square_mix;  // 1 all square (hollow, reedy), 0 all saw (brassy)
  float bend;        // pitch at the end of a honk relative to its start
};

// clang-format off
constexpr std::array<Horn, traffic_horn_count> horns = {{
    {{420, 520, 0}, 0.50f, 1, 0, 2400, 0.6f, 1.0f},        // 1 family car, two-tone
    {{500, 0, 0}, 0.22f, 1, 0, 3000, 0.8f, 1.0f},          // 2 small car "meep"
    {{440, 550, 0}, 0.14f, 2, 0.08f, 2600, 0.6f, 1.0f},    // 3 double beep
    {{180, 225, 270}, 0.90f, 1, 0, 1100, 0.2f, 1.0f},      // 4 lorry air horn, a chord
    {{330, 0, 0}, 0.55f, 1, 0, 1800, 0.5f, 0.99f},         // 5 low single
    {{360, 450, 0}, 0.80f, 1, 0, 2200, 0.5f, 1.0f},        // 6 long two-tone, annoyed
    {{600, 0, 0}, 0.09f, 3, 0.06f, 3200, 0.7f, 1.0f},      // 7 three quick toots
    {{250, 315, 0}, 0.70f, 1, 0, 1400, 0.3f, 1.0f},        // 8 bus
    {{700, 0, 0}, 0.12f, 2, 0.07f, 3600, 0.9f, 1.0f},      // 9 tiny buzzy car, twice
    {{400, 500, 600}, 1.00f, 1, 0, 2300, 0.5f, 1.0f},      // 10 three-tone, leaning on it
    {{370, 440, 0}, 0.30f, 2, 0.10f, 2500, 0.6f, 1.0f},    // 11 European two-tone, twice
    {{300, 0, 0}, 0.65f, 1, 0, 1600, 0.4f, 1.40f},         // 12 old-timer, rising "a-ooga"
}};
// clang-format on

// One note of a horn: band-limited square/saw with a slight waver, for frames samples.
void horn_note(std::vector<float>& out, std::size_t at, std::size_t frames, float hz, float end_hz, float square_mix,
               Noise& rng) {
  float phase = rng.uniform();
  float waver = 0;
  for (std::size_t i = 0; i < frames && at + i < out.size(); ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(frames);
    // The bend eases in over the first half (a rising "a-ooga" sweeps, then holds).
    const float bend_u = std::min(1.0f, u * 2);
    waver += (rng.bipolar() * 0.002f - waver) * 0.002f;
    const float f = (hz + (end_hz - hz) * bend_u) * (1 + waver);
    const float inc = f / rate;
    phase += inc;
    phase -= std::floor(phase);
    out[at + i] += square_mix * square(phase, inc) + (1 - square_mix) * saw(phase, inc);
  }
}

void shape_horn(std::vector<float>& x, float bell_hz) {
  filter(x, Biquad::peaking(bell_hz, 1.4f, 9));
  filter(x, Biquad::lowpass(6500, 0.7071f));
  filter(x, Biquad::highpass(120, 0.7071f));
}

}  // namespace

std::vector<float> synth_traffic_horn(int index) {
  const Horn& h = horns[static_cast<std::size_t>(std::clamp(index, 0, traffic_horn_count - 1))];
  Noise rng(2000 + static_cast<std::uint64_t>(index));
  const float total = h.honks * h.honk_s + (h.honks - 1) * h.gap_s + 0.05f;
  std::vector<float> out(frames_for(total), 0.0f);
  const std::size_t honk = frames_for(h.honk_s);
  for (int k = 0; k < h.honks; ++k) {
    const std::size_t at = frames_for(k * (h.honk_s + h.gap_s));
    std::vector<float> tone(honk, 0.0f);
    for (float hz : h.hz)
      if (hz > 0) horn_note(tone, 0, honk, hz, hz * h.bend, h.square_mix, rng);
    // Diaphragm attack and release.
    const std::size_t a = frames_for(0.008f), r = frames_for(0.03f);
    for (std::size_t i = 0; i < honk; ++i) {
      float e = 1;
      if (i < a) e = static_cast<float>(i) / static_cast<float>(a);
      if (i + r > honk) e *= static_cast<float>(honk - i) / static_cast<float>(r);
      tone[i] *= e;
    }
    mix_into(out, tone, at);
  }
  shape_horn(out, h.bell_hz);
  for (float& s : out) s = soft_clip(s, 1.5f);
  fade_ends(out);
  level(out, 0.22f, 0.85f);
  return out;
}

// The player's horn: a steady two-tone that loops without a seam (its volume is switched on
// and off while it runs). Whole cycles of both notes fit the one-second loop.
std::vector<float> synth_player_horn() {
  const std::size_t n = frames_for(1.0f);
  std::vector<float> out(n, 0.0f);
  const float notes[2] = {loop_frequency(410, n), loop_frequency(515, n)};
  for (float hz : notes) {
    const float inc = hz / rate;
    for (std::size_t i = 0; i < n; ++i) {
      float phase = static_cast<float>(static_cast<double>(hz) * static_cast<double>(i) / rate);
      phase -= std::floor(phase);
      out[i] += 0.55f * square(phase, inc) + 0.45f * saw(phase, inc);
    }
  }
  filter_circular(out, Biquad::peaking(2400, 1.4f, 9));
  filter_circular(out, Biquad::lowpass(6500, 0.7071f));
  filter_circular(out, Biquad::highpass(120, 0.7071f));
  for (float& s : out) s = soft_clip(s, 1.5f);
  remove_dc(out);
  level(out, 0.22f, 0.85f);
  return out;
}

}  // namespace nl::game::sounds
