// menudatabase: the upgrades of the garage. Keeps every car's current power, handling and
// brake values ("kayitlidegerler", PPHHBB per car), shows the displayed car's bars, prices
// and markers, and sells steps of 3 at value x 100 / 3 money each. What the driving scene
// reads is the step count per stat under "kacincikademe" + car index.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace nl {
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace nl

namespace nl::game {

class menudatabase : public Component {
 public:
  static menudatabase* Instance;

  std::vector<std::string> kayitlidegerler;         // per car "PPHHBB"
  std::string kayitlidegerlerlong;                  // the 108 digits as stored
  std::int32_t hangiaraba = 0;                      // index of the displayed car
  static std::array<std::int32_t, 18> sondegerler;  // maxima as PPHHBB numbers

  Transform* panel1 = nullptr;                  // power maximum
  Transform* panel2 = nullptr;                  // brake maximum
  Transform* panel3 = nullptr;                  // handling maximum
  Transform* panel4 = nullptr;                  // power
  Transform* panel5 = nullptr;                  // handling
  Transform* panel6 = nullptr;                  // brake
  static std::array<RectTransform*, 6> panels;  // their rectangles, cached at set-up
  std::vector<GameObject*> imageler;            // 9 state markers
  std::vector<Text*> fiyatlar;                  // 3 price labels, slot = stat
  // The buy buttons (slot = stat), dimmed while their step costs more than the money; they
  // stay pressable, so a press still answers with the get-money panel.
  std::array<CanvasGroup*, 3> alimgruplari{};

  // Slots of `panels`, in the order of panel1..panel6.
  static constexpr size_t kPowerMaxBar = 0, kBrakeMaxBar = 1, kHandlingMaxBar = 2;
  static constexpr size_t kPowerBar = 3, kHandlingBar = 4, kBrakeBar = 5;
  // Slots of `imageler` for a stat (0 power, 1 handling, 2 brake): the buy button while a
  // step is left, the "max" badge once none is, and the "+3" hint beside the bar.
  static constexpr size_t buy_marker(int stat) { return static_cast<size_t>(2 * stat); }
  static constexpr size_t max_marker(int stat) { return static_cast<size_t>(2 * stat + 1); }
  static constexpr size_t plus_marker(int stat) { return static_cast<size_t>(6 + stat); }

  void powerbutton();
  void handlingbutton();
  void brakebutton();
  void degerdegistir(std::int32_t kacinciaraba);

  // The value of a stat (0 power, 1 handling, 2 brake) of the displayed car, and its maximum.
  int value(int stat) const;
  int maximum(int stat) const;
  static int step_price(int value) { return value * 100 / 3; }

  void start() override;
  void update() override;
  void on_destroy() override;

 private:
  void buy_step(int stat);
  void set_bar(size_t panel, int value);
  void show_markers(int stat, int value, int max);
};

}  // namespace nl::game
