// UIManagerMenu: the paint shop (nine colours, bought once per car), the reflection slider
// and the headlight flash of the shown car.
#include "garage/UIManagerMenu.h"
#include "platform/core/game_object.h"
#include "platform/render/lens_flare.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/slider.h"
#include "profile/encodings.h"
#include "profile/profile_keys.h"

namespace nl::game {

namespace {
// Channels run from 0 to 255 and are scaled down when the colour is built; the price is in the
// same money that buy_colour() compares with.
struct ColourEntry {
  int r, g, b;
  int price;
};
// Colour numbers 1..9: white, black, orange, pink, red, blue, turquoise, green, yellow.
// Green costs more than yellow.
constexpr ColourEntry kColours[9] = {{255, 255, 255, 0},  {71, 71, 71, 200},   {212, 118, 0, 300},
                                     {212, 0, 153, 400},  {240, 0, 0, 500},    {96, 17, 233, 600},
                                     {13, 202, 219, 700}, {24, 234, 104, 900}, {223, 234, 24, 800}};

constexpr int kWhite = 1;  // the colour every car owns
constexpr float kFlashSeconds = 0.3f;
constexpr float kFlareOn = 0.2f;
}  // namespace

// A number outside 1..9 falls back to white, so the table is never read out of range. Colour 3
// reads entry 2 and gives 212/255, 118/255, 0, about 0.83, 0.46, 0, at full alpha.
Color menu_colour(int n) {
  if (n < 1 || n > 9) n = 1;
  const ColourEntry& e = kColours[n - 1];
  return Color(static_cast<float>(e.r) / 255.0f, static_cast<float>(e.g) / 255.0f, static_cast<float>(e.b) / 255.0f, 1);
}

int menu_colour_price(int n) { return n >= 1 && n <= 9 ? kColours[n - 1].price : 0; }

// May be null, so callers test it. The local handle is gone on return, so the pointer is used at
// once and not kept.
Material* UIManagerMenu::shown_material() const {
  auto m = paint_material(hangiaraba);
  return m.get();
}

void UIManagerMenu::paint(const Color& c) {
  if (Material* m = shown_material()) m->set_color("_Color", c);
}

// Slot i stands for colour i + 1, so colour 3 switches on slot 2 and switches the others off.
// Empty slots are skipped.
void UIManagerMenu::mark_chosen_colour(int colour_number) {
  for (size_t i = 0; i < renksecimleri.size(); ++i)
    if (renksecimleri[i]) renksecimleri[i]->set_active(static_cast<int>(i) + 1 == colour_number);
}

// White needs no ownership test and no payment, so it bypasses buy_colour() and only paints,
// stores and marks.
void UIManagerMenu::beyazrenk() {
  clickcal();
  paint(menu_colour(kWhite));
  profile::set(profile::keys::arabarengi, kWhite);
  mark_chosen_colour(kWhite);
}

// Repaints at no charge when the shown car owns the colour, refuses when the money is short, and
// otherwise buys it. A price equal to the money is still accepted.
void UIManagerMenu::buy_colour(int c, int price) {
  const int p = profile::colour_slot(c);
  if (p < 0) return;
  // A list of the wrong length is replaced by zeros before it is indexed.
  if (aracrenkleriacikolanlar.size() != static_cast<size_t>(profile::colour_slots))
    aracrenkleriacikolanlar.assign(profile::colour_slots, 0);
  if (aracrenkleriacikolanlar[static_cast<size_t>(p)] == 1) {
    clickcal();
    paint(menu_colour(c));
  } else if (money < price) {
    // Leaving here keeps the earlier paint, stored choice and marker.
    errorcal();
    return;
  } else {
    cashcal();
    if (p < static_cast<int>(renkkilitleri.size()) && renkkilitleri[static_cast<size_t>(p)])
      renkkilitleri[static_cast<size_t>(p)]->set_active(false);
    // The staging text is rebuilt clean, so a damaged stored text is repaired here.
    profile::Colours owned = profile::read_colours(aracrenkleristring);
    owned[static_cast<size_t>(p)] = 1;
    aracrenkleristring = profile::write_colours(owned);
    profile::set_text(profile::colour_key(hangiaraba), aracrenkleristring);
    // The list in memory must follow the stored text, or the next press of this colour would
    // charge again.
    aracrenkleriacikolanlar[static_cast<size_t>(p)] = 1;
    paint(menu_colour(c));
    moneydatabaseeksilt(price);
  }
  // Reached both for an owned colour and after a purchase. The choice is stored separately from
  // the car's ownership text.
  profile::set(profile::keys::arabarengi, c);
  mark_chosen_colour(c);
}

void UIManagerMenu::siyahrenk() { buy_colour(2, menu_colour_price(2)); }
void UIManagerMenu::turuncurenk() { buy_colour(3, menu_colour_price(3)); }
void UIManagerMenu::pemberenk() { buy_colour(4, menu_colour_price(4)); }
void UIManagerMenu::kirmizirenk() { buy_colour(5, menu_colour_price(5)); }
void UIManagerMenu::mavirenk() { buy_colour(6, menu_colour_price(6)); }
void UIManagerMenu::turkuazrenk() { buy_colour(7, menu_colour_price(7)); }
void UIManagerMenu::yesilrenk() { buy_colour(8, menu_colour_price(8)); }
void UIManagerMenu::sarirenk() { buy_colour(9, menu_colour_price(9)); }

// One slider value fills red, green and blue, so the reflection tint is always a grey: 0.5 gives
// (0.5, 0.5, 0.5).
void UIManagerMenu::reflectiveslider() {
  if (!hSlider) return;
  const float v = hSlider->value();
  reflectivecolor = Color(v, v, v, 1);
  if (Material* m = shown_material()) m->set_color("_ReflectColor", reflectivecolor);
}

// Flares light only when faryansinmi is set, while the beams show on every call. Example() ends
// the flash.
void UIManagerMenu::far() {
  if (faryansinmi) {
    farlar = GameObject::find_all_with_tag("farlar");
    for (size_t i = 0; i < farlar.size() && i < kHeadlights; ++i)
      if (auto* f = farlar[i]->get<LensFlare>()) f->brightness = kFlareOn;
  }
  farizleri = GameObject::find_all_with_tag("lightbeam");
  for (size_t i = 0; i < farizleri.size() && i < kHeadlights; ++i)
    if (auto* r = farizleri[i]->get<MeshRenderer>()) r->visible = true;
  start_sequence(Example());
}

// Runs 0.3 s after far(). The flares are looked up again by tag, so those of a car switched in
// meanwhile are the ones put out.
Sequence UIManagerMenu::Example() {
  co_await wait(kFlashSeconds);
  farlar = GameObject::find_all_with_tag("farlar");
  for (size_t i = 0; i < farlar.size() && i < kHeadlights; ++i)
    if (auto* f = farlar[i]->get<LensFlare>()) f->brightness = 0;
  // The beams found at the flash; a car switched in between has its own, already dark.
  for (size_t i = 0; i < farizleri.size() && i < kHeadlights; ++i)
    if (farizleri[i])
      if (auto* r = farizleri[i]->get<MeshRenderer>()) r->visible = false;
}

}  // namespace nl::game
