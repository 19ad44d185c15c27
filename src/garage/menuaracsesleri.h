// menuaracsesleri: plays the shown car's engine in the garage through the audio source on
// its own object. The fade in and out are the animation's: "motorsesiduzu" and
// "motorsesitersi" on motorsesianim drive a group alpha that the source's volume follows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"

namespace nl {
class Animator;
class AudioClip;
class AudioSource;
class CanvasGroup;
}  // namespace nl

namespace nl::game {

class menuaracsesleri : public Component {
 public:
  static menuaracsesleri* Instance;

  std::vector<std::shared_ptr<AudioClip>> motorsesleri;  // index = car number - 1
  Animator* motorsesianim = nullptr;
  CanvasGroup* volume_from = nullptr;  // the animated alpha the volume follows; null = none

  void aracsayisi(std::int32_t sayi);
  void motorsesikapat();
  void ilkmotorsesi();

  void awake() override;
  void late_update() override;
  void on_destroy() override;

 private:
  AudioSource* source_ = nullptr;
};

}  // namespace nl::game
