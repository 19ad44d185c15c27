// The silent device: keeps every voice's state and clock as a sound card would, without
// making a sound. Headless runs and tests use it, and so does a machine with no device.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/backend.h"

namespace nl::audio_detail {
namespace {

// Voices are plain records, and time passes for them only in advance(). A buffer is just its
// clip's length in seconds, since no samples are needed to know when a sound ends.
class SilentBackend final : public Backend {
 public:
  explicit SilentBackend(int voices) : voices_(static_cast<size_t>(std::max(1, voices))) { lengths_.reserve(64); }
  std::string name() const override { return "silent"; }
  bool silent() const override { return true; }
  int voice_count() const override { return static_cast<int>(voices_.size()); }

  std::uint32_t upload(const AudioClip& clip) override {
    const double len = static_cast<double>(clip.frames()) / clip.rate();
    // A freed slot is used again before the list grows. Ids are the index plus one, which keeps 0
    // for "no buffer".
    for (size_t i = 0; i < lengths_.size(); ++i)
      if (lengths_[i] < 0) {
        lengths_[i] = len;
        return static_cast<std::uint32_t>(i + 1);
      }
    lengths_.push_back(len);
    return static_cast<std::uint32_t>(lengths_.size());
  }
  void free_buffer(std::uint32_t b) override {
    if (b >= 1 && b <= lengths_.size()) lengths_[b - 1] = -1;
  }

  void start(int v, std::uint32_t buffer, bool loop, float offset) override {
    V& x = voices_[v];
    // An unknown or freed buffer gives length 0, so the voice starts and then ends at the next
    // advance(), even when it is set to loop.
    x.length = (buffer >= 1 && buffer <= lengths_.size()) ? std::max(0.0, lengths_[buffer - 1]) : 0.0;
    x.loop = loop;
    x.offset = std::clamp<double>(offset, 0.0, x.length);
    x.playing = true;
    x.paused = false;
    x.ended = false;
  }
  void pause(int v) override {
    // Only a playing voice can be paused, so a voice that is idle or has ended keeps its state.
    if (voices_[v].playing) voices_[v].paused = true;
  }
  void resume(int v) override { voices_[v].paused = false; }
  void stop(int v) override {
    V& x = voices_[v];
    // Clearing ended as well keeps a stop by the caller from looking like a sound that ran out.
    // Gain and pitch stay as they were.
    x.playing = x.paused = x.ended = false;
    x.offset = 0;
    x.length = 0;
  }
  void set_loop(int v, bool loop) override { voices_[v].loop = loop; }
  void set_gain(int v, float g) override { voices_[v].gain = g; }
  void set_pitch(int v, float p) override { voices_[v].pitch = p; }
  void set_placement(int, bool, const Vec3&, float, float) override {}
  void set_listener(const Vec3&, const Vec3&, const Vec3&) override {}

  void advance(float seconds) override {
    for (V& x : voices_) {
      if (!x.playing || x.paused) continue;
      // Pitch scales the clock: 0.25 s at pitch 2 moves the sound on by 0.5 s.
      x.offset += static_cast<double>(seconds) * x.pitch;
      if (x.offset < x.length) continue;
      // The remainder carries over the wrap: in a 2 s loop an offset of 2.4 becomes 0.4, and a
      // step longer than the loop works too. A zero length must not get here, as fmod by zero
      // gives NaN.
      if (x.loop && x.length > 0) {
        x.offset = std::fmod(x.offset, x.length);
      } else {
        x.playing = false;
        x.ended = true;
        x.offset = 0;
      }
    }
  }

  bool ended(int v) override { return voices_[v].ended; }
  float offset(int v) override { return static_cast<float>(voices_[v].offset); }
  void set_offset(int v, float s) override {
    V& x = voices_[v];
    // An offset equal to the length is allowed; the next advance() then wraps or ends the voice.
    x.offset = std::clamp<double>(s, 0.0, x.length);
  }
  float gain(int v) override { return voices_[v].gain; }
  float pitch(int v) override { return voices_[v].pitch; }
  bool looping(int v) override { return voices_[v].loop; }

 private:
  struct V {
    bool playing = false, paused = false, loop = false, ended = false;
    float gain = 1, pitch = 1;
    double offset = 0, length = 0;
  };
  std::vector<V> voices_;
  std::vector<double> lengths_;  // by buffer id - 1; negative when free
};

}  // namespace

std::unique_ptr<Backend> make_silent_backend(int voices) { return std::make_unique<SilentBackend>(voices); }

}  // namespace nl::audio_detail
