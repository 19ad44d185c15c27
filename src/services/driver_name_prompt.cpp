#include "services/driver_name_prompt.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/games/games.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "services/menu_host.h"

namespace nl::game {
namespace {

// Code points in a UTF-8 text (continuation bytes are not counted).
int code_points(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xc0) != 0x80;
  return n;
}

void pop_code_point(std::string& s) {
  while (!s.empty()) {
    const auto c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xc0) != 0x80) break;
  }
}

}  // namespace

void DriverNamePrompt::awake() {
  games::set_account_chooser([this](const std::string& suggested, std::function<void(std::optional<std::string>)> a) {
    ask(suggested, std::move(a));
  });
  show(false);
}

void DriverNamePrompt::on_destroy() {
  // The menu ends: nobody is left to ask, and a question still open is never answered.
  games::set_account_chooser({});
  answer_ = nullptr;
}

void DriverNamePrompt::ask(const std::string& suggested, std::function<void(std::optional<std::string>)> a) {
  answer_ = std::move(a);
  asking = true;
  renaming = false;
  value = suggested;
  if (panel)
    if (auto* rt = panel->get<RectTransform>()) rt->anchored_position = waiting_position;
  refresh_field();
}

void DriverNamePrompt::open_for_rename(const std::string& current) {
  if (asking) {
    // The sign-in's own question is open: answering it names the player as well.
    if (panel)
      if (auto* rt = panel->get<RectTransform>()) rt->anchored_position = Vec2(0);
    renaming = true;
    return;
  }
  renaming = true;
  value = current;
  if (panel)
    if (auto* rt = panel->get<RectTransform>()) rt->anchored_position = Vec2(0);
  refresh_field();
}

void DriverNamePrompt::drivernameyaz(const std::string& text) {
  value = text;
  refresh_field();
}

void DriverNamePrompt::drivernameokey() {
  const std::optional<std::string> clean = games::clean_display_name(value);
  if (!clean) return;  // nothing usable typed yet: the prompt stays
  if (menu) menu->play_sound(MenuSound::click);
  if (asking) {
    asking = false;
    renaming = false;
    show(false);
    auto a = std::move(answer_);
    answer_ = nullptr;
    if (a) a(*clean);
    return;
  }
  if (renaming) {
    renaming = false;
    show(false);
    if (on_rename) on_rename(*clean);
  }
}

void DriverNamePrompt::drivernamekapat() {
  if (menu) menu->play_sound(MenuSound::click);
  if (renaming && !asking) {
    renaming = false;
    show(false);
    return;
  }
  asking = false;
  renaming = false;
  show(false);
  auto a = std::move(answer_);
  answer_ = nullptr;
  if (a) a(std::nullopt);
}

void DriverNamePrompt::show(bool on) {
  shown = on;
  if (panel && panel->active_self() != on) panel->set_active(on);
  // While the name is typed, Enter, Esc, Backspace and Space are the field's, not focus keys.
  if (UiSystem* ui = UiSystem::current()) ui->set_typing(on);
}

// The caret stays lit: a blinking one would re-lay the text out every half second.
void DriverNamePrompt::refresh_field() {
  if (!field) return;
  shown_text_.assign(value);
  if (shown) shown_text_ += '|';
  field->set_text(shown_text_);
}

void DriverNamePrompt::update() {
  // A sign-in's question waits for the main screen; a rename shows over its panel.
  const bool want = renaming || (asking && menu && menu->main_screen_shown());
  if (want != shown) {
    show(want);
    refresh_field();
  }
  if (!shown) return;

  bool changed = false;
  if (const std::string& typed = Input::typed_text(); !typed.empty()) {
    for (size_t i = 0; i < typed.size();) {
      const auto c = static_cast<unsigned char>(typed[i]);
      const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : 4;
      if (c >= 0x20 && c != 0x7f && code_points(value) < games::kMaxDisplayName) value.append(typed, i, len);
      i += len;
    }
    changed = true;
  }
  if (Input::key_down(Key::backspace) && !value.empty()) {
    pop_code_point(value);
    changed = true;
  }
  if (changed) refresh_field();
  if (Input::key_down(Key::enter)) {
    drivernameokey();
  } else if (Input::key_down(Key::escape)) {
    drivernamekapat();
  }
}

}  // namespace nl::game

using nl::game::DriverNamePrompt;
NL_REFLECT(DriverNamePrompt) {
  field("value", &DriverNamePrompt::value);
  field("asking", &DriverNamePrompt::asking);
  field("renaming", &DriverNamePrompt::renaming);
  field("shown", &DriverNamePrompt::shown);
  op("drivernameokey", &DriverNamePrompt::drivernameokey);
  op("drivernamekapat", &DriverNamePrompt::drivernamekapat);
  op("drivernameyaz", &DriverNamePrompt::drivernameyaz);
}
