// UiSystem: the UI module in the frame. It owns the fonts and the frame's draw list,
// routes touches to UI elements (phase 5), advances animators, toggles and scroll views
// (phase 10) and lays out and draws every active Canvas (phase 11), handing the draw list
// to the renderer when there is one. Headless runs do all of it but the hand-over.
//
// Touches come from nl::Input each frame; tests and the harness may also inject touches
// directly (inject_touch), delivered at the next ui_events(). Bound input actions
// (Selectable::action) press and release their controls through Input's binding table;
// the mouse wheel scrolls the scroll view under the pointer. Keyboard and gamepad focus
// (arrows, Tab, Enter, Esc, ...) moves among the controls a finger could press; see focus.h
// for the rules and FocusScope for panels.
//
// Cost: every frame lays out all active canvases and rebuilds the draw list; each graphic
// keeps its shapes between frames (see Graphic::draw), so moving and fading are cheap and
// a steady frame allocates nothing. Canvases, animators, scroll views and toggles register
// themselves; the UI holds no scene object it has not been given by a component.
//
// Add it to the engine before the RenderSystem, so that the draw list it fills in render()
// is the one the renderer draws in the same frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/subsystem.h"
#include "platform/input/input.h"
#include "platform/render/ui_draw.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"

namespace nl {

class Canvas;
class GameObject;
class RectTransform;
class Transform;
class FontLibrary;
class Animator;
class ScrollView;
class Toggle;
class Selectable;
class UiMesh;
class FocusNavigator;
class FocusScope;

class UiSystem : public Subsystem {
 public:
  struct Settings {
    Vec2 reference_resolution{1280, 720};
    float ui_scale = 1;         // the player's UI scale (large screens, small eyes), 0.5..2
    std::string regular_font;   // empty = the system's DejaVu Sans, through fontconfig
    std::string bold_font;      // empty = the system's DejaVu Sans Bold, through fontconfig
    float drag_threshold = 10;  // canvas units a touch must move before it becomes a drag
    // The focus ring, in canvas units of the focused control.
    struct FocusStyle {
      Color color{1.0f, 0.74f, 0.16f, 1};  // the game's warm amber
      float width = 3.5f;
      float padding = 5;
      float glow = 10;  // how far the glow reaches outside the outline
    } focus;
  };

  UiSystem();
  explicit UiSystem(Settings settings);
  ~UiSystem() override;

  // The most recently constructed live UiSystem, or nullptr.
  static UiSystem* current();

  const char* subsystem_name() const override { return "ui"; }
  void ui_events() override;
  void animate(float dt, float unscaled_dt) override;
  void render() override;
  void scene_unloading(Scene&) override;

  // The window in pixels. Taken from the renderer each frame when there is one; headless
  // runs keep what was set (1280x720 by default).
  void set_window_size(int w, int h);
  Vec2 window_size() const { return window_; }

  const Settings& settings() const { return settings_; }
  // The player's UI scale, clamped to 0.5..2. remember = true keeps it in the preferences
  // store (ui_scale_key) for restore_ui_scale() at the next start.
  void set_ui_scale(float s, bool remember = false);
  void restore_ui_scale();
  static constexpr const char* ui_scale_key = "nl_ui_scale";
  float ui_scale() const { return settings_.ui_scale; }
  Vec2 reference_resolution() const { return settings_.reference_resolution; }
  // Window pixels per canvas unit for a canvas's match setting.
  float scale_factor(float match, bool ignore_ui_scale = false) const;

  // The element a touch at this window point would press: the nearest pointer handler of
  // the top-most raycast target, if it reacts now; nullptr otherwise.
  GameObject* pick(Vec2 window_point);
  // The top-most raycast target under the point (interactable or not).
  GameObject* hit(Vec2 window_point);
  // Whether the touch with this id is over a UI raycast target (as of this frame).
  bool is_pointer_over_ui(int touch_id) const;
  bool is_point_over_ui(Vec2 window_point);

  // A touch straight into the UI (unit tests without the input module); delivered at the
  // next ui_events(), after the frame's Input touches.
  void inject_touch(int id, Vec2 window_point, TouchPhase phase);
  void inject_scroll(Vec2 window_point, float notches);
  // When false, ui_events() ignores nl::Input (tests driving the UI by injection only).
  void set_read_input(bool on) { read_input_ = on; }

  // Keyboard and gamepad focus. focused() is the control Enter would press (nullptr when
  // none); set_focus moves it (a screen that knows better than the default). The ring shows
  // while the player plays by keys or pad. The back handler runs for the back keys (Esc,
  // Backspace, pad B unless remapped: nav_keys.h) when no back-action control is in view; it returns whether it did something.
  GameObject* focused() const;
  void set_focus(GameObject* control);
  bool focus_ring_visible() const;
  void set_back_handler(std::function<bool()> handler);
  // A text field takes the keyboard: focus navigation leaves the keyboard's keys alone
  // meanwhile (Enter, Esc, Backspace and Space belong to the field); a pad still navigates.
  // Cleared with the scene.
  void set_typing(bool on);
  // A control waits for the next key or pad press to take as a binding (a remapping
  // screen): focus navigation reads neither keys nor pad meanwhile. Cleared with the scene.
  void set_input_captured(bool on);
  bool typing() const;  // a text field has the keyboard now
  // The controls that could take the focus as of the last ui_events (tools, tests).
  std::vector<GameObject*> focus_candidates() const;

  // Lays out every active canvas now (render() does this each frame).
  void layout();
  // The draw list of the last render().
  const UiDrawList& draw_list() const { return draw_list_; }
  FontLibrary& fonts();
  unsigned frame() const { return frame_; }

  // Drops every reference to an object that is going away (RectTransform's destructor).
  void forget(GameObject* obj);

  // Canvases in draw order (as of the last layout).
  const std::vector<Canvas*>& canvases() const { return sorted_; }
  // Elements laid out by the last layout (draw order), for tools and benchmarks.
  size_t element_count() const { return nodes_.size(); }

 private:
  friend class FocusNavigator;
  struct Touch {
    int id = 0;
    Vec2 pos{0, 0};
    Vec2 press_pos{0, 0};
    bool down = false;
    bool over_ui = false;
    bool dragging = false;
    GameObject* pressed = nullptr;  // the object whose handlers got the press
    GameObject* dragged = nullptr;  // the object whose handler drags
    bool click_eligible = false;
  };
  struct Pending {
    int id;
    Vec2 pos;
    TouchPhase phase;
  };
  void process_touch(int id, Vec2 pos, TouchPhase phase);
  void process_keys();
  Touch* find_touch(int id);
  void sort_canvases();
  void layout_canvas(Canvas& c);
  void ensure_layout();
  int raycast(Vec2 p);  // node index of the top-most raycast target, or -1
  enum class Want { press, drag, scroll };
  GameObject* handler_object(GameObject* hit, Want want) const;
  bool reacts(GameObject* obj, int node) const;
  void send(GameObject* obj, void (*fn)(PointerHandler&, const PointerEvent&), const PointerEvent& e,
            Want want = Want::press);
  void release_all();

  // One laid-out element, in draw order.
  struct Node {
    RectTransform* rt = nullptr;
    float alpha = 1;
    float ppu = 1;
    Vec4 clip{0, 0, -1, -1};  // window pixels; w < 0 = none
    bool raycast = false;
    bool interactable = true;  // no CanvasGroup above says otherwise
    Canvas* canvas = nullptr;
    Affine2 to_local;  // window pixels to the element's frame (hit tests)
    bool invertible = false;
    ScrollView* scroll = nullptr;  // the scroll view it sits in (not its own)
    FocusScope* scope = nullptr;   // its own or the nearest above
  };
  static Rect node_rect(const Node& n);  // window pixels
  struct Frame {
    Transform* t;
    float alpha;
    Vec4 clip;
    bool blocks;
    bool interactable;
    ScrollView* scroll;
    FocusScope* scope;
    bool clear_catches;  // a group above catches touches even when faded out
  };
  struct KeyHold {
    GameObject* object;
    const std::string* action;
  };
  std::vector<Node> nodes_;
  std::vector<Frame> stack_;
  std::vector<KeyHold> key_holds_;
  std::unique_ptr<FocusNavigator> focus_;
  size_t modal_floor_ = 0;  // nodes below this index lie under a modal canvas
  bool layout_fresh_ = false;
  bool window_set_ = false;

  Settings settings_;
  Vec2 window_{1280, 720};
  std::unique_ptr<FontLibrary> fonts_;
  UiDrawList draw_list_;
  std::vector<Canvas*> sorted_;
  std::vector<Animator*> animators_;
  std::vector<Touch> touches_;  // UiSystem::Touch: the UI's memory of each touch
  std::vector<Pending> pending_;
  std::vector<Pending> scroll_pending_;
  std::vector<float> scroll_amounts_;
  unsigned canvas_epoch_seen_ = ~0u;
  bool read_input_ = true;
  unsigned frame_ = 0;
};

}  // namespace nl
