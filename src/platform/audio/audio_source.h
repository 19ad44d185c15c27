// AudioSource: plays clips for its object. One main clip (play/pause/stop, optionally looped)
// plus any number of overlapping one-shots (play_one_shot), which the main clip's stop and
// pause also reach, as players of this kind of game expect.
//
//   auto& src = obj.add<nl::AudioSource>();
//   src.clip = nl::Resources::load<nl::AudioClip>(nl::game::sounds::engine(3));
//   src.loop = true;
//   src.play();
//   src.pitch = rpm / 4000;   // fields may be changed at any time; the audio system pushes
//                             // them to the device in the frame's animation phase
//
// Calls take effect at once (the device starts within the frame). Audio runs on the
// unscaled clock: the game's time scale does not slow or stop it; pause it explicitly.
// Without an AudioSystem in the engine the calls only change the source's own state.
// Disabling the component (or its object) stops everything it plays.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/component.h"

namespace nl {

class AudioClip;
class AudioSystem;

// What a source belongs to, for the player's volume settings (AudioSystem::set_channel_volume).
enum class AudioChannel : std::uint8_t { effects, music };

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;  // the main clip; changing it takes effect at the next play()
  float volume = 1;                 // 0..1 (higher values are clamped to 1)
  float pitch = 1;                  // playback rate: 2 plays an octave up and twice as fast;
                                    // 0 holds the clip where it is, silent
  bool loop = false;                // the main clip repeats seamlessly
  bool mute = false;                // silent, but keeps playing and advancing
  AudioChannel channel = AudioChannel::effects;  // whose volume setting applies
  bool play_on_awake = false;       // starts the main clip whenever the component is enabled
  bool spatial = false;             // 3D: placed at the object and heard from the listener
  float min_distance = 1;           // m, full volume inside (spatial only)
  float max_distance = 500;         // m, stops fading beyond (spatial only)

  // Main clip. play() restarts a playing clip from its start, resumes a paused one, and
  // starts a stopped one from time(). Does nothing without a clip.
  void play();
  void pause();    // main clip and one-shots hold their place
  void unpause();  // only resumes what pause() held
  void stop();     // main clip and one-shots end; time() goes back to 0

  // Plays c once over whatever is playing, at volume × volume_scale (the source's pitch and
  // mute apply). Earlier one-shots keep playing. A null clip does nothing.
  void play_one_shot(std::shared_ptr<AudioClip> c, float volume_scale = 1);

  bool is_playing() const;  // the main clip or a one-shot is sounding (muted counts)
  bool is_paused() const;   // paused by pause()
  int one_shots_playing() const;
  float time() const;  // s into the main clip
  void set_time(float seconds);

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class AudioSystem;
  enum class State : std::uint8_t { stopped, playing, paused };
  State state_ = State::stopped;   // paused: pause() holds the main clip and the one-shots
  bool main_on_ = false;           // the main clip is under way (playing or held)
  float start_time_ = 0;           // where the main clip starts or holds without a voice, s
  int voice_ = -1;                 // the system's voice of the main clip, or -1
  int one_shots_ = 0;              // one-shot voices held
  AudioSystem* system_ = nullptr;  // the system holding this source's voices
  AudioSystem* system() const;
};

}  // namespace nl
