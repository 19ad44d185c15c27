// The OpenAL device itself, through OpenAL Soft's wave-writer backend: overlapping one-shots
// are all heard at once, and a paused source falls silent and comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../support/wave_writer.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

using namespace nl;

namespace {

using test::wave_writer;

std::vector<std::int16_t> read_mono16(const std::string& path) { return test::read_wave(path).samples; }

std::shared_ptr<AudioClip> tone(float hz, float seconds, const char* name) {
  const size_t n = static_cast<size_t>(seconds * 44100);
  std::vector<std::int16_t> pcm(n);
  for (size_t i = 0; i < n; ++i)
    pcm[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hz * static_cast<double>(i) / 44100));
  return AudioClip::from_samples(name, std::move(pcm));
}

// Strength of one frequency over a stretch (a single DFT bin, normalised to amplitude).
double amplitude_at(const std::vector<std::int16_t>& s, size_t from, size_t len, double hz) {
  double re = 0, im = 0;
  for (size_t i = 0; i < len && from + i < s.size(); ++i) {
    const double ph = 2 * M_PI * hz * static_cast<double>(i) / 44100;
    re += s[from + i] * std::cos(ph);
    im += s[from + i] * std::sin(ph);
  }
  return 2 * std::sqrt(re * re + im * im) / static_cast<double>(len);
}

void run_until(Engine& e, std::chrono::steady_clock::time_point t) {
  while (std::chrono::steady_clock::now() < t) {
    e.frame(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(OpenALDevice, OneShotsOverlapAndPauseFallsSilent) {
  const test::WaveWriter& writer = wave_writer();
  ASSERT_TRUE(writer.ready);
  std::filesystem::remove(writer.file);
  {
    Engine engine;
    auto& audio = engine.add_subsystem(std::make_unique<AudioSystem>(AudioSystem::Options{.silent = false}));
    ASSERT_FALSE(audio.silent()) << "the wave writer did not open";
    auto& loop = engine.scenes().active().create("loop").add<AudioSource>();
    auto& fx = engine.scenes().active().create("fx").add<AudioSource>();
    loop.clip = tone(440, 3, "a");
    loop.loop = true;
    auto b = tone(660, 0.6f, "b"), c = tone(990, 0.6f, "c");
    audio.preload(*loop.clip);
    audio.preload(*b);
    audio.preload(*c);

    const auto t0 = std::chrono::steady_clock::now();
    auto at = [&](double s) {
      return t0 + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
    };
    run_until(engine, at(0.3));
    loop.play();  // the first sound: everything below is timed from its onset
    run_until(engine, at(0.6));
    fx.play_one_shot(b);
    run_until(engine, at(0.8));
    fx.play_one_shot(c);  // over b
    EXPECT_EQ(fx.one_shots_playing(), 2);
    run_until(engine, at(1.6));
    loop.pause();
    run_until(engine, at(2.2));
    EXPECT_TRUE(loop.is_paused());
    EXPECT_EQ(fx.one_shots_playing(), 0);
    loop.unpause();
    run_until(engine, at(2.7));
    loop.stop();
    run_until(engine, at(2.9));
  }
  const auto s = read_mono16(writer.file);
  ASSERT_GT(s.size(), 44100u * 2);
  size_t onset = 0;
  while (onset < s.size() && std::abs(s[onset]) < 300) ++onset;
  ASSERT_LT(onset, s.size());
  auto from = [&](double seconds) { return onset + static_cast<size_t>(seconds * 44100); };
  const size_t len = 4410;  // 0.1 s

  // Both one-shots over the loop (0.55-0.65 s after the loop began).
  EXPECT_GT(amplitude_at(s, from(0.55), len, 440), 3000);
  EXPECT_GT(amplitude_at(s, from(0.55), len, 660), 3000);
  EXPECT_GT(amplitude_at(s, from(0.55), len, 990), 3000);
  // Paused, with the one-shots over: silence (0.05-0.45 s into the pause).
  size_t quiet = 0;
  for (size_t i = from(1.35); i < from(1.75) && i < s.size(); ++i) quiet = std::max<size_t>(quiet, std::abs(s[i]));
  EXPECT_LT(quiet, 50u);
  // Resumed: the loop again, alone.
  EXPECT_GT(amplitude_at(s, from(2.0), len, 440), 3000);
  EXPECT_LT(amplitude_at(s, from(2.0), len, 660), 300);
}

}  // namespace
