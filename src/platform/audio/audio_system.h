// AudioSystem: the engine module behind AudioSource and AudioListener, on OpenAL Soft.
//
// It owns a fixed pool of device voices (OpenAL sources) made when it starts; a source takes
// a voice while its main clip plays and one per one-shot, and gives it back when the sound
// ends, so nothing is allocated while sounds play. Each clip is uploaded once. Volumes,
// pitches and positions are pushed in the frame's animation phase (animate).
//
// Where no device opens (CI, a machine without a sound card), or when asked (headless runs),
// a silent backend stands in and behaves the same: sources play, their positions advance
// with the unscaled frame time, clips end, loops wrap. It says so once in the log.
//
//   engine.add_subsystem(std::make_unique<nl::AudioSystem>(nl::AudioSystem::Options{.silent = headless,
//                                                                                  .mute = mute_flag}));
//
// Mute (the --mute switch, or set_muted) silences everything, keeping all state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/subsystem.h"

namespace nl {

class AudioSource;
class AudioClip;
class AudioListener;

namespace audio_detail {
class Backend;
}

class AudioSystem : public Subsystem {
 public:
  struct Options {
    bool silent = false;  // no device: the silent backend (headless runs, tests)
    bool mute = false;    // everything silent from the start (--mute)
    int voices = 64;      // size of the voice pool (fewer if the device offers fewer)
  };

  AudioSystem();
  explicit AudioSystem(Options options);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The live audio system (the most recently made one still alive), or nullptr.
  static AudioSystem* current();

  const char* subsystem_name() const override { return "audio"; }
  void animate(float dt, float unscaled_dt) override;
  // A scene that goes live has its sources' clips uploaded then, not at their first play.
  void scene_live(Scene& scene) override;

  bool silent() const;              // the silent backend runs (asked for, or no device)
  std::string device_name() const;  // "silent" for the silent backend
  void set_master_volume(float v);  // 0..1, over every source
  float master_volume() const { return master_volume_; }
  // The player's volume of one channel (effects, music), 0..1, over its sources' own volumes.
  void set_channel_volume(AudioChannel c, float v);
  float channel_volume(AudioChannel c) const { return channel_volume_[static_cast<int>(c)]; }
  void set_muted(bool m) { muted_ = m; }
  bool muted() const { return muted_; }

  // What the device holds for a source's main clip: for tests and the inspector.
  struct VoiceState {
    bool active = false;   // a voice plays or holds the main clip
    bool playing = false;  // sounding (not paused)
    bool paused = false;
    bool looping = false;
    float gain = 0;  // as pushed to the device, all volumes multiplied in
    float pitch = 0;
    float offset = 0;  // s into the clip
    const AudioClip* clip = nullptr;
  };
  VoiceState main_voice(const AudioSource& s) const;
  // The one-shot voices of a source, in the order they started (at most max entries).
  int one_shot_voices(const AudioSource& s, VoiceState* out, int max) const;
  int voice_capacity() const;
  int voices_in_use() const;

  // Closes the device and opens the default one again (or the silent one), carrying every
  // sound across at its place. False when no real device opened; the silent one runs then.
  // A device that goes away during play is handled the same way by itself: the sounds go
  // on silently and come back when the device does.
  bool reopen(bool silent);

  // Uploads a clip's samples now rather than at its first play (scene set-up calls this so
  // that nothing is copied to the device during play).
  void preload(const AudioClip& clip);
  // Internal: a clip going away returns its device copy.
  void clip_destroyed(const AudioClip& clip);

 private:
  friend class AudioSource;
  friend class AudioListener;
  struct Voice;
  int acquire_voice(AudioSource* owner, bool one_shot);
  void release_voice(int v);
  void forget_voice(int v);
  void switch_backend(const std::function<std::unique_ptr<audio_detail::Backend>()>& open_next, bool keep_one_shots);
  void watch_device(float unscaled_dt);
  void start_voice(int v, const std::shared_ptr<AudioClip>& clip, bool loop, float offset, float scale);
  void push(int v);
  float voice_gain(const Voice& voice) const;
  float voice_pitch(const Voice& voice) const;
  void release_source_voices(AudioSource& s);
  // Source operations.
  void source_play(AudioSource& s);
  void source_pause(AudioSource& s);
  void source_unpause(AudioSource& s);
  void source_stop(AudioSource& s);
  void source_one_shot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float scale);
  float source_time(const AudioSource& s) const;
  void source_set_time(AudioSource& s, float t);
  VoiceState state_of(int v) const;
  std::uint32_t buffer_for(const AudioClip& clip);

  Options options_;
  std::unique_ptr<audio_detail::Backend> backend_;
  std::vector<Voice> voices_;
  std::uint64_t generation_ = 0;  // tells this device's buffers from an older one's
  bool device_lost_ = false;      // a real device went away; try to get one back
  float device_timer_ = 0;        // s since the device was last checked or retried
  float master_volume_ = 1;
  float channel_volume_[2] = {1, 1};
  bool muted_ = false;
  std::uint64_t start_counter_ = 0;
};

}  // namespace nl
