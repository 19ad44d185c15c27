// The player's stored sound settings hold from the first frame of a launch: a sound played
// while the boot screen is up comes out at the stored level (nothing with the switch off),
// and a player with sounds off hears no effect at all on the way from boot to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "../services/ads_env.h"
#include "art/sounds/sound_names.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/resources/resources.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"
#include "services/AdmobAds.h"

using namespace nl;
using namespace nl::game;
namespace k = nl::game::profile::keys;

namespace {

class BootAudio : public ::testing::Test {
 protected:
  void SetUp() override { engine = nl::test::ads_engine(register_all_scenes); }
  void TearDown() override {
    engine.reset();
    ads::reset();
  }
  // The loudest voice of a source's channel in the live scene and the kept objects, as
  // pushed to the device (every volume multiplied in).
  float loudest(AudioChannel channel) {
    AudioSystem* a = AudioSystem::current();
    float g = 0;
    for (Scene* sc : {&engine->scenes().active(), &engine->scenes().persistent()})
      for (Component* c : sc->components()) {
        auto* s = dynamic_cast<AudioSource*>(c);
        if (!s || s->channel != channel) continue;
        const AudioSystem::VoiceState m = a->main_voice(*s);
        if (m.active && m.playing) g = std::max(g, m.gain);
        AudioSystem::VoiceState shots[8];
        const int n = a->one_shot_voices(*s, shots, 8);
        for (int i = 0; i < n; ++i) g = std::max(g, shots[i].gain);
      }
    return g;
  }
  std::unique_ptr<Engine> engine;
};

// A sound started on the boot screen, right after its set-up, on either channel.
TEST_F(BootAudio, ABootSoundComesOutAtTheStoredLevel) {
  struct Case {
    const char* what;
    std::optional<int> sounds_on, music_on;
    std::optional<float> sound_volume, music_volume;
    float effect_gain, music_gain;  // for sources at volume 0.5
  };
  const Case cases[] = {
      {"nothing stored", {}, {}, {}, {}, 0.5f, 0.5f},
      {"sounds off", 0, {}, {}, {}, 0.0f, 0.5f},
      {"music off", {}, 0, {}, {}, 0.5f, 0.0f},
      {"both off, volumes kept", 0, 0, 0.7f, 0.9f, 0.0f, 0.0f},
      {"both on at stored volumes", 1, 1, 0.4f, 0.2f, 0.2f, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    if (c.sounds_on) profile::set(k::sesacikmi, *c.sounds_on);
    if (c.music_on) profile::set(k::muzikacikmi, *c.music_on);
    if (c.sound_volume) profile::set(k::sSlider, *c.sound_volume);
    if (c.music_volume) profile::set(k::mSlider, *c.music_volume);
    ASSERT_TRUE(engine->scenes().load_scene_now(0));
    GameObject& o = engine->scenes().active().create("boot_sound");
    auto& effect = o.add<AudioSource>();
    effect.clip = Resources::load<AudioClip>(sounds::click);
    effect.volume = 0.5f;
    auto& music = o.add<AudioSource>();
    music.clip = Resources::load<AudioClip>(sounds::menu_music);
    music.channel = AudioChannel::music;
    music.volume = 0.5f;
    effect.play();
    music.play();
    AudioSystem* a = AudioSystem::current();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->main_voice(effect).active);
    EXPECT_FLOAT_EQ(a->main_voice(effect).gain, c.effect_gain);
    EXPECT_FLOAT_EQ(a->main_voice(music).gain, c.music_gain);
  }
}

// Boot, the menu's loading screen and the menu's first seconds with the stored switch off:
// no effect sounds in any frame, while the music (left on) does.
TEST_F(BootAudio, SoundsOffKeepTheWholeStartQuiet) {
  profile::set(k::sesacikmi, 0);
  ASSERT_TRUE(engine->scenes().load_scene_now(0));
  float music = 0;
  for (int f = 0; f < 60 * 8; ++f) {
    ASSERT_EQ(loudest(AudioChannel::effects), 0.0f) << "frame " << f << ", scene " << engine->scenes().active_number();
    music = std::max(music, loudest(AudioChannel::music));
    nl::test::frames(*engine, 1);
  }
  EXPECT_EQ(engine->scenes().active_number(), 2);
  EXPECT_GT(music, 0.0f);
}

}  // namespace
