/*
 * Answers the game's account and leaderboard calls by passing them to one current backend, made on
 * first use. The default backend derives an account id from the login name and the profile path,
 * and opens the database that belongs to the current profile when a call first needs it. Signing
 * in finds a stored display name, takes the suggested one or waits for the chooser's answer, and
 * score calls then work on the account this left signed in. Changes made through the free
 * functions also move a counter, which calls made directly on a backend leave alone.
 */
#include "platform/games/games.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/games/local_db.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/sqlite_store.h"

namespace nl::games {
namespace {

constexpr const char* kDefaultProfileStem = "profile";

class LocalBackend final : public Backend {
 public:
  LocalBackend(std::string path, std::string account)
      : fixed_path_(std::move(path)), fixed_account_(std::move(account)) {}

  void sign_in(bool interactive, std::function<void(bool)> on_done) override {
    if (signed_in_) {
      if (on_done) on_done(true);
      return;
    }
    // Fixed for the whole request: a chooser that answers later signs in this account, even if the
    // profile has been swapped meanwhile.
    const std::string id = wanted_account();
    LocalDb* db = open();
    // A row in the accounts table is what makes an account a remembered one, so it signs in with
    // no question asked.
    if (db && db->display_name(id)) {
      finish_sign_in(id, on_done);
      return;
    }
    const AccountChooser& chooser = account_chooser();
    // A silent sign-in must not bring up a prompt, so a new account fails here and waits for an
    // interactive one.
    if (!interactive && chooser) {
      if (on_done) on_done(false);
      return;
    }
    if (!chooser) {
      remember(id, suggestion_for(id));
      finish_sign_in(id, on_done);
      return;
    }
    // Whatever the chooser does later, it answers at most once and only to this request.
    const unsigned request = ++requests_;
    // The answer may arrive after this backend is destroyed. The weak pointer expires together
    // with alive_, which lets the callback find that out without touching this.
    std::weak_ptr<bool> alive = alive_;
    chooser(suggestion_for(id), [this, alive, id, request, on_done](std::optional<std::string> name) {
      // The order matters: requests_ is a member, so it can be read only once alive shows that the
      // backend still exists.
      if (alive.expired() || request != requests_) return;
      // Uses the request up. If it was number 1, requests_ is now 2, so a second answer to it no
      // longer matches, and the next request becomes 3.
      ++requests_;
      std::optional<std::string> clean = name ? clean_display_name(*name) : std::nullopt;
      if (!clean) {
        if (on_done) on_done(false);
        return;
      }
      // Stored before the completion runs, so an on_done that asks for the display name already
      // gets the new one.
      remember(id, *clean);
      finish_sign_in(id, on_done);
    });
  }
  // The stored name stays in the database, so the next sign-in of this account needs no chooser.
  void sign_out() override {
    signed_in_ = false;
    account_.clear();
  }
  bool is_signed_in() const override { return signed_in_; }
  std::string account_name() const override { return signed_in_ ? account_ : std::string(); }

  // While signed out this looks up the account that sign_in would use now, so it follows the
  // current profile.
  std::optional<std::string> last_signed_in_account() override {
    const std::string id = signed_in_ ? account_ : wanted_account();
    LocalDb* db = open();
    if (db && db->display_name(id)) return id;
    return std::nullopt;
  }

  // Falls back to the account id when the database cannot be opened, has no row for the account or
  // holds an empty name.
  std::string display_name() override {
    if (!signed_in_) return {};
    LocalDb* db = open();
    std::optional<std::string> n = db ? db->display_name(account_) : std::nullopt;
    return n && !n->empty() ? *n : account_;
  }

  bool set_display_name(std::string_view name) override {
    if (!signed_in_) return false;
    std::optional<std::string> clean = clean_display_name(name);
    if (!clean) return false;
    LocalDb* db = open();
    return db && db->set_display_name(account_, *clean);
  }

  // The completion runs before this returns. It reports whether the database took the statement,
  // not whether the score was a new best.
  void submit_score(std::string_view board, std::int64_t score, std::function<void(bool)> on_done) override {
    bool ok = false;
    if (signed_in_)
      if (LocalDb* db = open()) ok = db->submit(board, account_, score, static_cast<std::int64_t>(std::time(nullptr)));
    if (on_done) on_done(ok);
  }

  std::vector<ScoreEntry> top_scores(std::string_view board, int limit) override {
    // SQLite reads a negative LIMIT as no limit at all, so zero and below are turned away before
    // the query.
    LocalDb* db = limit > 0 ? open() : nullptr;
    return db ? db->top(board, limit) : std::vector<ScoreEntry>{};
  }

  // Not part of Backend: my_best and rank's caller my_rank reach these two through a cast, to
  // query one account directly instead of searching a list.
  std::optional<ScoreEntry> mine(std::string_view board) {
    LocalDb* db = signed_in_ ? open() : nullptr;
    return db ? db->entry(board, account_) : std::nullopt;
  }

  int rank(std::string_view board) {
    LocalDb* db = signed_in_ ? open() : nullptr;
    return db ? db->rank(board, account_) : 0;
  }

 private:
  // The state is set before the callback runs, so on_done can submit a score or read the account
  // at once.
  void finish_sign_in(const std::string& id, const std::function<void(bool)>& on_done) {
    signed_in_ = true;
    account_ = id;
    if (on_done) on_done(true);
  }

  void remember(const std::string& id, const std::string& name) {
    if (LocalDb* db = open()) db->set_display_name(id, name);
  }

  // A new account is offered the user's name; one of a named profile, the profile's name.
  std::string suggestion_for(const std::string& id) const {
    // For "ayse~racer2" the part after the first tilde, "racer2", is offered. If it does not pass
    // as a display name, the system's suggestion is used.
    const auto tilde = id.find('~');
    if (tilde != std::string::npos) {
      if (auto n = clean_display_name(id.substr(tilde + 1))) return *n;
    }
    return suggested_display_name();
  }

  // Null unless the current store is a persistent SQLite one. The pointer leads into that store,
  // so use it before the store can be swapped.
  const std::string* profile_path() const {
    const auto* disk = dynamic_cast<const SqlitePrefsStore*>(&Prefs::store());
    return disk && disk->persistent() ? &disk->path() : nullptr;
  }

  std::string wanted_account() const {
    if (!fixed_account_.empty()) return fixed_account_;
    const std::string* p = profile_path();
    return account_for_profile(p ? *p : std::string());
  }

  // The database to use now: a fixed one, or the one that goes with the current profile.
  LocalDb* open() {
    const PrefsStore* store = &Prefs::store();
    std::string path = fixed_path_;
    if (path.empty()) {
      const std::string* p = profile_path();
      path = p ? leaderboard_path_for(*p) : LocalDb::kMemory;
    }
    // A new profile store (tests and scenarios swap them) brings its own accounts and boards.
    if (db_ && path == db_->path() && (path != LocalDb::kMemory || store == store_)) return db_.get();
    // Ends the life of the previous database, so a pointer from an earlier open() must not be
    // kept; the methods here ask for it anew on each call.
    db_.reset();
    store_ = store;
    // May be null. The next call then finds db_ empty and tries to open it again.
    db_ = LocalDb::open(path);
    return db_.get();
  }

  std::string fixed_path_;
  std::string fixed_account_;
  bool signed_in_ = false;
  std::string account_;
  unsigned requests_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // a late answer to a gone backend is dropped
  std::unique_ptr<LocalDb> db_;
  const PrefsStore* store_ = nullptr;
};

// Refills an empty slot, so backend() can dereference the result without a check.
std::unique_ptr<Backend>& current() {
  static std::unique_ptr<Backend> b;
  if (!b) b = make_local_backend();
  return b;
}

std::uint64_t& account_counter() {
  static std::uint64_t n = 0;
  return n;
}
void account_changed() { ++account_counter(); }

AccountChooser& chooser_slot() {
  static AccountChooser c;
  return c;
}

// On success the text pointers in pw lead into buf, so the caller must keep buf alive and
// unchanged while reading them. A user without an entry gives a zero return code with a null
// result, hence both checks.
bool passwd_entry(passwd& pw, std::string& buf) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = 16384;
  buf.assign(static_cast<size_t>(size), '\0');
  passwd* result = nullptr;
  return getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result;
}

// Here the environment goes first, unlike in local_account_name. The path is empty when neither
// source names a folder.
std::filesystem::path home_dir() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  passwd pw{};
  std::string buf;
  if (passwd_entry(pw, buf) && pw.pw_dir && pw.pw_dir[0]) return pw.pw_dir;
  return {};
}

}  // namespace

std::unique_ptr<Backend> make_local_backend(std::string database_path, std::string account) {
  return std::make_unique<LocalBackend>(std::move(database_path), std::move(account));
}

std::string local_account_name() {
  // The password database first: $USER can be anything the environment says.
  passwd pw{};
  std::string buf;
  if (passwd_entry(pw, buf) && pw.pw_name && pw.pw_name[0]) return pw.pw_name;
  if (const char* user = std::getenv("USER"); user && user[0]) return user;
  return "player";
}

std::string suggested_display_name() {
  passwd pw{};
  std::string buf;
  if (passwd_entry(pw, buf) && pw.pw_gecos) {
    // The GECOS field's first entry is the full name ("Ayşe Yılmaz,Room 4,...").
    std::string full(pw.pw_gecos);
    full = full.substr(0, full.find(','));
    if (auto n = clean_display_name(full)) return *n;
  }
  if (auto n = clean_display_name(local_account_name())) return *n;
  return "Player";
}

// Only the folder of the profile counts: "saves/racer2.sqlite" and "saves/profile.sqlite" both
// give "saves/profile.games.sqlite", which is how profiles share their boards.
std::string leaderboard_path_for(const std::string& profile_path) {
  std::filesystem::path p(profile_path);
  return (p.parent_path() / (std::string(kDefaultProfileStem) + ".games.sqlite")).string();
}

// With the login "ayse", "saves/racer2.sqlite" gives "ayse~racer2", while "saves/profile.sqlite"
// and an empty path give plain "ayse". Stored names and scores are keyed by this id, so changing
// the format cuts players off from them.
std::string account_for_profile(const std::string& profile_path) {
  const std::string login = local_account_name();
  if (profile_path.empty()) return login;
  const std::string stem = std::filesystem::path(profile_path).stem().string();
  return stem.empty() || stem == kDefaultProfileStem ? login : login + "~" + stem;
}

std::optional<std::string> clean_display_name(std::string_view name) {
  std::string out;
  int points = 0;
  bool space = false;
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    // The high bits of the first byte give the length of the UTF-8 sequence: 0xC5, which starts
    // "ş", shifted right by 5 is 6, so two bytes. Zero marks a byte that cannot start a character.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (len == 0 || i + len > name.size()) return std::nullopt;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(name[i + k]) & 0xc0) != 0x80) return std::nullopt;
    // Control characters refuse the whole name, except the tab, which is treated as a space below.
    if (len == 1 && (c < 0x20 || c == 0x7f)) {
      if (c != '\t') return std::nullopt;
    }
    if (c == ' ' || c == '\t') {
      // A space is only noted here and written once another character follows. That drops leading
      // and trailing spaces and makes a run into one.
      space = !out.empty();
      i += len;
      continue;
    }
    if (space) {
      // The space needs room for itself and the character after it. With 18 characters kept both
      // fit in 20; with 19 the name ends here instead of in a space.
      if (points + 2 > kMaxDisplayName) break;
      out += ' ';
      ++points;
      space = false;
    }
    if (points == kMaxDisplayName) break;
    out.append(name.substr(i, len));
    ++points;
    i += len;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

// Destroys the previous backend. If that was a local one, a chooser answer still on its way to it
// is dropped.
void set_backend(std::unique_ptr<Backend> b) {
  current() = b ? std::move(b) : make_local_backend();
  account_changed();
}
Backend& backend() { return *current(); }

void set_account_chooser(AccountChooser chooser) { chooser_slot() = std::move(chooser); }
const AccountChooser& account_chooser() { return chooser_slot(); }

void sign_in(bool interactive, std::function<void(bool)> on_done) {
  // The completion may come later (the chooser answers from a button): the count moves then.
  backend().sign_in(interactive, [on_done = std::move(on_done)](bool ok) {
    // Moved for a failed sign-in too, and before on_done, so a callback that reads
    // account_version() sees the new count.
    account_changed();
    if (on_done) on_done(ok);
  });
}
void sign_out() {
  backend().sign_out();
  account_changed();
}
bool is_signed_in() { return backend().is_signed_in(); }
std::string account_name() { return backend().account_name(); }
std::optional<std::string> last_signed_in_account() { return backend().last_signed_in_account(); }
std::string display_name() { return backend().display_name(); }
bool set_display_name(std::string_view name) {
  const bool ok = backend().set_display_name(name);
  // A refused name leaves the count alone, so screens do not read the name again for nothing.
  if (ok) account_changed();
  return ok;
}
std::uint64_t account_version() { return account_counter(); }

void submit_score(std::string_view board, std::int64_t score, std::function<void(bool)> on_done) {
  if (!backend().is_signed_in()) {
    if (on_done) on_done(false);
    return;
  }
  backend().submit_score(board, score, std::move(on_done));
}

std::vector<ScoreEntry> top_scores(std::string_view board, int limit) { return backend().top_scores(board, limit); }

// Other backends offer no lookup by account, so their first 1000 entries are searched; an account
// placed lower counts as having no score.
std::optional<ScoreEntry> my_best(std::string_view board) {
  if (auto* local = dynamic_cast<LocalBackend*>(&backend())) return local->mine(board);
  const std::string me = account_name();
  if (me.empty()) return std::nullopt;
  for (auto& e : backend().top_scores(board, 1000))
    if (e.account == me) return e;
  return std::nullopt;
}

// For other backends the place is the position in their list, which relies on top_scores giving
// the best first. Beyond 1000 entries the answer is 0.
int my_rank(std::string_view board) {
  if (auto* local = dynamic_cast<LocalBackend*>(&backend())) return local->rank(board);
  const std::string me = account_name();
  if (me.empty()) return 0;
  int place = 0;
  for (auto& e : backend().top_scores(board, 1000)) {
    ++place;
    if (e.account == me) return place;
  }
  return 0;
}

std::string player_picture_path() {
  const std::filesystem::path home = home_dir();
  if (home.empty()) return {};
  for (const char* name : {".face", ".face.icon"}) {
    std::error_code ec;
    const auto p = home / name;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

// The account counter moves on instead of starting again at zero, so a screen holding an older
// count still notices the change.
void reset() {
  current() = make_local_backend();
  chooser_slot() = {};
  account_changed();
}

}  // namespace nl::games
