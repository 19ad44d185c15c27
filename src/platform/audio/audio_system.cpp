/*
 * Turns the requests of sources into work on a pool of voices, where a voice's index is also its
 * number on the backend. A source stores the index of its main voice and a count of its one-shots,
 * while each voice points back at its owner, and both sides must change together. Every frame,
 * animate checks the device, advances the backend, places the listener, then retires ended voices
 * and pushes changed values for the rest. When the device is replaced, switch_backend restarts the
 * surviving voices on the new one, and a new generation number makes the clips' old buffer ids
 * stale.
 */
#include "platform/core/current_stack.h"
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <functional>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/backend.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace nl {

namespace {
// Shared by all systems, so no two opened devices get the same number. The first is 1, which a
// clip's initial generation of 0 cannot match.
std::uint64_t g_generation = 0;

constexpr float min_audible_pitch = 0.01f;

// The game's frame is left-handed (z forward); OpenAL's is right-handed.
Vec3 to_al(const Vec3& v) { return {v.x, v.y, -v.z}; }
}  // namespace

// One slot of the pool. Assigning Voice{} frees it and drops its hold on the clip.
struct AudioSystem::Voice {
  AudioSource* owner = nullptr;
  std::shared_ptr<AudioClip> clip;  // keeps the clip (and its buffer) alive while it plays
  float scale = 1;                  // one-shot volume scale
  std::uint64_t order = 0;          // start order, to pick the oldest one-shot to cut
  bool in_use = false;
  bool one_shot = false;
  bool paused = false;
  bool loop = false;
  bool spatial = false;
  float pushed_gain = -1;
  float pushed_pitch = -1;
};

AudioSystem::AudioSystem() : AudioSystem(Options{}) {}

AudioSystem::AudioSystem(Options options) : options_(options), muted_(options.mute) {
  const int wanted = std::max(1, options_.voices);
  if (!options_.silent) {
    std::string why;
    backend_ = audio_detail::make_openal_backend(wanted, &why);
    if (!backend_) log::info("audio: {}; sounds run silent", why);
  }
  if (!backend_)
    backend_ = audio_detail::make_silent_backend(wanted);
  else
    log::info("audio: playing on \"{}\" with {} voices", backend_->name(), backend_->voice_count());
  generation_ = ++g_generation;
  // The pool follows what the backend really provides, which may differ from the number asked for.
  voices_.resize(static_cast<size_t>(backend_->voice_count()));
  CurrentStack<AudioSystem>::push(this);
}

AudioSystem::~AudioSystem() {
  // Sources that outlive the system forget their voices; clips forget their buffers by
  // generation, and the backend deletes the buffers with the device.
  for (size_t v = 0; v < voices_.size(); ++v) {
    Voice& voice = voices_[v];
    if (!voice.in_use) continue;
    if (AudioSource* s = voice.owner) {
      s->voice_ = -1;
      s->one_shots_ = 0;
      s->system_ = nullptr;
      if (s->state_ == AudioSource::State::playing) s->main_on_ = true;  // keeps its logical state
    }
    // Letting go of the clip may destroy it, and its destructor can call clip_destroyed on this
    // system, so the backend has to exist until every voice is cleared.
    voice = Voice{};
  }
  backend_.reset();
  CurrentStack<AudioSystem>::remove(this);
}

AudioSystem* AudioSystem::current() { return CurrentStack<AudioSystem>::top(); }

bool AudioSystem::silent() const { return backend_->silent(); }
std::string AudioSystem::device_name() const { return backend_->name(); }
void AudioSystem::set_master_volume(float v) { master_volume_ = std::clamp(v, 0.0f, 1.0f); }
void AudioSystem::set_channel_volume(AudioChannel c, float v) {
  channel_volume_[static_cast<int>(c)] = v == v ? std::clamp(v, 0.0f, 1.0f) : 1.0f;  // NaN: full
}
int AudioSystem::voice_capacity() const { return static_cast<int>(voices_.size()); }
int AudioSystem::voices_in_use() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.in_use; }));
}

// Buffers ----------------------------------------------------------------------------------

std::uint32_t AudioSystem::buffer_for(const AudioClip& clip) {
  auto& b = clip.device_buffer();
  // An id counts only for the device that issued it: a clip uploaded under generation 1 is
  // uploaded again once the system runs generation 2.
  if (b.id != 0 && b.generation == generation_) return b.id;
  b.id = backend_->upload(clip);
  b.generation = generation_;
  return b.id;
}

void AudioSystem::preload(const AudioClip& clip) { buffer_for(clip); }

void AudioSystem::scene_live(Scene& scene) {
  for (Component* c : scene.components())
    if (auto* s = dynamic_cast<AudioSource*>(c); s && s->clip) buffer_for(*s->clip);
}

void AudioSystem::clip_destroyed(const AudioClip& clip) {
  const auto& b = clip.device_buffer();
  // After a device change the old id could name some other clip's buffer on the new device, so a
  // stale one is not freed here.
  if (b.id != 0 && b.generation == generation_) backend_->free_buffer(b.id);
}

// Voices -----------------------------------------------------------------------------------

int AudioSystem::acquire_voice(AudioSource* owner, bool one_shot) {
  for (size_t v = 0; v < voices_.size(); ++v)
    if (!voices_[v].in_use) {
      Voice& voice = voices_[v];
      voice.in_use = true;
      voice.owner = owner;
      // From here on the source's calls go to this system, even if a newer one becomes current.
      if (owner) owner->system_ = this;
      voice.one_shot = one_shot;
      // Orders start at 1, which lets one_shot_voices use 0 as "before the first".
      voice.order = ++start_counter_;
      return static_cast<int>(v);
    }
  // All busy: the oldest one-shot gives way (a long-running loop never does).
  int oldest = -1;
  for (size_t v = 0; v < voices_.size(); ++v)
    if (voices_[v].one_shot && (oldest < 0 || voices_[v].order < voices_[static_cast<size_t>(oldest)].order))
      oldest = static_cast<int>(v);
  if (oldest < 0) {
    static bool told = false;
    if (!told) log::warn("audio: all {} voices are busy with loops; a sound was dropped", voices_.size());
    told = true;
    return -1;
  }
  // Freeing one slot is enough for the second call to succeed, so the recursion goes one level
  // deep. If the cut one-shot was this owner's last voice, forget_voice clears its system_ and
  // that second call sets it again.
  release_voice(oldest);
  return acquire_voice(owner, one_shot);
}

void AudioSystem::release_voice(int v) {
  if (!voices_[static_cast<size_t>(v)].in_use) return;
  backend_->stop(v);
  forget_voice(v);
}

// Does the bookkeeping without touching the device. switch_backend uses it directly, because the
// device that played the voice is already closed by then; release_voice stops the sound first.
void AudioSystem::forget_voice(int v) {
  Voice& voice = voices_[static_cast<size_t>(v)];
  if (!voice.in_use) return;
  if (AudioSource* s = voice.owner) {
    if (voice.one_shot) {
      s->one_shots_ = std::max(0, s->one_shots_ - 1);
    } else if (s->voice_ == v) {
      s->voice_ = -1;
    }
    // A source is tied to a system only while it holds voices there.
    if (s->voice_ < 0 && s->one_shots_ == 0) s->system_ = nullptr;
  }
  voice = Voice{};
}

float AudioSystem::voice_gain(const Voice& voice) const {
  const AudioSource* s = voice.owner;
  if (!s || muted_ || s->mute) return 0;
  // A clip at (nearly) zero speed is a stopped tape: without this the device would hold one
  // sample and let it out as a click when the pitch comes back (an engine at standstill).
  if (!(s->pitch > min_audible_pitch)) return 0;
  // Volume 0.8, scale 0.5, master 0.5 and channel 1 give 0.2. The one-shot scale has no upper
  // limit of its own, unlike the other factors.
  return std::clamp(s->volume, 0.0f, 1.0f) * std::max(0.0f, voice.scale) * master_volume_ *
         channel_volume_[static_cast<int>(s->channel)];
}

float AudioSystem::voice_pitch(const Voice& voice) const {
  const AudioSource* s = voice.owner;
  if (!s || !(s->pitch > 0)) return 0;  // also NaN
  return std::min(s->pitch, 16.0f);
}

void AudioSystem::start_voice(int v, const std::shared_ptr<AudioClip>& clip, bool loop, float offset, float scale) {
  Voice& voice = voices_[static_cast<size_t>(v)];
  voice.clip = clip;
  voice.scale = scale;
  voice.loop = loop;
  voice.paused = false;
  // Computed gains and pitches are not negative, so -1 differs from both and the next push sends
  // them even if the slot's last sound used the same values.
  voice.pushed_gain = voice.pushed_pitch = -1;
  // Set to the opposite of the owner's flag. For a non-spatial source this makes push send a plain
  // placement, which clears any position left by the slot's previous sound.
  voice.spatial = !voice.owner || !voice.owner->spatial;  // forces a placement push below
  // Gain, pitch and placement go out before the start, so the sound does not begin with the values
  // of the slot's previous user.
  push(v);
  // A start time beyond the end is brought back to it: 10 s into a 4 s clip becomes 4 s.
  backend_->start(v, buffer_for(*clip), loop, std::clamp(offset, 0.0f, clip->length()));
}

void AudioSystem::push(int v) {
  Voice& voice = voices_[static_cast<size_t>(v)];
  const float g = voice_gain(voice);
  const float p = voice_pitch(voice);
  if (g != voice.pushed_gain) backend_->set_gain(v, voice.pushed_gain = g);
  if (p != voice.pushed_pitch) backend_->set_pitch(v, voice.pushed_pitch = p);
  const AudioSource* s = voice.owner;
  if (!s) return;
  // One-shots do not follow the source's loop flag; they play through once whatever it says.
  if (!voice.one_shot && voice.loop != s->loop) backend_->set_loop(v, voice.loop = s->loop);
  if (s->spatial) {
    voice.spatial = true;
    // Sent on each push without comparing, since the object may have moved since the last frame.
    backend_->set_placement(v, true, to_al(s->transform().position()), s->min_distance, s->max_distance);
  } else if (voice.spatial) {
    voice.spatial = false;
    backend_->set_placement(v, false, Vec3(0), 0, 0);
  }
}

// Devices ----------------------------------------------------------------------------------

bool AudioSystem::reopen(bool silent) {
  const int voices = std::max(1, options_.voices);
  switch_backend(
      [silent, voices]() -> std::unique_ptr<audio_detail::Backend> {
        if (!silent) {
          std::string why;
          if (auto real = audio_detail::make_openal_backend(voices, &why)) return real;
          log::info("audio: {}; sounds run silent", why);
        }
        return audio_detail::make_silent_backend(voices);
      },
      true);
  // With the flag cleared, watch_device makes no attempts of its own to leave a silent backend.
  device_lost_ = false;
  // This is also false when the silent backend was asked for.
  return !backend_->silent();
}

void AudioSystem::switch_backend(const std::function<std::unique_ptr<audio_detail::Backend>()>& open_next,
                                 bool keep_one_shots) {
  // Where every sound was, read from the old device while it is still there. Rare, so the
  // scratch list may allocate.
  struct Carry {
    float offset = 0;
    bool paused = false;
  };
  std::vector<Carry> carry(voices_.size());
  for (size_t v = 0; v < voices_.size(); ++v)
    if (voices_[v].in_use) carry[v] = {backend_->offset(static_cast<int>(v)), voices_[v].paused};
  backend_.reset();  // the old device closes first: some drivers open one device at a time
  backend_ = open_next();
  // Must change before the restarts below, so that buffer_for uploads each clip to the new device
  // instead of returning an old id.
  generation_ = ++g_generation;
  const size_t count = static_cast<size_t>(backend_->voice_count());
  for (size_t v = count; v < voices_.size(); ++v) {
    // A smaller device: what does not fit ends.
    AudioSource* s = voices_[v].owner;
    // Read before forget_voice, which resets the slot. Going from 64 voices to 32, slots 32 to 63
    // end here, and a main clip among them leaves its playing source stopped.
    const bool main = voices_[v].in_use && !voices_[v].one_shot;
    forget_voice(static_cast<int>(v));
    if (s && main) {
      s->main_on_ = false;
      if (s->state_ == AudioSource::State::playing) s->state_ = AudioSource::State::stopped;
    }
  }
  voices_.resize(count);
  // A larger device adds free slots at the end that have nothing to carry over.
  for (size_t i = 0; i < voices_.size() && i < carry.size(); ++i) {
    Voice& voice = voices_[i];
    if (!voice.in_use) continue;
    const int v = static_cast<int>(i);
    if (voice.one_shot && !keep_one_shots) {
      forget_voice(v);
      continue;
    }
    voice.pushed_gain = voice.pushed_pitch = -1;
    voice.spatial = !voice.owner || !voice.owner->spatial;
    push(v);
    backend_->start(v, buffer_for(*voice.clip), voice.loop, carry[i].offset);
    // The voice kept its own paused flag, but the new device has just started it and must be told
    // to hold it.
    if (carry[i].paused) backend_->pause(v);
  }
}

void AudioSystem::watch_device(float unscaled_dt) {
  constexpr float check_every = 1.0f;  // s
  constexpr float retry_every = 3.0f;  // s
  device_timer_ += unscaled_dt;
  if (!backend_->silent()) {
    if (device_timer_ < check_every) return;
    // Reset before the connection test, so the first attempt to get a lost device back comes a
    // full retry interval after the loss.
    device_timer_ = 0;
    if (backend_->connected()) return;
    log::warn("audio: the output device went away; sounds run silent until it is back");
    // The short sounds that were cut are not worth replaying; loops and music carry on.
    const int voices = std::max(1, options_.voices);
    switch_backend([voices] { return audio_detail::make_silent_backend(voices); }, false);
    device_lost_ = true;
    return;
  }
  // A backend that is silent by request, or because no device opened at start, has device_lost_
  // false and is not retried.
  if (!device_lost_ || device_timer_ < retry_every) return;
  device_timer_ = 0;
  // Opened while the silent backend still runs, so a failed attempt leaves the sounds undisturbed.
  auto next = audio_detail::make_openal_backend(std::max(1, options_.voices), nullptr);
  if (!next) return;
  log::info("audio: the output device is back");
  // std::function needs a copyable callable, which rules out capturing the unique_ptr. The raw
  // pointer carries ownership into the lambda, which must therefore run exactly once, as
  // switch_backend does.
  auto* handed = next.release();
  switch_backend([handed] { return std::unique_ptr<audio_detail::Backend>(handed); }, true);
  device_lost_ = false;
}

void AudioSystem::animate(float, float unscaled_dt) {
  // Comes first, so the rest of the frame works on the backend that remains after a possible
  // switch.
  watch_device(unscaled_dt);
  backend_->advance(unscaled_dt);
  // Without an active listener the backend keeps the placement it was last given.
  if (AudioListener* l = AudioListener::active()) {
    const Transform& t = l->transform();
    backend_->set_listener(to_al(t.position()), to_al(t.forward()), to_al(t.up()));
  }
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& voice = voices_[i];
    if (!voice.in_use) continue;
    const int v = static_cast<int>(i);
    // A looping voice never ends by itself: no need to ask the device.
    if (!voice.paused && !voice.loop && backend_->ended(v)) {
      AudioSource* s = voice.owner;
      // Both facts are taken before release_voice, which resets the slot they come from.
      const bool main = !voice.one_shot;
      release_voice(v);
      if (s && main) {
        s->main_on_ = false;
        s->start_time_ = 0;
        if (s->state_ == AudioSource::State::playing) s->state_ = AudioSource::State::stopped;
      }
      continue;
    }
    push(v);
  }
}

// Source operations ------------------------------------------------------------------------

void AudioSystem::source_play(AudioSource& s) {
  const bool was_paused = s.state_ == AudioSource::State::paused;
  if (s.voice_ >= 0) {
    Voice& voice = voices_[static_cast<size_t>(s.voice_)];
    if (was_paused && voice.clip == s.clip) {
      // Resumes the one-shots held by the same pause as well.
      source_unpause(s);
      s.main_on_ = true;
      s.state_ = AudioSource::State::playing;
      return;
    }
    // Playing (or held with another clip): start over on the same voice.
    start_voice(s.voice_, s.clip, s.loop, 0, 1);
  } else {
    const int v = acquire_voice(&s, false);
    // With no voice to be had, the source keeps its state and start time, so a later play() can
    // try again.
    if (v < 0) return;
    s.voice_ = v;
    start_voice(v, s.clip, s.loop, s.start_time_, 1);
  }
  // The start time is used up; a later play() without a set_time begins at 0.
  s.start_time_ = 0;
  s.main_on_ = true;
  // Reached when only one-shots were held or the clip was changed during the pause. start_voice
  // has already cleared the main voice's flag, so the loop finds just the one-shots.
  if (was_paused) {
    // play() releases everything pause() held.
    for (size_t i = 0; i < voices_.size(); ++i)
      if (voices_[i].in_use && voices_[i].owner == &s && voices_[i].paused) {
        voices_[i].paused = false;
        backend_->resume(static_cast<int>(i));
      }
  }
  s.state_ = AudioSource::State::playing;
}

void AudioSystem::source_pause(AudioSource& s) {
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& voice = voices_[i];
    // Voices already held are skipped, so a second pause() catches one-shots started since the
    // first.
    if (voice.in_use && voice.owner == &s && !voice.paused) {
      voice.paused = true;
      backend_->pause(static_cast<int>(i));
    }
  }
}

void AudioSystem::source_unpause(AudioSource& s) {
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& voice = voices_[i];
    if (voice.in_use && voice.owner == &s && voice.paused) {
      voice.paused = false;
      // Changes made since the last frame reach the device before the sound is heard again.
      push(static_cast<int>(i));
      backend_->resume(static_cast<int>(i));
    }
  }
}

void AudioSystem::source_stop(AudioSource& s) { release_source_voices(s); }

void AudioSystem::release_source_voices(AudioSource& s) {
  for (size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].in_use && voices_[i].owner == &s) release_voice(static_cast<int>(i));
  s.voice_ = -1;
  s.one_shots_ = 0;
}

void AudioSystem::source_one_shot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float scale) {
  const int v = acquire_voice(&s, true);
  if (v < 0) return;
  // Counted only after acquire_voice, which may have cut one of this source's own one-shots: 64
  // drops to 63 there and returns to 64 here.
  ++s.one_shots_;
  start_voice(v, clip, false, 0, scale);
}

float AudioSystem::source_time(const AudioSource& s) const {
  if (s.voice_ < 0) return s.start_time_;
  return backend_->offset(s.voice_);
}

void AudioSystem::source_set_time(AudioSource& s, float t) {
  if (s.voice_ < 0) {
    s.start_time_ = t;
    return;
  }
  const Voice& voice = voices_[static_cast<size_t>(s.voice_)];
  // The limit comes from the clip the voice is playing, since the source's clip field may already
  // name another.
  backend_->set_offset(s.voice_, std::clamp(t, 0.0f, voice.clip ? voice.clip->length() : 0.0f));
}

// Inspection -------------------------------------------------------------------------------

AudioSystem::VoiceState AudioSystem::state_of(int v) const {
  const Voice& voice = voices_[static_cast<size_t>(v)];
  VoiceState st;
  st.active = voice.in_use;
  st.paused = voice.paused;
  // A clip that ran out since the last animate still occupies its voice, so it shows as active but
  // not playing.
  st.playing = voice.in_use && !voice.paused && !backend_->ended(v);
  st.looping = backend_->looping(v);
  st.gain = backend_->gain(v);
  st.pitch = backend_->pitch(v);
  st.offset = backend_->offset(v);
  st.clip = voice.clip.get();
  return st;
}

AudioSystem::VoiceState AudioSystem::main_voice(const AudioSource& s) const {
  // An index held in another system's pool means nothing here, so the result is an empty state.
  if (s.voice_ < 0 || s.system_ != this) return {};
  return state_of(s.voice_);
}

int AudioSystem::one_shot_voices(const AudioSource& s, VoiceState* out, int max) const {
  // Few voices: a selection by start order is plenty.
  int n = 0;
  std::uint64_t after = 0;
  // Each round takes the lowest order above the last one taken: orders 5, 2 and 9 come out as 2,
  // 5, 9. With a null out the voices are just counted, up to max.
  while (n < max) {
    int best = -1;
    for (size_t i = 0; i < voices_.size(); ++i) {
      const Voice& voice = voices_[i];
      if (!voice.in_use || !voice.one_shot || voice.owner != &s || voice.order <= after) continue;
      if (best < 0 || voice.order < voices_[static_cast<size_t>(best)].order) best = static_cast<int>(i);
    }
    if (best < 0) break;
    after = voices_[static_cast<size_t>(best)].order;
    if (out) out[n] = state_of(best);
    ++n;
  }
  return n;
}

}  // namespace nl
