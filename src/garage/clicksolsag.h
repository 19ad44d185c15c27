// clicksolsag: the showroom carousel. Exactly one car model of `arabalar` is shown; the
// arrows step through them and every step tells the garage (the controller's car switch
// first, then the upgrade display). The shown car's front wheels follow the device's tilt.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"

namespace nl {
class GameObject;
}

namespace nl::game {

class clicksolsag : public Component {
 public:
  static clicksolsag* Instance;
  static std::int32_t arabasayisi;  // cars in the carousel

  std::int32_t suankiaraba = 1;         // shown car, 1..18
  std::vector<GameObject*> arabalar;    // car models, index = car number - 1
  std::vector<GameObject*> ontakimlar;  // front wheels of the shown car; empty = look again

  void solClicked();
  void sagClicked();
  void arabadegistir();
  void kullanilanaraciayarla(std::int32_t araba);

  // Degrees the front wheels turn at full sideways tilt, and how fast they follow (1/s).
  static constexpr float kSteerDegreesPerG = 40.0f;
  static constexpr float kSteerFollow = 20.0f;

  void awake() override;
  void start() override;
  void late_update() override;
  void on_destroy() override;

 private:
  void show(int index);
};

}  // namespace nl::game
