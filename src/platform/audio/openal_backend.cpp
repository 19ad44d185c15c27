// The real device, on OpenAL Soft: the default output device, one context, a fixed pool of
// sources made at start-up. The only file of the game that includes OpenAL.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/backend.h"

namespace nl::audio_detail {
namespace {

// A one-shot may be louder than its source (the gear change plays at twice the volume).
constexpr float max_voice_gain = 4.0f;

// A voice number is an index into sources_, so a voice keeps one OpenAL source for its whole life
// and only the buffer on it changes. The object owns the device, the context, the sources and the
// uploaded buffers, and its al calls work on the context that make_openal_backend() made current.
// Voice numbers are not range-checked.
class OpenALBackend final : public Backend {
 public:
  OpenALBackend(ALCdevice* device, ALCcontext* context, std::vector<ALuint> sources)
      : device_(device), context_(context), sources_(std::move(sources)) {
    buffers_.reserve(128);
    can_tell_disconnect_ = alcIsExtensionPresent(device_, "ALC_EXT_disconnect") == ALC_TRUE;
    const ALchar* n = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    name_ = n ? n : "OpenAL";
    for (ALuint s : sources_) {
      // OpenAL's default maximum gain is 1, which would hold a voice set to gain 2 down to 1.
      alSourcef(s, AL_MAX_GAIN, max_voice_gain);
      // Until set_placement() says otherwise a voice sits on the listener: its position is
      // relative and zero, and without roll-off distance leaves its level alone.
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(s, AL_POSITION, 0, 0, 0);
      alSourcef(s, AL_ROLLOFF_FACTOR, 0);
    }
  }
  // Teardown goes from the users to the used. OpenAL refuses to delete a buffer that a source
  // still holds, so the sources let go first, and the context stays current until the last al call
  // is done.
  ~OpenALBackend() override {
    for (ALuint s : sources_) {
      alSourceStop(s);
      alSourcei(s, AL_BUFFER, 0);
    }
    if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (ALuint b : buffers_)
      if (b) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  std::string name() const override { return name_; }
  bool silent() const override { return false; }
  bool connected() override {
    // Without the extension a lost device cannot be noticed, so it counts as connected.
    if (!can_tell_disconnect_) return true;
    ALCint on = 1;
    alcGetIntegerv(device_, ALC_CONNECTED, 1, &on);
    return on != 0;
  }
  int voice_count() const override { return static_cast<int>(sources_.size()); }

  std::uint32_t upload(const AudioClip& clip) override {
    if (clip.samples().empty()) return 0;
    // OpenAL keeps an error until it is read. An old one is cleared here, or it would pass for a
    // failure of alGenBuffers().
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes over all channels: one second of stereo at 44100 Hz is 88200 samples,
    // so 176400 bytes. OpenAL copies the data.
    alBufferData(b, format, clip.samples().data(), static_cast<ALsizei>(clip.samples().size() * sizeof(std::int16_t)),
                 clip.rate());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &b);
      return 0;
    }
    buffers_.push_back(b);
    return b;
  }
  void free_buffer(std::uint32_t b) override {
    // Ids that are not in the list, 0 among them, are ignored. The last id fills the gap, since
    // the order of buffers_ carries no meaning. Voices that hold the buffer have to be stopped
    // first.
    auto it = std::find(buffers_.begin(), buffers_.end(), b);
    if (it == buffers_.end()) return;
    alDeleteBuffers(1, &b);
    *it = buffers_.back();
    buffers_.pop_back();
  }

  void start(int v, std::uint32_t buffer, bool loop, float offset) override {
    const ALuint s = sources_[v];
    // OpenAL does not change the buffer of a playing or paused source, so the stop comes first.
    // The offset is set before the play call, which then begins from it.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    if (offset > 0) alSourcef(s, AL_SEC_OFFSET, offset);
    alSourcePlay(s);
  }
  void pause(int v) override { alSourcePause(sources_[v]); }
  void resume(int v) override {
    ALint st = 0;
    alGetSourcei(sources_[v], AL_SOURCE_STATE, &st);
    // Playing a source that already plays would restart it from the beginning, so only a paused
    // one is set going.
    if (st == AL_PAUSED) alSourcePlay(sources_[v]);
  }
  void stop(int v) override {
    alSourceStop(sources_[v]);
    alSourcei(sources_[v], AL_BUFFER, 0);
  }
  void set_loop(int v, bool loop) override { alSourcei(sources_[v], AL_LOOPING, loop ? AL_TRUE : AL_FALSE); }
  void set_gain(int v, float g) override { alSourcef(sources_[v], AL_GAIN, g); }
  void set_pitch(int v, float p) override { alSourcef(sources_[v], AL_PITCH, p); }
  void set_placement(int v, bool spatial, const Vec3& pos, float min_d, float max_d) override {
    const ALuint s = sources_[v];
    if (!spatial) {
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(s, AL_POSITION, 0, 0, 0);
      alSourcef(s, AL_ROLLOFF_FACTOR, 0);
      return;
    }
    alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(s, AL_POSITION, pos.x, pos.y, pos.z);
    alSourcef(s, AL_ROLLOFF_FACTOR, 1);
    // With the inverse model and roll-off 1, a minimum distance of 2 heard from 6 gives 2 / (2 +
    // (6 - 2)), a third of the gain. The floor keeps the reference distance above zero, where that
    // formula has no fall-off to work with.
    alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.01f, min_d));
    alSourcef(s, AL_MAX_DISTANCE, std::max(min_d, max_d));
  }
  void set_listener(const Vec3& pos, const Vec3& fwd, const Vec3& up) override {
    alListener3f(AL_POSITION, pos.x, pos.y, pos.z);
    const ALfloat ori[6] = {fwd.x, fwd.y, fwd.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, ori);
  }

  bool ended(int v) override {
    ALint st = 0;
    alGetSourcei(sources_[v], AL_SOURCE_STATE, &st);
    // A voice that was never started, or was stopped through stop(), also reads as ended here, so
    // the answer means something only for a voice the caller has started.
    return st == AL_STOPPED || st == AL_INITIAL;
  }
  float offset(int v) override {
    ALfloat o = 0;
    alGetSourcef(sources_[v], AL_SEC_OFFSET, &o);
    return o;
  }
  void set_offset(int v, float s) override { alSourcef(sources_[v], AL_SEC_OFFSET, std::max(0.0f, s)); }
  float gain(int v) override {
    ALfloat g = 0;
    alGetSourcef(sources_[v], AL_GAIN, &g);
    return g;
  }
  float pitch(int v) override {
    ALfloat p = 0;
    alGetSourcef(sources_[v], AL_PITCH, &p);
    return p;
  }
  bool looping(int v) override {
    ALint l = 0;
    alGetSourcei(sources_[v], AL_LOOPING, &l);
    return l == AL_TRUE;
  }

 private:
  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<ALuint> sources_;
  std::vector<ALuint> buffers_;
  std::string name_;
  bool can_tell_disconnect_ = false;
};

}  // namespace

// Each failure closes what was opened so far, the context before its device, so a nullptr result
// leaves nothing behind.
std::unique_ptr<Backend> make_openal_backend(int voices, std::string* why_not) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    if (why_not) *why_not = "no output device opened";
    return nullptr;
  }
  // A zero-terminated list of wishes: 32 voices ask for 32 mono and 8 stereo sources.
  const ALCint attrs[] = {ALC_MONO_SOURCES, std::max(1, voices), ALC_STEREO_SOURCES, std::max(1, voices / 4), 0};
  ALCcontext* context = alcCreateContext(device, attrs);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    if (why_not) *why_not = "no context on the output device";
    return nullptr;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  std::vector<ALuint> sources;
  sources.reserve(static_cast<size_t>(voices));
  alGetError();
  for (int i = 0; i < voices; ++i) {
    ALuint s = 0;
    alGenSources(1, &s);
    // A device that runs out of sources still gives a working backend with fewer voices, so
    // callers go by voice_count() and not by the number they asked for.
    if (alGetError() != AL_NO_ERROR) break;
    sources.push_back(s);
  }
  if (sources.empty()) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    if (why_not) *why_not = "the device offers no sources";
    return nullptr;
  }
  return std::make_unique<OpenALBackend>(device, context, std::move(sources));
}

}  // namespace nl::audio_detail
