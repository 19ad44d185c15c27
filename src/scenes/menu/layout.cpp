// The menu's screen layout: the intro, the top bar, the main panel with the next city's
// mission, the next and back buttons, the showroom arrows, the garage buttons and the
// garage's watch-a-video offer.
#include "scenes/menu/layout.h"

#include <string>

#include "flow/screen_fx.h"
#include "garage/UIManagerMenu.h"
#include "garage/clicksolsag.h"
#include "garage/showroom_caption.h"
#include "platform/i18n/localization.h"
#include "platform/input/input.h"
#include "platform/core/component.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "scenes/loading/screen_ui.h"
#include "scenes/menu/menu_scene.h"

namespace nl::game {

namespace menu_layout {

float canvas_match_for(float aspect) { return aspect < kReferenceWidth / kReferenceHeight ? 0.0f : 1.0f; }

void MenuCanvasFit::fit() {
  const UiSystem* ui = UiSystem::current();
  if (!canvas || !ui) return;
  const Vec2 w = ui->window_size();
  if (w.x > 0 && w.y > 0) canvas->match = canvas_match_for(w.x / w.y);
}

}  // namespace menu_layout

using namespace menu_ui;
using menu_layout::kCardCentreX;
using menu_layout::kCardWidth;

namespace {

// Keyboard and pad focus waits for the intro to pass: the key that passes it must not also
// press whatever button happens to be in view (the money pill's "+").
class IntroGate : public Component {
 public:
  UIManagerMenu* menu = nullptr;
  Canvas* canvas = nullptr;
  void update() override {
    if (menu && canvas) canvas->navigation = menu->bikeregirismenu != 0;
  }
};

// "12 KM" under a caption: one row of the mission card.
Text& mission_row(Scene& s, GameObject& card, const char* name, const char* caption_key, float y, Color c) {
  Text& cap = ui::label(s, card, std::string(name) + "_baslik", {0, 1}, {120, y}, {200, 30},
                        menu_text(19).bold(false).colour(kMuted));
  cap.align = TextAlign::left;
  cap.set_key(caption_key);
  Text& v = ui::label(s, card, name, {0, 1}, {300, y}, {170, 36}, menu_text(28).colour(c));
  v.align = TextAlign::right;
  return v;
}

}  // namespace

void build_menu_layout(MenuSceneContext& ctx) {
  Scene& s = ctx.scene;
  UIManagerMenu& m = ctx.menu;
  GameObject& root = *ctx.canvas;
  root.add<menu_layout::MenuCanvasFit>().canvas = root.get<Canvas>();

  // Soft vignette at the top and bottom so white text reads over the bright studio.
  {
    GameObject& top = ui::node(s, root, "ust_golge", {0.5f, 1}, {0, 0}, {3000, 170}, {0.5f, 1});
    ui::panel(top, ui::fill({0, 0, 0, 0.55f}).gradient({0, 0, 0, 0}).no_touch());
    GameObject& bottom = ui::node(s, root, "alt_golge", {0.5f, 0}, {0, 0}, {3000, 220}, {0.5f, 0});
    ui::panel(bottom, ui::fill({0, 0, 0, 0}).gradient({0, 0, 0, 0.6f}).no_touch());
  }

  // Top bar: the game's mark on the left, progress counters in the middle.
  {
    GameObject& bar = ui::node(s, root, "ustimage", {0.5f, 1}, {0, -10}, {1240, 64}, {0.5f, 1});
    screen::wordmark(s, bar, {0, 0.5f}, {130, 0}, 34);
    Image& gps = card(s, bar, "gps", {0.5f, 0.5f}, {-150, 0}, {230, 44}, {0.09f, 0.12f, 0.19f, 0.85f}, 22);
    gps.shadow_size = 8;
    Text& gcap = ui::label(s, gps.game_object(), "baslik", {0, 0.5f}, {78, 0}, {140, 30},
                           menu_text(17).bold(false).colour(kMuted));
    gcap.set_key("cities_completed");
    gcap.align = TextAlign::left;
    m.gpskacincisehir =
        &ui::label(s, gps.game_object(), "gpskacincisehir", {1, 0.5f}, {-40, 0}, {70, 34}, menu_text(24));
    m.gpskacincisehir->set_text("0");
    Image& vid = card(s, bar, "videolar", {0.5f, 0.5f}, {100, 0}, {210, 44}, {0.09f, 0.12f, 0.19f, 0.85f}, 22);
    vid.shadow_size = 8;
    Text& play_icon =
        ui::label(s, vid.game_object(), "ikon", {0, 0.5f}, {26, 0}, {30, 30}, menu_text(20).colour(kOrange));
    play_icon.set_text("\u25B6");
    Text& vcap = ui::label(s, vid.game_object(), "baslik", {0, 0.5f}, {88, 0}, {100, 30},
                           menu_text(17).bold(false).colour(kMuted));
    vcap.set_key("videos_watched");
    vcap.align = TextAlign::left;
    m.textvideoust = &ui::label(s, vid.game_object(), "textvideoust", {1, 0.5f}, {-36, 0}, {64, 34}, menu_text(24));
    m.textvideoust->set_text("0");
    m.anim2 = &slide_pair(bar, "ustimageduzu", "ustimagetersi", {0, 110});
  }

  // Main panel: the next city's mission with the play and city-list buttons.
  {
    Image& panel = card(s, root, "girispanel", {0, 0.5f}, {kCardCentreX, -40}, {kCardWidth, 330});
    GameObject& p = panel.game_object();
    Image& stripe = card(s, p, "serit", {0.5f, 1}, {0, -8}, {404, 6}, kOrange, 3);
    stripe.shadow_size = 0;
    stripe.outline_width = 0;
    Text& title = ui::label(s, p, "baslik", {0, 1}, {150, -42}, {260, 34}, menu_text(22).colour(kOrange));
    title.set_key("goal");
    title.align = TextAlign::left;
    Text& city_cap =
        ui::label(s, p, "sehir_baslik", {0, 1}, {120, -86}, {200, 30}, menu_text(19).bold(false).colour(kMuted));
    city_cap.set_key("city");
    city_cap.align = TextAlign::left;
    m.gorevisim = &city_cap;  // the next city's own name, beside its number
    m.gorevkonum = &ui::label(s, p, "gorevkonum", {0, 1}, {300, -88}, {170, 46}, menu_text(40));
    m.gorevkonum->align = TextAlign::right;
    m.gorevyol = &mission_row(s, p, "gorevyol", "distance", -136, kWhite);
    m.gorevsure = &mission_row(s, p, "gorevsure", "time", -178, kWhite);
    button(s, p, "startbutton", {0.5f, 0}, {0, 92}, {360, 64}, kGreen, "play", true, "UIManagerMenu.startbutton")
        .focus_priority = 3;  // the main screen's main action
    button(s, p, "sehirlerbutton", {0.5f, 0}, {0, 30}, {360, 46}, kBlue, "cities", true,
           "UIManagerMenu.bolumegirisdeneme");
    m.anim = &slide_pair(p, "girispanelduzu", "girispaneltersi", {-520, 0});
  }

  // Garage buttons: paint, upgrades, horn and lights.
  {
    GameObject& row = ui::node(s, root, "garajbutonlari", {0, 0}, {250, 62}, {460, 80});
    Button& paint = button(s, row, "boyabutton", {0.5f, 0.5f}, {-150, 0}, {140, 62}, kOrangeDeep, "paint", true,
                           "UIManagerMenu.renkbutton");
    m.boyabutton = &paint;
    button(s, row, "motorbutton", {0.5f, 0.5f}, {0, 0}, {140, 62}, kBlue, "upgrades", true,
           "UIManagerMenu.motorbutton");
    button(s, row, "farbutton", {0.5f, 0.5f}, {150, 0}, {140, 62}, {0.45f, 0.3f, 0.85f, 1}, "lights", true,
           "UIManagerMenu.farbutton");
    m.coloranim = &slide_pair(row, "colorbuttonduzu", "colorbuttontersi", {0, -180});
  }

  // Showroom arrows.
  {
    Button& left = round_button(s, root, "solbuton", {0, 0.5f}, {64, 60}, 76, {0.12f, 0.15f, 0.22f, 0.92f}, "\u2039",
                                "clicksolsag.solClicked");
    m.solbuton = &left;
    m.solbutonsaga = &slide_pair(left.game_object(), "solbutonsagaduzu", "solbutonsagatersi", {-180, 0});
    Button& right = round_button(s, root, "sagbuton", {1, 0.5f}, {-64, 60}, 76, {0.12f, 0.15f, 0.22f, 0.92f}, "\u203A",
                                 "clicksolsag.sagClicked");
    m.sagbuton = &right;
    m.sagbutonsola = &slide_pair(right.game_object(), "sagbutonsoladuzu", "sagbutonsolatersi", {180, 0});
  }

  // The garage's video offer: the real button sits in a holder, so a paid video can take
  // the offer away for the rest of the visit while the holder follows the navigation.
  {
    GameObject& holder = ui::node(s, root, "menuvideobutton", {1, 1}, {-150, -150}, {250, 58});
    Button& b = button(s, holder, "menuvideobuttongercek", {0.5f, 0.5f}, {0, 0}, {250, 58}, {0.85f, 0.2f, 0.32f, 1},
                       "", false, "UIManagerMenu.videoizle3000");
    if (Text* caption = b.game_object().get_in_children<Text>(true)) caption->set_count(3000, "\u25B6  +");
    Image* img = b.game_object().get<Image>();
    img->shadow_color = {0.9f, 0.15f, 0.25f, 0.45f};
    m.menuvideobutton = &holder;
    m.menuvideobuttongercek = &b.game_object();
    holder.set_active(false);
  }

  // Next: the garage from the main screen, the city list from the garage.
  {
    Button& next = button(s, root, "nextbutton", {1, 0}, {-170, 62}, {270, 74}, kOrange, "garage", true,
                          "UIManagerMenu.garagebutton");
    Image* img = next.game_object().get<Image>();
    img->shadow_color = {1.0f, 0.45f, 0.1f, 0.5f};
    img->shadow_size = 22;
    m.nextbuttontext = next.game_object().transform().find("yazi")->game_object().get<Text>();
    next.focus_priority = 2;  // the garage's main action (on to the city list)
    Text& arrow = ui::label(s, next.game_object(), "ok", {1, 0.5f}, {-30, 2}, {30, 40}, menu_text(34));
    arrow.set_text("\u203A");
    m.nextanim = &slide_pair(next.game_object(), "nextbuttonduzu", "nextbuttontersi", {420, 0});
  }

  // The shown car's name over the stage while the garage is open.
  {
    GameObject& cap = ui::node(s, root, "arabaadi", {0.5f, 1}, {0, -120}, {420, 80});
    cap.add<CanvasGroup>();
    auto& c = cap.add<ShowroomCaption>();
    // A soft dark plate, so the studio's light strips never run through the caption.
    ui::panel(s, cap, "zemin", {0.5f, 0.5f}, {0, -4}, {300, 86},
              ui::fill({0.03f, 0.04f, 0.07f, 0.92f}, 22).shadow(18, {0, 0}, {0.03f, 0.04f, 0.07f, 0.6f}).no_touch());
    c.name = &ui::label(s, cap, "isim", {0.5f, 0.5f}, {0, 12}, {420, 50}, menu_text(40));
    c.name->shadow_offset = {0, -2};
    c.place = &ui::label(s, cap, "sira", {0.5f, 0.5f}, {0, -26}, {200, 26}, menu_text(18).colour(kOrange));
  }

  // Intro: the big mark and the touch-to-start prompt over the showroom.
  {
    GameObject& logo = ui::node(s, root, "supercarlogo", {0.5f, 1}, {0, -150}, {800, 160});
    screen::wordmark(s, logo, {0.5f, 0.5f}, {0, 0}, 96);
    m.supercarlogo = &logo;
    GameObject& prompt = ui::node(s, root, "touchtostart", {0.5f, 0}, {0, 70}, {640, 60});
    prompt.add<CanvasGroup>();
    prompt.add<ScreenPulse>().period = 1.6f;
    Text& t = ui::label(s, prompt, "touchtostartyazi", {0.5f, 0.5f}, {0, 0}, {640, 60}, menu_text(32));
    // A phone is tapped; a desktop takes any key or pad button as well as a click.
    t.set_key(Input::handheld() ? "click_to_start" : "press_any_key");
    auto& gate = root.add<IntroGate>();  // the prompt itself goes when the intro passes
    gate.menu = &m;
    gate.canvas = root.get<Canvas>();
    gate.canvas->navigation = false;
    t.shadow_offset = {0, -2};
    m.touchtostart = &prompt;
  }
}

}  // namespace nl::game
