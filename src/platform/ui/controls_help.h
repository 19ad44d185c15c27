// ControlsHelp: a card that lists what each key and pad button does, read from the input
// module's live binding table each time it is shown, so a remapped key shows as remapped.
// The scene builder gives the rows (a localisation key for the label, and the action whose
// bindings fill the key and pad columns, or fixed texts for keys the UI itself reads) and
// calls build() once at set-up; showing the object refreshes the columns.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace nl {

class Scene;
class Text;

class ControlsHelp : public Component {
 public:
  struct Row {
    std::string label_key;  // localisation key of what it does
    std::string action;     // bound action; empty = the fixed texts below
    std::string keys;       // fixed key text (with an action: shown after its keys)
    std::string pad;        // fixed pad text (with an action: shown after its buttons)
    // Actions shown on the same row after `action` ("move": up, down, left, right), their
    // texts joined by `between`.
    std::vector<std::string> more_actions{};
    std::string between = " / ";
  };
  std::vector<Row> rows;
  std::string title_key;  // localisation key of the card's title
  std::string keys_heading_key, pad_heading_key;
  Color accent{1.0f, 0.74f, 0.16f, 1};
  float row_height = 44;  // canvas units; the texts follow it

  // Builds the card's texts under this object (a RectTransform sized for the card).
  void build(Scene& scene);
  // Reads the bindings into the key and pad columns again.
  void refresh();
  void on_enable() override { refresh(); }

  // The key and pad texts shown for row i (tests).
  const std::string& keys_text(size_t i) const;
  const std::string& pad_text(size_t i) const;

 private:
  std::vector<Text*> keys_, pads_;
};

}  // namespace nl
