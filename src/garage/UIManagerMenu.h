// UIManagerMenu: the menu scene's controller. One per menu scene, published through Instance.
// It reads the profile at set-up, keeps the menu's navigation state (intro, main screen,
// garage with its sub-panels, city list), owns the two money operations every purchase and
// reward goes through, and runs the menu's per-frame loop.
//
// The implementation is split by concern:
//   garage/UIManagerMenu.cpp     set-up, after set-up, frame loop, money, sounds, the host
//   garage/UIManagerMenu_reflect.cpp   the reflected fields and operations
//   garage/menu_navigation.cpp   screen transitions, back button, sub-panels
//   garage/car_purchase.cpp      ownership, the car switch, buying and unlocks
//   garage/paint.cpp             colours, the reflection slider, the headlight flash
//
// The menu services are units of their own in src/services, owned by the controller and
// driven through services/menu_host.h, which the controller implements (that header says
// how a service plugs in). Their fields are the controller's (it derives from each
// service's field block) and its reflected operations forward to them:
//   services/city_launch     mission texts, city locks, the two launches
//   services/menu_videos     menu videos, the reward handler, the get-money panel
//   services/rival_lobby     the rival race's stakes, waiting, countdown and launch
//   services/daily_rewards   the wheel of fortune and its countdown, the daily and gift panels
//   services/social          sign-in and the badge, leaderboard, sharing, rate prompt, links
//                            (its forwards and the share panel's opening: garage/menu_social.cpp)
//   services/settings        the settings panel: volumes, switches, quality, controls, language
// The controller is the reward receiver of route 2 (services/reward_receiver.h).
//
// Every scene reference may be null (a later layout may leave an element out); the
// controller then skips what would have been played or shown on it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "services/city_launch.h"
#include "services/daily_rewards.h"
#include "services/menu_host.h"
#include "services/menu_videos.h"
#include "services/reward_receiver.h"
#include "services/rival_lobby.h"
#include "services/social.h"
#include "services/settings.h"

namespace nl {
class Animator;
class AudioSource;
class Button;
class GameObject;
class Material;
class Slider;
class Text;
}  // namespace nl

namespace nl::game {

class AdmobAds;

class UIManagerMenu : public Component,
                      public MenuHost,
                      public RewardReceiver,
                      public CityLaunchFields,
                      public MenuVideoFields,
                      public RivalLobbyFields,
                      public DailyRewardFields,
                      public SocialFields,
                      public SettingsFields {
 public:
  static constexpr int kCarCount = 18;
  // Slots of the per-car arrays (hangiarabalaracik, aracfiyatlari, arabafiyatlari,
  // arabarenkmaterials and the showroom's arabalar): car number n sits at slot n - 1.
  static constexpr size_t car_slot(int car_number) { return static_cast<size_t>(car_number - 1); }
  // The cars with a way of their own into the garage.
  static constexpr int kStarterCar = 1;      // owned from the start
  static constexpr int kVideoUnlockCar = 2;  // one rewarded video may unlock it
  static constexpr int kVideoCar = 14;       // a hundred rewarded videos; never sold
  static constexpr int kWheelCar = 18;       // the tenth wheel spin
  // farlar / farizleri: the shown car's two lamps.
  static constexpr size_t kHeadlights = 2;

  // --- Process-wide state: survives reloads of the menu scene.
  static UIManagerMenu* Instance;
  static std::int32_t hangiaraba;                      // shown car, 1..18
  static std::int32_t kullanilanaraba;                 // index the showroom returns to when leaving the garage
  static std::vector<std::int32_t> hangiarabalaracik;  // ownership per car
  static std::string hangiarabalaracikstring;
  static std::vector<std::string> aracfiyatlari;  // price labels per car
  static Text* aracfiyatlaritext;                 // this scene's price label (null between scenes)
  static GameObject* kilitresmiobject;            // this scene's locked-car panel
  static AudioSource* music;                      // this scene's music player
  // The cars' body paint. Like the game's material assets, a paint job lasts for the whole
  // launch: leaving and re-entering the menu shows each car as it was last painted.
  static std::vector<std::shared_ptr<Material>> arabarenkmaterials;
  static std::shared_ptr<Material> paint_material(int car_number);  // made on first use
  // Tests start each case from a fresh launch.
  static void reset_statics();

  // --- Navigation and menu state.
  std::int32_t bikeregirismenu = 0;
  bool hangiileri = false;
  bool hanginext = true;
  std::int32_t hangimenu = 0;
  std::int32_t sonmenu = 0;
  bool shareiconacikmi = false;
  std::int32_t multiplayeroyunmu = 2;
  bool menukameraanimilkdefa = true;
  bool faryansinmi = false;
  std::int32_t kacarabavar = kCarCount;
  std::int32_t money = 0;
  std::vector<std::int32_t> aracrenkleriacikolanlar;
  std::string aracrenkleristring = "00000000";
  // From the services' field blocks: kacinciharitaacik and the mission texts and city locks
  // (CityLaunchFields); kacvideoizlendi, the video latches, the video buttons and the
  // get-money panel (MenuVideoFields); the stake, the countdown and the rival-race panels
  // (RivalLobbyFields); kacwheelfortune, the wheel's countdown, the wheel and the daily and
  // gift panels (DailyRewardFields); the badge, the rate prompt, menukacincigiris and
  // googleplaybaglimi (SocialFields).

  // From SettingsFields: the sliders, the switches (muzikacikmi, sesacikmi, digersesler,
  // goruntukalitesiiyimi), the control icons, the language selector and the translated labels.

  // Car prices in money (scene content), index = car number - 1.
  std::vector<std::int32_t> arabafiyatlari;
  Color reflectivecolor{0.7f, 0.7f, 0.7f, 1};

  // --- Scene references.
  Animator* anim = nullptr;        // main panel
  Animator* anim2 = nullptr;       // top bar
  Animator* nextanim = nullptr;    // next button
  Animator* hediyeanim = nullptr;  // gift button
  Animator* backbutonanim = nullptr;
  Animator* solbutonsaga = nullptr;  // left arrow
  Animator* sagbutonsola = nullptr;  // right arrow
  Animator* coloranim = nullptr;     // garage buttons
  Animator* sharebuttonanim = nullptr;
  Animator* sharebutton2anim = nullptr;
  Animator* nextbutton2 = nullptr;     // city list
  Animator* menukameraanim = nullptr;  // showroom camera close-up
  Animator* renkanim = nullptr;        // paint sub-panel
  Animator* reflectiveanim = nullptr;  // reflection slider
  Animator* manevraanim = nullptr;     // upgrades sub-panel
  Animator* kornaanim = nullptr;       // horn and lights sub-panel

  AudioSource* clicksound = nullptr;
  AudioSource* cashsound = nullptr;
  AudioSource* errorsound = nullptr;
  AudioSource* casinosound = nullptr;
  AudioSource* award1sound = nullptr;
  AudioSource* award2sound = nullptr;

  GameObject* supercarlogo = nullptr;
  GameObject* touchtostart = nullptr;
  GameObject* haritaarkaplan = nullptr;
  Button* boyabutton = nullptr;
  Button* solbuton = nullptr;
  Button* sagbuton = nullptr;
  GameObject* kameratakip = nullptr;
  GameObject* kucukwheelfortune = nullptr;
  GameObject* multiplayerdireksiyon = nullptr;
  GameObject* musicobject = nullptr;

  Text* moneytext = nullptr;
  GameObject* aracfiyatlaritextobject = nullptr;
  Text* nextbuttontext = nullptr;  // the next button's caption: "garage", then "next"

  // Locked-car panel and its offers.
  GameObject* goldimagebuy = nullptr;
  GameObject* arabaikivideobutton = nullptr;
  GameObject* videoimagebuy = nullptr;
  GameObject* sonarabawheelfortune = nullptr;
  Text* kilitgpssayi = nullptr;
  Text* videoimagetext = nullptr;
  Text* sonarabawheeltext = nullptr;

  // Paint.
  std::vector<GameObject*> renkkilitleri;  // lock icons over colours 2..9
  std::vector<GameObject*> renksecimleri;  // the ring round the chosen swatch, colours 1..9
  Slider* hSlider = nullptr;
  std::vector<GameObject*> farlar;
  std::vector<GameObject*> farizleri;

  AdmobAds* admobscript = nullptr;

  // Our own read-outs for tests and scenarios: sounds played in this visit.
  std::int32_t click_sounds = 0, cash_sounds = 0, error_sounds = 0, award_sounds = 0;

  // --- Lifecycle.
  void awake() override;
  void start() override;
  void update() override;
  void on_destroy() override;

  // --- Money and sounds.
  void moneydatabase(std::int32_t paraekleme);
  void moneydatabaseeksilt(std::int32_t paracikarma);
  void clickcal();
  void cashcal();
  void awardcal();
  void errorcal();  // get-money panel and the error sound

  // --- Navigation.
  void pass_intro();
  void garagebutton();
  void bolumegirisdeneme();
  void backbutton();
  void renkbutton();
  void motorbutton();
  void farbutton();
  void korna();
  void close_sub_panel();
  void garage_buttons_in();
  void show_garage_video_button();
  void hide_video_buttons();

  // --- Cars.
  void load_ownership();
  void write_ownership();
  void arabadegistir(std::int32_t sayi);
  void buybutton();
  void arabavideosuizle();
  void unlock_shown_car() override;
  void unlock_car14();
  void unlock_car18();
  void load_shown_car_colours(bool at_setup);
  static bool is_owned(int car_number);
  // The label of a price in whole money: a dot between thousands ("120.000").
  static std::string price_label(std::int64_t amount);

  // --- Paint and lights.
  void beyazrenk();
  void siyahrenk();
  void turuncurenk();
  void pemberenk();
  void kirmizirenk();
  void mavirenk();
  void turkuazrenk();
  void yesilrenk();
  void sarirenk();
  void reflectiveslider();
  void far();
  Sequence Example();
  Material* shown_material() const;

  // --- Cities.
  void mission_texts();
  void apply_city_locks();
  void citybuttons(std::int32_t kacincisehir);
  void startbutton();

  // --- Videos and the get-money panel.
  void videoizle();
  void videoizle3000();
  void ShowRewardedAd();
  void videoizlendiadmobad() override;
  void videokapatildi();
  void paraalpanelac();
  void paraalpanelkapat();
  void paraalvideoizle();

  // --- The rival race (services/rival_lobby).
  void multiplayerpanelac();
  void multiplayerbutton(std::int32_t hangimulti);
  void multiplayerbaslat();
  void multiplayerkontrol();
  void multiplayerbitir();
  void multiplayerprogressiptal();
  void multiplayercarpi();
  void multiplayerpanelitersi();
  // --- Social (services/social; garage/menu_social.cpp).
  void sharebutton();  // opens the share panel
  void SignInNoSilent();
  void SignInFlow();
  void PrintSignedPlayerInfo();
  void leaderbordgoster();
  void leaderbordkapat();
  void sharebuttonfacebook();
  void sharebuttonwhatsapp();
  void sharebutton2();
  bool IsAppInstalled(const std::string& bundleID);
  void ratepleaseokey();
  void ratepleasekapat();
  void ratebutton();
  void multiplayerpaneli();
  void moregamesbutton();
  void drivernameac();                           // the "Choose your driver name" prompt
  bool set_driver_name(const std::string& name);  // a rename from a field of the caller's
  void drivernameyaz(const std::string& name) { set_driver_name(name); }

  // --- The wheel of fortune, the daily and gift panels (services/daily_rewards).
  void sayim();
  void zarbutton();
  void gunlukgiristakemoney();
  void gunlukgiris();
  void gunlukgiristersi();
  void hediyebutton();
  void hediyebuttontersi();
  void facebooklike();
  void youtobebutton();
  void refresh();

  // --- Settings and language (services/settings).
  void settingbuton();
  void settingbutontersi();
  void musicslider();
  void soundslider();
  void musicopen();
  void musicclose();
  void soundopen();
  void soundclose();
  void graphicfast();
  void graphicgood();
  void acclerationbutton();
  void touchbutton();
  void dilsaga();
  void dilsola();
  void dilorta();
  void dilayarla();

  // --- MenuHost: what the services ask of the controller.
  void add_money(std::int32_t amount) override { moneydatabase(amount); }
  void subtract_money(std::int32_t amount) override { moneydatabaseeksilt(amount); }
  std::int32_t balance() const override { return money; }
  void refuse_short_of_money() override { errorcal(); }
  void play_sound(MenuSound sound) override;
  void play_state(MenuAnimator animator, const char* state) override;
  AudioSource* menu_sound(MenuSound sound) const override;
  AdmobAds* ads() const override;
  Component& owner() override { return *this; }
  void show_backdrop(bool on) override;
  bool city_list_open() const override { return hangimenu == 1; }
  AudioSource* menu_music() const override { return music; }
  void set_mode(std::int32_t mode) override;
  std::int32_t shown_car() const override { return hangiaraba; }
  std::int32_t highest_open_city() const override { return kacinciharitaacik; }
  void unlock_car(int car_number) override;
  bool owns_car(int car_number) const override { return is_owned(car_number); }
  void set_base_screen(bool garage) override;
  std::int32_t open_sub_panel() const override { return sonmenu; }
  bool main_screen_shown() const override;

 private:
  void buy_colour(int colour_number, int price);
  void paint(const Color& c);
  void mark_chosen_colour(int colour_number);  // rings the swatch of that colour only
  void grant_shown_car(bool charge);
  void show_money();
  void error_sound_only();
  Animator* animator(MenuAnimator which) const;

  // The services, made and ended with the controller (services/menu_host.h).
  CityLaunch city_launch_{*this, *this};
  MenuVideos videos_{*this, *this};
  RivalLobby lobby_{*this, *this};
  DailyRewards daily_{*this, *this, *this};
  Social social_{*this, *this};
  Settings settings_{*this, *this};
};

// Colour table of the garage: number 1..9.
Color menu_colour(int colour_number);
int menu_colour_price(int colour_number);

}  // namespace nl::game
