// The driving HUD: speed, distance, time, score, the high-speed and combo banners, the
// progress bar, and the controls. Every control works with a finger, the mouse, the keyboard
// and a gamepad: the keys and pad buttons are bound to the controls' actions, so a key press
// is the same press a finger makes.
#include <algorithm>
#include <string>

#include "driving/driving_input.h"
#include "driving/oyunfrenui.h"
#include "driving/oyungazui.h"
#include "driving/oyunkorna.h"
#include "driving/oyunnos.h"
#include "driving/oyunsagui.h"
#include "driving/oyunsolui.h"
#include "driving/velocitytest.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/touch_controls.h"
#include "platform/ui/ui_kit.h"
#include "scenes/driving/driving_scene.h"
#include "scenes/ui_style.h"
#include "services/game_settings.h"
#include "services/key_bindings.h"
#include "services/touch_buttons_setting.h"

namespace nl::game {
namespace {

using ui_style::road_text;

constexpr Color kPanel{0.04f, 0.05f, 0.08f, 0.55f};
constexpr Color kAccent{1.0f, 0.72f, 0.12f, 1};
constexpr Color kNitro{0.25f, 0.7f, 1.0f, 1};

// A round-cornered control with a caption; `action` binds it to the input table.
GameObject& control(Scene& s, GameObject& parent, const std::string& name, const std::string& caption, Vec2 anchor,
                    Vec2 pos, Vec2 size, Color fill, const std::string& action) {
  GameObject& o = ui::node(s, parent, name, anchor, pos, size);
  ui::panel(o, ui::fill(fill, size.y * 0.3f).outline(2, Color(1, 1, 1, 0.35f)).shadow(8));
  auto& b = o.add<Button>();
  b.action = action;
  b.pressed_scale = 0.92f;
  ui::stretched_label(s, o, "caption", road_text(size.y * 0.32f).bold(), {}, caption);
  return o;
}

// A control's caption from the localisation table, shrunk to fit the longer languages.
void caption_key(GameObject& control, const char* key) {
  if (Transform* t = control.transform().find("caption"))
    if (Text* text = t->game_object().get<Text>()) {
      text->shrink_to_fit = true;
      text->set_key(key);
    }
}

template <typename T>
T& hold(GameObject& o, GameObject& car) {
  auto& h = o.add<T>();
  h.surucu = &car;
  return h;
}

// A banner that slides in from above and back out: states name+"duzu" and name+"tersi".
Animator& banner(GameObject& o, const std::string& in_state, const std::string& out_state, Vec2 shown, Vec2 hidden) {
  auto& a = o.add<Animator>();
  a.use_unscaled_time = false;
  Clip in;
  in.active("", {{0, 1}});
  in.position("", {{0, hidden}, {0.25f, shown, Ease::out_back}});
  in.alpha("", {{0, 0}, {0.2f, 1}});
  Clip out;
  out.position("", {{0, shown}, {0.25f, hidden, Ease::in_quad}});
  out.alpha("", {{0, 1}, {0.25f, 0}});
  out.active("", {{0, 1}, {0.25f, 0}});
  a.add_state(in_state, std::move(in));
  a.add_state(out_state, std::move(out));
  return a;
}

// The speedometer's two places, canvas units from the bottom-right corner: the corner, and
// above the right-hand controls (the horn's top is 245 up).
constexpr float kSpeedoMargin = 24.0f;
constexpr float kSpeedoLow = 18.0f;
constexpr float kSpeedoRaised = 262.0f;

// Moves the speedometer out of the touch controls' way while they show, in step with their
// fade, and back down to the corner when they step aside.
class SpeedoPlace : public Component {
 public:
  TouchControls* touch = nullptr;
  static constexpr float kMoveTime = 0.15f;  // s, real time, as the controls' fade

  // A run opens with the speedometer already in its place.
  void start() override {
    if (RectTransform* rt = game_object().get<RectTransform>()) rt->anchored_position.y = target();
  }
  void late_update() override {
    RectTransform* rt = game_object().get<RectTransform>();
    if (!rt) return;
    const float to = target();
    float& y = rt->anchored_position.y;
    const float step = (kSpeedoRaised - kSpeedoLow) * Time::unscaled_delta_time() / kMoveTime;
    y = y < to ? std::min(to, y + step) : std::max(to, y - step);
  }

 private:
  float target() const { return touch && touch->wanted() ? kSpeedoRaised : kSpeedoLow; }
};

}  // namespace

void build_driving_hud(DrivingSceneContext& ctx) {
  Scene& s = ctx.scene;
  GameObject* car = ctx.get("surucu");
  // The settings' sound levels (the player's keys are bound as every scene is built).
  game_settings::apply_run_audio();

  GameObject& hud = s.create("gameplaycanvas");
  hud.add<RectTransform>();
  Canvas& hud_canvas = hud.add<Canvas>();
  hud_canvas.sort_order = 10;
  // The HUD's controls are reached by their own keys; the arrows steer, they move no focus.
  hud_canvas.navigation = false;

  // Speedometer, bottom right: the middle of the screen belongs to the car, which the close
  // camera frames low and large. It sits in the corner while the player drives by keys or
  // pad, and stands above the throttle, nitro and horn while the touch controls show.
  GameObject& speedo = ui::node(s, hud, "hiz", {1, 0}, {-kSpeedoMargin, kSpeedoLow}, {230, 112}, {1, 0});
  ui::panel(speedo, ui::fill(kPanel, 26));
  Text& speed = ui::stretched_label(s, speedo, "hiztext", road_text(64).bold(), {}, "0");
  speed.rect_transform()->stretch(0, 26, 0, 0);
  Text& unit = ui::stretched_label(s, speedo, "birim", road_text(20).colour(Color(1, 1, 1, 0.75f)), {});
  unit.set_key("kmh");
  unit.rect_transform()->stretch(0, 6, 0, 80);

  // Top corners (the middle of the top edge belongs to the advert banner): distance and
  // time on the left, score on the right; the progress bar under the banner.
  GameObject& dist = ui::node(s, hud, "mesafe", {0, 1}, {24, -18}, {220, 64}, {0, 1});
  ui::panel(dist, ui::fill(kPanel, 18));
  Text& distance = ui::stretched_label(s, dist, "mesafetext", road_text(34).bold(), {}, "0.00");
  distance.rect_transform()->stretch(14, 0, 64, 0);
  distance.align = TextAlign::right;
  ui::stretched_label(s, dist, "km", road_text(22).colour(Color(1, 1, 1, 0.7f)).align(TextAlign::left).shrink_to_fit(),
                      {164, 0, 8, 0})
      .set_key("km");

  GameObject& clock = ui::node(s, hud, "zaman", {0, 1}, {24, -90}, {220, 64}, {0, 1});
  ui::panel(clock, ui::fill(kPanel, 18));
  Text& time = ui::stretched_label(s, clock, "zamantext", road_text(36).bold().colour(kAccent), {}, "0.00");
  time.rect_transform()->stretch(14, 0, 64, 0);
  time.align = TextAlign::right;
  ui::stretched_label(s, clock, "sn", road_text(22).colour(Color(1, 1, 1, 0.7f)).align(TextAlign::left).shrink_to_fit(),
                      {164, 0, 8, 0})
      .set_key("seconds_short");

  GameObject& score_box = ui::node(s, hud, "skor", {1, 1}, {-24, -18}, {240, 64}, {1, 1});
  ui::panel(score_box, ui::fill(kPanel, 18));
  // The run's score, named so a first-time player knows what the number counts.
  ui::stretched_label(s, score_box, "skorbaslik",
                      road_text(16).colour(Color(1, 1, 1, 0.7f)).align(TextAlign::left).shrink_to_fit(),
                      {14, 0, 150, 0})
      .set_key("score");
  Text& score =
      ui::stretched_label(s, score_box, "skortext", road_text(34).bold().align(TextAlign::right), {90, 0, 14, 0}, "0");

  // Progress bar: the player's marker runs from -250 to 250.
  GameObject& bar = ui::node(s, hud, "ilerleme", {0.5f, 1}, {0, -122}, {520, 10});
  ui::panel(bar, ui::fill(Color(1, 1, 1, 0.25f), 5));
  GameObject& flag = ui::node(s, bar, "bitis", {1, 0.5f}, {8, 0}, {40, 30}, {0, 0.5f});
  ui::stretched_label(s, flag, "bayrak", road_text(26).bold(), {}, "\xE2\x9A\x91");
  GameObject& marker = ui::node(s, bar, "arabaimage", {0.5f, 0.5f}, {-250, 18.5f}, {26, 26});
  ui::panel(marker, ui::fill(kAccent, 13)).outline_width = 2;
  GameObject& rival = ui::node(s, bar, "multiplayerarabaui", {0.5f, 0.5f}, {-250, -18.5f}, {22, 22});
  ui::panel(rival, ui::fill(Color(0.9f, 0.2f, 0.25f, 1), 11));
  rival.set_active(false);
  GameObject& rival_gone = ui::node(s, bar, "multiplayercarpiui", {1, 0.5f}, {12, -18.5f}, {28, 28}, {0, 0.5f});
  ui::stretched_label(s, rival_gone, "x", road_text(26).bold().colour(Color(0.95f, 0.2f, 0.2f, 1)), {}, "X");
  rival_gone.set_active(false);

  // Banners: high speed (left), combo (centre), near-miss indicators beside the car.
  GameObject& hs = ui::node(s, hud, "highspeed", {0, 1}, {24, -166}, {220, 58}, {0, 1});
  ui::panel(hs, ui::fill(Color(0.85f, 0.15f, 0.1f, 0.8f), 16));
  ui::stretched_label(s, hs, "baslik", road_text(18).bold().shrink_to_fit(), {12, 30, 12, 2}).set_key("high_speed");
  Text& hs_time = ui::stretched_label(s, hs, "sure", road_text(26).bold(), {}, "0.0");
  hs_time.rect_transform()->stretch(12, 2, 12, 22);
  banner(hs, "highspeedanimationduzu", "highspeedanimationtersi", {24, -166}, {-300, -166});
  hs.set_active(false);

  GameObject& combo = ui::node(s, hud, "combo", {0.5f, 1}, {0, -150}, {260, 70}, {0.5f, 1});
  ui::panel(combo, ui::fill(Color(0.1f, 0.45f, 0.95f, 0.8f), 20));
  ui::stretched_label(s, combo, "baslik", road_text(18).bold().shrink_to_fit(), {10, 40, 10, 4}).set_key("near_miss");
  Text& combo_count = ui::stretched_label(s, combo, "sayi", road_text(34).bold(), {}, "0");
  combo_count.rect_transform()->stretch(10, 2, 10, 26);
  banner(combo, "comboduzu", "combotersi", {0, -150}, {0, 80});
  combo.set_active(false);

  constexpr size_t kLeft = 0, kRight = 1;  // slots of `indicators`
  Animator* indicators[2];
  for (const size_t side : {kLeft, kRight}) {
    const bool left = side == kLeft;
    const float x = left ? -240.0f : 240.0f;
    GameObject& ind = ui::node(s, hud, left ? "nearmisssol" : "nearmisssag", {0.5f, 0.5f}, {x, -40}, {90, 90});
    ui::stretched_label(s, ind, "ok", road_text(64).bold().colour(kAccent), {}, left ? "\xE2\x97\x80" : "\xE2\x96\xB6");
    auto& a = ind.add<Animator>();
    Clip flash;
    flash.scale("", {{0, Vec2(0.6f, 0.6f)}, {0.15f, Vec2(1.2f, 1.2f), Ease::out_quad}, {0.5f, Vec2(1, 1)}});
    flash.alpha("", {{0, 1}, {0.35f, 1}, {0.6f, 0}});
    a.add_state("nearmiss", std::move(flash));
    auto* group = &ind.add<CanvasGroup>();
    group->alpha = 0;
    group->blocks_raycasts = false;
    // Prime the current state so "play the current state" flashes it.
    a.play("nearmiss");
    a.finish();
    indicators[side] = &a;
  }

  // Controls. Right: throttle, nitro, horn; left: brake and steering; top right: camera and pause.
  // The touch controls step aside while the player drives by keys or pad (the pause button
  // and the video offer stay: a mouse player still uses them).
  GameObject& touch = ui::stretched(s, hud, "dokunmatikkontroller");
  touch.add<TouchControls>();
  GameObject& gas = control(s, touch, "gaz", "\xE2\x96\xB2", {1, 0}, {-110, 120}, {150, 190},
                            Color(0.1f, 0.6f, 0.25f, 0.7f), "throttle");
  GameObject& nos = control(s, touch, "nos", "N\xE2\x82\x82O", {1, 0}, {-270, 90}, {130, 130},
                            Color(0.1f, 0.4f, 0.85f, 0.75f), "nitro");
  GameObject& horn =
      control(s, touch, "korna", "", {1, 0}, {-260, 215}, {110, 60}, Color(0.15f, 0.15f, 0.2f, 0.7f), "horn");
  GameObject& brake = control(s, touch, "fren", "\xE2\x96\xBC", {0, 0}, {345, 90}, {130, 130},
                              Color(0.75f, 0.15f, 0.1f, 0.7f), "brake");
  GameObject& brake_tilt = control(s, touch, "frengizli", "\xE2\x96\xBC", {0, 0}, {110, 110}, {150, 160},
                                   Color(0.75f, 0.15f, 0.1f, 0.7f), "brake");
  GameObject& left = control(s, touch, "sol", "\xE2\x97\x80", {0, 0}, {90, 90}, {130, 130}, kPanel, "left");
  GameObject& right = control(s, touch, "sag", "\xE2\x96\xB6", {0, 0}, {215, 90}, {110, 130}, kPanel, "right");
  GameObject& cam = control(s, touch, "kamera", "", {1, 1}, {-72, -122}, {88, 56}, kPanel, "camera");
  GameObject& pause = control(s, hud, "pause", "II", {1, 1}, {-172, -122}, {70, 56}, kPanel, "pause");
  caption_key(horn, "horn");
  caption_key(cam, "camera");
  cam.get<Button>()->bind("velocitytest.kameradegistir");
  pause.get<Button>()->bind("velocitytest.pausebutton");
  // Until a profile says otherwise the run steers by tilt (A/D and the stick emulate it), so
  // the tilt scheme's buttons show.
  left.set_active(false);
  right.set_active(false);
  brake.set_active(false);

  // The player's "touch buttons" setting shows or hides the controls a key can press.
  hud.add<TouchButtonsSetting>().controls = {&gas, &nos, &horn, &brake, &brake_tilt, &left, &right, &cam};
  auto& place = speedo.add<SpeedoPlace>();
  place.touch = touch.get<TouchControls>();

  // The 10 s video icon (shown after set-up when a rewarded video is ready).
  GameObject& video = control(s, hud, "videoiconartion", "+10s", {0, 0.5f}, {80, 60}, {110, 70},
                              Color(0.85f, 0.55f, 0.05f, 0.85f), "video");
  video.get<Button>()->bind("velocitytest.videoiconartionbutton");
  video.set_active(false);

  if (car) {
    hold<oyungazui>(gas, *car);
    hold<oyunnos>(nos, *car);
    hold<oyunkorna>(horn, *car);
    hold<oyunfrenui>(brake, *car);
    hold<oyunfrenui>(brake_tilt, *car);
    auto& l = hold<oyunsolui>(left, *car);
    auto& r = hold<oyunsagui>(right, *car);
    GameObject& watcher = s.create("surucukontrol", &hud.transform());
    auto& input = watcher.add<DrivingInput>();
    input.car = car->get<velocitytest>();
    input.left = &l;
    input.right = &r;

    velocitytest& v = *car->get<velocitytest>();
    v.gameplaycanvastext = {&speed, &distance, &score, &combo_count, &time, &hs_time};
    v.nosbutton = &nos;
    v.solbuton = &left;
    v.sagbuton = &right;
    v.frenbuton = &brake;
    v.frenbutongizli = &brake_tilt;
    v.arabaimage = &marker;
    v.videoiconartion = &video;
    v.multiplayerarabaui = &rival;
    v.multiplayercarpiui = &rival_gone;
    v.canvaslar[velocitytest::kCanvasHud] = &hud;
    v.animasyonlar[velocitytest::kAnimHighSpeed] = hs.get<Animator>();
    v.animasyonlar[velocitytest::kAnimCombo] = combo.get<Animator>();
    v.animasyonlar[velocitytest::kAnimNearMissLeft] = indicators[kLeft];
    v.animasyonlar[velocitytest::kAnimNearMissRight] = indicators[kRight];
  }

  ctx.named["gameplaycanvas"] = &hud;
  ctx.named["nosbutton"] = &nos;
  ctx.named["videoiconartion"] = &video;
}

}  // namespace nl::game
