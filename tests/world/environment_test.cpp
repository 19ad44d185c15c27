// The environment presets and their alternation through the profile.
#include "art/sky/sky_materials.h"
#include "platform/prefs/prefs.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/resources/resources.h"
#include "world/bolumayarlama.h"
#include "world_fixture.h"

using namespace worldtest;

namespace {
// Checks which sky, fog and ambient light the driving scene sets up, and how that choice
// alternates between loads. The bolumayarlama component reads the last preset from Prefs, picks 3
// or 4, stores the choice and writes the look into the static RenderSettings. The tests control
// the stored value or load the scene repeatedly, then read both places back. One test swaps a sky
// factory for an empty one and restores it at the end.
class Environment : public WorldFixture {};
}  // namespace

TEST_F(Environment, PresetAlternatesThroughTheProfile) {
  struct Case {
    bool has_key;
    int stored;
    int preset;
  };
  // Just a stored 3 leads to preset 4. A missing key, 4, 0 and the out-of-range 7 all lead to 3.
  const Case cases[] = {{false, 0, 3}, {true, 3, 4}, {true, 4, 3}, {true, 0, 3}, {true, 7, 3}};
  for (const Case& c : cases) {
    build({true, false, false, 0});
    // The profile is fresh per engine: write the case, then load the scene again.
    if (c.has_key)
      nl::Prefs::set_int("kacinciskybox", c.stored);
    else
      nl::Prefs::delete_key("kacinciskybox");
    ASSERT_TRUE(engine->scenes().load_scene_now(3));
    auto* env = find("bolumayarlama")->get<nl::game::bolumayarlama>();
    EXPECT_EQ(env->kacinciskybox, c.preset);
    // The choice must be written back, as the next load alternates from it.
    EXPECT_EQ(nl::Prefs::get_int("kacinciskybox"), c.preset);
    ASSERT_TRUE(nl::RenderSettings::skybox);
    EXPECT_EQ(nl::RenderSettings::skybox->name, c.preset == 3 ? "skybox4" : "skybox5");
    const nl::Color fog = c.preset == 3 ? nl::Color(176 / 255.0f, 154 / 255.0f, 130 / 255.0f)
                                        : nl::Color(220 / 255.0f, 204 / 255.0f, 196 / 255.0f);
    EXPECT_EQ(nl::RenderSettings::fog_color, fog);
    const float amb = c.preset == 3 ? 168 / 255.0f : 142 / 255.0f;
    EXPECT_FLOAT_EQ(nl::RenderSettings::ambient_sky_color.r, amb);
    EXPECT_FLOAT_EQ(nl::RenderSettings::fog_start_distance, 75.0f);
    EXPECT_FLOAT_EQ(nl::RenderSettings::fog_end_distance, 150.0f);
  }
}

TEST_F(Environment, SceneAfterSceneAlternates) {
  build({true, false, false, 0});
  int seen[4];
  // The load in build stored 3, so these four loads go 4, 3, 4, 3.
  for (int& s : seen) {
    ASSERT_TRUE(engine->scenes().load_scene_now(3));
    s = find("bolumayarlama")->get<nl::game::bolumayarlama>()->kacinciskybox;
  }
  // The first load (in build) was preset 3.
  EXPECT_EQ(seen[0], 4);
  EXPECT_EQ(seen[1], 3);
  EXPECT_EQ(seen[2], 4);
  EXPECT_EQ(seen[3], 3);
}

TEST_F(Environment, SkyMaterialsAreNamedResources) {
  for (const char* name : {"skybox4", "skybox5"}) {
    auto m = nl::Resources::load<nl::Material>(name);
    ASSERT_TRUE(m) << name;
    EXPECT_EQ(m->kind, nl::ShaderKind::sky);
  }
}

TEST_F(Environment, MissingSkyLeavesNoSkyButStillSetsFogAndAmbient) {
  // The replacement has to be registered before build, which already loads the scene. With no
  // stored preset that load picks 3, whose sky is skybox4.
  nl::Resources::add_factory<nl::Material>("skybox4", [] { return std::shared_ptr<nl::Material>(); });
  build({true, false, false, 0});
  EXPECT_EQ(nl::RenderSettings::skybox, nullptr);
  EXPECT_EQ(nl::RenderSettings::fog_color, nl::Color(176 / 255.0f, 154 / 255.0f, 130 / 255.0f));
  EXPECT_FLOAT_EQ(nl::RenderSettings::fog_end_distance, 150.0f);
  nl::art::register_sky_materials();  // put the real one back for the other tests
  EXPECT_TRUE(nl::Resources::load<nl::Material>("skybox4"));
}
