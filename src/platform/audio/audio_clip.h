// AudioClip: a sound held in memory as 16-bit PCM (44.1 kHz, mono or interleaved stereo).
// Clips are shared resources (Resources::load<AudioClip>(name)); sources hold them by
// shared_ptr, so a clip lives while anything can still play it. The audio system uploads a
// clip's samples to the device once, the first time it plays, and frees that copy when the
// clip goes or the device closes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nl {

class AudioClip {
 public:
  static constexpr int default_rate = 44100;  // Hz

  // Takes the samples (interleaved when channels is 2). channels is 1 or 2; rate in Hz.
  static std::shared_ptr<AudioClip> from_samples(std::string name, std::vector<std::int16_t> samples, int channels = 1,
                                                 int rate = default_rate);
  // Floats in -1..1 (clipped), converted to 16-bit.
  static std::shared_ptr<AudioClip> from_floats(std::string name, const std::vector<float>& samples, int channels = 1,
                                                int rate = default_rate);

  AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int rate);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int rate() const { return rate_; }
  std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  float length() const { return static_cast<float>(frames()) / static_cast<float>(rate_); }  // s
  const std::vector<std::int16_t>& samples() const { return samples_; }

  // Device-side copy, managed by the audio system only.
  struct DeviceBuffer {
    std::uint32_t id = 0;          // 0: not uploaded
    std::uint64_t generation = 0;  // which opened device it belongs to
  };
  DeviceBuffer& device_buffer() const { return buffer_; }

 private:
  std::string name_;
  std::vector<std::int16_t> samples_;
  int channels_ = 1;
  int rate_ = default_rate;
  mutable DeviceBuffer buffer_;
};

}  // namespace nl
