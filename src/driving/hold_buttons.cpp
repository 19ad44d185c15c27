// The six held controls of the driving HUD.
#include "driving/hold_button.h"
#include "driving/oyunfrenui.h"
#include "driving/oyungazui.h"
#include "driving/oyunkorna.h"
#include "driving/oyunnos.h"
#include "driving/oyunsagui.h"
#include "driving/oyunsolui.h"
#include "driving/velocitytest.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/button.h"

namespace nl::game {

// Without a car, or a car without the controller, mainscript is null and presses only flip
// `pressing`.
void HoldButton::awake() { mainscript = surucu ? surucu->get<velocitytest>() : nullptr; }

void HoldButton::OnPointerDown() {
  pressing = true;
  if (mainscript) held(true);
}

void HoldButton::OnPointerUp() {
  pressing = false;
  if (mainscript) held(false);
}

// Only the 0 to 1 step reaches the car. With a finger and a key down the count is 2; letting one
// go leaves 1 and the control stays held.
void HoldButton::press() {
  if (++holders_ == 1) OnPointerDown();
}

void HoldButton::release() {
  if (holders_ == 0) return;
  if (--holders_ == 0) OnPointerUp();
}

void HoldButton::on_pointer_down(const PointerEvent& e) {
  if (!pointer_interactable()) return;
  // Counted before press(), because the first press runs held(), and the steering controls read
  // touch_holders() from there.
  if (!e.from_key) ++touch_holders_;
  press();
  holders_changed();
}

void HoldButton::on_pointer_up(const PointerEvent& e) {
  if (holders_ == 0) return;
  if (!e.from_key && touch_holders_ > 0) --touch_holders_;
  release();
  // Needed as well as release(), which is silent while a holder remains: a finger leaving a key's
  // hold takes touches from 1 to 0, and steering must switch to the key's easing.
  holders_changed();
}

bool HoldButton::pointer_interactable() const {
  // The control's Button (its look, its key binding) decides whether it takes presses.
  if (const auto* button = game_object().get<Button>()) return button->pointer_interactable();
  return enabled();
}

// No null check in these overrides: OnPointerDown and OnPointerUp call held() only when mainscript
// is set.
void oyungazui::held(bool on) { mainscript->hizdugmesipress(on); }
void oyunfrenui::held(bool on) { mainscript->frendugmesipress(on); }
void oyunnos::held(bool on) { mainscript->nosdugmesipress(on); }
void oyunkorna::held(bool on) { mainscript->arabakornaplay(on); }
void oyunsagui::held(bool on) {
  // Set first, since holders_changed() acts only while this flag is true; on release steer_by_keys
  // keeps its last value.
  mainscript->sagabasmak = on;
  holders_changed();
}
void oyunsolui::held(bool on) {
  mainscript->solabasmak = on;
  holders_changed();
}
// The car eases a key's steering in, a finger's not (velocitytest::kKeySteerRampSteps).
void oyunsagui::holders_changed() {
  if (mainscript && mainscript->sagabasmak) mainscript->steer_by_keys = touch_holders() == 0;
}
void oyunsolui::holders_changed() {
  // While both sides are held the right control decides steer_by_keys, so the left leaves it
  // alone.
  if (mainscript && mainscript->solabasmak && !mainscript->sagabasmak) mainscript->steer_by_keys = touch_holders() == 0;
}

}  // namespace nl::game

// The last entry has no semicolon; each use below supplies it.
#define NL_HOLD_BUTTON_FIELDS(T)                 \
  field<bool>("pressing", &T::pressing);             \
  field<nl::GameObject*>("surucu", &T::surucu);               \
  field<velocitytest*>("mainscript", &T::mainscript);       \
  op("OnPointerDown", &T::OnPointerDown);        \
  op("OnPointerUp", &T::OnPointerUp)

using namespace nl::game;
NL_REFLECT(oyungazui) { NL_HOLD_BUTTON_FIELDS(oyungazui); }
NL_REFLECT(oyunfrenui) { NL_HOLD_BUTTON_FIELDS(oyunfrenui); }
NL_REFLECT(oyunnos) { NL_HOLD_BUTTON_FIELDS(oyunnos); }
NL_REFLECT(oyunkorna) { NL_HOLD_BUTTON_FIELDS(oyunkorna); }
NL_REFLECT(oyunsagui) { NL_HOLD_BUTTON_FIELDS(oyunsagui); }
NL_REFLECT(oyunsolui) { NL_HOLD_BUTTON_FIELDS(oyunsolui); }
