/*
 * Keeps the table that ties each action to two keys and one pad button, and hands it to Input. The
 * table in use is built afresh on each request: the defaults, overlaid with what Prefs holds, then
 * cleared of clashes. A rebind edits such a copy, swaps bindings with the rows it collides with,
 * and stores and applies the result only if confirm and back can still be pressed. A refused
 * rebind therefore leaves Prefs and Input as they were, and the reason stays in one shared
 * variable until the next rebind or reset.
 */
#include "services/key_bindings.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>

#include "platform/prefs/prefs.h"
#include "platform/ui/nav_keys.h"

namespace nl::game {

namespace {

using G = GamepadButton;

// Indexed by the GamepadButton value, so the order must follow that enum. These names are also
// what Prefs stores: after a rename, a stored old name is no longer recognised and the row falls
// back to its default button.
constexpr std::array<std::string_view, static_cast<size_t>(G::count)> kPadNames{
    "a",         "b",          "x",          "y",          "back",          "guide",
    "start",     "left_stick", "right_stick", "left_shoulder", "right_shoulder", "dpad_up",
    "dpad_down", "dpad_left",  "dpad_right", "left_trigger", "right_trigger"};
// Same order as kPadNames, but for display only, so a label can change without touching stored
// bindings.
constexpr std::array<std::string_view, static_cast<size_t>(G::count)> kPadLabels{
    "A",  "B",  "X",  "Y",  "Back", "Guide", "Start", "LS", "RS", "LB", "RB",
    "D-pad \u2191", "D-pad \u2193", "D-pad \u2190", "D-pad \u2192", "LT", "RT"};

std::optional<G> pad_from_name(std::string_view name) {
  for (size_t i = 0; i < kPadNames.size(); ++i)
    if (kPadNames[i] == name) return static_cast<G>(i);
  return std::nullopt;
}

// The pointer leads into the caller's vector, so it holds only while no row is added or removed.
ControlBinding* find(std::vector<ControlBinding>& t, std::string_view action) {
  for (ControlBinding& r : t)
    if (r.action == action) return &r;
  return nullptr;
}

using Grp = BindingGroup;

constexpr std::string_view kControlsCard = "controls_card";
// The rows that must keep a key and a pad button: without them a screen has no way on or out.
constexpr std::array<std::string_view, 2> kNeeded{nav::confirm, nav::back};

// The rebind functions set this before each check to the reason that check would give, so a plain
// return false already leaves the right answer behind.
BindingRefusal g_refusal = BindingRefusal::none;

bool is_fixed(const ControlBinding& r, size_t slot) { return KeyBindings::fixed_slot(r.action, static_cast<int>(slot)); }

// Whether a slot other than `except` of a row conflicting with `group` holds `k`.
bool key_taken(const std::vector<ControlBinding>& t, Grp group, Key k, const Key* except1, const Key* except2) {
  // Exceptions are matched by address, not by value, so both pointers must lead into this same
  // table; a pointer into a copy would exclude nothing.
  for (const ControlBinding& r : t) {
    if (!KeyBindings::conflict(r.group, group)) continue;
    for (const Key& other : r.keys)
      if (other == k && &other != except1 && &other != except2) return true;
  }
  return false;
}

bool pad_taken(const std::vector<ControlBinding>& t, Grp group, G b, const ControlBinding* except1,
               const ControlBinding* except2) {
  for (const ControlBinding& r : t)
    if (&r != except1 && &r != except2 && KeyBindings::conflict(r.group, group) && r.pad == b) return true;
  return false;
}

// Both kinds of input are required: a needed row with two keys but no pad button fails, as does
// one with a button and no key.
bool keeps_the_way_out(const std::vector<ControlBinding>& t) {
  for (const ControlBinding& r : t) {
    if (std::find(kNeeded.begin(), kNeeded.end(), r.action) == kNeeded.end()) continue;
    const bool key = std::any_of(r.keys.begin(), r.keys.end(), [](Key k) { return k != Key::unknown; });
    if (!key || r.pad == G::count) return false;
  }
  return true;
}

const ControlBinding* default_row(std::string_view action) {
  for (const ControlBinding& r : KeyBindings::defaults())
    if (r.action == action) return &r;
  return nullptr;
}

}  // namespace

// Row order carries meaning: current() lets the earlier of two clashing rows keep a key, and
// store() compares rows with this table by index.
const std::vector<ControlBinding>& KeyBindings::defaults() {
  // Keyboard on WASD and the arrows, a pad laid out as racing games lay it out; the menus
  // as the engine reads them by default, so a profile without changes changes nothing.
  static const std::vector<ControlBinding> table = [] {
    std::vector<ControlBinding> t{
        {"throttle", "throttle", {Key::w, Key::up}, G::right_trigger},
        {"brake", "brake", {Key::s, Key::down}, G::left_trigger},
        {"left", "steer_left", {Key::a, Key::left}, G::dpad_left},
        {"right", "steer_right", {Key::d, Key::right}, G::dpad_right},
        {"nitro", "nitro", {Key::space, Key::lshift}, G::a},
        {"horn", "horn", {Key::h, Key::unknown}, G::x},
        {"camera", "camera", {Key::c, Key::unknown}, G::y},
        {"pause", "pause", {Key::escape, Key::p}, G::start},
        {"video", "video_time_bonus", {Key::v, Key::unknown}, G::back},
    };
    const std::pair<std::string_view, const char*> menus[] = {
        {nav::up, "menu_up"},           {nav::down, "menu_down"},         {nav::left, "menu_left"},
        {nav::right, "menu_right"},     {nav::confirm, "menu_confirm"},   {nav::back, "menu_back"},
        {nav::next, "menu_next"},       {nav::page_up, "menu_page_up"},   {nav::page_down, "menu_page_down"},
        {nav::first, "menu_first"},     {nav::last, "menu_last"},
    };
    for (const auto& [action, label] : menus) {
      const ActionBinding& d = nav::default_binding(action);
      ControlBinding r{std::string(action), label, {Key::unknown, Key::unknown}, G::count, Grp::menus};
      // A row has room for two keys and one button, so further keys or buttons in the engine's own
      // default are dropped here.
      for (size_t i = 0; i < d.keys.size() && i < r.keys.size(); ++i) r.keys[i] = d.keys[i];
      if (!d.buttons.empty()) r.pad = d.buttons.front();
      t.push_back(r);
    }
    t.push_back({std::string(kControlsCard), "controls_show", {Key::f1, Key::unknown}, G::count, Grp::everywhere});
    return t;
  }();
  return table;
}

int KeyBindings::driving_rows() {
  static const int n = static_cast<int>(std::count_if(defaults().begin(), defaults().end(),
                                                      [](const ControlBinding& r) { return r.group == Grp::driving; }));
  return n;
}

bool KeyBindings::reserved(Key k) { return k == Key::f3 || k == Key::f11 || k == Key::f12; }
bool KeyBindings::reserved(GamepadButton b) { return b == G::guide; }

// The first slot of back is pinned to Esc; its second slot can be rebound like the others.
bool KeyBindings::fixed_slot(std::string_view action, int slot) { return slot == 0 && action == nav::back; }

BindingRefusal KeyBindings::last_refusal() { return g_refusal; }

std::vector<ControlBinding> KeyBindings::current() {
  std::vector<ControlBinding> t = defaults();
  for (ControlBinding& r : t) {
    if (Prefs::has_key(keys_key(r.action))) {
      std::istringstream in(Prefs::get_string(keys_key(r.action)));
      // A stored entry replaces both slots, it is not merged with the defaults. "- p" gives an
      // empty first slot and P in the second, and a lone "p" leaves the second slot empty. A name
      // that is unknown or reserved empties its slot as well.
      std::array<Key, 2> keys{Key::unknown, Key::unknown};
      std::string word;
      for (int slot = 0; slot < kKeySlots && in >> word; ++slot) {
        if (word == "-") continue;
        if (auto k = Input::key_from_name(word); k && !reserved(*k)) keys[static_cast<size_t>(slot)] = *k;
      }
      r.keys = keys;
    }
    if (Prefs::has_key(pad_key(r.action))) {
      const std::string name = Prefs::get_string(pad_key(r.action));
      const std::optional<G> b = pad_from_name(name);
      // "-" means the player has no button here, while an unknown or reserved name keeps the
      // default one.
      r.pad = name == "-" ? G::count : (b && !reserved(*b)) ? *b : r.pad;
    }
    // Done after reading, so whatever Prefs holds for the pinned slot is overwritten.
    for (size_t i = 0; i < r.keys.size(); ++i)
      if (is_fixed(r, i)) r.keys[i] = Key::escape;
  }
  // A damaged profile may give one key to two conflicting actions: the later row loses it
  // (Esc stays on back).
  struct Claim {
    Key key;
    Grp group;
  };
  // Esc is claimed for the menus before the first row is looked at, since back comes late in the
  // table and an earlier row could otherwise take the key. The pinned slot is then skipped below,
  // or it would be checked against its own claim.
  std::vector<Claim> seen{{Key::escape, Grp::menus}};
  struct PadClaim {
    G pad;
    Grp group;
  };
  std::vector<PadClaim> seen_pads;
  for (ControlBinding& r : t) {
    for (size_t i = 0; i < r.keys.size(); ++i) {
      Key& k = r.keys[i];
      if (k == Key::unknown || is_fixed(r, i)) continue;
      // Only keys that were kept become claims, so a key already taken from one row can't cost a
      // later row the same key a second time.
      if (std::any_of(seen.begin(), seen.end(), [&](const Claim& c) { return c.key == k && conflict(c.group, r.group); }))
        k = Key::unknown;
      else
        seen.push_back({k, r.group});
    }
    if (r.pad != G::count) {
      if (std::any_of(seen_pads.begin(), seen_pads.end(),
                      [&](const PadClaim& c) { return c.pad == r.pad && conflict(c.group, r.group); }))
        r.pad = G::count;
      else
        seen_pads.push_back({r.pad, r.group});
    }
  }
  // ... and confirm and back get their own back if it left them without a way to be pressed.
  for (std::string_view need : kNeeded) {
    ControlBinding* r = find(t, need);
    const ControlBinding* d = default_row(need);
    if (!r || !d) continue;
    if (std::all_of(r->keys.begin(), r->keys.end(), [](Key k) { return k == Key::unknown; })) {
      r->keys = d->keys;
      // The restored keys may meanwhile belong to other rows, because the clash pass ran before
      // this. Those rows lose them, so the restored row doesn't share a key with a conflicting
      // one.
      for (ControlBinding& o : t)
        if (&o != r && conflict(o.group, r->group))
          for (Key& k : o.keys)
            if (std::find(r->keys.begin(), r->keys.end(), k) != r->keys.end()) k = Key::unknown;
    }
    if (r->pad == G::count) {
      r->pad = d->pad;
      for (ControlBinding& o : t)
        if (&o != r && conflict(o.group, r->group) && o.pad == r->pad) o.pad = G::count;
    }
  }
  return t;
}

// Works from current(), so Input receives the table after clashes are settled, not the raw stored
// text. Empty slots are left out of the row.
void KeyBindings::apply() {
  // Every row is set, an emptied one too: the engine reads a missing menu row as its own
  // default, which would bring back a key the player gave elsewhere.
  for (const ControlBinding& r : current()) {
    ActionBinding row{r.action, {}, {}};
    for (Key k : r.keys)
      if (k != Key::unknown) row.keys.push_back(k);
    if (r.pad != G::count) row.buttons.push_back(r.pad);
    Input::set_binding(row);
  }
}

// Keys and button are stored separately, and only where they differ from the default; an unchanged
// part has its entry deleted, so it follows the defaults table if that changes. Rows are paired by
// index, so the table must keep the order of defaults().
void KeyBindings::store(const std::vector<ControlBinding>& table) {
  const std::vector<ControlBinding>& d = defaults();
  for (size_t i = 0; i < table.size() && i < d.size(); ++i) {
    const ControlBinding& r = table[i];
    if (r.keys == d[i].keys) {
      Prefs::delete_key(keys_key(r.action));
    } else {
      std::string s;
      for (Key k : r.keys) {
        if (!s.empty()) s += ' ';
        // The dash holds the place of an empty slot: without it, an empty first slot followed by P
        // would be read back as P in the first slot.
        s += k == Key::unknown ? std::string("-") : std::string(Input::key_name(k));
      }
      Prefs::set_string(keys_key(r.action), s);
    }
    if (r.pad == d[i].pad) Prefs::delete_key(pad_key(r.action));
    else Prefs::set_string(pad_key(r.action), r.pad == G::count ? std::string_view("-") : pad_name(r.pad));
  }
}

// Puts the key in the slot and gives the slot's old key to whichever conflicting slot held the new
// one. With the defaults, setting throttle's first slot to S hands W to brake. Key::unknown is
// refused, so a slot can't be emptied by asking for it.
bool KeyBindings::rebind_key(std::string_view action, int slot, Key k) {
  g_refusal = BindingRefusal::unknown;
  if (slot < 0 || slot >= kKeySlots || k == Key::unknown || k >= Key::count) return false;
  std::vector<ControlBinding> t = current();
  ControlBinding* row = find(t, action);
  if (!row) return false;
  g_refusal = BindingRefusal::reserved;
  if (reserved(k)) return false;
  g_refusal = BindingRefusal::fixed;
  if (fixed_slot(action, slot)) return false;
  // Without this the swap below could move Esc out of back's pinned slot.
  if (k == Key::escape && conflict(row->group, Grp::menus)) return false;  // Esc is back's
  Key& mine = row->keys[static_cast<size_t>(slot)];
  const Key old = mine;
  for (ControlBinding& r : t) {
    if (!conflict(r.group, row->group)) continue;
    for (Key& other : r.keys) {
      if (other != k || &other == &mine) continue;
      // The swap; across groups the key given back may already do something there.
      other = old;
      // The slot being changed still holds the old key at this point, so it has to be excluded
      // along with the slot receiving it; otherwise every swap would count as a clash and end with
      // an empty slot.
      if (old != Key::unknown && key_taken(t, r.group, old, &other, &mine)) other = Key::unknown;
    }
  }
  mine = k;
  g_refusal = BindingRefusal::needed;
  // Checked on the finished table because a swap can empty another row: if an empty slot takes the
  // only key of confirm, confirm gets nothing in return and the change is refused.
  if (!keeps_the_way_out(t)) return false;
  g_refusal = BindingRefusal::none;
  store(t);
  apply();
  return true;
}

// The same swap for the single pad button, with no pinned slot to respect. The row's own button is
// replaced only after the loop, which is why pad_taken is told to ignore that row.
bool KeyBindings::rebind_pad(std::string_view action, GamepadButton b) {
  g_refusal = BindingRefusal::unknown;
  if (b >= G::count) return false;
  std::vector<ControlBinding> t = current();
  ControlBinding* row = find(t, action);
  if (!row) return false;
  g_refusal = BindingRefusal::reserved;
  if (reserved(b)) return false;
  const G old = row->pad;
  for (ControlBinding& r : t) {
    if (&r == row || r.pad != b || !conflict(r.group, row->group)) continue;
    r.pad = old;
    if (old != G::count && pad_taken(t, r.group, old, &r, row)) r.pad = G::count;
  }
  row->pad = b;
  g_refusal = BindingRefusal::needed;
  if (!keeps_the_way_out(t)) return false;
  g_refusal = BindingRefusal::none;
  store(t);
  apply();
  return true;
}

// Deleting the entries is enough, since a row without an entry reads as its default; apply() then
// passes the restored table to Input.
void KeyBindings::reset_to_defaults() {
  for (const ControlBinding& r : defaults()) {
    Prefs::delete_key(keys_key(r.action));
    Prefs::delete_key(pad_key(r.action));
  }
  g_refusal = BindingRefusal::none;
  apply();
}

std::string KeyBindings::key_label(Key k) {
  switch (k) {
    case Key::unknown: return "\u2014";
    case Key::up: return "\u2191";
    case Key::down: return "\u2193";
    case Key::left: return "\u2190";
    case Key::right: return "\u2192";
    case Key::space: return "Space";
    case Key::enter: return "Enter";
    case Key::escape: return "Esc";
    case Key::backspace: return "Backspace";
    case Key::tab: return "Tab";
    case Key::lshift: return "L-Shift";
    case Key::rshift: return "R-Shift";
    case Key::lctrl: return "L-Ctrl";
    case Key::rctrl: return "R-Ctrl";
    case Key::lalt: return "L-Alt";
    case Key::ralt: return "R-Alt";
    case Key::minus: return "-";
    case Key::equals: return "=";
    case Key::comma: return ",";
    case Key::period: return ".";
    case Key::slash: return "/";
    case Key::pageup: return "Page Up";
    case Key::pagedown: return "Page Down";
    case Key::home: return "Home";
    case Key::end: return "End";
    default: break;
  }
  // Keys without a label of their own show their engine name in capitals. The cast to unsigned
  // char is needed because std::toupper is undefined for negative values.
  std::string s(Input::key_name(k));
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string KeyBindings::pad_label(GamepadButton b) {
  return b < G::count ? std::string(kPadLabels[static_cast<size_t>(b)]) : std::string("\u2014");
}

// The dash for G::count is the same mark that current() reads as no button, so an empty binding
// survives being stored and read back.
std::string_view KeyBindings::pad_name(GamepadButton b) {
  return b < G::count ? kPadNames[static_cast<size_t>(b)] : std::string_view("-");
}

}  // namespace nl::game
