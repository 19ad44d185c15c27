// The settings panel, built the same way for the menu and for a run's pause screen: three
// pages (game, display, controls) on one card, with the panel's own component
// (services/settings_panel.h) on its root. The game page's controls call `game_ops`
// operations ("UIManagerMenu" in the menu, "SettingsPanel" in a run) under the same names;
// the display and controls pages always call "SettingsPanel".
#pragma once

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace nl {
class Animator;
class Text;
}  // namespace nl

namespace nl::game {

class SettingsPanel;

struct SettingsPanelParts {
  GameObject* root = nullptr;
  SettingsPanel* panel = nullptr;  // its controls are wired into it
  Animator* anim = nullptr;        // "panel2settingsduzu" / "panel2settingstersi"
  Text* title = nullptr;
  Text* music_label = nullptr;
  Text* sound_label = nullptr;
  Text* controls_label = nullptr;
};

// `close_op` is what the close button calls ("UIManagerMenu.settingbutontersi").
SettingsPanelParts build_settings_panel(Scene& s, GameObject& canvas, const std::string& game_ops,
                                        const std::string& close_op);

}  // namespace nl::game
