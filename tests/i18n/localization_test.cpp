/*
 * Checks the PO reader and the language table built on it, from raw file text up to the string a
 * screen would get. The PoReader cases hand text straight to parse_po, while the fixture cases
 * load a folder of PO files and then query Localization. Localization, Prefs and the environment
 * are shared by the whole process, so the fixture resets them before each case. The starting
 * language is settled by load, so remembered codes and locale variables must be in place before
 * it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/i18n/localization.h"
#include "platform/prefs/prefs.h"

using namespace nl;

namespace {

const std::string kShipped = NL_SOURCE_DIR "/assets/i18n";

// Every key the game's screens ask for by name, in every shipped language.
const std::vector<std::string> kGameKeys = {
    "loading",     "youwin", "youlose",  "spin",  "click_to_start", "settings",      "cars",       "next",
    "watch",       "like",   "music",    "buy",   "watch_a_video",  "like_facebook", "paint",      "send",
    "send_friend", "power",  "handling", "brake", "sound",          "controls",      "rateplease", "waitingplayer"};
const std::vector<std::string> kLanguages = {"en", "tr", "de", "es", "fr", "pt", "ru"};

class LocalizationTest : public ::testing::Test {
 protected:
  // A remembered code would beat any locale, so it goes first. LANG=C asks for no language, and
  // the other three are removed because they outrank LANG, which leaves English as the starting
  // point.
  void SetUp() override {
    Prefs::clear();
    Localization::unload();
    setenv("LANG", "C", 1);
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
  }
  void TearDown() override {
    Localization::unload();
    Prefs::clear();
    if (!tmp_.empty()) std::filesystem::remove_all(tmp_);
  }
  // A directory of PO files written by the test.
  std::string write_dir(const std::vector<std::pair<std::string, std::string>>& files) {
    // The process id and the test name together keep test processes running side by side out of
    // each other's folders.
    tmp_ = std::filesystem::temp_directory_path() / ("nl_i18n_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(tmp_);
    for (const auto& [name, body] : files) std::ofstream(tmp_ / name) << body;
    return tmp_.string();
  }
  std::filesystem::path tmp_;
};

TEST(PoReader, ReadsTheFormsTranslatorsToolsWrite) {
  // One text mixes a byte order mark, CRLF and LF line ends, continued strings, a context, a
  // plural and a last line with no newline. The damaged lines sit before the final entry, which
  // shows whether reading recovers.
  const std::string po =
      "\xEF\xBB\xBF# translator comment\r\n"
      "msgid \"\"\r\n"
      "msgstr \"\"\r\n"
      "\"Language: tr\\n\"\r\n"
      "\r\n"
      "#: menu.cpp:12\n"
      "msgid \"simple\"\n"
      "msgstr \"Basit\"\n"
      "\n"
      "msgid \"multi\"\n"
      "msgstr \"\"\n"
      "\"first \"\n"
      "\"second\"\n"
      "\n"
      "msgid \"escapes\"\n"
      "msgstr \"a \\\"quoted\\\" word\\nnext line\\ttab \\\\ slash\"\n"
      "\n"
      "#, fuzzy\n"
      "msgid \"unsure\"\n"
      "msgstr \"should not be used\"\n"
      "\n"
      "msgctxt \"button\"\n"
      "msgid \"ctx\"\n"
      "msgstr \"Bağlam\"\n"
      "\n"
      "msgid \"apple\"\n"
      "msgid_plural \"apples\"\n"
      "msgstr[0] \"elma\"\n"
      "msgstr[1] \"elmalar\"\n"
      "\n"
      "msgid \"broken\n"
      "msgstr \"never closed\n"
      "\n"
      "garbage line\n"
      "msgid \"after\"\n"
      "msgstr \"Sonra\"";
  const PoFile f = parse_po(po);
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& e : f.entries) got.emplace_back(e.id, e.str);
  // Entries come in file order. The header with its empty msgid and the fuzzy entry are left out,
  // the context is not part of the id, and a plural gives its msgstr[0], so apple becomes elma.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"simple", "Basit"}, {"multi", "first second"}, {"escapes", "a \"quoted\" word\nnext line\ttab \\ slash"},
      {"ctx", "Bağlam"},   {"apple", "elma"},         {"after", "Sonra"},
  };
  EXPECT_EQ(got, want);
  EXPECT_EQ(f.bad_lines, 3);  // the unclosed msgid and msgstr, and the garbage line
}

TEST(PoReader, SurvivesDamagedFiles) {
  struct Case {
    std::string text;
    size_t entries;
  };
  // The case with the NUL gives its length, 24 bytes, because a std::string made from the bare
  // literal would end at the NUL. In the escape case the backslash takes the closing quote as
  // text, so the string never closes. Text after a closing quote spoils the msgid, and its msgstr
  // is left without an id.
  const Case cases[] = {
      {"", 0},
      {"\"\"\"", 0},
      {"msgid\nmsgstr\n", 0},
      {"msgid \"a\"\n", 0},                                           // no msgstr
      {"msgstr \"orphan\"\n", 0},                                     // no msgid
      {"msgid \"a\"\nmsgstr \"x\\\"\n", 0},                           // escape at the very end
      {"msgid \"a\"\nmsgstr \"A\"\nmsgid \"a\"\nmsgstr \"B\"\n", 2},  // duplicates: both read, last wins
      {std::string("msgid \"n\0ul\"\nmsgstr \"x\"\n", 24), 1},
      {"msgid \"" + std::string(100000, 'k') + "\"\nmsgstr \"long\"", 1},
      {"msgid \"a\" trailing\nmsgstr \"x\"\n", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_po(c.text).entries.size(), c.entries) << c.text.substr(0, 40);
}

TEST_F(LocalizationTest, ShipsEveryGameKeyInEveryLanguageWithItsOwnText) {
  ASSERT_TRUE(Localization::load(kShipped));
  EXPECT_EQ(Localization::languages(), (std::vector<std::string>{"de", "en", "es", "fr", "pt", "ru", "tr"}));
  for (const std::string& lang : kLanguages)
    for (const std::string& key : kGameKeys) EXPECT_TRUE(Localization::has(key, lang)) << lang << ": " << key;
  // Every key English has, the others have too (other screens add keys over time).
  const std::string en_file = kShipped + "/en.po";
  std::ifstream in(en_file);
  // The extra parentheses keep this from being read as a function declaration.
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // entries is a data member of the returned PoFile, so the loop's reference to it keeps the whole
  // temporary alive until the loop ends.
  for (const PoEntry& e : parse_po(all).entries)
    for (const std::string& lang : kLanguages) EXPECT_TRUE(Localization::has(e.id, lang)) << lang << ": " << e.id;
}

TEST_F(LocalizationTest, SwitchingLanguageChangesTextsAndUnknownCodesChangeNothing) {
  ASSERT_TRUE(Localization::load(kShipped));
  EXPECT_EQ(Localization::language(), "en");  // LANG=C and nothing remembered
  struct Case {
    const char* code;
    const char* loading;
    const char* youwin;
  };
  // English is in use at the start, so it comes last: each row then switches to a different
  // language and the revision has to change.
  const Case cases[] = {
      {"tr", "Yükleniyor...", "Kazandın!"},
      {"ru", "Загрузка...", "Вы победили!"},
      {"de", "Wird geladen...", "Gewonnen!"},
      {"en", "Loading...", "You win!"},
  };
  for (const Case& c : cases) {
    const unsigned before = Localization::revision();
    ASSERT_TRUE(Localization::set_language(c.code));
    EXPECT_NE(Localization::revision(), before);
    EXPECT_EQ(Localization::language(), c.code);
    EXPECT_EQ(Localization::text("loading"), c.loading);
    EXPECT_EQ(Localization::text("youwin"), c.youwin);
  }
  ASSERT_TRUE(Localization::set_language("tr"));
  // A refused code must leave both the language in use and the remembered one at tr.
  EXPECT_FALSE(Localization::set_language("xx"));
  EXPECT_FALSE(Localization::set_language(""));
  EXPECT_EQ(Localization::language(), "tr");
  EXPECT_EQ(Prefs::get_string(Localization::prefs_key), "tr");
}

TEST_F(LocalizationTest, MissingKeyFallsBackToEnglishThenToTheKey) {
  // tr.po lists english_only with an empty msgstr, and notes.txt checks that a file without the
  // .po ending neither becomes a language nor replaces a text.
  const std::string dir = write_dir({
      {"en.po", "msgid \"both\"\nmsgstr \"Both\"\n\nmsgid \"english_only\"\nmsgstr \"Only in English\"\n"},
      {"tr.po", "msgid \"both\"\nmsgstr \"İkisi\"\n\nmsgid \"english_only\"\nmsgstr \"\"\n"},
      {"notes.txt", "msgid \"both\"\nmsgstr \"ignored\"\n"},
  });
  ASSERT_TRUE(Localization::load(dir));
  EXPECT_EQ(Localization::languages(), (std::vector<std::string>{"en", "tr"}));
  ASSERT_TRUE(Localization::set_language("tr"));
  EXPECT_EQ(Localization::text("both"), "İkisi");
  EXPECT_EQ(Localization::text("english_only"), "Only in English");  // an empty msgstr is untranslated
  EXPECT_EQ(Localization::text("nowhere"), "nowhere");
  // text returns a reference, so a missing key needs storage that outlives the call. Equal
  // addresses from two lookups show that they share one stored copy.
  const std::string& again = Localization::text("nowhere");
  EXPECT_EQ(&again, &Localization::text("nowhere"));  // stable storage, logged once
}

TEST_F(LocalizationTest, WithoutFilesEveryLookupIsItsKey) {
  EXPECT_EQ(Localization::text("loading"), "loading");
  EXPECT_FALSE(Localization::load("/nonexistent/nitrolane/i18n"));
  EXPECT_EQ(Localization::text("spin"), "spin");
  // tr is a shipped code, but with no files loaded there is nothing to switch to.
  EXPECT_FALSE(Localization::set_language("tr"));
}

TEST_F(LocalizationTest, RemembersTheLanguageAcrossLaunches) {
  ASSERT_TRUE(Localization::load(kShipped));
  ASSERT_TRUE(Localization::set_language("pt"));
  // The next launch: the table is read afresh from the same store.
  Localization::unload();
  ASSERT_TRUE(Localization::load(kShipped));
  EXPECT_EQ(Localization::language(), "pt");
  EXPECT_EQ(Localization::text("buy"), "Comprar");
  // The game's own "language" key (an index into its selector) is left alone.
  EXPECT_FALSE(Prefs::has_key("language"));
}

TEST_F(LocalizationTest, FirstLaunchTakesTheSystemLanguageAndAStaleCodeIsIgnored) {
  struct Case {
    const char* stored;  // nullptr: nothing remembered
    const char* lang_env;
    const char* expect;
  };
  // Only the language part of a locale counts, so fr_CA gives fr. ja is not shipped and ends at
  // en, the unknown zz gives way to the locale's de, and a remembered es beats the locale's ru.
  const Case cases[] = {
      {nullptr, "tr_TR.UTF-8", "tr"}, {nullptr, "fr_CA", "fr"},    {nullptr, "ja_JP.UTF-8", "en"},
      {"zz", "de_DE.UTF-8", "de"},    {"es", "ru_RU.UTF-8", "es"},
  };
  for (const Case& c : cases) {
    Prefs::clear();
    Localization::unload();
    // Stored before load, since load picks the language; the clear above drops the code left by
    // the previous row.
    if (c.stored) Prefs::set_string(Localization::prefs_key, c.stored);
    setenv("LANG", c.lang_env, 1);
    ASSERT_TRUE(Localization::load(kShipped));
    EXPECT_EQ(Localization::language(), c.expect) << (c.stored ? c.stored : "-") << " " << c.lang_env;
  }
}

// The system's wish, as gettext reads it: LANGUAGE's list first (its first language we
// ship), then LC_ALL, LC_MESSAGES, LANG; "C" asks for nothing. A language the player chose
// in the game beats all of them.
TEST_F(LocalizationTest, SystemLanguageFollowsLanguageThenTheLocaleVariables) {
  struct Case {
    const char* language;  // LANGUAGE, nullptr = unset
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* chosen;  // remembered from the game, nullptr = none
    const char* expect;
  };
  // In the second row ja is not shipped and pt_BR matches by its language part, so pt wins over
  // the later de. In the fifth LC_ALL is C, which is passed over, so LC_MESSAGES supplies de.
  const Case cases[] = {
      {"ru:de", "fr_FR.UTF-8", nullptr, "es_ES", nullptr, "ru"},
      {"ja:pt_BR:de", nullptr, nullptr, "es_ES", nullptr, "pt"},  // the first one shipped
      {"ja", nullptr, nullptr, "tr_TR", nullptr, "tr"},             // none shipped: the locale
      {nullptr, "fr_FR.UTF-8", "de_DE", "es_ES", nullptr, "fr"},
      {nullptr, "C", "de_DE", "es_ES", nullptr, "de"},
      {nullptr, nullptr, nullptr, "es_ES.UTF-8", nullptr, "es"},
      {"ru", "fr_FR", nullptr, "es_ES", "tr", "tr"},
  };
  auto put = [](const char* var, const char* v) { v ? setenv(var, v, 1) : unsetenv(var); };
  for (const Case& c : cases) {
    Prefs::clear();
    Localization::unload();
    // Every row sets or unsets all four variables, so nothing carries over from the row before.
    put("LANGUAGE", c.language);
    put("LC_ALL", c.lc_all);
    put("LC_MESSAGES", c.lc_messages);
    put("LANG", c.lang);
    if (c.chosen) Prefs::set_string(Localization::prefs_key, c.chosen);
    ASSERT_TRUE(Localization::load(kShipped));
    EXPECT_EQ(Localization::language(), c.expect) << (c.language ? c.language : "-") << " " << (c.lang ? c.lang : "-");
  }
  // TearDown does not touch the environment, so the values SetUp uses are put back here for tests
  // outside this fixture.
  put("LANGUAGE", nullptr);
  put("LC_ALL", nullptr);
  put("LC_MESSAGES", nullptr);
  put("LANG", "C");
}

}  // namespace
