// Private to the input module: the SDL side of input. It opens SDL's event, game controller
// and sensor subsystems, turns SDL's events into the state's queue (mouse as touch 0,
// fingers from 1, keys by scancode, window happenings), and reads the pads and the
// accelerometer each frame. Only this backend includes SDL; a headless run has none.
#pragma once

#include <memory>
#include <string>

#include "platform/input/input_state.h"

namespace nl {

class SdlInputBackend {
 public:
  // Opens SDL's subsystems; ok() is false when SDL's events are unavailable (then the system
  // runs on injected events alone, as a headless one does).
  SdlInputBackend(InputSystem::State& state, const std::string& controller_db);
  ~SdlInputBackend();
  SdlInputBackend(const SdlInputBackend&) = delete;
  SdlInputBackend& operator=(const SdlInputBackend&) = delete;
  bool ok() const { return ok_; }

  // SDL's events of this frame into the queue; runs before State::begin.
  void pump(InputSystem::State& s);
  // Hardware buttons and axes merged into the injected ones (the strongest axis wins).
  void merge_pads(InputSystem::State& s);
  // The sensor's acceleration in g, when there is a sensor and it answered.
  bool read_accelerometer(Vec3& out);

 private:
  struct Devices;
  std::unique_ptr<Devices> dev_;
  bool ok_ = false;
};

}  // namespace nl
