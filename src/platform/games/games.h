// Game services: the player's account and the leaderboards, behind a small API shaped like
// the mobile game-services SDKs, so the game reads the same on every platform.
//
//   nl::games::sign_in();                                  // the menu, after its set-up
//   if (nl::games::is_signed_in())
//     nl::games::submit_score(nl::build::leaderboard_id, 287);
//
// The desktop backend is local. The account is the user's login name (for a profile other
// than the default "profile.sqlite", the login name and the profile's name: "ayse~racer2"),
// so several players on one machine, each with a profile of their own, each keep their
// best. Every launch starts signed out, as a phone does before its silent sign-in:
//  - a remembered account (one that has signed in here before) signs in either way;
//  - a new one is named through the account chooser (the game's "Choose your driver name"
//    prompt): a silent sign-in then fails, and an interactive one asks the chooser for a
//    display name (declining it is a failed sign-in). Without a chooser there is nobody to
//    ask, and either sign-in takes the suggested name.
// The accounts (id, display name) and the leaderboards are tables in one database, shared
// by the profiles of one folder: "profile.games.sqlite" beside the profiles (for the default
// profile, "profile.sqlite" -> "profile.games.sqlite"). With a profile kept in memory the
// accounts and boards are kept in memory too. Each account keeps its best score per board,
// with the time it was set. SQL uses bound parameters only.
//
// Threading: main thread only. Completions (the on_done callbacks) run before the call
// returns on the local backend unless the chooser answers later; a phone backend delivers
// them later, on the main thread. Failures are quiet: a failed submission reports false and
// changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nl::games {

struct ScoreEntry {
  std::string account;  // the account id
  std::int64_t score = 0;
  std::int64_t time = 0;     // Unix seconds when this best was set
  std::string display_name;  // the name the player chose ("" read as the account id)
};

// Asks the player for a display name, offering `suggested`; answers with the chosen name,
// or nullopt when the player declines. May answer later (from a button), on the main thread.
using AccountChooser =
    std::function<void(const std::string& suggested, std::function<void(std::optional<std::string>)> answer)>;

// What a platform provides. The local backend is the default.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual void sign_in(bool interactive, std::function<void(bool)> on_done) = 0;
  virtual void sign_out() = 0;
  virtual bool is_signed_in() const = 0;
  virtual std::string account_name() const = 0;  // the account id; "" when signed out
  // The account this device remembers from an earlier sign-in, if any (signed in or not).
  virtual std::optional<std::string> last_signed_in_account() = 0;
  // The signed-in account's display name ("" when signed out).
  virtual std::string display_name() = 0;
  // Renames the signed-in account; false when signed out or the name is not acceptable.
  virtual bool set_display_name(std::string_view name) = 0;
  // Keeps the score when it beats the account's best on that board.
  virtual void submit_score(std::string_view leaderboard_id, std::int64_t score, std::function<void(bool)> on_done) = 0;
  // Best scores on a board, highest first (ties: the earlier first), at most `limit`.
  virtual std::vector<ScoreEntry> top_scores(std::string_view leaderboard_id, int limit) = 0;
};

// Replaces the backend (a phone port, tests). nullptr restores a fresh local backend.
void set_backend(std::unique_ptr<Backend> backend);
Backend& backend();

// The interactive sign-in's way of asking the player (the menu installs its prompt and
// removes it, with an empty function, when its scene ends).
void set_account_chooser(AccountChooser chooser);
const AccountChooser& account_chooser();

// Sign-in. on_done receives whether an account is signed in.
void sign_in(bool interactive = false, std::function<void(bool)> on_done = {});
void sign_out();
bool is_signed_in();
std::string account_name();
std::optional<std::string> last_signed_in_account();
std::string display_name();
bool set_display_name(std::string_view name);
// Moves on whenever what account_name() and display_name() answer may have changed: a
// sign-in's completion, a sign-out, a rename, a new backend. A screen that shows the name
// reads it again when this moves, instead of asking (and copying the name) every frame.
std::uint64_t account_version();

// A display name as it will be kept: surrounding spaces trimmed, runs of spaces made one,
// at most kMaxDisplayName characters (UTF-8 code points). nullopt for an empty name, one
// with control characters or one that is not valid UTF-8.
inline constexpr int kMaxDisplayName = 20;
std::optional<std::string> clean_display_name(std::string_view name);

// Submits to the board of that id for the signed-in account. Without one, nothing is sent
// and on_done(false) runs. on_done(true) means the service took the score (also when it does
// not beat the account's best, which then stays).
void submit_score(std::string_view leaderboard_id, std::int64_t score, std::function<void(bool)> on_done = {});
std::vector<ScoreEntry> top_scores(std::string_view leaderboard_id, int limit = 10);
// The signed-in account's best on a board, if it has one.
std::optional<ScoreEntry> my_best(std::string_view leaderboard_id);
// The signed-in account's place on a board (1 = best), 0 without a score there.
int my_rank(std::string_view leaderboard_id);

// The player's picture: the freedesktop account picture (~/.face, else ~/.face.icon) when
// one exists; "" otherwise.
std::string player_picture_path();

// Back to a fresh local backend, signed out, without a chooser (tests, between runs).
void reset();

// The local backend on its own, for tests that give it a database of their own.
// path "" = follow the profile (see above); ":memory:" = in memory. account "" = derived
// from the login name and the profile.
std::unique_ptr<Backend> make_local_backend(std::string database_path = "", std::string account = "");
// The login name of the user running the game ("player" when the system has none).
std::string local_account_name();
// The name offered to a new account: the user's full name from the system when it has one,
// else the login name.
std::string suggested_display_name();
// Where the local backend keeps accounts and leaderboards for a profile at `profile_path`.
std::string leaderboard_path_for(const std::string& profile_path);
// The account id of the local user playing on the profile at `profile_path` ("" = default).
std::string account_for_profile(const std::string& profile_path);
// Forgets one account of the local database at `database_path`: its display name goes, so its
// next sign-in asks for one again. The other accounts (other profiles of the folder) and the
// boards stay as they are, and a database that is not there is not made. Returns how many
// accounts went (0 or 1), or -1 when the database could not be read or changed.
int forget_local_account(const std::string& database_path, std::string_view account);

}  // namespace nl::games
