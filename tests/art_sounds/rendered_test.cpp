// Through the real device: OpenAL Soft's wave-writer backend records what the game's audio
// sends out, so this hears an engine loop pitched down and up, and hears nothing when
// nothing (or only a muted source) plays.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/wave_writer.h"
#include "art/sounds/sound_names.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/resources/resources.h"

using namespace nl;

namespace {

using test::read_wave;
using test::Wave;
using test::wave_writer;

void fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double ang = -2 * M_PI / static_cast<double>(len);
    const std::complex<double> wl(std::cos(ang), std::sin(ang));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (size_t j = 0; j < len / 2; ++j) {
        const auto u = a[i + j], v = a[i + j + len / 2] * w;
        a[i + j] = u + v;
        a[i + j + len / 2] = u - v;
        w *= wl;
      }
    }
  }
}

// The strongest frequency between 30 Hz and 4 kHz in 16384 samples from `from`.
double dominant_hz(const std::vector<std::int16_t>& s, size_t from, int rate) {
  const size_t n = 16384;
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / (n - 1));
    a[i] = hann * (from + i < s.size() ? s[from + i] : 0);
  }
  fft(a);
  const double bin_hz = static_cast<double>(rate) / n;
  size_t best = 0;
  for (size_t k = static_cast<size_t>(30 / bin_hz); k < static_cast<size_t>(4000 / bin_hz); ++k)
    if (std::abs(a[k]) > std::abs(a[best])) best = k;
  // Parabolic interpolation between the neighbouring bins.
  const double l = std::abs(a[best - 1]), c = std::abs(a[best]), r = std::abs(a[best + 1]);
  const double d = 0.5 * (l - r) / (l - 2 * c + r);
  return (static_cast<double>(best) + d) * bin_hz;
}

void run_for(Engine& e, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    e.frame(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
}

TEST(RenderedAudio, EnginePitchMovesItsNoteAndSilenceStaysSilent) {
  const test::WaveWriter& writer = wave_writer();
  ASSERT_TRUE(writer.ready);
  std::filesystem::remove(writer.file);
  {
    Engine engine;
    auto& audio = engine.add_subsystem(std::make_unique<AudioSystem>(AudioSystem::Options{.silent = false}));
    ASSERT_FALSE(audio.silent()) << "the wave writer did not open";
    auto& src = engine.scenes().active().create("engine").add<AudioSource>();
    src.clip = Resources::load<AudioClip>(game::sounds::engine(1));
    ASSERT_NE(src.clip, nullptr);
    audio.preload(*src.clip);
    src.loop = true;

    run_for(engine, 0.4);  // nothing plays
    src.pitch = 0.5f;
    src.volume = 0.8f;
    src.play();
    run_for(engine, 1.0);
    // What OpenAL itself holds for the source.
    EXPECT_FLOAT_EQ(audio.main_voice(src).pitch, 0.5f);
    EXPECT_FLOAT_EQ(audio.main_voice(src).gain, 0.8f);
    EXPECT_TRUE(audio.main_voice(src).looping);
    EXPECT_GT(src.time(), 0.0f);
    src.stop();
    run_for(engine, 0.4);
    src.pitch = 1.5f;
    src.play();
    run_for(engine, 1.0);
    src.stop();
    run_for(engine, 0.3);
    src.mute = true;  // plays, but must not be heard
    src.play();
    run_for(engine, 0.6);
    EXPECT_FLOAT_EQ(audio.main_voice(src).gain, 0.0f);
    EXPECT_TRUE(src.is_playing());
    src.stop();
    run_for(engine, 0.2);
  }  // the device closes and the file is complete

  const Wave w = read_wave(writer.file);
  ASSERT_EQ(w.channels, 1);
  ASSERT_EQ(w.rate, 44100);
  ASSERT_EQ(w.bits, 16);
  ASSERT_GT(w.samples.size(), static_cast<size_t>(3.5 * w.rate));

  // Sounding stretches, found by 10 ms windows over a threshold.
  const size_t win = 441;
  std::vector<std::pair<size_t, size_t>> runs;  // [first, last] window
  for (size_t k = 0; k * win + win <= w.samples.size(); ++k) {
    int peak = 0;
    for (size_t i = k * win; i < k * win + win; ++i) peak = std::max(peak, std::abs(static_cast<int>(w.samples[i])));
    if (peak > 200) {
      if (!runs.empty() && runs.back().second + 5 >= k)
        runs.back().second = k;
      else
        runs.push_back({k, k});
    }
  }
  ASSERT_EQ(runs.size(), 2u) << "expected exactly the two audible plays";
  for (const auto& r : runs) {
    const double seconds = static_cast<double>(r.second - r.first + 1) * win / w.rate;
    // Played for a second of wall-clock time; a busy machine may oversleep a little.
    EXPECT_GT(seconds, 0.85);
    EXPECT_LT(seconds, 1.6);
  }

  // The note: the same clip at 1.5 sounds three times as high as at 0.5.
  const double low = dominant_hz(w.samples, runs[0].first * win + 9000, w.rate);
  const double high = dominant_hz(w.samples, runs[1].first * win + 9000, w.rate);
  EXPECT_NEAR(high / low, 3.0, 0.15) << "low " << low << " Hz, high " << high << " Hz";
  // And at its own pitch the clip's strongest line is where the engine's order puts it, so
  // halving the pitch halves it.
  EXPECT_GT(low, 60);

  // Before, between and after (with the muted play): digital silence, bar the stop's
  // declick fade.
  auto max_in = [&](size_t a, size_t b) {
    int m = 0;
    for (size_t i = a; i < b && i < w.samples.size(); ++i) m = std::max(m, std::abs(static_cast<int>(w.samples[i])));
    return m;
  };
  EXPECT_EQ(max_in(0, runs[0].first * win), 0);
  EXPECT_LE(max_in((runs[0].second + 3) * win, runs[1].first * win), 0);
  EXPECT_EQ(max_in((runs[1].second + 3) * win, w.samples.size()), 0);
}

}  // namespace
