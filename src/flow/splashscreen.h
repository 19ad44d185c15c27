// splashscreen: the boot scene's controller. At set-up it writes what every application
// start writes into the profile; after set-up it starts the advert manager; 3 s of game
// time later it loads the menu (scene 2), releasing activation once the load reports 0.9.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/scene_manager.h"

namespace nl::game {

class splashscreen : public Component {
 public:
  static splashscreen* Instance;
  static splashscreen* instance() { return Instance; }
  ~splashscreen() override;

  std::shared_ptr<AsyncOperation> ao;

  // Bound to nothing by default; does nothing.
  void startgame() {}

  void awake() override;
  void start() override;

  static constexpr float boot_wait = 3.0f;  // s of game time before the menu load starts
  static constexpr int menu_scene = 2;

 private:
  Sequence LoadLevelWithRealProgress();
};

}  // namespace nl::game
