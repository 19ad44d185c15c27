// The settings panel's layout. A 1140x660 card in the 1280x720 reference: a header with the
// title, the page tabs and the close button, and the page under it.
#include "scenes/settings_panel.h"

#include <string>

#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/list_layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_kit.h"
#include "scenes/menu/menu_scene.h"
#include "services/key_bindings.h"
#include "services/settings_panel.h"

namespace nl::game {

using namespace menu_ui;

namespace {

constexpr Vec2 kCardSize{1140, 660};
constexpr Color kRowFill{0.11f, 0.13f, 0.19f, 0.9f};
constexpr Color kChoice{0.16f, 0.19f, 0.27f, 1};
constexpr Color kArrow{0.2f, 0.24f, 0.33f, 1};

// A caption at the left of a row.
Text& row_label(Scene& s, GameObject& row, const char* key, float width, float size = 22) {
  // The label is placed by its centre, so half the width is added to keep its left edge 18 units
  // into the row at any width: 150 gives a centre of 93.
  Text& t = ui::label(s, row, "baslik", {0, 0.5f}, {18 + width * 0.5f, 0}, {width, 40},
                      menu_text(size).colour(kWhite).align(TextAlign::left));
  t.set_key(key);
  return t;
}

GameObject& row(Scene& s, GameObject& page, const std::string& name, Vec2 pos, Vec2 size) {
  Image& r = ui::panel(s, page, name, {0.5f, 1}, pos, size, ui::fill(kRowFill, 14));
  return r.game_object();
}

// The track carries the Slider and takes the touches. The fill and the handle lie over it and take
// none, so a press on either is left to the track.
Slider& slider(Scene& s, GameObject& parent, const std::string& name, Vec2 pos, float width, const std::string& op) {
  GameObject& track = ui::node(s, parent, name, {0, 0.5f}, pos, {width, 16});
  ui::panel(track, ui::fill({0.22f, 0.25f, 0.32f, 1}, 8));
  GameObject& fill = ui::node(s, track, "fill", {0, 0.5f}, {0, 0}, {width, 16}, {0, 0.5f});
  auto* frt = fill.get<RectTransform>();
  // With anchors at opposite corners and no size of its own, the fill's extent follows its anchors
  // alone. This replaces the fixed width it was created with.
  frt->anchor_min = {0, 0};
  frt->anchor_max = {1, 1};
  frt->size_delta = {0, 0};
  ui::panel(fill, ui::fill(kOrange, 8).gradient(kOrangeDeep).no_touch());
  GameObject& handle = ui::node(s, track, "handle", {0.5f, 0.5f}, {0, 0}, {32, 32});
  ui::panel(handle, ui::fill(kWhite, 16).shadow(8).no_touch());
  auto& sl = track.add<Slider>();
  sl.fill = frt;
  sl.handle = handle.get<RectTransform>();
  sl.bind(op);
  return sl;
}

// Turning the switch on and turning it off call two separate operations, so each receiver knows
// the new state without reading the control.
Toggle& toggle(Scene& s, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, const std::string& on_op,
               const std::string& off_op) {
  GameObject& o = ui::node(s, parent, name, anchor, pos, {84, 42});
  auto& t = o.add<Toggle>();
  o.add<ToggleGraphic>();
  t.on_color = kGreen;
  t.bind(on_op, off_op);
  return t;
}

// A pill with a caption, for a choice of two; its face is the choice's colour.
Image& choice(Scene& s, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, const char* key,
              const std::string& op) {
  Button& b = button(s, parent, name, {0, 0.5f}, pos, size, kChoice, key, true, op);
  Image* face = b.game_object().get<Image>();
  // The gradient goes so that the face is one flat colour, which the holder of the returned image
  // can change to mark the current choice.
  face->gradient = false;
  return *face;
}

// "<  value  >": a value stepped both ways.
Text& stepper(Scene& s, GameObject& row, const std::string& name, const std::string& prev_op,
              const std::string& next_op, float width = 380) {
  // Anchored to the row's right side, the box keeps its right edge 18 units in whatever its width:
  // 380 puts the centre at -208.
  GameObject& box = ui::node(s, row, name, {1, 0.5f}, {-18 - width * 0.5f, 0}, {width, 48});
  round_button(s, box, "sol", {0, 0.5f}, {24, 0}, 46, kArrow, "\u2039", prev_op);
  round_button(s, box, "sag", {1, 0.5f}, {-24, 0}, 46, kArrow, "\u203A", next_op);
  // Taking 120 off leaves 60 units at each end. A button reaches 24 + 23 = 47 units in, so the
  // value keeps clear of both arrows by 13.
  return ui::label(s, box, "deger", {0.5f, 0.5f}, {0, 0}, {width - 120, 40}, menu_text(22).colour(kWhite));
}

void build_game_page(Scene& s, GameObject& page, const std::string& ops, SettingsPanel& p, SettingsPanelParts& out) {
  // Two columns 535 wide centred at -283 and 283 leave a gap of 31 between them. Rows are 96 high
  // and step down by 112, which leaves 16 between neighbours.
  const float col = 535, left = -283, right = 283;
  // Left: music, sound, graphics.
  GameObject& music = row(s, page, "muzik", {left, -58}, {col, 96});
  out.music_label = &row_label(s, music, "music", 150);
  p.music = &slider(s, music, "mSlider", {310, 0}, 250, ops + ".musicslider");
  p.music_switch = &toggle(s, music, "muzikacik", {1, 0.5f}, {-62, 0}, ops + ".musicopen", ops + ".musicclose");
  GameObject& sound = row(s, page, "ses", {left, -170}, {col, 96});
  out.sound_label = &row_label(s, sound, "sound", 150);
  p.sound = &slider(s, sound, "sSlider", {310, 0}, 250, ops + ".soundslider");
  p.sound_switch = &toggle(s, sound, "sesacik", {1, 0.5f}, {-62, 0}, ops + ".soundopen", ops + ".soundclose");
  GameObject& gfx = row(s, page, "grafik", {left, -282}, {col, 96});
  row_label(s, gfx, "graphics", 150);
  // Beside a label that ends at 168, the two choices span 182.5 to 347.5 and 357.5 to 522.5 of the
  // 535 wide row. Widening either one closes the gap of 10.
  p.fast_image = &choice(s, gfx, "graphicfast", {265, 0}, {165, 54}, "fast", ops + ".graphicfast");
  p.good_image = &choice(s, gfx, "graphicgood", {440, 0}, {165, 54}, "good", ops + ".graphicgood");
  // Where to look for a rival: typed in place; empty looks on the local network.
  GameObject& host = row(s, page, "rakipsunucu", {left, -394}, {col, 96});
  // The label has what the field leaves (col - 18 - 310 - 18, less a gap) and shrinks to it
  // in the languages whose words are long.
  Text& host_label = row_label(s, host, "rival_host", col - 18 - 310 - 18 - 12);
  // The label's box works out at 177 units. The minimum size set below keeps long words from
  // shrinking until they cannot be read.
  host_label.shrink_to_fit = true;
  host_label.min_font_size = 14;
  Image& field = ui::panel(s, host, "alan", {1, 0.5f}, {-18 - 155, 0}, {310, 54},
                           ui::fill({0.13f, 0.16f, 0.23f, 1}, 10).outline(1.5f, kCardEdge));
  // Bound to SettingsPanel by name and not through ops, so the field is edited by the same
  // operation whichever prefix the caller passes for the rest of this page.
  ui::button(field.game_object(), 0.97f).bind("SettingsPanel.rivalhostedit");
  p.rival_host_face = &field;
  p.rival_host_value = &ui::stretched_label(s, field.game_object(), "yazi",
                                            menu_text(19).bold(false).colour(kWhite).align(TextAlign::left),
                                            {14, 2, 14, 2});

  // Right: the control scheme, the language, the display name.
  GameObject& ctl = row(s, page, "kontrol", {right, -58}, {col, 96});
  out.controls_label = &row_label(s, ctl, "controls", 150);
  // Builds one control scheme button: the shared button first, then its caption moved aside, then
  // an icon in the space that opens at the left.
  auto scheme = [&](const char* name, float x, const char* key, const std::string& op, bool tilt) -> Image& {
    Button& b = button(s, ctl, name, {0, 0.5f}, {x, 0}, {165, 54}, kChoice, key, true, op);
    GameObject& o = b.game_object();
    if (Text* t = o.transform().find("yazi")->game_object().get<Text>()) {
      // The caption shifts right and narrows to 100 units to clear the icon. The wider of the two
      // icons, 34 units centred at 30, ends at 47.
      auto* rt = t->game_object().get<RectTransform>();
      rt->anchored_position = {18, 1};
      rt->size_delta = {100, 40};
    }
    // The icon: a phone held sideways for tilt, a fingertip for the buttons.
    Image& icon = tilt ? ui::panel(s, o, "ikon", {0, 0.5f}, {30, 0}, {34, 22}, ui::fill(kWhite, 5).no_touch())
                       : ui::panel(s, o, "ikon", {0, 0.5f}, {30, 0}, {24, 24}, ui::fill(kWhite, 12).no_touch());
    return icon;
  };
  // The panel receives the icons here, not the button faces as it does for the graphics choices,
  // so code that marks the chosen scheme works on a different image.
  p.tilt_icon = &scheme("acclerationbutton", 265, "tilt", ops + ".acclerationbutton", true);
  p.touch_icon = &scheme("touchbutton", 440, "buttons", ops + ".touchbutton", false);

  GameObject& lang = row(s, page, "dil", {right, -170}, {col, 96});
  row_label(s, lang, "language", 150);
  round_button(s, lang, "dilsola", {0, 0.5f}, {212, 0}, 46, kArrow, "\u2039", ops + ".dilsola");
  Image& flag = ui::panel(s, lang, "dilbutton", {0, 0.5f}, {290, 0}, {78, 52},
                          ui::fill(kWhite, 6).outline(2, {1, 1, 1, 0.5f}).shadow(8));
  // The flag between the arrows is a button as well, with an operation of its own.
  Button& fb = ui::button(flag.game_object(), 0.94f);
  fb.bind(ops + ".dilorta");
  p.flag = &fb;
  p.language_name = &ui::label(s, lang, "dilismi", {0, 0.5f}, {410, 0}, {150, 40},
                               menu_text(21).colour(kWhite).align(TextAlign::left));
  round_button(s, lang, "dilsaga", {1, 0.5f}, {-40, 0}, 46, kArrow, "\u203A", ops + ".dilsaga");

  // The social display name: the social service fills this row and switches it on.
  GameObject& name = row(s, page, "gorunenad", {right, -282}, {col, 96});
  row_label(s, name, "display_name", 170);
  p.display_name_row = &name;
  p.display_name_field = &ui::node(s, name, "alan", {1, 0.5f}, {-170, 0}, {320, 54});
  name.set_active(false);
}

// Rows are placed by a running y that next_row moves down after each call, so the order of the
// calls is the order on the page. Six rows 62 high at a step of 72 run from a centre of -40 to one
// of -400, inside the 540 high page.
void build_display_page(Scene& s, GameObject& page, SettingsPanel& p) {
  const std::string P = "SettingsPanel.";
  const Vec2 size{1080, 62};
  float y = -40;
  auto next_row = [&](const char* name, const char* key) -> GameObject& {
    GameObject& r = row(s, page, name, {0, y}, size);
    row_label(s, r, key, 560);
    y -= 72;
    return r;
  };
  // Both arrows call the same operation, so the direction makes no difference for the window mode.
  p.window_mode_value = &stepper(s, next_row("pencere", "window_mode"), "deger", P + "windowmode", P + "windowmode");
  p.window_size_value =
      &stepper(s, next_row("boyut", "window_size"), "deger", P + "windowsizeprev", P + "windowsizenext");
  GameObject& vs = next_row("vsync", "vsync");
  p.vsync_switch = &toggle(s, vs, "vsyncacik", {1, 0.5f}, {-60, 0}, P + "vsyncon", P + "vsyncoff");
  p.frame_cap_value =
      &stepper(s, next_row("kare", "frame_cap"), "deger", P + "framecapprev", P + "framecapnext");
  p.ui_scale_value = &stepper(s, next_row("olcek", "ui_scale"), "deger", P + "uiscaleprev", P + "uiscalenext");
  p.touch_buttons_value =
      &stepper(s, next_row("dokunmatik", "touch_buttons"), "deger", P + "touchbuttonsprev", P + "touchbuttonsnext");
}

// Every action of the key table in one scrolled list under fixed column headings: the
// driving controls, then the menus', each under a heading of its own. Keys move down the
// list (the focus scrolls it), as do the wheel and a drag.
void build_controls_page(Scene& s, GameObject& page, SettingsPanel& p) {
  // Positions are measured from the middle of the page and shared by the headings and the cells.
  // The action column spans -500 to -200, and cells 196 wide at a step of 210 leave 14 between
  // columns.
  constexpr float kActionX = -350, kCellW = 196, kRowH = 42, kListW = 1080, kViewH = 440;
  // One centre per binding column. The cell loop below indexes this with
  // SettingsPanel::kBindingColumns as its limit, so a new column needs an entry here and a heading
  // too.
  constexpr float kCellX[3] = {-50, 160, 370};
  const char* heads[4] = {"action", "key_primary", "key_secondary", "pad_button"};
  for (int c = 0; c < 4; ++c) {
    // Heading 0 stands over the action names and heading c over cell column c - 1, so heading 2
    // takes kCellX[1], which is 160.
    Text& h = ui::label(s, page, std::string("baslik") + std::to_string(c), {0.5f, 1},
                        {c == 0 ? kActionX : kCellX[c - 1], -16}, {c == 0 ? 300.0f : kCellW, 28},
                        menu_text(18).colour(kMuted));
    h.set_key(heads[c]);
  }
  // The top pivot makes the view hang down from -36 to -476, and the hint line under it is worked
  // out from the same numbers.
  GameObject& view = ui::node(s, page, "liste", {0.5f, 1}, {0, -36}, {kListW + 20, kViewH}, {0.5f, 1});
  ui::panel(view, ui::fill({0, 0, 0, 0.18f}, 12));
  auto [scroll, crt, list] = ui::scroll_list(s, view, 4, 6);
  GameObject& content = crt.game_object();
  // One wheel step moves two rows: 2 * (42 + 4) = 92 units. The 4 repeats the gap given to
  // scroll_list above, so the two should change together.
  scroll.wheel_step = 2 * (kRowH + 4);
  // The scroll bar in the margin at the right: there is more below (or above).
  GameObject& track = ui::node(s, view, "kaydirma", {1, 1}, {-5, 0}, {6, kViewH}, {0.5f, 1});
  ui::panel(track, ui::fill({1, 1, 1, 0.06f}, 3).no_touch());
  // The thumb starts as tall as the track. The panel gets it together with the scroll view and the
  // view height, which is what sizing and moving it takes.
  GameObject& thumb = ui::node(s, track, "tutamak", {0.5f, 1}, {0, 0}, {6, kViewH}, {0.5f, 1});
  ui::panel(thumb, ui::fill({1, 1, 1, 0.35f}, 3).no_touch());
  p.bindings_scroll = &scroll;
  p.bindings_list = &list;
  p.bindings_thumb = thumb.get<RectTransform>();
  p.bindings_view_height = kViewH;

  // Headings and bands are given a size but no position, because the list layout stacks them.
  // Their creation order is therefore their order on screen.
  auto section = [&](const std::string& name, const char* key) {
    GameObject& o = s.create(name, &content.transform());
    o.add<RectTransform>().set_size(kListW, 34);
    Text& t = ui::label(s, o, "yazi", {0, 0.5f}, {18 + 250, -2}, {500, 30},
                        menu_text(19).colour(kOrange).align(TextAlign::left));
    t.set_key(key);
  };
  const auto& rows = KeyBindings::defaults();
  // The table must hold its driving rows first, since the menus' heading is put in once, just
  // before the row with this index.
  const int driving = KeyBindings::driving_rows();
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r == 0) section("bolum_surus", "controls_driving");
    if (static_cast<int>(r) == driving) section("bolum_menu", "controls_menus");
    GameObject& band = s.create("satir" + std::to_string(r), &content.transform());
    band.add<RectTransform>().set_size(kListW, kRowH);
    ui::panel(band, ui::fill(kRowFill, 10).no_touch());
    Text& name = ui::label(s, band, "isim", {0.5f, 0.5f}, {kActionX, 0}, {300, 34}, menu_text(20).colour(kWhite));
    name.set_key(rows[r].label_key);
    for (int c = 0; c < SettingsPanel::kBindingColumns; ++c) {
      // Cells are numbered row by row and headings do not count: with three columns, row 2 column
      // 1 is cell 7. The same number is the cell's index in binding_cells and binding_cell_images,
      // so both lists must be filled in this order, one entry per cell.
      const int cell = static_cast<int>(r) * SettingsPanel::kBindingColumns + c;
      // The slot test is made for the key columns alone; a column past kKeySlots is never drawn as
      // fixed.
      const bool fixed = c < KeyBindings::kKeySlots && KeyBindings::fixed_slot(rows[r].action, c);
      Image& face = ui::panel(s, band, "hucre" + std::to_string(c), {0.5f, 0.5f}, {kCellX[c], 0},
                              {kCellW, kRowH - 8},
                              ui::fill({0.13f, 0.16f, 0.23f, 1}, 8).outline(1, fixed ? kRowFill : kCardEdge));
      // Fixed cells get the button too. What sets them apart here is their muted text and fainter
      // edge, so the rebind operation is the one to decide what a press on them does.
      ui::button(face.game_object(), 0.95f).bind("SettingsPanel.rebind", cell);
      p.binding_cells.push_back(&ui::stretched_label(s, face.game_object(), "yazi",
                                                     menu_text(19).colour(fixed ? kMuted : kWhite), {8, 2, 8, 2}));
      p.binding_cell_images.push_back(&face);
    }
  }
  // This comes to -490. The reset button, 48 high and centred 26 lower at -516, ends at -540,
  // exactly the page's lower edge, so a taller list needs a taller page.
  const float bottom = -36 - kViewH - 14;
  p.binding_hint = &ui::label(s, page, "ipucu", {0.5f, 1}, {-170, bottom - 26}, {700, 34},
                              menu_text(18).bold(false).colour(kMuted).align(TextAlign::left));
  button(s, page, "varsayilan", {0.5f, 1}, {400, bottom - 26}, {260, 48}, kOrangeDeep, "reset_defaults", true,
         "SettingsPanel.resetcontrols");
}

}  // namespace

// Builds the whole panel, hidden pages included, and returns pointers to objects that belong to
// the scene. The root is left switched on, so showing and hiding it is up to the caller.
SettingsPanelParts build_settings_panel(Scene& s, GameObject& canvas, const std::string& game_ops,
                                        const std::string& close_op) {
  SettingsPanelParts out;
  // A full-screen catcher under the card: the screen behind takes no touches while it shows.
  GameObject& root = ui::stretched(s, canvas, "panel2setting");
  ui::panel(root, ui::fill({0.02f, 0.03f, 0.06f, 0.55f}));
  // Added before the pages are built, because the page builders write the pointers to their
  // controls into it.
  auto& p = root.add<SettingsPanel>();
  root.add<FocusScope>().modal = true;  // keys and pad stay in the panel while it shows
  out.root = &root;
  out.panel = &p;

  Image& card_face = card(s, root, "ayarlarkarti", {0.5f, 0.5f}, {0, 0}, kCardSize);
  GameObject& c = card_face.game_object();
  Image& stripe = card(s, c, "serit", {0.5f, 1}, {0, -8}, {kCardSize.x - 16, 6}, kOrange, 3);
  // card() gives its image a shadow and an outline; on a strip 6 units high they are switched off.
  stripe.shadow_size = 0;
  stripe.outline_width = 0;
  out.title = &ui::label(s, c, "baslik", {0, 1}, {150, -48}, {240, 48}, menu_text(34).align(TextAlign::left));
  out.title->set_key("settings");
  // The order here must match p.pages below: each tab passes its index to showpage, and that index
  // has to mean the same page in both.
  const char* tab_keys[SettingsPanel::kPages] = {"settings_game", "display", "controls"};
  for (int i = 0; i < SettingsPanel::kPages; ++i) {
    Button& t = button(s, c, "sekme" + std::to_string(i), {0.5f, 1}, {-90 + 205.0f * i, -48}, {195, 50}, kChoice,
                       tab_keys[i], true, "SettingsPanel.showpage", i);
    Image* face = t.game_object().get<Image>();
    face->gradient = false;
    p.tabs.push_back(face);
  }
  round_button(s, c, "kapat", {1, 1}, {-48, -48}, 52, {0.45f, 0.16f, 0.2f, 1}, "\u2715", close_op);

  // The three pages share one place on the card and differ in which is active. Hanging from 100
  // below the top and 540 high, they end 20 units above the card's lower edge.
  GameObject& game = ui::node(s, c, "oyun", {0.5f, 1}, {0, -100}, {kCardSize.x - 40, 540}, {0.5f, 1});
  GameObject& display = ui::node(s, c, "ekran", {0.5f, 1}, {0, -100}, {kCardSize.x - 40, 540}, {0.5f, 1});
  GameObject& controls = ui::node(s, c, "tuslar", {0.5f, 1}, {0, -100}, {kCardSize.x - 40, 540}, {0.5f, 1});
  build_game_page(s, game, game_ops, p, out);
  build_display_page(s, display, p);
  build_controls_page(s, controls, p);
  p.pages = {&game, &display, &controls};
  // The game page, index 0, is the one left on, so it shows first.
  display.set_active(false);
  controls.set_active(false);

  // The caller and the panel hold the same animator, so either can play the pair of clips on the
  // root.
  out.anim = &pop_pair(root, "panel2settingsduzu", "panel2settingstersi");
  p.anim = out.anim;
  return out;
}

}  // namespace nl::game
