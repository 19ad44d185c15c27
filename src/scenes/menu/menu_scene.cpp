// Scene 2: the menu. The ads manager comes first (the mission texts read its level tables at
// set-up), then the controller, the showroom stage and the screen, back to front.
#include <string>

#include <nlohmann/json.hpp>

#include "art/sounds/sound_names.h"
#include "garage/UIManagerMenu.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/data_dir.h"
#include "platform/core/log.h"
#include "platform/resources/resources.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/loading/screen_ui.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/shared/controls_card.h"
#include "scenes/scene_registry.h"
#include "services/AdmobAds.h"
#include "services/game_settings.h"

namespace nl::game {

using namespace menu_ui;

// The car prices: content, read once per process; the garage's price labels are made from
// them. The file must give every car a whole, non-negative price: a missing, unreadable or
// damaged file (a bad entry, too few or too many cars) is fatal, like the level tables, since
// a car without a price could never be sold and the run would still look like success.
const std::vector<std::int32_t>& car_prices() {
  static const std::vector<std::int32_t> prices = [] {
    std::vector<std::int32_t> p;
    const std::string path = data_path("content/prices.json");
    const auto doc = nlohmann::json::parse(read_data_file("content/prices.json"), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("arabafiyatlari") || !doc["arabafiyatlari"].is_array())
      data_file_damaged(path, "not JSON with an \"arabafiyatlari\" list");
    const auto& list = doc["arabafiyatlari"];
    if (list.size() != static_cast<size_t>(UIManagerMenu::kCarCount))
      data_file_damaged(path, "\"arabafiyatlari\" lists " + std::to_string(list.size()) + " prices, not one for each of the " +
                                  std::to_string(UIManagerMenu::kCarCount) + " cars");
    for (const auto& v : list) {
      if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > INT32_MAX)
        data_file_damaged(path, "the price of car " + std::to_string(p.size() + 1) + " is not a whole amount from 0 to " +
                                    std::to_string(INT32_MAX) + " (" + v.dump().substr(0, 40) + ")");
      p.push_back(static_cast<std::int32_t>(v.get<std::int64_t>()));
    }
    return p;
  }();
  return prices;
}

namespace {

AudioSource* sound(Scene& s, GameObject& parent, const char* name, const char* clip, float volume) {
  GameObject& o = s.create(name, &parent.transform());
  auto& src = o.add<AudioSource>();
  src.clip = Resources::load<AudioClip>(clip);
  src.volume = volume;
  return &src;
}

void build_menu_scene(Scene& s) {
  screen::ensure_texts_loaded();
  add_ads_manager(s);

  GameObject& controller = s.create("UIManagerMenu");
  auto& m = controller.add<UIManagerMenu>();
  m.arabafiyatlari = car_prices();
  m.clicksound = sound(s, controller, "clicksound", sounds::click, 0.8f);
  m.cashsound = sound(s, controller, "cashsound", sounds::cash, 0.9f);
  m.errorsound = sound(s, controller, "errorsound", sounds::error, 0.8f);
  m.casinosound = sound(s, controller, "casinosound", sounds::casino, 0.8f);
  m.award1sound = sound(s, controller, "award1sound", sounds::award1, 0.9f);
  m.award2sound = sound(s, controller, "award2sound", sounds::award2, 0.9f);
  GameObject& music = s.create("musicobject", &controller.transform());
  auto& player = music.add<AudioSource>();
  player.clip = Resources::load<AudioClip>(sounds::menu_music);
  player.loop = true;
  player.volume = game_settings::kDefaultMusicVolume;
  player.channel = AudioChannel::music;
  player.play_on_awake = true;
  m.musicobject = &music;

  MenuSceneContext ctx{s, m};
  build_menu_showroom(ctx);

  GameObject& canvas = ui::canvas(s, "menucanvas", 0);
  ctx.canvas = &canvas;
  build_menu_layout(ctx);
  build_menu_garage_panels(ctx);
  build_menu_rival_race(ctx);
  build_menu_daily_panels(ctx);

  // The dark backdrop behind the city list and the pop-ups; it swallows touches meant for
  // what lies under it.
  {
    GameObject& back = s.create("haritaarkaplan", &canvas.transform());
    back.add<RectTransform>().stretch(-400, -400, -400, -400);
    ui::panel(back, ui::fill({0.02f, 0.03f, 0.06f, 0.72f}).blurred());
    m.haritaarkaplan = &back;
    back.set_active(false);
  }
  build_menu_city_list(ctx);

  // Back: over the backdrop, so the city list can be left.
  {
    Button& back = button(s, canvas, "backbutton", {0, 1}, {120, -110}, {170, 56}, {0.16f, 0.19f, 0.27f, 0.95f}, "back",
                          true, "UIManagerMenu.backbutton");
    back.back_action = true;  // Esc, Backspace and the pad's B
    Text& arrow = ui::label(s, back.game_object(), "ok", {0, 0.5f}, {26, 2}, {30, 40}, menu_text(32));
    arrow.set_text("\u2039");
    m.backbutonanim = &slide_pair(back.game_object(), "backbuttonduzu", "backbuttontersi", {-300, 0});
  }
  build_menu_overlays(ctx);
  build_menu_settings(ctx);
  build_menu_social(ctx);
  build_menu_quit(ctx);
  build_controls_card(s);
}

}  // namespace

NL_SCENE(2, build_menu_scene);

}  // namespace nl::game
