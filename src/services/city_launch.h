// CityLaunch: the mission texts for the next city, the city list's locks and the two
// launches (a city from the list, or the next city from the start button). A launch writes
// the hand-over keys, points the ads manager's reward route at the driving scene and goes
// through the driving loading screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nl {
class GameObject;
class Text;
}  // namespace nl

namespace nl::game {

class MenuHost;

inline constexpr int kNamedCities = 50;
// The localisation key of city n's name ("city_name_<n>"); past the last named city, the last.
std::string city_name_key(int city);

// The menu controller's fields for the cities (UIManagerMenu carries them).
struct CityLaunchFields {
  std::int32_t kacinciharitaacik = 1;  // highest unlocked city, loaded at set-up
  Text* gorevkonum = nullptr;          // next city's number
  Text* gorevisim = nullptr;           // and its name
  Text* gorevyol = nullptr;            // its distance, "N KM"
  Text* gorevsure = nullptr;           // its time limit, "N SECONDS"
  Text* gpskacincisehir = nullptr;     // cities completed
  // One lock icon per city button, index = city - 1.
  std::vector<GameObject*> sehirkilitleri;
};

class CityLaunch {
 public:
  CityLaunch(MenuHost& host, CityLaunchFields& fields) : host_(host), f_(fields) {}

  // Scene set-up, steps 10-11 of the controller's: the highest open city, the mission
  // texts and the list's locks.
  void setup();
  void mission_texts();
  void apply_city_locks();
  // A city button: a locked city only sounds the error.
  void citybuttons(std::int32_t kacincisehir);
  // The start button: the highest open city.
  void startbutton();

 private:
  void launch(int city);
  MenuHost& host_;
  CityLaunchFields& f_;
};

}  // namespace nl::game
