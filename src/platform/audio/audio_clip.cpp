/*
 * Builds 16-bit clips from integer or float samples: floats are converted first and then take the
 * integer path, and the constructor settles the channel count and rate. The destructor hands an
 * uploaded device copy back through the current audio system.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"

namespace nl {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int rate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(channels == 2 ? 2 : 1),
      rate_(rate > 0 ? rate : default_rate) {
  // A stereo clip holds whole frames.
  if (channels_ == 2 && samples_.size() % 2) samples_.pop_back();
}

AudioClip::~AudioClip() {
  if (buffer_.id == 0) return;
  if (AudioSystem* s = AudioSystem::current()) s->clip_destroyed(*this);
}

std::shared_ptr<AudioClip> AudioClip::from_samples(std::string name, std::vector<std::int16_t> samples, int channels,
                                                   int rate) {
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, rate);
}

std::shared_ptr<AudioClip> AudioClip::from_floats(std::string name, const std::vector<float>& samples, int channels,
                                                  int rate) {
  std::vector<std::int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // NaN and infinities become silence; clamp would let NaN through, and lround has no defined
    // result for it.
    const float x = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
    // 0.5 gives 16383.5, which rounds away from zero to 16384; -1 gives -32767, so -32768 does not
    // occur.
    pcm[i] = static_cast<std::int16_t>(std::lround(x * 32767.0f));
  }
  return from_samples(std::move(name), std::move(pcm), channels, rate);
}

}  // namespace nl
