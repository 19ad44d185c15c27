// The game's own looks for the UI kit (platform/ui/ui_kit.h): the menu palette and the text
// styles the scene builders share. A screen's one-off colours stay next to its builder.
#pragma once

#include "platform/core/math.h"
#include "platform/ui/ui_kit.h"

namespace nl::game::ui_style {

// The menu's palette.
inline constexpr Color kCard{0.07f, 0.09f, 0.14f, 0.90f};
inline constexpr Color kCardEdge{1, 1, 1, 0.10f};
inline constexpr Color kOrange{1.0f, 0.50f, 0.12f, 1};
inline constexpr Color kOrangeDeep{0.86f, 0.26f, 0.05f, 1};
inline constexpr Color kBlue{0.16f, 0.48f, 0.95f, 1};
inline constexpr Color kGreen{0.16f, 0.72f, 0.38f, 1};
inline constexpr Color kGold{1.0f, 0.80f, 0.22f, 1};
inline constexpr Color kMuted{0.66f, 0.71f, 0.80f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kDark{0.04f, 0.05f, 0.08f, 1};

// Menu texts: bold, shrunk to fit their box (translations run longer than English).
constexpr ui::TextStyle menu_text(float size) { return ui::text(size).bold().shrink_to_fit(); }

// Texts drawn straight over the road (the driving HUD) carry a drop shadow so they read on
// any background.
constexpr ui::TextStyle road_text(float size) { return ui::text(size).shadow({2, -2}); }

// The results and pause cards: shadowed like the HUD, and shrunk to fit their rows.
constexpr ui::TextStyle card_text(float size) { return road_text(size).shrink_to_fit(); }

}  // namespace nl::game::ui_style
