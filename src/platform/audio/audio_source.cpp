/*
 * Keeps the logical state of a source and forwards each request to the audio system that holds its
 * voices, or to the current one. The system is a friend and writes the same fields back, for
 * example when a clip ends or its voice is taken. Without a system, the methods change these
 * fields alone. The reflection block at the end exposes the same calls as properties.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/core/reflect.h"
#include "platform/resources/resources.h"

namespace nl {

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
  // Voices point back at their owner, so they must be released before this object is gone.
  if (AudioSystem* s = system()) s->release_source_voices(*this);
}

AudioSystem* AudioSource::system() const {
  // The system that holds our voices, else the live one (if any).
  return system_ ? system_ : AudioSystem::current();
}

void AudioSource::play() {
  if (!clip) return;
  if (AudioSystem* s = system()) {
    // source_play sets the state itself, because it can fail to get a voice and then leaves the
    // source as it was.
    s->source_play(*this);
    return;
  }
  // A stopped source keeps its start time: set_time(2) followed by play() begins at 2 s, and a
  // second play() goes back to 0.
  if (state_ == State::playing) start_time_ = 0;  // a restart
  main_on_ = true;
  state_ = State::playing;
}

void AudioSource::pause() {
  if (state_ != State::playing && one_shots_ == 0) return;
  if (AudioSystem* s = system()) s->source_pause(*this);
  state_ = State::paused;
}

void AudioSource::unpause() {
  if (state_ != State::paused) return;
  if (AudioSystem* s = system()) s->source_unpause(*this);
  // When only one-shots were held, main_on_ is false and the state returns to stopped;
  // is_playing() still reports them through one_shots_.
  state_ = main_on_ ? State::playing : State::stopped;
}

void AudioSource::stop() {
  if (AudioSystem* s = system()) s->source_stop(*this);
  voice_ = -1;
  one_shots_ = 0;
  main_on_ = false;
  start_time_ = 0;
  state_ = State::stopped;
}

void AudioSource::play_one_shot(std::shared_ptr<AudioClip> c, float volume_scale) {
  if (!c) return;
  if (AudioSystem* s = system()) s->source_one_shot(*this, c, volume_scale);
}

bool AudioSource::is_playing() const { return state_ == State::playing || (state_ != State::paused && one_shots_ > 0); }
bool AudioSource::is_paused() const { return state_ == State::paused; }
int AudioSource::one_shots_playing() const { return one_shots_; }

float AudioSource::time() const {
  const AudioSystem* s = system();
  return s ? s->source_time(*this) : start_time_;
}

void AudioSource::set_time(float seconds) {
  // With 0 as the first argument, std::max also turns NaN into 0, not just negative times.
  seconds = std::max(0.0f, seconds);
  if (AudioSystem* s = system()) {
    s->source_set_time(*this, seconds);
    return;
  }
  start_time_ = seconds;
}

void AudioSource::on_enable() {
  if (play_on_awake && clip) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::on_destroy() { stop(); }

}  // namespace nl

NL_REFLECT_NAMED(nl::AudioSource, AudioSource) {
  using nl::AudioSource;
  // Writing true to a source that is already playing restarts its main clip.
  property(
      "playing", [](const AudioSource& s) { return s.is_playing(); },
      [](AudioSource& s, bool on) { on ? s.play() : s.stop(); });
  property(
      "paused", [](const AudioSource& s) { return s.is_paused(); },
      [](AudioSource& s, bool on) { on ? s.pause() : s.unpause(); });
  property(
      "volume", [](const AudioSource& s) { return s.volume; }, [](AudioSource& s, float v) { s.volume = v; });
  property(
      "pitch", [](const AudioSource& s) { return s.pitch; }, [](AudioSource& s, float v) { s.pitch = v; });
  property(
      "mute", [](const AudioSource& s) { return s.mute; }, [](AudioSource& s, bool v) { s.mute = v; });
  property(
      "loop", [](const AudioSource& s) { return s.loop; }, [](AudioSource& s, bool v) { s.loop = v; });
  property(
      "time", [](const AudioSource& s) { return s.time(); }, [](AudioSource& s, float v) { s.set_time(v); });
  property(
      "clip", [](const AudioSource& s) { return s.clip ? s.clip->name() : std::string(); },
      [](AudioSource& s, std::string name) {
        s.clip = name.empty() ? nullptr : nl::Resources::load<nl::AudioClip>(name);
      });
  computed("one_shots", [](const AudioSource& s) { return s.one_shots_playing(); });
}
