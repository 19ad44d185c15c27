/*
 * Builds two small scenes and a probe component that records in its fields what the engine did to
 * it: frames, timers, sequence steps, button presses, scene loads and video callbacks.
 * register_test_scenes stores the builders, and building a scene creates the probes. Scenario
 * paths then read the fields and call the operations by their reflected names. The profile is the
 * shared state between probes: savecounter writes a key that awake of a later probe reads.
 */
#include "platform/automation/test_scenes.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/ads/ads.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace nl {

void ScenarioProbe::awake() {
  awoken = true;
  // Set-up reads the profile as game code does: present keys win over the scene's values.
  if (Prefs::has_key("testcounter")) counter = Prefs::get_int("testcounter");
  if (Prefs::has_key("testlabel")) label = Prefs::get_string("testlabel");
  // Kept in the profile and not in a field, so the count runs on across scenes and adds up all
  // probes.
  Prefs::set_int("testawakes", Prefs::get_int("testawakes") + 1);
}

void ScenarioProbe::start() {
  started = true;
  invoke_repeating([this] { ++ticks; }, 0.1f, 0.1f);
  invoke([this] { delayed = true; }, 0.5f);
  start_sequence(run_steps());
}

// Each number is set before the wait that follows it, so step names the wait in progress. The
// value 2 lasts a single frame, and 4 comes about 1.5 s after the start.
Sequence ScenarioProbe::run_steps() {
  step = 1;
  co_await wait(1.0f);
  step = 2;
  co_await next_frame();
  step = 3;
  co_await wait(0.5f);
  step = 4;
}

void ScenarioProbe::update() {
  ++updates;
  // load_ is private and not reflected, so its state is copied each frame into fields a path can
  // read. It is null until loadnext has run.
  if (load_) {
    loadprogress = load_->progress;
    loaddone = load_->is_done;
  }
}

void ScenarioProbe::late_update() { ++late_updates; }
void ScenarioProbe::fixed_update() { ++fixed_updates; }

void ScenarioProbe::loadnext() {
  load_ = Engine::current().scenes().load_scene_async(91);
  // Set directly after the load starts, so that scene 91 cannot become active before release is
  // called.
  load_->allow_scene_activation = false;
  loadprogress = load_->progress;
}

void ScenarioProbe::release() {
  // Does nothing if no load was started.
  if (load_) load_->allow_scene_activation = true;
}

void ScenarioProbe::loadvideo() {
  auto& video = ads::RewardBasedVideoAd::instance();
  // The callbacks are in place before load_ad is called, so even an immediate answer is counted.
  video.on_ad_loaded = [this] { ++videoevents; };
  video.on_ad_rewarded = [this] { ++videoevents; };
  video.on_ad_closed = [this] { ++videoevents; };
  video.load_ad(ads::AdRequest{}, "test-rewarded");
  video_hooked_ = true;
}

// The video object outlives scenes: it must not call into a probe that is gone.
void ScenarioProbe::on_destroy() {
  // The callbacks sit on one shared object, so a probe that never set them must leave those of
  // another probe alone.
  if (video_hooked_) ads::RewardBasedVideoAd::instance().clear_callbacks();
}

// A probe set up later starts from this value: 10 saved here is its counter after awake.
void ScenarioProbe::savecounter() { Prefs::set_int("testcounter", counter); }

// These strings are what paths and the button bindings below refer to, such as
// "ScenarioProbe.add". Renaming one breaks its users at run time, not at compile time.
NL_REFLECT_NAMED(nl::ScenarioProbe, ScenarioProbe) {
  field("awoken", &ScenarioProbe::awoken);
  field("started", &ScenarioProbe::started);
  field("updates", &ScenarioProbe::updates);
  field("late_updates", &ScenarioProbe::late_updates);
  field("fixed_updates", &ScenarioProbe::fixed_updates);
  field("ticks", &ScenarioProbe::ticks);
  field("delayed", &ScenarioProbe::delayed);
  field("step", &ScenarioProbe::step);
  field("counter", &ScenarioProbe::counter);
  field("speed", &ScenarioProbe::speed);
  field("label", &ScenarioProbe::label);
  field("offset", &ScenarioProbe::offset);
  field("values", &ScenarioProbe::values);
  field("target", &ScenarioProbe::target);
  field("loadprogress", &ScenarioProbe::loadprogress);
  field("loaddone", &ScenarioProbe::loaddone);
  field("held", &ScenarioProbe::held);
  op("add", &ScenarioProbe::add);
  op("setlabel", &ScenarioProbe::setlabel);
  op("loadnext", &ScenarioProbe::loadnext);
  op("release", &ScenarioProbe::release);
  op("savecounter", &ScenarioProbe::savecounter);
  op("loadvideo", &ScenarioProbe::loadvideo);
  field("videoevents", &ScenarioProbe::videoevents);
}

namespace {

void build_probe_scene(Scene& scene) {
  GameObject& probe = scene.create("Probe");
  probe.set_tag("probe");
  probe.transform().set_position({1, 2, 3});
  auto& p = probe.add<ScenarioProbe>();
  GameObject& child = scene.create("ProbeChild", &probe.transform());
  child.transform().set_local_position({0, 1, 0});
  // Gives paths an object reference to follow. With the parent at (1, 2, 3), unrotated and
  // unscaled, the child's y is 3 and its ly is 1.
  p.target = &child;
  // A small panel of buttons for the press commands, laid out on the 1280x720 canvas.
  GameObject& canvas = scene.create("TestCanvas");
  canvas.add<RectTransform>();
  canvas.add<Canvas>();
  auto button = [&](const char* name, Vec2 pos) -> Button& {
    GameObject& b = scene.create(name, &canvas.transform());
    b.add<RectTransform>().place({0.5f, 0.5f}, {0.5f, 0.5f}, pos, {160, 60});
    b.add<Image>();
    return b.add<Button>();
  };
  // One press adds 5 to the counter.
  button("AddButton", {-300, 0}).bind("ScenarioProbe.add", 5);
  Button& hold = button("HoldButton", {-100, 0});
  // Capturing p by reference binds the component itself, not the local name, so the handlers work
  // after this function returns, for as long as the probe exists.
  hold.on_press = [&p] { p.held = true; };
  hold.on_release = [&p] { p.held = false; };
  button("LockedButton", {100, 0}).set_interactable(false);
  // A press that got past the cover would show up as "testcounter" in the profile.
  button("CoveredButton", {300, 0}).bind("ScenarioProbe.savecounter");
  GameObject& cover = scene.create("Cover", &canvas.transform());
  // Same centre as CoveredButton but 200 by 100 against 160 by 60, so it overlaps it on every
  // side. Its left edge at 200 stays clear of LockedButton, which ends at 180.
  cover.add<RectTransform>().place({0.5f, 0.5f}, {0.5f, 0.5f}, {300, 0}, {200, 100});
  cover.add<Image>();
  GameObject& hidden = scene.create("HiddenPanel", &canvas.transform());
  hidden.add<RectTransform>().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {160, 60});
  hidden.add<Image>();
  hidden.add<Button>().bind("ScenarioProbe.loadnext");
  hidden.set_active(false);
  GameObject& box = scene.create("PaintedBox");
  auto paint = std::make_shared<Material>(ShaderKind::car_paint, "testpaint");
  paint->set_color("_Color", Color(1.0f, 0.5f, 0.25f, 1.0f));
  box.add<MeshRenderer>(Mesh::make_box({1, 1, 1}), paint);
  // An inactive object, which find_object reaches only in its second pass.
  GameObject& off = scene.create("Sleeper");
  off.set_active(false);
  // Kept across scene loads: marks how many scenes it has lived through.
  GameObject& keeper = scene.create("Keeper");
  keeper.add<ScenarioProbe>().label = "keeper";
  GameObject::dont_destroy_on_load(keeper);
}

// A new object name and label let a scenario see that the load has arrived.
void build_arrival_scene(Scene& scene) {
  GameObject& arrival = scene.create("Arrival");
  arrival.add<ScenarioProbe>().label = "arrived";
}

}  // namespace

// The checks make a repeated call harmless and leave a builder already stored under either number
// in place.
void register_test_scenes(SceneManager& scenes) {
  if (!scenes.has_builder(90)) scenes.register_builder(90, build_probe_scene);
  if (!scenes.has_builder(91)) scenes.register_builder(91, build_arrival_scene);
}

}  // namespace nl
