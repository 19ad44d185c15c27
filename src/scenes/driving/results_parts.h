// The parts of the driving scene's end-of-run screens, shared by their builders: the results
// card (results.cpp), and the crash overlay and pause card (crash_pause.cpp). Each canvas is
// built by its own function and hands back what the run controller is wired to.
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/ui/animator.h"

namespace nl {
class Text;
}  // namespace nl

namespace nl::game::results_ui {

// The cards' looks.
inline constexpr Color kCard{0.09f, 0.11f, 0.17f, 0.94f};
inline constexpr Color kCardBottom{0.04f, 0.05f, 0.08f, 0.96f};
inline constexpr Color kRow{1, 1, 1, 0.06f};
inline constexpr Color kGold{1.0f, 0.76f, 0.16f, 1};
inline constexpr Color kMuted{1, 1, 1, 0.7f};
inline constexpr Color kWhite{1, 1, 1, 1};

// A state that brings an element in: switched on, sliding from `from` to `to`, fading in.
Clip slide_in(Vec2 from, Vec2 to, float length, Ease ease = Ease::out_cubic);
// A state that pops an element in: switched on, growing from a third of its size, fading in.
Clip pop_in(float length = 0.35f);
// An animator on unscaled time (results and pause animate whatever the game clock does),
// with the group its alpha tracks write.
Animator& animator(GameObject& o);
// A card's button: a rounded gradient face, an icon at its left, a localised caption, bound
// to `op`.
GameObject& card_button(Scene& s, GameObject& parent, const std::string& name, const char* caption_key,
                        const char* icon, Vec2 anchor, Vec2 pos, Vec2 size, Color fill, const std::string& op);

// A results row: caption, the measured value with its unit, and the money it earned.
struct Row {
  GameObject* root = nullptr;
  Text* value = nullptr;
  Text* money = nullptr;
};

// The results canvas ("gameovercanvas") and what the run controller drives on it.
struct ResultsCanvas {
  GameObject* canvas = nullptr;
  GameObject* backdrop = nullptr;  // the blurred road
  GameObject* card = nullptr;
  GameObject* score = nullptr;
  Text* score_text = nullptr;
  Row distance, nearmiss, highspeed, opposite;
  GameObject* money = nullptr;
  Text* money_text = nullptr;
  // A rival race's two rows and their stake counters, in slots kPlayerRow and kRivalRow.
  static constexpr size_t kPlayerRow = 0, kRivalRow = 1;
  GameObject* rival_rows[2] = {nullptr, nullptr};
  Text* rival_counters[2] = {nullptr, nullptr};
  Text* outcome_text = nullptr;
  GameObject* twice = nullptr;  // the four-times video offer
  GameObject* to_menu = nullptr;
  GameObject* again = nullptr;
  GameObject* next = nullptr;  // the chequered flag on the restart button
};
ResultsCanvas build_results_canvas(Scene& s);

// The cracked-windscreen overlay ("kazacanvas").
struct CrashCanvas {
  GameObject* canvas = nullptr;
  GameObject* glass = nullptr;  // its animator plays the crack
};
CrashCanvas build_crash_canvas(Scene& s);

// The pause canvas ("pausecanvas").
GameObject& build_pause_canvas(Scene& s);

// The finish gantry at the end of the road.
GameObject& build_finish_line(Scene& s);

}  // namespace nl::game::results_ui
