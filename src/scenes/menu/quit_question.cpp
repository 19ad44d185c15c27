// On a desktop the game can be left from itself: a Quit button on the main screen, and Esc
// there, ask "Quit the game?" first. (A phone leaves by its home key; there is no button.)
// Alt-F4 and the window's close button quit at once, as ever.
#include "garage/UIManagerMenu.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_kit.h"
#include "platform/ui/ui_system.h"
#include "scenes/menu/menu_scene.h"

namespace nl::game {

using namespace menu_ui;

// The question and the main screen's back key.
class QuitQuestion : public Component {
 public:
  UIManagerMenu* menu = nullptr;
  GameObject* popup = nullptr;

  void ask() {
    if (popup && !popup->active_self()) popup->set_active(true);
  }
  void answer(bool quit) {
    if (quit) {
      Engine::current().quit();
      return;
    }
    if (popup) popup->set_active(false);
  }
  bool on_main_screen() const {
    return menu && menu->bikeregirismenu == 1 && !menu->hangiileri && menu->hangimenu == 0 &&
           !(menu->haritaarkaplan && menu->haritaarkaplan->active_self());
  }

  void start() override {
    // Esc with no back button in view: on the main screen, the question.
    if (UiSystem* ui = UiSystem::current())
      ui->set_back_handler([this] {
        if (!on_main_screen()) return false;
        ask();
        return true;
      });
  }
  void on_destroy() override {
    if (UiSystem* ui = UiSystem::current()) ui->set_back_handler(nullptr);
  }
};

void build_menu_quit(MenuSceneContext& ctx) {
  if (Input::handheld()) return;
  Scene& s = ctx.scene;

  GameObject& popup = ui::canvas(s, "cikiscanvas", 55);
  popup.get<Canvas>()->modal = true;
  ui::stretched_panel(s, popup, "karartma", ui::fill(Color(0.01f, 0.015f, 0.03f, 0.72f)).blurred());
  Image& face = card(s, popup, "cikiskart", {0.5f, 0.5f}, {0, 0}, {520, 260});
  GameObject& c = face.game_object();
  c.add<FocusScope>().modal = true;
  Image& stripe = card(s, c, "serit", {0.5f, 1}, {0, -8}, {504, 6}, kOrange, 3);
  stripe.shadow_size = 0;
  stripe.outline_width = 0;
  ui::label(s, c, "soru", {0.5f, 1}, {0, -66}, {460, 50}, menu_text(34)).set_key("quit_confirm");
  Button& yes = button(s, c, "cikisevet", {0.5f, 0}, {-115, 62}, {200, 62}, {0.78f, 0.2f, 0.22f, 1}, "yes", true, "");
  Button& no = button(s, c, "cikishayir", {0.5f, 0}, {115, 62}, {200, 62}, kBlue, "no", true, "");
  no.back_action = true;                                  // Esc again: stay
  no.focus_priority = 1;                                  // a stray Enter does not quit
  auto& q = s.create("cikissorusu").add<QuitQuestion>();  // stays active: it keeps the back key
  q.menu = &ctx.menu;
  q.popup = &popup;
  yes.on_click = [&q] { q.answer(true); };
  no.on_click = [&q] { q.answer(false); };
  popup.set_active(false);

  // The main screen's Quit, under the play and city buttons, which move up to make room.
  if (Transform* panel_t = ctx.canvas->transform().find("girispanel")) {
    GameObject& panel = panel_t->game_object();
    constexpr float kRoom = 56;
    panel.get<RectTransform>()->size_delta.y += kRoom;
    for (const char* name : {"startbutton", "sehirlerbutton"})
      if (Transform* t = panel_t->find(name)) t->game_object().get<RectTransform>()->anchored_position.y += kRoom;
    Button& quit =
        button(s, panel, "cikisbutton", {0.5f, 0}, {0, 34}, {220, 42}, {0.22f, 0.24f, 0.3f, 1}, "quit", true, "");
    quit.on_click = [&q] { q.ask(); };
  }
}

}  // namespace nl::game

using nl::game::QuitQuestion;
NL_REFLECT(QuitQuestion) { op("ask", &QuitQuestion::ask); }
