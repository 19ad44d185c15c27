// AudioListener: the ears of the scene, usually on the main camera. Spatial sources are heard
// from the first enabled listener; non-spatial ones do not need a listener at all.
#pragma once

#include "platform/core/component.h"

namespace nl {

class AudioListener : public Component {
 public:
  // The listener that spatial sources are heard from, or nullptr.
  static AudioListener* active();

  void on_enable() override;
  void on_disable() override;
};

}  // namespace nl
