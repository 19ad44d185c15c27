// Sources on the silent device: what a source does must be what the device is told.
#include "../support/counting_new.h"
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/resources/resources.h"

// Counts heap allocations while a test asks for it (the frame loop must not allocate).

using namespace nl;

namespace {

// Drives audio sources through whole engine frames on a silent device and checks two views against
// each other: what a source says of itself (playing, paused, time) and what the audio system
// reports for the voices it gave that source. The fixture holds an engine with one silent system.
// A test sets fields on a source, starts sounds, advances the clock in steps of 1/60 s and reads
// the voices back. Field changes on a playing source are checked after a further frame, while
// play, pause, stop and seek are checked at once. Tests that need other options, no system or
// another order of destruction build their own engine.
constexpr float frame_dt = 1.0f / 60;

// A clip of the given length in seconds (a quiet ramp: content does not matter here).
std::shared_ptr<AudioClip> clip_of(float seconds, const char* name = "test") {
  // The cast drops a fraction of a sample, so the clip can be shorter than asked by less than one
  // sample.
  std::vector<std::int16_t> pcm(static_cast<size_t>(seconds * AudioClip::default_rate));
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(i % 200);
  return AudioClip::from_samples(name, std::move(pcm));
}

class AudioTest : public ::testing::Test {
 protected:
  Engine engine;
  // The initialiser uses engine, so engine has to be declared above it. The system itself is
  // handed to the engine, and only a reference stays here.
  AudioSystem& audio = engine.add_subsystem(std::make_unique<AudioSystem>(AudioSystem::Options{.silent = true}));

  // Puts a new source on its own object and runs one frame, so the source is set up when the test
  // gets it. That frame also moves every sound already playing, so make all sources before
  // starting any when times matter. A field that must be in place before set-up, such as
  // play_on_awake, cannot be set in time through this helper.
  AudioSource& make_source(std::shared_ptr<AudioClip> c = nullptr) {
    GameObject& obj = engine.scenes().active().create("speaker");
    auto& s = obj.add<AudioSource>();
    s.clip = std::move(c);
    engine.frame(frame_dt);  // set-up
    return s;
  }
  void run(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame, since the float division may land just under
    // it: 0.25 s gives 15 frames, not 14.
    const int n = static_cast<int>(seconds / frame_dt + 0.5f);
    for (int i = 0; i < n; ++i) engine.frame(frame_dt);
  }
};

TEST_F(AudioTest, SilentBackendIsUsedWhenAsked) {
  EXPECT_TRUE(audio.silent());
  EXPECT_EQ(audio.device_name(), "silent");
  EXPECT_EQ(AudioSystem::current(), &audio);
  // The fixture leaves the voices option alone, so 64 is the default capacity.
  EXPECT_EQ(audio.voice_capacity(), 64);
}

// State changes through the main clip's operations, one row per sequence.
struct StateCase {
  // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores, as GoogleTest demands.
  const char* name;
  std::vector<char> ops;  // p play, a pause, u unpause, s stop, w wait 0.25 s
  bool playing;
  bool paused;
  float time;  // expected time() at the end, s
};

class SourceStates : public AudioTest, public ::testing::WithParamInterface<StateCase> {};

// Plays one row's operations on a 2 s clip, longer than any row plays, so the clip never ends by
// itself. A row that ends stopped also needs the voice state to read as neither playing nor
// paused.
TEST_P(SourceStates, EndIn) {
  const StateCase& c = GetParam();
  AudioSource& s = make_source(clip_of(2.0f));
  for (char op : c.ops) {
    switch (op) {
      case 'p':
        s.play();
        break;
      case 'a':
        s.pause();
        break;
      case 'u':
        s.unpause();
        break;
      case 's':
        s.stop();
        break;
      case 'w':
        run(0.25f);
        break;
    }
  }
  EXPECT_EQ(s.is_playing(), c.playing);
  EXPECT_EQ(s.is_paused(), c.paused);
  // The tolerance is a little over one frame (0.0167 s), so being a frame early or late still
  // passes.
  EXPECT_NEAR(s.time(), c.time, 0.02f);
  const auto v = audio.main_voice(s);
  EXPECT_EQ(v.playing, c.playing);
  EXPECT_EQ(v.paused, c.paused);
}

// The rows pin down what play does in each state. After p w a w p w the paused clip goes on from
// 0.25 s and ends at 0.5 s; after p w w p w the second play rewinds a running clip, so only the
// last 0.25 s counts. Pausing a stopped source leaves nothing for unpause to resume.
INSTANTIATE_TEST_SUITE_P(
    Audio, SourceStates,
    ::testing::Values(StateCase{"fresh", {}, false, false, 0}, StateCase{"play", {'p', 'w'}, true, false, 0.25f},
                      StateCase{"pause_holds", {'p', 'w', 'a', 'w'}, false, true, 0.25f},
                      StateCase{"unpause_resumes", {'p', 'w', 'a', 'w', 'u', 'w'}, true, false, 0.5f},
                      StateCase{"play_resumes_paused", {'p', 'w', 'a', 'w', 'p', 'w'}, true, false, 0.5f},
                      StateCase{"play_restarts_playing", {'p', 'w', 'w', 'p', 'w'}, true, false, 0.25f},
                      StateCase{"stop_rewinds", {'p', 'w', 's'}, false, false, 0},
                      StateCase{"stop_while_paused", {'p', 'w', 'a', 's', 'w'}, false, false, 0},
                      StateCase{"unpause_without_pause", {'p', 'w', 'u', 'w'}, true, false, 0.5f},
                      StateCase{"pause_when_stopped", {'a', 'w', 'u'}, false, false, 0},
                      StateCase{"play_after_stop", {'p', 'w', 's', 'p', 'w'}, true, false, 0.25f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, ClipEndsByItselfUnlessLooped) {
  AudioSource& once = make_source(clip_of(0.5f));
  AudioSource& looped = make_source(clip_of(0.5f));
  looped.loop = true;
  once.play();
  looped.play();
  // 0.4 s is inside the 0.5 s clip and the next 0.2 s goes past its end. The looped source is then
  // at 0.6 - 0.5 = 0.1 s.
  run(0.4f);
  EXPECT_TRUE(once.is_playing());
  run(0.2f);
  EXPECT_FALSE(once.is_playing());
  EXPECT_FALSE(audio.main_voice(once).active);  // its voice went back to the pool
  EXPECT_FLOAT_EQ(once.time(), 0);
  EXPECT_TRUE(looped.is_playing());
  EXPECT_NEAR(looped.time(), 0.1f, 0.02f);  // wrapped
  EXPECT_EQ(audio.voices_in_use(), 1);
  // Switching the loop off mid-play lets the current pass be the last.
  looped.loop = false;
  // The pass stood at 0.1 s with 0.4 s to go, so 0.5 s is enough to run it out.
  run(0.5f);
  EXPECT_FALSE(looped.is_playing());
  EXPECT_EQ(audio.voices_in_use(), 0);
}

TEST_F(AudioTest, OneShotsOverlapEachOtherAndTheMainClip) {
  auto engine_loop = clip_of(1.0f, "loop");
  auto short_shot = clip_of(0.3f, "short");
  auto long_shot = clip_of(0.8f, "long");
  AudioSource& s = make_source(engine_loop);
  s.loop = true;
  s.play();
  s.play_one_shot(long_shot);
  run(0.1f);
  s.play_one_shot(short_shot, 2);
  s.play_one_shot(short_shot, 0.5f);
  EXPECT_EQ(s.one_shots_playing(), 3);

  // One slot more than the three expected, so that an extra voice would show in the count. Voices
  // are filled in oldest first, which the checks by index rely on.
  AudioSystem::VoiceState shots[4];
  ASSERT_EQ(audio.one_shot_voices(s, shots, 4), 3);
  EXPECT_EQ(shots[0].clip, long_shot.get());
  EXPECT_NEAR(shots[0].offset, 0.1f, 0.02f);  // the earlier one-shot kept its place
  EXPECT_EQ(shots[1].clip, short_shot.get());
  EXPECT_FLOAT_EQ(shots[1].offset, 0);
  EXPECT_TRUE(audio.main_voice(s).playing);

  run(0.35f);  // both short ones are over, the long one is not
  EXPECT_EQ(s.one_shots_playing(), 1);
  // The long shot has now run 0.1 + 0.35 + 0.4 = 0.85 s, past its 0.8 s.
  run(0.4f);
  EXPECT_EQ(s.one_shots_playing(), 0);
  EXPECT_TRUE(s.is_playing());  // the loop goes on
  EXPECT_EQ(audio.voices_in_use(), 1);
}

TEST_F(AudioTest, OneShotAloneCountsAsPlayingAndStopEndsIt) {
  AudioSource& s = make_source();
  s.play_one_shot(clip_of(1.0f));
  EXPECT_TRUE(s.is_playing());
  // is_playing covers one-shots as well, so it can be true while the main voice is not in use.
  EXPECT_FALSE(audio.main_voice(s).active);
  s.stop();
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(audio.voices_in_use(), 0);
}

TEST_F(AudioTest, PauseHoldsOneShotsTooAndResumeContinuesThem) {
  AudioSource& s = make_source(clip_of(2.0f));
  s.play();
  s.play_one_shot(clip_of(1.0f));
  run(0.25f);
  s.pause();
  // The one-shot had 0.75 s left, so it would be gone by now if the pause held only the main clip.
  run(1.0f);  // longer than the one-shot's remaining time
  EXPECT_EQ(s.one_shots_playing(), 1);
  AudioSystem::VoiceState shot;
  ASSERT_EQ(audio.one_shot_voices(s, &shot, 1), 1);
  EXPECT_TRUE(shot.paused);
  EXPECT_NEAR(shot.offset, 0.25f, 0.02f);
  EXPECT_NEAR(s.time(), 0.25f, 0.02f);
  s.unpause();
  run(0.5f);
  ASSERT_EQ(audio.one_shot_voices(s, &shot, 1), 1);
  EXPECT_NEAR(shot.offset, 0.75f, 0.02f);
  EXPECT_NEAR(s.time(), 0.75f, 0.02f);
  // Brings the one-shot to 0.25 + 0.5 + 0.3 = 1.05 s of play, just over its 1 s; the paused second
  // does not count.
  run(0.3f);
  EXPECT_EQ(s.one_shots_playing(), 0);
}

TEST_F(AudioTest, VolumePitchAndMuteReachTheDevice) {
  AudioSource& s = make_source(clip_of(10.0f));
  s.loop = true;
  s.volume = 0.3f;
  s.pitch = 1.25f;
  s.play();
  // This is a copy of the voice's state, so it has to be fetched again after each change.
  auto v = audio.main_voice(s);
  EXPECT_FLOAT_EQ(v.gain, 0.3f);  // pushed as it starts
  EXPECT_FLOAT_EQ(v.pitch, 1.25f);
  EXPECT_TRUE(v.looping);

  // Changes land in the frame's animation phase.
  s.volume = 0.2f;
  s.pitch = 2.0f;
  engine.frame(frame_dt);
  v = audio.main_voice(s);
  EXPECT_FLOAT_EQ(v.gain, 0.2f);
  EXPECT_FLOAT_EQ(v.pitch, 2.0f);

  // Pitch is the playback rate: one second of play covers two seconds of clip.
  const float before = s.time();
  run(1.0f);
  // The tolerance is doubled along with the pitch: one frame now covers 2/60 = 0.033 s of clip.
  EXPECT_NEAR(s.time() - before, 2.0f, 0.04f);

  // Mute silences but keeps the clip running.
  s.mute = true;
  engine.frame(frame_dt);
  EXPECT_FLOAT_EQ(audio.main_voice(s).gain, 0);
  EXPECT_TRUE(s.is_playing());
  const float muted_at = s.time();
  run(0.5f);
  // Half a second at pitch 2 moves the clip by 1 s, muted or not.
  EXPECT_NEAR(s.time() - muted_at, 1.0f, 0.04f);
  s.mute = false;
  engine.frame(frame_dt);
  EXPECT_FLOAT_EQ(audio.main_voice(s).gain, 0.2f);

  // Out-of-range values are held to what a device takes.
  s.volume = 3;
  engine.frame(frame_dt);
  EXPECT_FLOAT_EQ(audio.main_voice(s).gain, 1);
  // At standstill (pitch 0, or below) the clip holds its place and makes no sound.
  for (float p : {0.0f, -1.0f}) {
    s.pitch = p;
    engine.frame(frame_dt);
    // Read after the frame that brings in the new pitch; taken earlier, it would miss what the
    // clip may still move in that frame.
    const float held = s.time();
    run(0.5f);
    EXPECT_FLOAT_EQ(audio.main_voice(s).pitch, 0);
    EXPECT_FLOAT_EQ(audio.main_voice(s).gain, 0);
    EXPECT_FLOAT_EQ(s.time(), held);
    EXPECT_TRUE(s.is_playing());
  }
  s.pitch = 0.2f;
  engine.frame(frame_dt);
  // volume is still 3 from above, so the gain comes back at its limit of 1 once the pitch is over
  // 0.
  EXPECT_FLOAT_EQ(audio.main_voice(s).gain, 1);
}

// The scale stays with each one-shot and is multiplied by the source's current volume: 0.5 * 2 =
// 1.0 and 0.5 * 0.5 = 0.25. With volume raised to 1 the first reaches 2.0, so a one-shot's gain
// may go over 1 where the main clip's volume is held at 1.
TEST_F(AudioTest, OneShotGainIsVolumeTimesScale) {
  AudioSource& s = make_source();
  s.volume = 0.5f;
  s.play_one_shot(clip_of(1.0f), 2);
  s.play_one_shot(clip_of(1.0f), 0.5f);
  AudioSystem::VoiceState shots[2];
  ASSERT_EQ(audio.one_shot_voices(s, shots, 2), 2);
  EXPECT_FLOAT_EQ(shots[0].gain, 1.0f);
  EXPECT_FLOAT_EQ(shots[1].gain, 0.25f);
  s.volume = 1;
  engine.frame(frame_dt);
  ASSERT_EQ(audio.one_shot_voices(s, shots, 2), 2);
  EXPECT_FLOAT_EQ(shots[0].gain, 2.0f);
}

TEST_F(AudioTest, MasterVolumeAndSystemMuteCoverEverySource) {
  AudioSource& a = make_source(clip_of(5.0f));
  AudioSource& b = make_source(clip_of(5.0f));
  a.volume = 0.8f;
  a.play();
  b.play();
  audio.set_master_volume(0.5f);
  engine.frame(frame_dt);
  // 0.8 * 0.5 = 0.4, while b keeps the default volume of 1 and gets 0.5. Muting must not lose the
  // master volume: the same 0.4 is expected after unmuting.
  EXPECT_FLOAT_EQ(audio.main_voice(a).gain, 0.4f);
  EXPECT_FLOAT_EQ(audio.main_voice(b).gain, 0.5f);
  audio.set_muted(true);
  engine.frame(frame_dt);
  EXPECT_FLOAT_EQ(audio.main_voice(a).gain, 0);
  EXPECT_FLOAT_EQ(audio.main_voice(b).gain, 0);
  EXPECT_TRUE(a.is_playing());
  audio.set_muted(false);
  engine.frame(frame_dt);
  EXPECT_FLOAT_EQ(audio.main_voice(a).gain, 0.4f);
}

// Mute is given in the options, so it is in force before the first sound starts. Sounds still
// count as playing, with only their gain at 0.
TEST(AudioMuteOption, MuteFromTheStartSilencesEverything) {
  Engine engine;
  auto& audio = engine.add_subsystem(std::make_unique<AudioSystem>(AudioSystem::Options{.silent = true, .mute = true}));
  auto& s = engine.scenes().active().create("x").add<AudioSource>();
  s.clip = clip_of(1.0f);
  s.play();
  s.play_one_shot(clip_of(1.0f), 2);
  engine.frame(frame_dt);
  AudioSystem::VoiceState shot;
  ASSERT_EQ(audio.one_shot_voices(s, &shot, 1), 1);
  EXPECT_FLOAT_EQ(audio.main_voice(s).gain, 0);
  EXPECT_FLOAT_EQ(shot.gain, 0);
  EXPECT_TRUE(s.is_playing());
}

TEST_F(AudioTest, SetTimeSeeksAndAStoppedClipStartsThere) {
  AudioSource& s = make_source(clip_of(3.0f));
  // Seeking with no voice in use has to be remembered by the source until play starts one.
  s.set_time(1.5f);
  s.play();
  EXPECT_NEAR(audio.main_voice(s).offset, 1.5f, 1e-3f);
  run(0.5f);
  EXPECT_NEAR(s.time(), 2.0f, 0.02f);
  s.set_time(0.25f);
  // No frame runs in between, so a seek on a playing clip has to show at once, hence the tight
  // tolerance.
  EXPECT_NEAR(s.time(), 0.25f, 1e-3f);
  s.set_time(99);  // past the end holds at the end
  EXPECT_LE(s.time(), 3.0f);
}

// Built by hand so that play_on_awake is set before the set-up frame that acts on it. After that,
// set_active works without a frame: switching off ends the main clip and the one-shot and frees
// both voices, and switching on starts the clip again from 0.
TEST_F(AudioTest, PlayOnAwakeAndDisablingTheObject) {
  GameObject& obj = engine.scenes().active().create("radio");
  auto& s = obj.add<AudioSource>();
  s.clip = clip_of(5.0f);
  s.loop = true;
  s.play_on_awake = true;
  EXPECT_FALSE(s.is_playing());
  engine.frame(frame_dt);  // enabled at set-up
  EXPECT_TRUE(s.is_playing());
  s.play_one_shot(clip_of(5.0f));
  obj.set_active(false);
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(audio.voices_in_use(), 0);
  obj.set_active(true);
  EXPECT_TRUE(s.is_playing());
  EXPECT_NEAR(s.time(), 0, 1e-3f);
}

TEST_F(AudioTest, WithoutAClipPlayDoesNothing) {
  AudioSource& s = make_source();
  s.play();
  s.play_one_shot(nullptr);
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(audio.voices_in_use(), 0);
}

TEST_F(AudioTest, ChangingTheClipTakesEffectAtTheNextPlay) {
  auto first = clip_of(2.0f, "first");
  auto second = clip_of(2.0f, "second");
  AudioSource& s = make_source(first);
  s.play();
  run(0.5f);
  s.clip = second;
  // Assigning clip changes only the source's field; the running voice stays with the clip it
  // started with.
  EXPECT_EQ(audio.main_voice(s).clip, first.get());
  s.pause();
  // With the same clip this play would resume at 0.5 s; the different clip is what makes it start
  // over.
  s.play();  // held with another clip: the new one starts from its beginning
  EXPECT_EQ(audio.main_voice(s).clip, second.get());
  EXPECT_NEAR(s.time(), 0, 1e-3f);
  EXPECT_FALSE(s.is_paused());
}

TEST_F(AudioTest, AFullPoolCutsTheOldestOneShotButNeverALoop) {
  Engine e;
  // Three voices: the loop takes one, a and b fill the rest, and c needs one that is taken. The
  // fixture's own system is alive too, so the sources made here have to land on this newer one for
  // the checks to hold.
  auto& small = e.add_subsystem(std::make_unique<AudioSystem>(AudioSystem::Options{.silent = true, .voices = 3}));
  auto& s = e.scenes().active().create("x").add<AudioSource>();
  auto& loop = e.scenes().active().create("y").add<AudioSource>();
  loop.clip = clip_of(5.0f);
  loop.loop = true;
  loop.play();
  auto a = clip_of(2.0f, "a"), b = clip_of(2.0f, "b"), c = clip_of(2.0f, "c");
  s.play_one_shot(a);
  s.play_one_shot(b);
  s.play_one_shot(c);  // pool full: a gives way
  AudioSystem::VoiceState shots[3];
  ASSERT_EQ(small.one_shot_voices(s, shots, 3), 2);
  EXPECT_EQ(shots[0].clip, b.get());
  EXPECT_EQ(shots[1].clip, c.get());
  EXPECT_TRUE(small.main_voice(loop).playing);
  EXPECT_EQ(s.one_shots_playing(), 2);
}

TEST_F(AudioTest, ASourceGoingAwayGivesItsVoicesBack) {
  {
    GameObject& obj = engine.scenes().active().create("short-lived");
    auto& s = obj.add<AudioSource>();
    s.clip = clip_of(5.0f);
    s.play();
    s.play_one_shot(clip_of(5.0f));
    EXPECT_EQ(audio.voices_in_use(), 2);
    // obj and s must not be used after this; the inner block keeps both names from reaching the
    // code below. The voices are checked after a frame has run.
    GameObject::destroy(obj);
  }
  engine.frame(frame_dt);
  EXPECT_EQ(audio.voices_in_use(), 0);
}

// Uses TEST, not the fixture, because the fixture would create a system. With none, play and pause
// have no voice to act on, and the source has to track its state alone.
TEST(AudioWithoutSystem, SourcesKeepTheirOwnState) {
  Engine engine;
  // Also needs every system from earlier tests in this process to have cleared the current pointer
  // when it was destroyed.
  ASSERT_EQ(AudioSystem::current(), nullptr);
  auto& s = engine.scenes().active().create("x").add<AudioSource>();
  s.clip = clip_of(1.0f);
  s.play();
  EXPECT_TRUE(s.is_playing());
  s.pause();
  EXPECT_TRUE(s.is_paused());
  s.unpause();
  EXPECT_TRUE(s.is_playing());
  s.stop();
  EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioTest, ASystemGoingFirstLeavesSourcesUsable) {
  Engine e;
  // Held here and not given to the engine, so that it can be destroyed while the source is still
  // playing.
  auto sys = std::make_unique<AudioSystem>(AudioSystem::Options{.silent = true});
  auto& s = e.scenes().active().create("x").add<AudioSource>();
  s.clip = clip_of(1.0f);
  s.play();
  sys.reset();
  EXPECT_TRUE(s.is_playing());
  s.stop();  // no dangling system
  EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioTest, ReflectedPropertiesDriveTheSource) {
  // The clip property is set by resource path, so the clip has to be registered under that path
  // first. Its own name is the same string, which is what reading the property back is expected to
  // give.
  Resources::add<AudioClip>("test/beep", clip_of(1.0f, "test/beep"));
  AudioSource& s = make_source();
  ASSERT_TRUE(reflect::set_field(s, "clip", Value("test/beep")));
  ASSERT_NE(s.clip, nullptr);
  ASSERT_TRUE(reflect::set_field(s, "volume", Value(0.25)));
  ASSERT_TRUE(reflect::set_field(s, "pitch", Value(1.5)));
  // Writing this property starts the source. Volume and pitch were set before it, so the voice
  // starts with them and the gain can be checked without a frame.
  ASSERT_TRUE(reflect::set_field(s, "playing", Value(true)));
  Value v;
  ASSERT_TRUE(reflect::get_field(s, "playing", v));
  EXPECT_TRUE(v.as_bool());
  ASSERT_TRUE(reflect::get_field(s, "clip", v));
  EXPECT_EQ(v.as_string(), "test/beep");
  EXPECT_FLOAT_EQ(audio.main_voice(s).gain, 0.25f);
  EXPECT_FLOAT_EQ(audio.main_voice(s).pitch, 1.5f);
  ASSERT_TRUE(reflect::set_field(s, "mute", Value(true)));
  engine.frame(frame_dt);
  EXPECT_FLOAT_EQ(audio.main_voice(s).gain, 0);
  ASSERT_TRUE(reflect::set_field(s, "playing", Value(false)));
  EXPECT_FALSE(s.is_playing());
}

// Warms everything up first, then counts heap allocations over 120 frames of changing pitch and
// volume, new one-shots, pausing, stopping and restarting. The expected count is exactly zero.
TEST_F(AudioTest, NothingAllocatesWhileSoundsPlay) {
  std::vector<AudioSource*> sources;
  auto loop_clip = clip_of(1.0f, "loop");
  auto shot = clip_of(0.2f, "shot");
  for (int i = 0; i < 30; ++i) {
    AudioSource& s = make_source(loop_clip);
    s.loop = true;
    sources.push_back(&s);
  }
  for (auto* s : sources) s->play();
  sources[0]->play_one_shot(shot);  // the clip's first upload happens here, before counting
  // Lets the first 0.2 s one-shot finish, so ending a sound and returning its voice has also
  // happened once before counting.
  run(0.5f);
  nl::alloc_probe::count = 0;
  nl::alloc_probe::counting = true;
  for (int f = 0; f < 120; ++f) {
    for (size_t i = 0; i < sources.size(); ++i) {
      // Pitch runs from 0.5 to 1.49 and differs between neighbouring sources, so each source has a
      // new value to push in every frame.
      sources[i]->pitch = 0.5f + 0.01f * static_cast<float>((f + i) % 100);
      sources[i]->volume = (f % 2) ? 0.3f : 0.2f;
    }
    // f is a multiple of 10 here, so only sources 0, 10 and 20 fire, four times each; sources 3
    // and 4, paused and stopped below, are never among them.
    if (f % 10 == 0) sources[static_cast<size_t>(f) % 30]->play_one_shot(shot, 2);
    if (f == 60) {
      sources[3]->pause();
      sources[4]->stop();
    }
    if (f == 90) {
      sources[3]->unpause();
      sources[4]->play();
    }
    engine.frame(frame_dt);
  }
  // Switched off before the check, so that allocations made by the test framework are not counted.
  nl::alloc_probe::counting = false;
  EXPECT_EQ(nl::alloc_probe::count.load(), 0);
}

}  // namespace

namespace {

TEST(AudioSceneLoad, ASceneGoingLiveUploadsItsSourcesClips) {
  Engine engine;
  engine.add_subsystem(std::make_unique<AudioSystem>(AudioSystem::Options{.silent = true}));
  auto clip = clip_of(1.0f, "preloaded");
  // The builder holds its own share of the clip, and the outer pointer is kept to look at the
  // buffer afterwards.
  engine.scenes().register_builder(4, [clip](Scene& s) { s.create("speaker").add<AudioSource>().clip = clip; });
  ASSERT_EQ(clip->device_buffer().id, 0u);
  // Neither play nor a frame comes between the two buffer checks, so loading the scene alone has
  // to do the upload; id 0 means there is no buffer yet.
  ASSERT_TRUE(engine.scenes().load_scene_now(4));
  EXPECT_NE(clip->device_buffer().id, 0u);
}

}  // namespace

namespace {

TEST(AudioSpatial, TheFirstEnabledListenerHearsSpatialSources) {
  Engine engine;
  auto& audio = engine.add_subsystem(std::make_unique<AudioSystem>(AudioSystem::Options{.silent = true}));
  GameObject& cam = engine.scenes().active().create("camera");
  auto& ears = cam.add<AudioListener>();
  GameObject& spare = engine.scenes().active().create("spare camera");
  spare.add<AudioListener>();
  engine.frame(frame_dt);
  EXPECT_EQ(AudioListener::active(), &ears);
  cam.set_active(false);
  // Checked without a frame: disabling the first listener hands over to the next enabled one at
  // once.
  EXPECT_EQ(AudioListener::active(), spare.get<AudioListener>());
  cam.set_active(true);

  GameObject& car = engine.scenes().active().create("traffic car");
  car.transform().set_position({3, 0, 40});
  auto& horn = car.add<AudioSource>();
  horn.spatial = true;
  horn.clip = clip_of(1.0f);
  horn.play();
  // Ten frames move the car from z = 40 to z = 50 in 1/6 s, well inside the 1 s horn clip, so the
  // sound must still be going.
  for (int i = 0; i < 10; ++i) {
    car.transform().translate({0, 0, 1});
    engine.frame(frame_dt);
  }
  EXPECT_TRUE(audio.main_voice(horn).playing);
  horn.spatial = false;  // back to a plain source on the same voice
  engine.frame(frame_dt);
  EXPECT_TRUE(horn.is_playing());
}

}  // namespace

namespace {

// Changing the device (or getting one back) carries every sound across at its place.
TEST(AudioReopen, SoundsCarryOverToTheNewDevice) {
  Engine engine;
  auto& audio = engine.add_subsystem(std::make_unique<AudioSystem>(AudioSystem::Options{.silent = true}));
  auto& music = engine.scenes().active().create("music").add<AudioSource>();
  auto& nitro = engine.scenes().active().create("nitro").add<AudioSource>();
  music.clip = clip_of(4.0f, "music");
  music.loop = true;
  music.volume = 0.6f;
  nitro.clip = clip_of(4.0f, "nitro");
  music.play();
  nitro.play();
  nitro.play_one_shot(clip_of(2.0f, "shot"));
  // One second of play: both clips stand at 1.0 s and the 2 s one-shot has half left, so there is
  // a running, a paused and a one-shot sound to carry over.
  for (int i = 0; i < 60; ++i) engine.frame(frame_dt);
  nitro.pause();

  // A false result does not mean that sounds were lost: position, gain, looping and pause are all
  // expected to survive.
  EXPECT_FALSE(audio.reopen(true));
  EXPECT_NEAR(music.time(), 1.0f, 0.02f);
  EXPECT_TRUE(music.is_playing());
  EXPECT_FLOAT_EQ(audio.main_voice(music).gain, 0.6f);
  EXPECT_TRUE(audio.main_voice(music).looping);
  EXPECT_TRUE(nitro.is_paused());
  EXPECT_TRUE(audio.main_voice(nitro).paused);
  EXPECT_EQ(nitro.one_shots_playing(), 1);

  for (int i = 0; i < 60; ++i) engine.frame(frame_dt);
  EXPECT_NEAR(music.time(), 2.0f, 0.03f);
  EXPECT_NEAR(nitro.time(), 1.0f, 0.02f);  // held while paused
  nitro.unpause();
  // 30 frames add 0.5 s to the 1.0 s that nitro held through the reopening and the second of
  // pause.
  for (int i = 0; i < 30; ++i) engine.frame(frame_dt);
  EXPECT_NEAR(nitro.time(), 1.5f, 0.03f);
}

}  // namespace

namespace {

// A source whose sound ended keeps no hold on the system, so it may outlive it.
TEST(AudioLifetime, ASourceOutlivesTheSystemAfterItsSoundEnded) {
  Engine engine;
  auto sys = std::make_unique<AudioSystem>(AudioSystem::Options{.silent = true});
  auto& s = engine.scenes().active().create("x").add<AudioSource>();
  s.clip = clip_of(0.1f);
  s.play();
  s.play_one_shot(clip_of(0.1f));
  // The system was never added to the engine, so engine frames would not reach it and it is
  // stepped directly. 12 steps make 0.2 s, twice the length of both sounds.
  for (int i = 0; i < 12; ++i) sys->animate(frame_dt, frame_dt);
  EXPECT_FALSE(s.is_playing());
  sys.reset();
  s.play();  // no system now: only its own state
  EXPECT_TRUE(s.is_playing());
  s.stop();
  EXPECT_FALSE(s.is_playing());
}

}  // namespace
