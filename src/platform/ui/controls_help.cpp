/*
 * Lays out a table of labels, key texts and pad texts, then fills the last two columns from the
 * current bindings. build() creates the objects and keeps pointers to the column texts, index for
 * index with rows; refresh() rewrites those texts through the pointers. Enabling the component
 * also refreshes, which does nothing until build() has filled the lists.
 */
#include "platform/ui/controls_help.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace nl {

namespace {

constexpr float kTop = 118;  // room for the title and the column headings

Text& cell(Scene& s, GameObject& parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size, float font,
           Color c, bool bold, TextAlign align) {
  GameObject& o = s.create(name, &parent.transform());
  o.add<RectTransform>().place(anchor, pivot, pos, size);
  Text& t = o.add<Text>();
  t.font_size = font;
  t.color = c;
  t.bold = bold;
  t.align = align;
  t.shrink_to_fit = true;
  // The floor for shrinking follows the font: 24 may go down to 14.4.
  t.min_font_size = font * 0.6f;
  t.raycast_target = false;
  return t;
}

}  // namespace

void ControlsHelp::build(Scene& s) {
  GameObject& card = game_object();
  // Without a RectTransform the card counts as 900 wide: label 306, keys 270, and the pad column
  // takes the remaining 264 once 30 is kept free at each side.
  const float width = card.get<RectTransform>() ? card.get<RectTransform>()->width() : 900;
  // What it does, its keys (the widest texts), its pad buttons.
  const float label_w = width * 0.34f, col_w = width * 0.30f, pad_w = width - 60 - label_w - col_w;
  const Color ink{1, 1, 1, 1}, muted{1, 1, 1, 0.6f};
  Text& title = cell(s, card, "controlstitle", {0.5f, 1}, {0.5f, 1}, {0, -22}, {width - 60, 48}, 38, ink, true,
                     TextAlign::center);
  title.set_key(title_key);
  Text& kh =
      cell(s, card, "keysheading", {0, 1}, {0, 1}, {30 + label_w, -78}, {col_w, 30}, 20, accent, true, TextAlign::left);
  kh.set_key(keys_heading_key);
  Text& ph = cell(s, card, "padheading", {0, 1}, {0, 1}, {30 + label_w + col_w, -78}, {pad_w, 30}, 20, accent, true,
                  TextAlign::left);
  ph.set_key(pad_heading_key);
  // refresh() pairs rows[i] with keys_[i] and pads_[i], so both lists must start empty and gain
  // one entry per row.
  keys_.clear();
  pads_.clear();
  const float kRowHeight = row_height;
  // The default row height of 44 gives 24.64, capped to 24; a height of 30 gives 16.8.
  const float font = std::min(24.0f, row_height * 0.56f);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Offsets run down from the card's top edge: at height 44, row 0 sits at -118 and row 2 at
    // -206.
    const float y = -kTop - kRowHeight * static_cast<float>(i);
    if (i % 2 == 0) {
      GameObject& band = s.create("controlsband", &card.transform());
      // The band starts 4 above the row's texts, which are 8 shorter than the row, so 4 shows
      // above and below them.
      band.add<RectTransform>().place({0.5f, 1}, {0.5f, 1}, {0, y + 4}, {width - 40, kRowHeight});
      Image& img = band.add<Image>();
      img.color = {1, 1, 1, 0.05f};
      img.corner_radius = 8;
      img.raycast_target = false;
    }
    Text& label = cell(s, card, "controlslabel", {0, 1}, {0, 1}, {30, y}, {label_w - 10, kRowHeight - 8}, font, ink,
                       false, TextAlign::left);
    label.set_key(rows[i].label_key);
    keys_.push_back(&cell(s, card, "controlskeys", {0, 1}, {0, 1}, {30 + label_w, y}, {col_w - 10, kRowHeight - 8},
                          font, ink, true, TextAlign::left));
    pads_.push_back(&cell(s, card, "controlspad", {0, 1}, {0, 1}, {30 + label_w + col_w, y},
                          {pad_w - 10, kRowHeight - 8}, font, muted, true, TextAlign::left));
  }
  refresh();
}

void ControlsHelp::refresh() {
  // The second bound covers a refresh before build() and rows added since. pads_ grows together
  // with keys_, so it needs no test of its own.
  for (size_t i = 0; i < rows.size() && i < keys_.size(); ++i) {
    const Row& r = rows[i];
    std::string keys = r.action.empty() ? r.keys : Input::binding_keys_text(r.action);
    std::string pad = r.action.empty() ? r.pad : Input::binding_pad_text(r.action);
    // These are joined on even when the row has no main action; they then follow its fixed texts.
    for (const std::string& more : r.more_actions) {
      auto join = [&](std::string& into, std::string add) {
        if (add.empty()) return;
        // "D-pad \u2191 \u2193", not "D-pad \u2191 D-pad \u2193": a first word said once.
        const size_t word = into.find(' ');
        // Compares up to and including the first space, so only a whole shared word is cut, and
        // the length test makes sure something is left. The word comes from the start of the text
        // gathered so far, not from the last part added.
        if (word != std::string::npos && add.size() > word + 1 && add.compare(0, word + 1, into, 0, word + 1) == 0)
          add.erase(0, word + 1);
        // No separator goes in front of the first text, so an unbound main action leaves no
        // leading " / ".
        if (!into.empty()) into += r.between;
        into += add;
      };
      join(keys, Input::binding_keys_text(more));
      join(pad, Input::binding_pad_text(more));
    }
    // Fixed extras after a bound row's texts (the stick, which always moves the focus).
    if (!r.action.empty()) {
      // Keys "W" with the extra "Stick" give "W / Stick". This separator is fixed; `between`
      // applies to the joined actions alone.
      if (!r.keys.empty()) keys += (keys.empty() ? "" : " / ") + r.keys;
      if (!r.pad.empty()) pad += (pad.empty() ? "" : " / ") + r.pad;
    }
    if (keys.empty()) keys = "\u2014";  // unbound: a dash, not a gap
    if (pad.empty()) pad = "\u2014";
    if (keys_[i]->text() != keys) keys_[i]->set_text(keys);
    if (pads_[i]->text() != pad) pads_[i]->set_text(pad);
  }
}

const std::string& ControlsHelp::keys_text(size_t i) const {
  // A static, because the function returns a reference that must outlive the call.
  static const std::string none;
  return i < keys_.size() ? keys_[i]->text() : none;
}

const std::string& ControlsHelp::pad_text(size_t i) const {
  static const std::string none;
  return i < pads_.size() ? pads_[i]->text() : none;
}

}  // namespace nl

NL_REFLECT_NAMED(nl::ControlsHelp, ControlsHelp) { op("refresh", &nl::ControlsHelp::refresh); }
