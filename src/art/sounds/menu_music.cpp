// The menu's music: 32 seconds of driving synth pop that loops without a seam. 120 beats a
// minute, sixteen bars of A minor - F - C - G: the first four bars are pads, arpeggio and
// hats (a breather when the loop comes round), then the drums and bass come in, and the
// last eight bars carry a lead melody. Stereo: pads and echoes spread, the rest centred.
//
// Every note is written into the loop with its tail wrapped round to the start, and the
// echo runs round the loop too, so the seam is as smooth as any other bar line.
#include <array>
#include <cmath>

#include "art/sounds/sound_synth.h"
#include "platform/audio/synth.h"

namespace nl::game::sounds {
namespace {

using namespace nl::synth;

constexpr float beat_s = 0.5f;  // 120 bpm
constexpr int bars = 16;
constexpr float bar_s = 4 * beat_s;

float midi_hz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

struct Track {
  std::vector<float> l, r;
  explicit Track(std::size_t n) : l(n, 0.0f), r(n, 0.0f) {}
  void add(std::size_t i, float left, float right) {
    if (i >= l.size()) i -= l.size();  // a tail running past the end comes round
    l[i] += left;
    r[i] += right;
  }
};

std::size_t at_beat(float beat) { return frames_for(beat * beat_s); }

// Chords (voice-led) and bass roots, one per bar.
constexpr std::array<std::array<int, 3>, 4> chords = {{{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}}};
constexpr std::array<int, 4> roots = {33, 29, 36, 31};  // A1 F1 C2 G1

struct Note {
  float beat, beats;
  int midi;
};
// clang-format off
// Two four-bar phrases of the lead.
constexpr Note phrase_a[] = {{0, 1, 76},   {1, .5f, 74}, {1.5f, .5f, 72}, {2, 1, 74},  {3, 1, 76},  {4, 1.5f, 77},
                             {5.5f, .5f, 76}, {6, 1, 74},  {7, 1, 72},     {8, 1, 72},  {9, .5f, 74}, {9.5f, .5f, 76},
                             {10, 1, 79},  {11, 1, 76},  {12, 2, 74},     {14, 1, 71}, {15, 1, 74}};
constexpr Note phrase_b[] = {{0, .5f, 81}, {.5f, .5f, 79}, {1, 1, 76}, {2, 1, 79},  {3, 1, 81},    {4, 1, 84},
                             {5, 1, 81},   {6, 1, 77},     {7, 1, 81}, {8, 1, 79},  {9, 1, 76},    {10, 1, 72},
                             {11, 1, 76},  {12, 1.5f, 79}, {13.5f, .5f, 76}, {14, 2, 74}};
// clang-format on

void kick(Track& t, std::size_t at, float amp) {
  float phase = 0;
  const std::size_t len = frames_for(0.4f);
  for (std::size_t i = 0; i < len; ++i) {
    const float s = static_cast<float>(i) / rate;
    phase += (45 + 110 * std::exp(-s / 0.03f)) / rate;
    const float v = amp * (std::sin(two_pi * phase) * std::exp(-s / 0.16f) + 0.3f * std::exp(-s / 0.002f));
    t.add(at + i, v, v);
  }
}

void snare(Track& t, std::size_t at, float amp, Noise& rng) {
  Biquad bp = Biquad::bandpass(1900, 0.8f);
  const std::size_t len = frames_for(0.25f);
  for (std::size_t i = 0; i < len; ++i) {
    const float s = static_cast<float>(i) / rate;
    const float v = amp * (0.9f * bp.process(rng.bipolar()) * std::exp(-s / 0.07f) +
                           0.5f * std::sin(two_pi * 190 * s) * std::exp(-s / 0.04f));
    t.add(at + i, v, v);
  }
}

void hat(Track& t, std::size_t at, float amp, float decay, Noise& rng) {
  Biquad hp = Biquad::highpass(7500, 0.7f);
  const std::size_t len = frames_for(decay * 6);
  for (std::size_t i = 0; i < len; ++i) {
    const float s = static_cast<float>(i) / rate;
    const float v = amp * hp.process(rng.bipolar()) * std::exp(-s / decay);
    t.add(at + i, v * 0.8f, v * 1.1f);
  }
}

// Bass: saw and square an octave apart through a plucky filter.
void bass(Track& t, std::size_t at, float seconds, int midi, float amp) {
  const float hz = midi_hz(midi);
  Svf f;
  float p1 = 0, p2 = 0;
  const std::size_t len = frames_for(seconds);
  for (std::size_t i = 0; i < len; ++i) {
    const float s = static_cast<float>(i) / rate;
    const float i1 = hz / rate, i2 = hz * 2 / rate;
    p1 += i1;
    p1 -= std::floor(p1);
    p2 += i2;
    p2 -= std::floor(p2);
    const float env = std::min(1.0f, s / 0.004f) * std::min(1.0f, (seconds - s) / 0.01f);
    const float v =
        amp * env * f.process(0.7f * saw(p1, i1) + 0.3f * square(p2, i2), 180 + 900 * std::exp(-s / 0.06f), 1.3f);
    t.add(at + i, v, v);
  }
}

// Pad: three detuned saws per ear, slow attack, gentle filter.
void pad(Track& t, std::size_t at, float seconds, int midi, float amp, Noise& rng) {
  const float hz = midi_hz(midi);
  static constexpr float detune_l[3] = {-0.011f, 0.0f, 0.007f};
  static constexpr float detune_r[3] = {-0.006f, 0.003f, 0.012f};
  float pl[3], pr[3];
  for (int k = 0; k < 3; ++k) pl[k] = rng.uniform(), pr[k] = rng.uniform();
  Svf fl, fr;
  const float release = 0.4f;
  const std::size_t len = frames_for(seconds + release);
  for (std::size_t i = 0; i < len; ++i) {
    const float s = static_cast<float>(i) / rate;
    float env = std::min(1.0f, s / 0.25f);
    if (s > seconds) env *= std::max(0.0f, 1 - (s - seconds) / release);
    float l = 0, r = 0;
    for (int k = 0; k < 3; ++k) {
      const float il = hz * (1 + detune_l[k]) / rate, ir = hz * (1 + detune_r[k]) / rate;
      pl[k] += il;
      pl[k] -= std::floor(pl[k]);
      pr[k] += ir;
      pr[k] -= std::floor(pr[k]);
      l += saw(pl[k], il);
      r += saw(pr[k], ir);
    }
    const float cutoff = 1400 + 500 * std::sin(two_pi * s / bar_s);
    t.add(at + i, amp * env * fl.process(l, cutoff, 0.8f), amp * env * fr.process(r, cutoff, 0.8f));
  }
}

// Arpeggio pluck: a square with a fast-closing filter.
void pluck(Track& t, std::size_t at, int midi, float amp) {
  const float hz = midi_hz(midi);
  Svf f;
  float p = 0;
  const std::size_t len = frames_for(0.3f);
  for (std::size_t i = 0; i < len; ++i) {
    const float s = static_cast<float>(i) / rate;
    const float inc = hz / rate;
    p += inc;
    p -= std::floor(p);
    const float v =
        amp * std::exp(-s / 0.09f) * f.process(square(p, inc, 0.3f), 500 + 4000 * std::exp(-s / 0.04f), 1.5f);
    t.add(at + i, v, v);
  }
}

// Lead: two saws with a delayed vibrato, singing through a warm filter.
void lead(Track& t, std::size_t at, float seconds, int midi, float amp) {
  const float hz = midi_hz(midi);
  Svf f;
  float p1 = 0, p2 = 0.5f;
  const float release = 0.12f;
  const std::size_t len = frames_for(seconds + release);
  for (std::size_t i = 0; i < len; ++i) {
    const float s = static_cast<float>(i) / rate;
    const float vib = 1 + 0.004f * std::min(1.0f, s / 0.3f) * std::sin(two_pi * 5.5f * s);
    const float i1 = hz * vib / rate, i2 = hz * vib * 1.005f / rate;
    p1 += i1;
    p1 -= std::floor(p1);
    p2 += i2;
    p2 -= std::floor(p2);
    float env = std::min(1.0f, s / 0.015f) * (0.8f + 0.2f * std::exp(-s / 0.1f));
    if (s > seconds) env *= std::max(0.0f, 1 - (s - seconds) / release);
    const float v = amp * env * f.process(saw(p1, i1) + saw(p2, i2), 2600, 1.0f);
    t.add(at + i, v, v);
  }
}

// A feedback echo running round the loop: the echo starts a few repeats before the loop's
// start (reading the loop's end), so that it has settled by the first sample.
void loop_echo(const std::vector<float>& dry, std::vector<float>& out, std::size_t delay, float feedback, float wet) {
  const std::size_t n = dry.size();
  const std::size_t warm = std::min(n, delay * 8);  // feedback^8 is well below hearing
  std::vector<float> y(warm + n);
  for (std::size_t j = 0; j < y.size(); ++j) {
    const float x = dry[(j + n - warm) % n];
    y[j] = x + (j >= delay ? feedback * y[j - delay] : 0.0f);
  }
  for (std::size_t i = 0; i < n; ++i) out[i] += wet * (y[warm + i] - dry[i]);
}

}  // namespace

std::vector<float> synth_menu_music() {
  Noise rng(5001);
  const std::size_t n = frames_for(bars * bar_s);
  Track drums(n), low(n), pads(n), arp(n), top(n);

  // The four bars of the progression sound the same each time round: their pads, arpeggio
  // and bass are made once and laid down four times.
  struct BarParts {
    Track pads, arp, bass_full, bass_held;
    BarParts()
        : pads(frames_for(bar_s + 0.5f)),
          arp(frames_for(bar_s + 0.5f)),
          bass_full(frames_for(bar_s + 0.5f)),
          bass_held(frames_for(bar_s + 0.5f)) {}
  };
  std::vector<BarParts> parts(4);
  for (int c = 0; c < 4; ++c) {
    BarParts& bp = parts[static_cast<std::size_t>(c)];
    for (int note : chords[c]) pad(bp.pads, 0, bar_s, note, 0.07f, rng);
    static constexpr int order[16] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 2, 3};
    for (int step = 0; step < 16; ++step) {
      const int idx = order[step];
      const int midi = chords[c][idx % 3] + 12 * (1 + idx / 3);
      pluck(bp.arp, at_beat(step * 0.25f), midi, (step % 4 == 0 ? 0.16f : 0.11f));
    }
    // Eighths on the root with octave jumps; a held root in the lead-in.
    static constexpr int pattern[8] = {0, 0, 12, 0, 0, 12, 0, 7};
    for (int k = 0; k < 8; ++k) bass(bp.bass_full, at_beat(k * 0.5f), 0.22f, roots[c] + 12 + pattern[k], 0.45f);
    bass(bp.bass_held, 0, bar_s * 0.95f, roots[c] + 12, 0.3f);
  }
  auto lay = [n](Track& dst, const Track& src, std::size_t at, float gain = 1) {
    for (std::size_t i = 0; i < src.l.size(); ++i) {
      std::size_t j = at + i;
      if (j >= n) j -= n;
      dst.l[j] += gain * src.l[i];
      dst.r[j] += gain * src.r[i];
    }
  };

  // The drum machine: each hit made once (a few takes of the noisy ones, so repeats are not
  // identical) and played from there.
  Track kick_hit(frames_for(0.4f));
  kick(kick_hit, 0, 1);
  std::vector<Track> snare_hits(3, Track(frames_for(0.25f)));
  for (auto& t : snare_hits) snare(t, 0, 1, rng);
  std::vector<Track> closed_hats(4, Track(frames_for(0.15f)));
  for (auto& t : closed_hats) hat(t, 0, 1, 0.025f, rng);
  std::vector<Track> open_hats(2, Track(frames_for(0.72f)));
  for (auto& t : open_hats) hat(t, 0, 1, 0.12f, rng);
  int take = 0;

  for (int bar = 0; bar < bars; ++bar) {
    const int c = bar % 4;
    const float b0 = static_cast<float>(bar * 4);
    const bool full = bar >= 4;
    // Drums.
    for (int step = 0; step < 16; ++step) {
      const float beat = b0 + step * 0.25f;
      const std::size_t at = at_beat(beat);
      const bool four = step % 4 == 0;
      ++take;
      if ((full && four) || (bar >= 2 && !full && (step == 0 || step == 8))) lay(drums, kick_hit, at, 0.9f);
      if (full && (step == 4 || step == 12)) lay(drums, snare_hits[static_cast<std::size_t>(take % 3)], at, 0.55f);
      if (bar == bars - 1 && step >= 13)
        lay(drums, snare_hits[static_cast<std::size_t>(take % 3)], at, 0.25f + 0.1f * static_cast<float>(step - 13));
      if (step % 2 == 0 || bar >= 8)
        lay(drums, closed_hats[static_cast<std::size_t>(take % 4)], at, step % 2 ? 0.12f : 0.2f);
      if (full && (step == 6 || step == 14)) lay(drums, open_hats[static_cast<std::size_t>(take % 2)], at, 0.14f);
    }
    const BarParts& bp = parts[static_cast<std::size_t>(c)];
    const std::size_t at = at_beat(b0);
    lay(pads, bp.pads, at);
    lay(arp, bp.arp, at);
    if (full)
      lay(low, bp.bass_full, at);
    else if (bar >= 2)
      lay(low, bp.bass_held, at);
  }
  // Lead over the last eight bars.
  for (const Note& nt : phrase_a) lead(top, at_beat(32 + nt.beat), nt.beats * beat_s * 0.95f, nt.midi, 0.09f);
  for (const Note& nt : phrase_b) lead(top, at_beat(48 + nt.beat), nt.beats * beat_s * 0.95f, nt.midi, 0.09f);

  // Kick ducking on the pads and bass: the pump of the genre.
  std::vector<float> duck(n, 1.0f);
  for (int bar = 4; bar < bars; ++bar)
    for (int beat = 0; beat < 4; ++beat) {
      const std::size_t at = at_beat(static_cast<float>(bar * 4 + beat));
      for (std::size_t i = 0; i < at_beat(1); ++i) {
        const float s = static_cast<float>(i) / rate;
        duck[(at + i) % n] = std::min(duck[(at + i) % n], 1 - 0.55f * std::exp(-s / 0.12f));
      }
    }

  std::vector<float> l(n, 0.0f), r(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    l[i] = drums.l[i] + duck[i] * (low.l[i] + pads.l[i]) + arp.l[i] * 0.9f + top.l[i];
    r[i] = drums.r[i] + duck[i] * (low.r[i] + pads.r[i]) + arp.r[i] * 0.9f + top.r[i];
  }
  // Echoes: the arpeggio bounces left on dotted eighths and right on eighths; the lead gets
  // a softer dotted-eighth echo on both sides.
  loop_echo(arp.l, l, at_beat(0.75f), 0.35f, 0.6f);
  loop_echo(arp.r, r, at_beat(0.5f), 0.35f, 0.6f);
  loop_echo(top.l, l, at_beat(0.75f), 0.3f, 0.35f);
  loop_echo(top.r, r, at_beat(0.75f), 0.3f, 0.35f);

  for (auto* ch : {&l, &r}) {
    filter_circular(*ch, Biquad::highpass(28, 0.7071f));
    remove_dc(*ch);
  }
  // Gentle bus saturation, then one gain for both ears.
  const float p = std::max(peak(l), peak(r));
  std::vector<float> out(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out[2 * i] = soft_clip(l[i] / p, 1.4f) * 0.85f;
    out[2 * i + 1] = soft_clip(r[i] / p, 1.4f) * 0.85f;
  }
  return out;
}

}  // namespace nl::game::sounds
