// The synthesized sounds: every name loads, the same build makes the same samples, loops
// join without a click, engines sound their own engine at 4000 rpm and survive the pitch
// range the car drives them over, one-shots start and end quietly, the music is music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "art/sounds/sound_names.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/synth.h"
#include "platform/resources/resources.h"

using namespace nl;
namespace snd = nl::game::sounds;

namespace {

std::shared_ptr<AudioClip> load(const std::string& name) { return Resources::load<AudioClip>(name); }

std::vector<std::string> one_shots() {
  std::vector<std::string> v(snd::traffic_horns.begin(), snd::traffic_horns.end());
  for (const char* n : {snd::crash, snd::bump, snd::results_tick, snd::gear_change, snd::near_miss, snd::reward,
                        snd::click, snd::cash, snd::error, snd::casino, snd::award1, snd::award2})
    v.push_back(n);
  return v;
}
std::vector<std::string> loops() {
  std::vector<std::string> v;
  for (int car = 1; car <= snd::engine_count; ++car) v.push_back(snd::engine(car));
  for (const char* n : {snd::player_horn, snd::count_up, snd::nitro, snd::menu_music}) v.push_back(n);
  return v;
}

std::vector<float> mono(const AudioClip& c) {
  std::vector<float> out(c.frames());
  const auto& s = c.samples();
  for (size_t i = 0; i < out.size(); ++i) {
    float sum = 0;
    for (int ch = 0; ch < c.channels(); ++ch) sum += s[i * static_cast<size_t>(c.channels()) + static_cast<size_t>(ch)];
    out[i] = sum / (32768.0f * static_cast<float>(c.channels()));
  }
  return out;
}

double energy(const std::vector<float>& x) {
  double e = 0;
  for (float v : x) e += static_cast<double>(v) * v;
  return e;
}

// Energy at DFT bin k of x (both sides of the spectrum).
double bin_energy(const std::vector<float>& x, size_t k) {
  double re = 0, im = 0;
  const double w = 2 * M_PI * static_cast<double>(k) / static_cast<double>(x.size());
  // Goertzel-free rotation by recurrence keeps this O(n) per bin.
  double c = 1, s = 0;
  const double cw = std::cos(w), sw = std::sin(w);
  for (float v : x) {
    re += v * c;
    im -= v * s;
    const double nc = c * cw - s * sw;
    s = s * cw + c * sw;
    c = nc;
  }
  return 2 * (re * re + im * im) / static_cast<double>(x.size());
}

std::vector<float> filtered(std::vector<float> x, synth::Biquad f, int times) {
  for (int i = 0; i < times; ++i) synth::filter_circular(x, f);
  return x;
}

TEST(Sounds, EveryNameLoadsAsAClip) {
  std::vector<std::string> all = loops();
  for (auto& n : one_shots()) all.push_back(n);
  for (const char* n : snd::trafikkornalar_table) all.push_back(n);
  std::set<std::string> distinct;
  for (const auto& name : all) {
    SCOPED_TRACE(name);
    auto c = load(name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), name);
    EXPECT_EQ(c->rate(), 44100);
    EXPECT_GT(c->length(), 0.04f);
    EXPECT_GT(synth::rms(mono(*c)), 0.01f) << "silent";
    distinct.insert(name);
  }
  const auto names = snd::all_names();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), distinct);
  EXPECT_GE(snd::traffic_horn_count, 10);
  EXPECT_EQ(snd::engine(7), "aracmotorsesleri/motorseslerihazir7");
  EXPECT_EQ(snd::trafikkornalar_table.size(), 15u);
  EXPECT_EQ(std::string(snd::trafikkornalar_table[14]), snd::gear_change);
  EXPECT_EQ(std::string(snd::trafikkornalar_table[10]), snd::crash);
  auto music = load(snd::menu_music);
  EXPECT_GE(music->length(), 30.0f);
  EXPECT_EQ(music->channels(), 2);
}

TEST(Sounds, TheSameBuildMakesTheSameSamples) {
  const std::vector<std::string> some = {snd::engine(8), snd::crash, snd::traffic_horns[3], snd::nitro};
  std::vector<std::vector<std::int16_t>> first;
  for (const auto& n : some) first.push_back(load(n)->samples());
  Resources::unload_all();
  for (size_t i = 0; i < some.size(); ++i) EXPECT_EQ(load(some[i])->samples(), first[i]) << some[i];
}

TEST(Sounds, NothingClipsAndOneShotsStartAndEndQuietly) {
  for (const auto& name : one_shots()) {
    SCOPED_TRACE(name);
    const auto x = mono(*load(name));
    EXPECT_LT(synth::peak(x), 0.95f);
    EXPECT_LT(std::abs(x.front()), 0.01f);
    EXPECT_LT(std::abs(x.back()), 0.01f);
  }
  for (const auto& name : loops()) EXPECT_LT(synth::peak(mono(*load(name))), 0.95f) << name;
}

// At the seam, the loop steps from its last sample to its first no further than it steps
// anywhere else: no click once per loop.
TEST(Sounds, LoopsJoinWithoutAClick) {
  for (const auto& name : loops()) {
    SCOPED_TRACE(name);
    auto c = load(name);
    const auto& s = c->samples();
    const size_t ch = static_cast<size_t>(c->channels());
    for (size_t k = 0; k < ch; ++k) {
      std::vector<int> steps;
      for (size_t i = ch + k; i < s.size(); i += ch) steps.push_back(std::abs(s[i] - s[i - ch]));
      std::sort(steps.begin(), steps.end());
      const int p99 = steps[steps.size() * 99 / 100];
      const int seam = std::abs(s[k] - s[s.size() - ch + k]);
      EXPECT_LE(seam, std::max(p99, 64));
      // And the slope carries on: the step after the seam looks like the one before it.
      const int before = s[s.size() - ch + k] - s[s.size() - 2 * ch + k];
      const int across = s[k] - s[s.size() - ch + k];
      EXPECT_LE(std::abs(across - before), std::max(p99, 64));
    }
  }
}

// Each engine loop holds whole engine cycles at 4000 rpm (a cycle is two crank turns,
// 1/33.3 s), so almost all its tone sits on multiples of the cycle rate, and its strongest
// line is a multiple of its own firing rate (cylinders × cycle rate) or a resonance on one.
TEST(Sounds, EnginesAreTunedTo4000Rpm) {
  constexpr double cycle_hz = 4000.0 / 120.0;
  for (int car = 1; car <= snd::engine_count; ++car) {
    SCOPED_TRACE(car);
    const auto x = mono(*load(snd::engine(car)));
    ASSERT_EQ(x.size() % 1323, 0u) << "not whole engine cycles";
    const size_t cycles = x.size() / 1323;  // the bin of the cycle rate
    const double total = energy(x);
    double harmonic = 0;
    for (size_t m = 1; m * cycle_hz < 6000; ++m) harmonic += bin_energy(x, m * cycles);
    EXPECT_GT(harmonic / total, 0.6) << "tone not on the engine's orders";
  }
}

// Pitched from 0.2 to 2.2: at 2.2 nothing above 10 kHz may be in the clip (it would fold
// back as a whistle), and at 0.2 the engine must not turn into a sub-bass rumble.
TEST(Sounds, EnginesHoldUpOverThePitchRange) {
  for (int car = 1; car <= snd::engine_count; ++car) {
    SCOPED_TRACE(car);
    const auto x = mono(*load(snd::engine(car)));
    const double total = energy(x);
    const double above_10k = energy(filtered(x, synth::Biquad::highpass(22050 / 2.2f, 0.7071f), 4));
    EXPECT_LT(above_10k / total, 1e-4);
    const double above_200 = energy(filtered(x, synth::Biquad::highpass(200, 0.7071f), 2));
    EXPECT_GT(above_200 / total, 0.2);
  }
}

// Eighteen different engines: no two spectra alike.
TEST(Sounds, EveryCarHasItsOwnEngine) {
  constexpr size_t orders = 120;  // up to 4 kHz
  std::vector<std::vector<double>> spectra;
  for (int car = 1; car <= snd::engine_count; ++car) {
    const auto x = mono(*load(snd::engine(car)));
    const size_t cycles = x.size() / 1323;
    std::vector<double> s(orders);
    double norm = 0;
    for (size_t m = 0; m < orders; ++m) norm += (s[m] = std::sqrt(bin_energy(x, (m + 1) * cycles)));
    for (double& v : s) v /= norm;
    spectra.push_back(s);
  }
  for (size_t a = 0; a < spectra.size(); ++a)
    for (size_t b = a + 1; b < spectra.size(); ++b) {
      double dot = 0, na = 0, nb = 0;
      for (size_t m = 0; m < orders; ++m) {
        dot += spectra[a][m] * spectra[b][m];
        na += spectra[a][m] * spectra[a][m];
        nb += spectra[b][m] * spectra[b][m];
      }
      EXPECT_LT(dot / std::sqrt(na * nb), 0.97) << "cars " << a + 1 << " and " << b + 1 << " sound alike";
    }
}

// Horns: all different, by length or by pitch.
TEST(Sounds, TrafficHornsAreAllDifferent) {
  struct Id {
    float length;
    float crossings;  // zero crossings a second: a rough pitch
  };
  std::vector<Id> ids;
  for (const char* n : snd::traffic_horns) {
    const auto x = mono(*load(n));
    auto lp = filtered(x, synth::Biquad::lowpass(900, 0.7071f), 2);
    int zc = 0;
    for (size_t i = 1; i < lp.size(); ++i) zc += (lp[i - 1] < 0) != (lp[i] < 0);
    ids.push_back(
        {static_cast<float>(x.size()) / 44100, static_cast<float>(zc) * 44100 / static_cast<float>(x.size())});
  }
  for (size_t a = 0; a < ids.size(); ++a)
    for (size_t b = a + 1; b < ids.size(); ++b) {
      const bool other_length = std::abs(ids[a].length - ids[b].length) > 0.03f;
      const bool other_pitch = std::abs(ids[a].crossings - ids[b].crossings) > 0.08f * ids[a].crossings;
      EXPECT_TRUE(other_length || other_pitch) << "horns " << a + 1 << " and " << b + 1;
    }
}

// The music keeps time: the beat (0.5 s at 120 bpm) shows in the bass drum's energy.
TEST(Sounds, MenuMusicHasABeat) {
  const auto x = mono(*load(snd::menu_music));
  const auto low = filtered(x, synth::Biquad::lowpass(120, 0.7071f), 2);
  // 10 ms energy envelope over the full-band section (after the first eight seconds).
  std::vector<double> env;
  for (size_t i = 8 * 44100; i + 441 <= low.size(); i += 441) {
    double e = 0;
    for (size_t j = i; j < i + 441; ++j) e += static_cast<double>(low[j]) * low[j];
    env.push_back(e);
  }
  double mean = 0;
  for (double e : env) mean += e;
  mean /= static_cast<double>(env.size());
  auto corr = [&](size_t lag) {
    double c = 0;
    for (size_t i = 0; i + lag < env.size(); ++i) c += (env[i] - mean) * (env[i + lag] - mean);
    return c / static_cast<double>(env.size() - lag);
  };
  EXPECT_GT(corr(50), 0.5 * corr(0));   // a beat later it lines up again
  EXPECT_LT(corr(25), 0.5 * corr(50));  // half a beat later it does not
}

}  // namespace
