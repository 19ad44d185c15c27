// Engine loops, one per car. Each is the engine at 4000 rpm, built from its combustion
// events: every cylinder fires once per two crank turns, each firing sends a pressure
// pulse down the exhaust, and the exhaust's resonances colour the pulse train. Because the
// whole loop is a whole number of engine cycles and every other part repeats with it, the
// loop is seamless, and because the firing rate is tied to 4000 rpm, a source pitched by
// rpm / 4000 fires at the right rate for any rpm.
#include <array>
#include <cmath>

#include "art/sounds/sound_synth.h"
#include "platform/audio/synth.h"

namespace nl::game::sounds {
namespace {

using namespace nl::synth;

enum class Layout { inline_, v_alternating, cross_plane };

struct EngineCharacter {
  int cylinders;                // firings per 720-degree cycle
  Layout layout;                // how the firings share the two banks' exhausts
  float bank_split;             // second bank's resonances relative to the first (V engines)
  float imbalance;              // fixed spread of firing strength between cylinders: the lumpy note
  float roughness;              // random strength of each firing
  float jitter;                 // random timing of each firing, fraction of the firing interval
  float pulse_ms;               // width of one exhaust pulse: shorter is brighter and raspier
  std::array<float, 3> res_hz;  // exhaust resonances
  std::array<float, 3> res_q;
  std::array<float, 3> res_gain;
  float body;  // the bare pulse train under the resonances
  float rasp;  // combustion noise riding on each firing
  float rasp_hz;
  float drive;      // saturation: how hard the note breaks up
  float whine;      // supercharger or electric-motor whine
  int whine_order;  // its frequency in cycle orders (33.3 Hz each at 4000 rpm)
  float turbo;      // turbo whistle and whoosh
  float turbo_hz;
  float crackle;  // pops from the exhaust per second
};

// clang-format off
// Cars in showroom order: from the small hatchback to the prize car.
constexpr std::array<EngineCharacter, 18> characters = {{
    // 1 1.4 litre four: thin, polite, a little buzzy
    {4, Layout::inline_, 1, 0.06f, 0.06f, 0.010f, 0.90f, {260, 800, 2100}, {3, 4, 5}, {1, .5f, .25f}, .40f, .08f, 2500, 1.3f, 0, 0, 0, 0, 0},
    // 2 hot hatch four: sporty exhaust, more bark
    {4, Layout::inline_, 1, 0.10f, 0.10f, 0.012f, 0.60f, {180, 540, 1500}, {4, 5, 4}, {1, .7f, .35f}, .30f, .15f, 3000, 2.0f, 0, 0, 0, 0, 0},
    // 3 turbo three: off-beat thrum with a small whistle
    {3, Layout::inline_, 1, 0.12f, 0.10f, 0.015f, 0.80f, {150, 460, 1300}, {4, 4, 4}, {1, .6f, .3f}, .40f, .10f, 2800, 1.6f, 0, 0, .05f, 5200, 0},
    // 4 turbo four: boosty whoosh
    {4, Layout::inline_, 1, 0.08f, 0.08f, 0.010f, 0.70f, {200, 620, 1700}, {3, 4, 4}, {1, .6f, .3f}, .30f, .12f, 3500, 1.8f, 0, 0, .09f, 6800, 0},
    // 5 inline five: the warble of five
    {5, Layout::inline_, 1, 0.15f, 0.09f, 0.012f, 0.60f, {150, 430, 1250}, {5, 5, 4}, {1, .8f, .4f}, .30f, .12f, 2600, 2.2f, 0, 0, 0, 0, 0},
    // 6 straight six saloon: smooth and creamy
    {6, Layout::inline_, 1, 0.04f, 0.04f, 0.006f, 0.70f, {210, 650, 1900}, {3, 3, 4}, {1, .6f, .3f}, .35f, .06f, 3000, 1.5f, 0, 0, 0, 0, 0},
    // 7 V6 coupe: growl
    {6, Layout::v_alternating, 1.08f, 0.12f, 0.08f, 0.012f, 0.60f, {140, 420, 1200}, {5, 5, 4}, {1, .7f, .35f}, .30f, .12f, 2400, 2.4f, 0, 0, 0, 0, 0},
    // 8 cross-plane V8 muscle car: deep burble, lumpy, pops
    {8, Layout::cross_plane, 1.18f, 0.18f, 0.20f, 0.030f, 0.90f, {95, 280, 820}, {5, 5, 4}, {1, .8f, .35f}, .35f, .14f, 1800, 3.0f, 0, 0, 0, 0, 2},
    // 9 twin-turbo six: silky with a high whistle
    {6, Layout::inline_, 1, 0.09f, 0.06f, 0.008f, 0.50f, {160, 480, 1350}, {4, 4, 4}, {1, .8f, .4f}, .30f, .08f, 3200, 2.2f, 0, 0, .08f, 7400, 0},
    // 10 flat six: metallic howl
    {6, Layout::v_alternating, 1.05f, 0.07f, 0.06f, 0.008f, 0.45f, {320, 950, 2400}, {5, 6, 5}, {1, .8f, .5f}, .20f, .14f, 3800, 2.6f, 0, 0, 0, 0, 0},
    // 11 twin rotor: sharp, buzzing brap
    {4, Layout::inline_, 1, 0.03f, 0.12f, 0.010f, 0.30f, {420, 1250, 3100}, {3, 4, 4}, {1, .9f, .6f}, .25f, .25f, 4200, 3.2f, 0, 0, 0, 0, 0},
    // 12 flat-plane V8: screaming supercar
    {8, Layout::v_alternating, 1.04f, 0.06f, 0.07f, 0.008f, 0.45f, {270, 820, 2200}, {5, 5, 5}, {1, .8f, .45f}, .20f, .15f, 3600, 2.8f, 0, 0, 0, 0, 0},
    // 13 supercharged V8: burble under a blower's whine
    {8, Layout::cross_plane, 1.15f, 0.15f, 0.14f, 0.020f, 0.80f, {110, 320, 950}, {5, 5, 4}, {1, .8f, .35f}, .30f, .12f, 2000, 2.8f, .05f, 75, 0, 0, 0},
    // 14 V12 grand tourer: smooth, silky, high
    {12, Layout::v_alternating, 1.03f, 0.08f, 0.04f, 0.006f, 0.50f, {280, 850, 2200}, {5, 5, 5}, {1, .8f, .5f}, .30f, .10f, 4000, 2.2f, 0, 0, 0, 0, 0},
    // 15 V10: shriek
    {10, Layout::v_alternating, 1.06f, 0.07f, 0.06f, 0.008f, 0.40f, {340, 1000, 2900}, {6, 6, 5}, {1, .9f, .55f}, .20f, .14f, 4200, 2.7f, 0, 0, 0, 0, 0},
    // 16 hybrid V8 hypercar: flat-plane V8 with an electric motor's whine
    {8, Layout::v_alternating, 1.10f, 0.10f, 0.05f, 0.006f, 0.40f, {200, 600, 1700}, {5, 5, 5}, {1, .8f, .5f}, .20f, .12f, 3600, 2.5f, .06f, 150, 0, 0, 0},
    // 17 quad-turbo sixteen: deep, heavy, whooshing
    {16, Layout::v_alternating, 1.10f, 0.20f, 0.10f, 0.010f, 0.70f, {120, 360, 1100}, {4, 4, 4}, {1, .8f, .4f}, .35f, .12f, 2200, 2.4f, 0, 0, .07f, 6000, 0},
    // 18 race V12, the prize car: loud, raw, crackling
    {12, Layout::v_alternating, 1.08f, 0.10f, 0.09f, 0.010f, 0.30f, {440, 1300, 3400}, {6, 6, 5}, {1, .9f, .6f}, .15f, .20f, 4500, 3.2f, 0, 0, 0, 0, 4},
}};
// clang-format on

// Which bank's exhaust each firing goes to. A cross-plane V8 fires its banks unevenly
// (left, right, right, left, right, left, left, right): that is its burble.
int bank_of(const EngineCharacter& c, int firing) {
  switch (c.layout) {
    case Layout::inline_:
      return 0;
    case Layout::v_alternating:
      return firing % 2;
    case Layout::cross_plane: {
      static constexpr int pattern[8] = {0, 1, 1, 0, 1, 0, 0, 1};
      return pattern[firing % 8];
    }
  }
  return 0;
}

// One exhaust pulse: the valve opens in a fraction of a millisecond (the sharp rise gives
// the note its edge) and the pressure falls away over `width`.
void add_pulse(std::vector<float>& x, double at_frame, float width_frames, float amp) {
  const std::size_t n = x.size();
  const auto first = static_cast<long>(std::ceil(at_frame));
  const long len = static_cast<long>(width_frames * 8) + 2;
  const double rise = 0.00015 * rate;
  for (long i = 0; i < len; ++i) {
    const double t = static_cast<double>(first + i) - at_frame;
    const float v = static_cast<float>(std::exp(-t / width_frames) - std::exp(-t / rise)) * amp;
    x[static_cast<std::size_t>(((first + i) % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))] +=
        v;
  }
}

}  // namespace

std::vector<float> synth_engine(int car_number) {
  const int index = std::clamp(car_number, 1, 18) - 1;
  const EngineCharacter& c = characters[static_cast<std::size_t>(index)];
  Noise rng(1000 + static_cast<std::uint64_t>(car_number));
  const std::size_t n = static_cast<std::size_t>(engine_cycle_frames) * engine_loop_cycles;
  const double interval = static_cast<double>(engine_cycle_frames) / c.cylinders;

  // Fixed per-cylinder strength: the same cylinder is always a little stronger or weaker.
  std::array<float, 16> cylinder_gain{};
  for (int j = 0; j < c.cylinders; ++j) cylinder_gain[static_cast<std::size_t>(j)] = 1 + c.imbalance * rng.bipolar();

  // Pulse trains, one per bank, and the firing envelope that modulates the combustion noise.
  std::vector<float> bank[2] = {std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
  const float width = c.pulse_ms * 0.001f * rate;
  for (int k = 0; k < engine_loop_cycles; ++k)
    for (int j = 0; j < c.cylinders; ++j) {
      const double at = (k * c.cylinders + j) * interval + c.jitter * interval * rng.bipolar();
      const float amp = cylinder_gain[static_cast<std::size_t>(j)] * (1 + c.roughness * rng.bipolar());
      add_pulse(bank[bank_of(c, j)], at, width, amp);
    }

  std::vector<float> out(n, 0.0f);
  const int banks = c.layout == Layout::inline_ ? 1 : 2;
  for (int b = 0; b < banks; ++b) {
    const float shift = b == 0 ? 1.0f : c.bank_split;
    for (int r = 0; r < 3; ++r) {
      std::vector<float> y = bank[b];
      filter_circular(
          y, Biquad::bandpass(c.res_hz[static_cast<std::size_t>(r)] * shift, c.res_q[static_cast<std::size_t>(r)]));
      mix_into(out, y, 0, c.res_gain[static_cast<std::size_t>(r)] * 2.5f);
    }
    std::vector<float> body = bank[b];
    filter_circular(body, Biquad::lowpass(c.res_hz[1] * 2 * shift, 0.7f));
    mix_into(out, body, 0, c.body * 2);
  }

  // Combustion rasp: noise gated by the firings.
  {
    std::vector<float> env(n);
    for (std::size_t i = 0; i < n; ++i) env[i] = bank[0][i] + bank[1][i];
    filter_circular(env, Biquad::lowpass(400, 0.7f));
    std::vector<float> noise(n);
    for (auto& s : noise) s = rng.bipolar();
    filter_circular(noise, Biquad::bandpass(c.rasp_hz, 1.2f));
    for (std::size_t i = 0; i < n; ++i) out[i] += noise[i] * std::max(0.0f, env[i]) * c.rasp * 6;
  }

  // Exhaust pops: short bright cracks at random moments (the loop's own moments, so they repeat).
  if (c.crackle > 0) {
    const int pops = static_cast<int>(std::round(c.crackle * static_cast<float>(n) / rate));
    for (int p = 0; p < pops; ++p) {
      std::vector<float> pop(frames_for(rng.range(0.004f, 0.012f)));
      for (std::size_t i = 0; i < pop.size(); ++i)
        pop[i] = rng.bipolar() * std::exp(-6.0f * static_cast<float>(i) / static_cast<float>(pop.size()));
      filter(pop, Biquad::bandpass(rng.range(1200, 2600), 1.5f));
      mix_into(out, pop, static_cast<std::size_t>(rng.uniform() * static_cast<float>(n)), rng.range(0.6f, 1.2f), true);
    }
  }

  // Saturation, after which the whine and the turbo sit cleanly on top.
  const float pre = peak(out);
  if (pre > 0)
    for (float& s : out) s = soft_clip(s / pre, c.drive) * pre;

  if (c.whine > 0) {
    const float hz = static_cast<float>(c.whine_order) * rate / engine_cycle_frames;
    const float amp = c.whine * pre;
    for (std::size_t i = 0; i < n; ++i) {
      const float ph = two_pi * hz * static_cast<float>(i) / rate;
      out[i] += amp * (std::sin(ph) + 0.3f * std::sin(2 * ph));
    }
  }
  if (c.turbo > 0) {
    const float hz = loop_frequency(c.turbo_hz, n);
    const float flutter = loop_frequency(7, n);
    std::vector<float> whoosh(n);
    for (auto& s : whoosh) s = rng.bipolar();
    filter_circular(whoosh, Biquad::bandpass(3000, 0.8f));
    const float amp = c.turbo * pre;
    for (std::size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / rate;
      const float wobble = 1 + 0.15f * std::sin(two_pi * flutter * t);
      out[i] += amp * (0.6f * std::sin(two_pi * hz * t) * wobble + 1.5f * whoosh[i]);
    }
  }

  // Keep clear of the top octave so that pitching up to 2.2 does not fold it back down, and
  // drop what is under the engine's lowest order.
  for (int i = 0; i < 4; ++i) filter_circular(out, Biquad::lowpass(7000, 0.7071f));
  filter_circular(out, Biquad::highpass(25, 0.7071f));
  remove_dc(out);
  // Loud in the clip: the car plays its engine at a fifth to a third of full volume.
  level(out, 0.35f, 0.89f);
  return out;
}

}  // namespace nl::game::sounds
