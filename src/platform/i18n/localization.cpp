/*
 * Loads PO files into one key-to-text table per language and answers lookups from the current
 * language, then English, then the key itself. load() parses each file with parse_po(), picks a
 * language from the preferences or the environment, and ends in select(), which points the shared
 * State at the chosen tables. Later lookups and language switches work on that same State. The
 * pointers in it refer into the languages map, so code that empties the map has to call select()
 * again before the next lookup.
 */
#include "platform/i18n/localization.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/core/data_dir.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace nl {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// The two table pointers refer to values inside languages. Adding a language leaves them valid
// because map nodes do not move, but clearing the map does not, hence the select() after every
// clear.
struct State {
  std::map<std::string, Table, std::less<>> languages;
  std::string current = Localization::fallback_language;
  const Table* table = nullptr;     // current language
  const Table* fallback = nullptr;  // English
  Table missing;                    // keys found nowhere: the key itself, logged once
  bool loaded = false;
  // What the last load() found wrong, file by file (the path and the problem): the shipped
  // translations must have none.
  std::vector<std::pair<std::string, std::string>> damaged;
  unsigned revision = 1;
};

State& state() {
  static State s;
  return s;
}

// A code with no table is accepted and leaves table null, so text() goes straight to the fallback.
// The revision rises even when the same language is chosen again, because a reload may have
// changed the texts.
void select(State& s, const std::string& code) {
  s.current = code;
  auto it = s.languages.find(code);
  s.table = it != s.languages.end() ? &it->second : nullptr;
  auto en = s.languages.find(Localization::fallback_language);
  s.fallback = en != s.languages.end() ? &en->second : nullptr;
  ++s.revision;
}

// "tr_TR.UTF-8" -> "tr"
// "pt_BR.UTF-8" -> "pt"; "" for the C locale.
std::string language_of(std::string s) {
  const size_t cut = s.find_first_of("_.@");
  if (cut != std::string::npos) s.resize(cut);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (s == "c" || s == "posix") return {};
  return s;
}

// The languages the system asks for, most wanted first, as gettext reads them: LANGUAGE (a
// colon-separated list) first, then the first of LC_ALL, LC_MESSAGES and LANG that names one.
std::vector<std::string> system_languages() {
  // LANGUAGE entries come first and the locale variable is added after them. With
  // LANGUAGE=de_AT:fr and LANG=pt_BR.UTF-8 the result is de, fr, pt. Duplicates are harmless,
  // since the caller stops at the first language it has loaded.
  std::vector<std::string> out;
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      std::string one = language_of(std::string(rest.substr(0, colon)));
      if (!one.empty()) out.push_back(std::move(one));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string one = language_of(v);
    if (one.empty()) continue;  // "C": no language asked for here
    out.push_back(std::move(one));
    break;  // the first one that names a language decides
  }
  return out;
}

// One quoted PO string starting at line[pos] == '"'. Returns false when malformed.
bool read_quoted(std::string_view line, size_t pos, std::string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  ++pos;
  // Characters are appended as they are read, so out may hold part of the text when the result is
  // false. Callers mark the entry bad or drop the piece in that case.
  while (pos < line.size()) {
    const char c = line[pos++];
    if (c == '"') {
      // Only blanks may follow the closing quote.
      while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
      return pos == line.size();
    }
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (pos >= line.size()) return false;
    const char e = line[pos++];
    switch (e) {
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case '"':
        out.push_back('"');
        break;
      case '\\':
        out.push_back('\\');
        break;
      case 'a':
        out.push_back('\a');
        break;
      default:
        // An escape not listed above is kept as written, backslash included, so no character of
        // the text is lost.
        out.push_back('\\');
        out.push_back(e);
        break;
    }
  }
  return false;  // no closing quote
}

}  // namespace

// Reads line by line and gathers one entry at a time. field remembers which string was opened
// last, so that a line holding only a quoted string can be joined to it, and flush() stores the
// entry when the next one begins or the text ends.
PoFile parse_po(std::string_view content) {
  PoFile file;
  enum class Field { none, ctxt, id, id_plural, str, str_other };
  Field field = Field::none;
  std::string id, str, ctxt;
  bool has_id = false, has_str = false, fuzzy = false, bad_entry = false;

  auto flush = [&] {
    // The entry with an empty id is the PO header, not a text, and is left out. An entry also
    // needs both a msgid and a msgstr to be stored.
    if (has_id && has_str && !fuzzy && !bad_entry && !id.empty()) file.entries.push_back({id, str});
    id.clear();
    str.clear();
    ctxt.clear();
    has_id = has_str = false;
    bad_entry = false;
    fuzzy = false;
    field = Field::none;
  };

  size_t start = 0;
  // A UTF-8 byte order mark is not part of the first line.
  if (content.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
  while (start <= content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    size_t lead = 0;
    while (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t')) ++lead;
    line.remove_prefix(lead);
    if (line.empty()) {
      if (end == content.size()) break;
      continue;
    }
    if (line[0] == '#') {
      // A comment starts a new entry; "#, fuzzy" marks the one that follows.
      if (has_str) flush();
      // The flag is set after the flush above, which would otherwise clear it, and it lasts until
      // the entry that follows is flushed.
      if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string_view::npos) fuzzy = true;
      if (end == content.size()) break;
      continue;
    }
    auto keyword = [&](std::string_view kw) {
      // A blank must follow the keyword, so "msgid" does not match a msgid_plural line. A line
      // such as msgid"x" with no blank matches nothing and counts as malformed.
      return line.rfind(kw, 0) == 0 && line.size() > kw.size() && (line[kw.size()] == ' ' || line[kw.size()] == '\t');
    };
    auto value_pos = [&](size_t kwlen) {
      size_t p = kwlen;
      while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
      return p;
    };
    std::string piece;
    if (keyword("msgctxt")) {
      // The context comes before its msgid, so a finished entry has to be stored here, before the
      // new one's fields are filled.
      if (has_str) flush();
      field = Field::ctxt;
      if (!read_quoted(line, value_pos(7), piece)) {
        ++file.bad_lines;
        bad_entry = true;
      }
      ctxt = piece;
    } else if (keyword("msgid_plural")) {
      // The plural id is read only to check its syntax. Its own field value keeps continuation
      // lines from being added to the singular id, which is the lookup key.
      field = Field::id_plural;
      if (!read_quoted(line, value_pos(12), piece)) ++file.bad_lines;
    } else if (keyword("msgid")) {
      // A second msgid also ends an entry that never got a msgstr; flush() then drops it.
      if (has_id || has_str) flush();
      field = Field::id;
      has_id = true;
      if (!read_quoted(line, value_pos(5), piece)) {
        ++file.bad_lines;
        bad_entry = true;
      }
      id = piece;
    } else if (line.rfind("msgstr[", 0) == 0) {
      const size_t close = line.find(']');
      if (close == std::string_view::npos) {
        ++file.bad_lines;
        bad_entry = true;
        continue;
      }
      // Only form 0 supplies the text. The other forms switch to str_other, so their continuation
      // lines are checked but not appended.
      const bool first = line.substr(7, close - 7) == "0";
      field = first ? Field::str : Field::str_other;
      if (!read_quoted(line, value_pos(close + 1), piece)) {
        ++file.bad_lines;
        bad_entry = true;
      }
      if (first) {
        str = piece;
        has_str = true;
      }
    } else if (keyword("msgstr")) {
      field = Field::str;
      has_str = true;
      if (!read_quoted(line, value_pos(6), piece)) {
        ++file.bad_lines;
        bad_entry = true;
      }
      str = piece;
    } else if (line[0] == '"') {
      // Long texts are often written as an empty string on the keyword line followed by quoted
      // pieces: msgstr "" then "Hello " and "world" gives "Hello world". A broken piece spoils the
      // whole entry, since the text would have a hole in it.
      if (!read_quoted(line, 0, piece)) {
        ++file.bad_lines;
        bad_entry = true;
      } else if (field == Field::id) {
        id += piece;
      } else if (field == Field::str) {
        str += piece;
      } else if (field == Field::ctxt) {
        ctxt += piece;
      }
    } else {
      ++file.bad_lines;
    }
    if (end == content.size()) break;
  }
  // The last entry has no line after it to trigger the flush.
  flush();
  return file;
}

bool Localization::load(const std::string& dir) {
  State& s = state();
  // From here until select() the table pointers refer to destroyed tables. Both ways out of this
  // function call select(), so no text may be looked up in between.
  s.languages.clear();
  s.missing.clear();
  s.damaged.clear();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".po") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    if (!in) {
      log::warn("i18n: cannot read {}", entry.path().string());
      s.damaged.push_back({entry.path().string(), "the file cannot be opened"});
      continue;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    const PoFile po = parse_po(buf.str());
    if (po.bad_lines > 0) {
      log::warn("i18n: {}: {} malformed line(s) skipped", entry.path().filename().string(), po.bad_lines);
      s.damaged.push_back({entry.path().string(), std::to_string(po.bad_lines) + " line(s) are not PO entries"});
    }
    // The file name without its extension is the language code. The table is created even when the
    // file yields no entries, so such a language still counts as loaded. Untranslated texts, with
    // an empty msgstr, are left out so that lookups fall through to English.
    Table& t = s.languages[entry.path().stem().string()];
    for (const PoEntry& e : po.entries)
      if (!e.str.empty()) t[e.id] = e.str;
  }
  if (ec) log::warn("i18n: cannot list {}: {}", dir, ec.message());
  s.loaded = !s.languages.empty();
  if (!s.loaded) {
    log::error("i18n: no translations found in '{}'; texts show their keys", dir);
    select(s, fallback_language);
    return false;
  }
  // The remembered language, else the system's, else English.
  std::string code;
  if (Prefs::has_key(prefs_key)) code = Prefs::get_string(prefs_key);
  // A remembered code whose file is gone is ignored, but the stored preference is left alone, so
  // the choice returns if the file does.
  if (code.empty() || !s.languages.count(code)) {
    code.clear();
    for (const std::string& wanted : system_languages())
      if (s.languages.count(wanted)) {
        code = wanted;
        break;
      }
  }
  if (code.empty()) code = fallback_language;
  select(s, code);
  return true;
}

void Localization::load_shipped() {
  if (data_dir().empty()) data_file_damaged(data_path("i18n/en.po"), "no data folder was found");
  // The tables are checked in order of severity: no English texts at all, then lines that did not
  // parse, then languages that are empty or have keys English lacks. any tells an empty English
  // table from a folder where nothing was loaded.
  const bool any = load(data_path("i18n"));
  const State& s = state();
  const std::string en_path = data_path(std::string("i18n/") + fallback_language + ".po");
  const auto en = s.languages.find(fallback_language);
  if (en == s.languages.end() || en->second.empty())
    data_file_damaged(en_path, any ? "it holds no texts, and every language falls back to them"
                                   : "no translations could be read");
  // A shipped translation with lines that do not parse has lost texts, which would show as
  // raw keys; English is every language's fallback, so it must hold every text any of them
  // has (a cut-short en.po loses the end of the table).
  if (!s.damaged.empty()) data_file_damaged(s.damaged.front().first, s.damaged.front().second);
  for (const auto& [code, table] : s.languages) {
    if (table.empty()) data_file_damaged(data_path("i18n/" + code + ".po"), "it holds no texts");
    size_t lacking = 0;
    std::string example;
    for (const auto& [key, text] : table)
      if (!en->second.count(key)) {
        // The table is sorted, so the example reported is the first lacking key in key order.
        if (lacking++ == 0) example = key;
      }
    if (lacking > 0)
      data_file_damaged(en_path, "it lacks " + std::to_string(lacking) + " text(s) that " + code + ".po has (" +
                                     example.substr(0, 60) + " among them)");
  }
}

bool Localization::loaded() { return state().loaded; }

void Localization::unload() {
  State& s = state();
  s.languages.clear();
  s.missing.clear();
  s.loaded = false;
  // Drops the pointers into the tables just cleared and raises the revision, so labels notice the
  // change.
  select(s, fallback_language);
}

const std::string& Localization::text(std::string_view key) {
  State& s = state();
  if (s.table) {
    auto it = s.table->find(key);
    if (it != s.table->end()) return it->second;
  }
  if (s.fallback) {
    auto it = s.fallback->find(key);
    if (it != s.fallback->end()) return it->second;
  }
  auto it = s.missing.find(key);
  if (it == s.missing.end()) {
    // Before a load every key is missing, so nothing is logged. load() empties the missing table,
    // which lets a key that is still absent be reported afterwards.
    if (s.loaded) log::warn("i18n: no text for '{}' in '{}' or English", key, s.current);
    // Storing the key gives the caller a reference that outlives its argument and makes later
    // lookups silent.
    it = s.missing.emplace(std::string(key), std::string(key)).first;
  }
  return it->second;
}

// Looks in the named language only. A key that would be found through the English fallback does
// not count.
bool Localization::has(std::string_view key, std::string_view language) {
  const State& s = state();
  auto it = s.languages.find(language);
  return it != s.languages.end() && it->second.find(key) != it->second.end();
}

bool Localization::set_language(std::string_view code) {
  State& s = state();
  if (!s.languages.count(code)) {
    log::warn("i18n: unknown language '{}'", code);
    return false;
  }
  select(s, std::string(code));
  // Saved only after the code is known to be loaded, so a failed switch leaves the remembered
  // language as it was.
  Prefs::set_string(prefs_key, code);
  return true;
}

const std::string& Localization::language() { return state().current; }

std::vector<std::string> Localization::languages() {
  std::vector<std::string> out;
  for (const auto& [code, t] : state().languages) out.push_back(code);
  return out;
}

unsigned Localization::revision() { return state().revision; }

std::size_t format_count(long long n, char* out, std::size_t cap) {
  if (cap == 0) return 0;
  // The separator is the language's own "digit_group" text; a table without it (or before
  // load) groups with a comma.
  std::string_view sep = Localization::text(kDigitGroupKey);
  // A missing text comes back as its own key, which is how its absence is noticed. The 4-byte
  // limit leaves room for one UTF-8 character and bounds the output length.
  if (sep == kDigitGroupKey || sep.size() > 4) sep = ",";
  char digits[24];
  // Negating in unsigned arithmetic gives the right magnitude even for the lowest long long, whose
  // negation would overflow as a signed value.
  unsigned long long v = n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  std::size_t nd = 0;
  do {
    digits[nd++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  std::size_t w = 0;
  auto put = [&](char c) {
    // One place is always left for the terminator, and what does not fit is dropped: 12500 with a
    // cap of 4 gives "12,".
    if (w + 1 < cap) out[w++] = c;
  };
  if (n < 0) put('-');
  // The digits were produced lowest first, so they are written from the back; i is the number of
  // digits still to come. For 12500 the separator follows the 2, where i is 3, giving 12,500.
  for (std::size_t i = nd; i-- > 0;) {
    put(digits[i]);
    if (i > 0 && i % 3 == 0)
      for (char c : sep) put(c);
  }
  out[w] = '\0';
  return w;
}

std::string format_count(long long n) {
  // The longest result is a sign, 19 digits and six separators of up to 4 bytes, 44 in all, so
  // nothing is cut.
  char buf[48];
  const std::size_t len = format_count(n, buf, sizeof buf);
  return std::string(buf, len);
}

}  // namespace nl
