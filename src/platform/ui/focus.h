// Private to the UI module: keyboard and gamepad focus, run by UiSystem in frame step 5
// after touches and bound actions.
//
// What can take the focus: every Selectable a finger could press right now (active, shown,
// interactable, on screen and not covered by something drawn over it), on a canvas with
// navigation on, at or above the top-most modal canvas, inside the open modal FocusScope if
// there is one. A control scrolled out of a list's viewport still counts while the list
// itself can be reached; focusing it scrolls it into view.
//
// Keys, as the binding table's navigation actions hold them (nav_keys.h; the defaults in
// brackets). A key that went to a bound control this frame is not seen here.
//   up/down/left/right (arrows, D-pad; the left stick always)   move by geometry (held:
//                                    repeat after a short delay); on a slider left/right
//                                    change its value
//   next (Tab; with Shift: previous) next / previous in reading order, wrapping
//   confirm (Enter, Space, pad A)    press the focused control (click on release)
//   back (Esc, Backspace, pad B)     press the top-most back-action control in view, or
//                                    call the screen's back handler when there is none
//   page up/down (Page Up/Down, LB/RB), first/last (Home/End)   a page or the ends of the
//                                    list holding the focus (or of the list in view)
// After mouse or touch use the first navigation key only shows the ring where the focus is.
// While a text field has the keyboard (typing) the keys are the field's and only the pad
// navigates; while a control waits for a press to take as a new binding (captured) neither
// keys nor pad navigate.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"

namespace nl {

class UiSystem;
class GameObject;
class Selectable;
class ScrollView;
class FocusScope;
class UiMesh;

class FocusNavigator {
 public:
  static constexpr int kKeys = static_cast<int>(Key::count);
  static constexpr int kButtons = static_cast<int>(GamepadButton::count);

  struct Candidate {
    GameObject* object = nullptr;
    Selectable* selectable = nullptr;
    Rect rect;  // window pixels, as laid out
    int node = 0;
    ScrollView* scroll = nullptr;  // the list it sits in
    FocusScope* scope = nullptr;   // the nearest scope above it
    float reading_key = 0;         // top-to-bottom, then left-to-right
  };

  explicit FocusNavigator(UiSystem& ui);

  // Keys and pad buttons that a bound action took this frame (UiSystem::process_keys).
  std::array<bool, kKeys> consumed_keys{};
  std::array<bool, kButtons> consumed_buttons{};
  void process();

  GameObject* focused() const { return focused_; }
  // Moves the focus (to nullptr: none); scrolls a list to show it.
  void set_focus(GameObject* obj);
  // The focus is where someone chose to put it: a main action coming into view later does
  // not take it.
  void mark_chosen() { automatic_ = false; }
  // The ring shows while the player plays by keys or pad and something has the focus.
  bool ring_visible() const;
  void draw(UiMesh& mesh);

  // A touch pressed this control: the focus follows it, so keys go on from there.
  void pointer_pressed(GameObject* obj);
  void forget(GameObject* obj);
  void reset();

  std::function<bool()> back_handler;
  bool typing = false;    // a text field has the keyboard
  bool captured = false;  // a control takes the next key or pad press (a rebinding cell)
  const std::vector<Candidate>& candidates() const { return candidates_; }

 private:
  struct KeyPress {
    GameObject* object = nullptr;
    Key key = Key::unknown;
    int button = -1;  // pad button, or -1 for a key
  };
  enum Dir { kNone = -1, kUp, kDown, kLeft, kRight };

  void gather();
  void follow_scopes(bool continuous);
  void keep_valid();
  const Candidate* find(const GameObject* obj) const;
  const Candidate* best_default(const FocusScope* scope) const;
  const Candidate* in_direction(const Candidate& from, Dir d) const;
  const Candidate* tab_from(const Candidate* from, bool backwards) const;
  const Candidate* page_from(const Candidate& from, int dir, bool to_end) const;
  bool in_scope(const Candidate& c, const FocusScope* scope) const;
  Dir held_direction() const;
  // Whether a key or pad button of a navigation action went down this frame (not spent on
  // a bound control; keys not while typing); `key` / `button` say which, for the press to
  // let go with it (Key::unknown / -1 for the other kind).
  bool went_down(std::string_view action, Key* key = nullptr, int* button = nullptr) const;
  bool held(std::string_view action) const;
  void press(GameObject* obj, Key k, int button);
  void release_presses();
  void focus(const Candidate& c);
  void handle_keys();

  UiSystem& ui_;
  std::vector<Candidate> candidates_;
  struct ScopeSeen {
    FocusScope* scope;
    GameObject* object;
  };
  std::vector<ScopeSeen> scopes_, scopes_before_;
  struct Past {
    GameObject* object;
    bool chosen;  // the player had put it there (not the screen)
  };
  std::vector<Past> history_;  // focus before the current one, newest last
  std::vector<KeyPress> presses_;
  GameObject* focused_ = nullptr;
  std::uint64_t gathered_frame_ = 0;
  bool pointer_mode_ = false;  // mouse or touch used since the last navigation key
  // The focus was put where it is by the screen (not moved by the player): a main action
  // that comes into view later (a button sliding in) still takes it.
  bool automatic_ = true;
  Dir repeat_dir_ = kNone;
  float repeat_wait_ = 0;
  std::array<bool, 4> stick_before_{};
};

}  // namespace nl
