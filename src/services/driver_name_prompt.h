// DriverNamePrompt: "Choose your driver name", the desktop's interactive sign-in, and the
// rename of the driver name from the settings.
//
// At scene set-up it becomes the game services' account chooser. When a sign-in asks it
// for a name it waits on the main screen (a card over the showroom, under the top bar, out
// of the way of the main panel and the buttons at the sides) until the player answers: the name typed (Enter or
// the OK button) signs the account in; "Not now" declines, and the next launch asks again.
// Opened for a rename (drivernameac), it sits in the middle of the screen over whatever
// panel opened it, and OK renames the signed-in player.
//
// The typed text comes from the keyboard's text input (Input::typed_text), so any layout
// and input method works; Backspace deletes a character, Enter confirms, Escape declines.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {
class GameObject;
class Text;
}  // namespace nl

namespace nl::game {

class MenuHost;

class DriverNamePrompt : public Component {
 public:
  MenuHost* menu = nullptr;
  GameObject* panel = nullptr;  // the card (its RectTransform is moved for a rename)
  Text* field = nullptr;        // the name as typed, with the caret
  Text* title = nullptr;
  Vec2 waiting_position{0};  // where the card waits on the main screen
  // A rename from the settings: the controller's social service applies the name.
  std::function<void(const std::string&)> on_rename;

  // Read-outs and the typed name (a scenario may set it).
  std::string value;
  bool asking = false;    // a sign-in waits for the answer
  bool renaming = false;  // opened for a rename
  bool shown = false;

  void awake() override;
  void update() override;
  void on_destroy() override;

  void drivernameokey();   // OK
  void drivernamekapat();  // Not now
  void open_for_rename(const std::string& current);
  void drivernameyaz(const std::string& text);  // replaces the typed name

 private:
  void ask(const std::string& suggested, std::function<void(std::optional<std::string>)> answer);
  void show(bool on);
  void refresh_field();
  std::function<void(std::optional<std::string>)> answer_;
  std::string shown_text_;  // the field's text: the name and the caret
};

}  // namespace nl::game
