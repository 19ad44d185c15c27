// The device behind the audio system: OpenAL Soft, or its silent twin. Internal to audio/.
// Voices are numbered 0..voice_count()-1 and made once; buffers are uploaded clips.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/math.h"

namespace nl {
class AudioClip;
}

namespace nl::audio_detail {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string name() const = 0;
  virtual bool silent() const = 0;
  // False once the device went away (unplugged headphones, a stopped sound server).
  virtual bool connected() { return true; }
  virtual int voice_count() const = 0;

  virtual std::uint32_t upload(const AudioClip& clip) = 0;  // 0 on failure
  virtual void free_buffer(std::uint32_t buffer) = 0;

  // Starts buffer on voice v from offset seconds; any earlier sound on v ends.
  virtual void start(int v, std::uint32_t buffer, bool loop, float offset) = 0;
  virtual void pause(int v) = 0;
  virtual void resume(int v) = 0;
  virtual void stop(int v) = 0;  // also lets go of the buffer
  virtual void set_loop(int v, bool loop) = 0;
  virtual void set_gain(int v, float gain) = 0;
  virtual void set_pitch(int v, float pitch) = 0;
  // Non-spatial voices sit on the listener; spatial ones at pos (OpenAL's frame).
  virtual void set_placement(int v, bool spatial, const Vec3& pos, float min_distance, float max_distance) = 0;
  virtual void set_listener(const Vec3& pos, const Vec3& forward, const Vec3& up) = 0;
  // The silent device's clock; a real device keeps its own.
  virtual void advance(float /*seconds*/) {}

  virtual bool ended(int v) = 0;  // a started, non-paused voice came to its end by itself
  virtual float offset(int v) = 0;
  virtual void set_offset(int v, float seconds) = 0;
  virtual float gain(int v) = 0;  // read back from the device
  virtual float pitch(int v) = 0;
  virtual bool looping(int v) = 0;
};

// nullptr (and why in *why_not) when no device or context opens.
std::unique_ptr<Backend> make_openal_backend(int voices, std::string* why_not);
std::unique_ptr<Backend> make_silent_backend(int voices);

}  // namespace nl::audio_detail
