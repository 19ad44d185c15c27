// The localisation table: UI texts by key, one PO file per language (assets/i18n/<code>.po,
// msgid = the key, msgstr = the text). The current language is remembered in the
// preferences store under its own key and restored when the table loads.
//
// A key missing in the current language falls back to English, then to the key itself
// (logged once per key). Call load_shipped() (or load() with a directory of PO files) once at
// start-up; before that every lookup returns its key.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nl {

class Localization {
 public:
  // Preferences key of the remembered language code (separate from the game's own keys).
  static constexpr const char* prefs_key = "nl_i18n_language";
  static constexpr const char* fallback_language = "en";

  // Reads every <code>.po in dir, then restores the remembered language (or picks the
  // system's, else English). Returns false when no file could be read.
  static bool load(const std::string& dir);
  // load() on the data folder's i18n/ (platform/core/data_dir.h). Without readable English
  // texts, the fallback of every language, the game would show raw keys: that is fatal.
  static void load_shipped();
  static bool loaded();
  static void unload();  // tests

  // The text for a key in the current language. The reference stays valid until the next
  // load()/unload().
  static const std::string& text(std::string_view key);
  static bool has(std::string_view key, std::string_view language);

  // Switches the language and remembers it; false (nothing changes) for an unknown code.
  static bool set_language(std::string_view code);
  static const std::string& language();
  static std::vector<std::string> languages();  // loaded codes, sorted
  // Bumps on every language switch and load; labels compare it to refresh themselves.
  static unsigned revision();
};

// The PO reader, for tools and tests: msgid/msgstr pairs of one file's text. Handles
// comments, msgctxt (ignored), multi-line strings, the usual escapes, fuzzy entries
// (skipped) and plural forms (msgstr[0] taken). Malformed lines are skipped and counted.
struct PoEntry {
  std::string id;
  std::string str;
};
struct PoFile {
  std::vector<PoEntry> entries;
  int bad_lines = 0;
};
PoFile parse_po(std::string_view content);

// A whole number with the current language's digit grouping (its "digit_group" text: a
// comma in English, a dot in German, a space in French), e.g. 12,500. The buffer form
// writes at most cap - 1 characters and a terminating zero, and allocates nothing.
inline constexpr std::string_view kDigitGroupKey = "digit_group";
std::size_t format_count(long long n, char* out, std::size_t cap);
std::string format_count(long long n);

}  // namespace nl
