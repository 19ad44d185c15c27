// Toggle: an on/off switch. It draws its own switch look (a rounded track with a sliding
// knob) in its rect, and flips on click.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace nl {

class Toggle : public Selectable {
 public:
  Toggle();
  ~Toggle() override;
  std::function<void(bool)> on_value_changed;
  // Reflected operations called for on and off ("UIManagerMenu.musicopen" / ".musicclose").
  void bind(std::string on_operation, std::string off_operation);

  bool is_on() const { return on_; }
  void set_on(bool on, bool notify = true);

  Color on_color{0.16f, 0.78f, 0.42f, 1};
  Color off_color{0.35f, 0.37f, 0.42f, 1};
  Color knob_color{1, 1, 1, 1};

  void on_pointer_click(const PointerEvent&) override;
  // How far the knob has travelled (0 off .. 1 on); eases towards the state.
  float knob() const { return knob_; }
  void advance(float unscaled_dt);

 private:
  bool on_ = false;
  float knob_ = 0;
  std::string on_op_, off_op_;
};

// The switch's look: add next to a Toggle on the same object.
class ToggleGraphic : public Graphic {
 public:
  void populate(UiMesh& mesh, const RectTransform& rt, float alpha) override;

 protected:
  bool build_key(std::vector<std::uint32_t>& key, const RectTransform& rt, const UiMesh& mesh) override;
};

}  // namespace nl
