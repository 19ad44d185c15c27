// A damaged profile never stops the game: whatever the file holds, it boots through the
// loading screen into the menu and plays by the documented rules.
//   - a file that is not a profile (cut short, zeros, garbage) is moved aside and a fresh
//     profile starts (the store's rule);
//   - a key stored with another kind reads as absent for the kind the game reads;
//   - digit texts are read character by character: a non-digit or a missing character is the
//     padding, a digit above the largest value is that value, anything past the length is
//     ignored (profile/encodings.h);
//   - money at the int32 limits saturates instead of wrapping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "driving/velocitytest.h"
#include "drivers.h"
#include "garage/UIManagerMenu.h"
#include "platform/app/headless_engine.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/sqlite_store.h"
#include "profile/encodings.h"
#include "quality_util.h"
#include "scenes/quick_race.h"
#include "scenes/scene_registry.h"

namespace fs = std::filesystem;
using namespace nl;
using game::UIManagerMenu;

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

class Corruption : public quality::TempHome {
 protected:
  void TearDown() override {
    engine_.reset();
    Prefs::set_store(nullptr);
    quality::TempHome::TearDown();
  }

  // Boots the game from scene 0 on the current profile store; true once the menu is up.
  bool boot_to_menu(int max_frames = 60 * 20) {
    HeadlessEngineOptions o;
    o.register_scenes = [](SceneManager& s) { game::register_all_scenes(s); };
    o.keep_prefs = true;
    engine_ = make_headless_engine(o);
    if (!engine_->scenes().load_scene_now(0)) return false;
    for (int i = 0; i < max_frames; ++i) {
      engine_->frame(1.0f / 60);
      if (engine_->scenes().active_number() == 2 && UIManagerMenu::Instance) {
        for (int k = 0; k < 30; ++k) engine_->frame(1.0f / 60);  // set-up and its first frames
        return true;
      }
    }
    return false;
  }

  // The keys a fresh installation holds once its menu is up.
  void expect_fresh_profile() {
    EXPECT_EQ(Prefs::get_int("starttobeginmi"), 2);
    EXPECT_EQ(Prefs::get_int("multiplayeroyunmu"), 2);
    EXPECT_EQ(Prefs::get_int("kacinciaraba"), 1);
    EXPECT_EQ(Prefs::get_int("kacinciharitaacik"), 1);
    EXPECT_TRUE(Prefs::has_key("money"));
    EXPECT_EQ(Prefs::get_int("money"), 0);
    ASSERT_NE(UIManagerMenu::Instance, nullptr);
    EXPECT_EQ(UIManagerMenu::Instance->money, 0);
    EXPECT_TRUE(UIManagerMenu::is_owned(1));
    for (int car = 2; car <= 18; ++car) EXPECT_FALSE(UIManagerMenu::is_owned(car)) << car;
  }

  std::unique_ptr<Engine> engine_;
};

// --- The file ------------------------------------------------------------------------------

TEST_F(Corruption, ADamagedProfileFileIsMovedAsideAndTheGameBootsFresh) {
  // A real profile with progress, to damage in different ways.
  const std::string good = dir() + "/good.sqlite";
  {
    SqlitePrefsStore s(good);
    PrefEntry money;
    money.key = "money";
    money.kind = PrefKind::int_;
    money.i = 90000;
    s.set(money);
    for (int i = 0; i < 200; ++i) {
      PrefEntry e;
      e.key = "filler" + std::to_string(i);
      e.kind = PrefKind::string_;
      e.s = std::string(100, 'x');
      s.set(e);
    }
  }
  const auto size = fs::file_size(good);
  std::string bytes(size, '\0');
  std::ifstream(good, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
  Random rng(11);
  std::string garbage(size, '\0');
  for (char& c : garbage) c = static_cast<char>(rng.range(0, 256));
  struct Case {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"cut in half", bytes.substr(0, size / 2)},
      {"cut after the header", bytes.substr(0, 100)},
      {"zero-filled", std::string(size, '\0')},
      {"garbage", garbage},
      {"text", "money=1000000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir() + "/profile-" + std::to_string(&c - cases) + ".sqlite";
    std::ofstream(path, std::ios::binary) << c.content;
    auto store = std::make_unique<SqlitePrefsStore>(path);
    SqlitePrefsStore* raw = store.get();
    EXPECT_FALSE(raw->moved_aside_to().empty()) << "a damaged file was taken for a profile";
    EXPECT_TRUE(raw->persistent());
    Prefs::set_store(std::move(store));
    ASSERT_TRUE(boot_to_menu());
    expect_fresh_profile();
    engine_.reset();
    // The damaged bytes are kept for the player, and the new profile is a sound one.
    ASSERT_TRUE(fs::exists(raw->moved_aside_to()));
    Prefs::set_store(nullptr);
    SqlitePrefsStore again(path);
    EXPECT_TRUE(again.moved_aside_to().empty());
    EXPECT_EQ(again.get("starttobeginmi")->i, 2);
  }
}

// --- Keys of the wrong kind ------------------------------------------------------------------

TEST_F(Corruption, EveryKeyStoredWithTheWrongKindReadsAsAbsent) {
  auto store = std::make_unique<MemoryPrefsStore>();
  // Each key the game reads, stored with a kind it is not read as.
  const char* ints[] = {"money",          "kacinciharitaacik", "topspeed",          "arabarengi",
                        "kacvideo",       "kacwheelfortune",   "multiplayeroyunmu", "kacinciaraba",
                        "kacinciharitaoynanan", "kacincisehir", "hangibolumyuklenecek", "hangimulti",
                        "kacinciskybox",  "menukacincigiris",  "starttobeginmi",    "kontrolsensor",
                        "language",       "muzikacikmi",       "sesacikmi",         "goruntukalitesiiyimi",
                        "rateyapildimi",  "facebookbutton",    "youtubebutton"};
  const char* texts[] = {"hangiarabalaracik", "kayitlidegerler", "eskisistemsaati", "eskisistemtarihi",
                         "aracrenkleri1",     "aracrenkleri18",  "kacincikademe0",  "kacincikademe17"};
  const char* floats[] = {"mSlider", "sSlider"};
  bool as_float = false;
  for (const char* k : ints) {
    PrefEntry e;
    e.key = k;
    if ((as_float = !as_float)) {
      e.kind = PrefKind::float_;
      e.f = 777.5f;
    } else {
      e.kind = PrefKind::string_;
      e.s = "777";
    }
    store->set(e);
  }
  for (const char* k : texts) {
    PrefEntry e;
    e.key = k;
    e.kind = PrefKind::int_;
    e.i = 111111111;
    store->set(e);
  }
  for (const char* k : floats) {
    PrefEntry e;
    e.key = k;
    e.kind = PrefKind::string_;
    e.s = "0.5";
    store->set(e);
  }
  Prefs::set_store(std::move(store));
  ASSERT_TRUE(boot_to_menu());
  // Nothing of the wrong kind counted: no money, car 1 only, city 1.
  ASSERT_NE(UIManagerMenu::Instance, nullptr);
  EXPECT_EQ(UIManagerMenu::Instance->money, 0);
  EXPECT_TRUE(UIManagerMenu::is_owned(1));
  for (int car = 2; car <= 18; ++car) EXPECT_FALSE(UIManagerMenu::is_owned(car)) << car;
  // What the boot and the menu write is written with its own kind.
  for (const char* k : {"starttobeginmi", "multiplayeroyunmu", "kacinciaraba"}) {
    SCOPED_TRACE(k);
    const auto e = Prefs::store().get(k);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, PrefKind::int_);
  }
  EXPECT_EQ(Prefs::get_int("starttobeginmi"), 2);
  EXPECT_EQ(Prefs::get_int("kacinciaraba"), 1);

  // And a run launched from such a profile plays.
  engine_.reset();
  HeadlessEngineOptions o;
  o.register_scenes = [](SceneManager& s) { game::register_all_scenes(s); };
  o.keep_prefs = true;
  engine_ = make_headless_engine(o);
  ASSERT_TRUE(engine_->scenes().load_scene_now(game::start_quick_race(1, 1, 0)));
  for (int i = 0; i < 60 * 8; ++i) engine_->frame(1.0f / 60);
  EXPECT_GE(engine_->scenes().active_number(), 3);
  EXPECT_NE(game::velocitytest::Instance, nullptr);
}

// --- Digit texts -----------------------------------------------------------------------------

TEST_F(Corruption, DigitTextsWithLettersHugeLengthsAndSignsReadByTheRule) {
  struct Case {
    const char* name;
    std::string ownership;
    std::vector<int> owned;  // cars that must read as owned; every other car is locked
  };
  const std::string huge(4 * 1024 * 1024, '1');  // 4 MB of "owned"
  const Case cases[] = {
      {"letters", "1a1b1c", {1, 3, 5}},
      {"signs", "-1+1-1", {1, 2, 4, 6}},  // "-" and "+" are not digits; the 1s are
      {"digits above 1", "090900000000000009", {1, 2, 4, 18}},
      {"all locked, even car 1", "000000000000000000", {1}},
      {"huge", huge, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
      {"empty", "", {1}},
      {"bytes that are not text", std::string("\xff\x00\x31\x80", 4), {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = std::make_unique<MemoryPrefsStore>();
    PrefEntry e;
    e.key = "hangiarabalaracik";
    e.kind = PrefKind::string_;
    e.s = c.ownership;
    store->set(e);
    // The other digit texts, damaged the same ways.
    PrefEntry up;
    up.key = "kayitlidegerler";
    up.kind = PrefKind::string_;
    up.s = std::string(2 * 1024 * 1024, '9');
    store->set(up);
    for (int car = 0; car < 18; ++car) {
      PrefEntry steps;
      steps.key = "kacincikademe" + std::to_string(car);
      steps.kind = PrefKind::string_;
      steps.s = car % 2 ? "-9x" : "999999999999";
      store->set(steps);
      PrefEntry colours;
      colours.key = "aracrenkleri" + std::to_string(car + 1);
      colours.kind = PrefKind::string_;
      colours.s = car % 2 ? "x-1" : std::string(100000, '7');
      store->set(colours);
    }
    Prefs::set_store(std::move(store));
    ASSERT_TRUE(boot_to_menu());
    for (int car = 1; car <= 18; ++car) {
      const bool want = std::find(c.owned.begin(), c.owned.end(), car) != c.owned.end();
      EXPECT_EQ(UIManagerMenu::is_owned(car), want) << "car " << car;
    }
    // Upgrade values stay in each car's range.
    const std::string values = game::profile::read_upgrade_values(Prefs::get_string("kayitlidegerler"));
    ASSERT_EQ(values.size(), 108u);
    for (int car = 0; car < 18; ++car)
      for (int stat = 0; stat < 3; ++stat) {
        const int v = game::profile::upgrade_values_of(values, car)[stat];
        EXPECT_GE(v, game::profile::upgrade_default(car, stat));
        EXPECT_LE(v, game::profile::upgrade_maximum(car, stat));
      }
    engine_.reset();

    // A run in a car whose step text is damaged drives.
    HeadlessEngineOptions o;
    o.register_scenes = [](SceneManager& s) { game::register_all_scenes(s); };
    o.keep_prefs = true;
    engine_ = make_headless_engine(o);
    ASSERT_TRUE(engine_->scenes().load_scene_now(game::start_quick_race(2, 1, 0)));
    quality::Autopilot pilot;
    for (int i = 0; i < 60 * 10; ++i) {
      pilot.drive(*engine_);
      engine_->frame(1.0f / 60);
    }
    ASSERT_NE(game::velocitytest::Instance, nullptr);
    EXPECT_GT(game::velocitytest::Instance->speed, 30.0f);
    engine_.reset();
  }
}

// --- Money at the limits ---------------------------------------------------------------------

TEST_F(Corruption, MoneyAtTheInt32LimitsSaturatesInTheMenuAndAfterARun) {
  for (const std::int32_t start : {kMax, kMax - 1, kMin, kMin + 1}) {
    SCOPED_TRACE(start);
    Prefs::set_store(std::make_unique<MemoryPrefsStore>());
    Prefs::set_int("money", start);
    ASSERT_TRUE(boot_to_menu());
    UIManagerMenu* menu = UIManagerMenu::Instance;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->money, start);
    menu->moneydatabase(1000);
    EXPECT_EQ(Prefs::get_int("money"), start > 0 ? kMax : start + 1000);
    menu->moneydatabaseeksilt(2000);
    menu->moneydatabaseeksilt(kMax);
    menu->moneydatabaseeksilt(kMax);
    EXPECT_EQ(Prefs::get_int("money"), kMin) << "subtracting past the bottom must stop there";
    engine_.reset();
  }

  // A run's earnings credited onto a full purse.
  Prefs::set_store(std::make_unique<MemoryPrefsStore>());
  Prefs::set_int("money", kMax - 5);
  HeadlessEngineOptions o;
  o.register_scenes = [](SceneManager& s) { game::register_all_scenes(s); };
  o.keep_prefs = true;
  engine_ = make_headless_engine(o);
  ASSERT_TRUE(engine_->scenes().load_scene_now(game::start_quick_race(1, 1, 0)));
  quality::Autopilot pilot;
  int after_end = -1;
  for (int i = 0; i < 60 * 100 && after_end < 60 * 12; ++i) {
    pilot.drive(*engine_);
    engine_->frame(1.0f / 60);
    game::velocitytest* v = game::velocitytest::Instance;
    if (after_end >= 0) ++after_end;
    else if (v && (v->finishmi || v->surebittimi || v->kazami)) after_end = 0;
  }
  ASSERT_GE(after_end, 0) << "the run should have ended";
  EXPECT_EQ(Prefs::get_int("money"), kMax) << "earnings must not wrap the money round";
}

}  // namespace
