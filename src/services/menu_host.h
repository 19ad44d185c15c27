// MenuHost: what a menu service may ask of the menu controller.
//
// The menu services (city launch, menu videos with the get-money panel, the city-list
// focus, the rival lobby; next the wheel and gifts, settings and language, social) are
// units in src/services beneath UIManagerMenu (src/garage). No file in src/services
// includes a garage header: whatever a service needs of the controller goes through this
// interface, which UIManagerMenu implements.
//
// How a service plugs in (services/city_launch.h and services/menu_videos.h are the
// pattern to copy):
//  - The service is a plain class `Foo` in services/foo.h/.cpp, constructed with the host
//    and its field block: `Foo(MenuHost& host, FooFields& fields)`. `FooFields` is a struct
//    in the same header holding the controller's fields that belong to the service, under
//    the game's names and with the defaults a new controller has (scene references, the
//    service's counters and latches).
//  - UIManagerMenu derives publicly from `FooFields`, so the fields stay the controller's:
//    the scene builder wires `menu.field = ...` as for any other field, the garage reads
//    them directly, and UIManagerMenu's reflection registers `&UIManagerMenu::field`.
//  - UIManagerMenu owns the service as a member, `Foo foo_{*this, *this};`. It is made with
//    the controller (when the menu scene builder adds it) and ends with it (with the menu
//    scene); it holds nothing but the two references. Set-up work is a `setup()` of the
//    service that UIManagerMenu::awake calls at its place in the set-up order (scene
//    set-up); per-frame work is called from UIManagerMenu::update likewise; timers and
//    sequences run on `host.owner()`, so they end with the menu scene.
//  - UI bindings reach the service through UIManagerMenu's reflected operations: buttons
//    are bound to "UIManagerMenu.foo" in the scene builder; UIManagerMenu declares `foo()`
//    under the game's name, defines it as `foo_.foo();` and registers it with op("foo", ...).
//    The service's own methods carry the same names, so the forwarding reads one to one.
//  - A component of its own (like CityListFocus) is added by the scene builder and given
//    the host as a `MenuHost*` field.
//  - Add a method here only when a service truly needs it of the controller. A field that
//    the garage and a service both use lives in one place (the service's block when the
//    service loads or writes it) and the other side reads it through here.
#pragma once

#include <cstdint>

namespace nl {
class AudioSource;
class Component;
}  // namespace nl

namespace nl::game {

class AdmobAds;

// The menu's sound sources: clicksound, cashsound, errorsound, casinosound, award1sound,
// award2sound.
enum class MenuSound { click, cash, error, casino, award1, award2 };

// The controller's animation players, by what they move (the controller's field in brackets).
enum class MenuAnimator {
  main_panel,         // anim
  top_bar,            // anim2
  next_button,        // nextanim
  gift_button,        // hediyeanim
  back_button,        // backbutonanim
  left_arrow,         // solbutonsaga
  right_arrow,        // sagbutonsola
  garage_buttons,     // coloranim
  share_button,       // sharebuttonanim
  share_panel,        // sharebutton2anim
  city_list,          // nextbutton2
  showroom_camera,    // menukameraanim
  paint_panel,        // renkanim
  reflection_slider,  // reflectiveanim
  upgrades_panel,     // manevraanim
  horn_panel,         // kornaanim
};

class MenuHost {
 public:
  // --- Money: the controller's moneydatabase / moneydatabaseeksilt (the profile, the
  // menu's `money` and the money text, saturating). Neither checks the balance.
  virtual void add_money(std::int32_t amount) = 0;
  virtual void subtract_money(std::int32_t amount) = 0;
  virtual std::int32_t balance() const = 0;  // the menu's `money`
  // A refusal for want of money (errorcal): the get-money panel opens, the error sound plays.
  virtual void refuse_short_of_money() = 0;

  // --- Sounds and animation. Both are quiet when the scene left the element out.
  // Plays the sound and counts it in the controller's read-outs (award2 counts as an award).
  virtual void play_sound(MenuSound sound) = 0;
  // Plays a named state ("...duzu" brings in, "...tersi" takes out) on one of the players.
  virtual void play_state(MenuAnimator animator, const char* state) = 0;
  // The sound sources themselves, for the settings' volumes and switches (null when left out).
  virtual AudioSource* menu_sound(MenuSound sound) const = 0;

  // --- The scene around the services.
  virtual AdmobAds* ads() const = 0;  // the ads manager of this visit, or null
  virtual Component& owner() = 0;     // the controller, for timers and sequences
  // The dark backdrop (haritaarkaplan) behind the city list and the pop-ups.
  virtual void show_backdrop(bool on) = 0;
  virtual bool city_list_open() const = 0;  // hangimenu == 1
  // The menu music (the controller's `music`), or null when the scene has none.
  virtual AudioSource* menu_music() const = 0;
  // The main screen is up with nothing over it: the intro passed, neither the garage nor
  // the city list nor a pop-up on the backdrop open.
  virtual bool main_screen_shown() const = 0;

  // --- Menu state.
  // The mode ("multiplayeroyunmu"): written to the profile and the menu's copy together.
  virtual void set_mode(std::int32_t mode) = 0;
  virtual std::int32_t shown_car() const = 0;          // hangiaraba, 1..18
  virtual std::int32_t highest_open_city() const = 0;  // kacinciharitaacik
  // The unlocks of the reward flows: the shown car for free (no charge), or a given car
  // (14 at a hundred videos, 18 at ten spins). Ownership is written to the profile.
  virtual void unlock_shown_car() = 0;
  virtual void unlock_car(int car_number) = 0;
  virtual bool owns_car(int car_number) const = 0;

  // --- Navigation the rival lobby takes over: the garage as the base screen (its countdown
  // runs there; hangimenu 0, hanginext false, hangiileri true) or the main screen (hangimenu
  // 0, hanginext true, hangiileri false); and the garage sub-panel open (sonmenu, 0..3).
  virtual void set_base_screen(bool garage) = 0;
  virtual std::int32_t open_sub_panel() const = 0;

 protected:
  ~MenuHost() = default;
};

}  // namespace nl::game
