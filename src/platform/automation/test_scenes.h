// The harness's own test scenes, registered only for scenario runs (--script) and with the
// hidden --test-scenes option, at numbers no game scene uses:
//   90  a probe that counts its set-up, frames, timers and sequence steps, reads and writes
//       the profile, keeps a persistent "Keeper" object and loads scene 91 with activation held;
//       its canvas has an add button, a hold button, a locked one and a covered one
//   91  the scene that load arrives in ("Arrival")
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/scene_manager.h"

namespace nl {

class GameObject;

class ScenarioProbe : public Component {
 public:
  // Life
  bool awoken = false;
  bool started = false;
  int updates = 0;
  int late_updates = 0;
  int fixed_updates = 0;
  // Timers and sequences (scaled game time)
  int ticks = 0;          // a repeating timer: first after 0.1 s, then every 0.1 s
  bool delayed = false;   // a single timer after 0.5 s
  int step = 0;           // sequence: 1 at once, 2 after 1 s, 3 one frame later, 4 after 0.5 s more
  // Reflection targets
  int counter = 0;
  float speed = 0;
  std::string label;
  Vec3 offset{0};
  std::vector<int> values{1, 2, 3};
  GameObject* target = nullptr;
  bool held = false;      // while its hold button is pressed
  int videoevents = 0;    // rewarded-video callbacks seen (loaded, rewarded, closed)
  // Scene loading
  float loadprogress = 0;
  bool loaddone = false;

  void awake() override;
  void start() override;
  void update() override;
  void late_update() override;
  void fixed_update() override;
  void on_destroy() override;

  // Operations (reflected)
  void add(int n) { counter += n; }
  void setlabel(std::string text) { label = std::move(text); }
  void loadnext();   // starts loading scene 91 with activation held
  void release();    // lets that load finish
  void savecounter();  // writes counter to the profile as "testcounter"
  void loadvideo();    // asks the advert layer for a rewarded video

 private:
  Sequence run_steps();
  std::shared_ptr<AsyncOperation> load_;
  bool video_hooked_ = false;
};

void register_test_scenes(SceneManager& scenes);

}  // namespace nl
