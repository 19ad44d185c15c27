// Game services: the player's account and the leaderboards, behind a small API shaped like
// the mobile game-services SDKs, so the game reads the same on every platform.
//
//   nl::games::sign_in();                                  // the menu, after its set-up
//   if (nl::games::is_signed_in())
//     nl::games::submit_score(nl::build::leaderboard_id, 287);
//
// The desktop backend is local: the account is the user's login name, signed in once the
// menu's sign-in has run and signed out until then (every launch starts signed out, as a
// phone does before its silent sign-in). Leaderboards are a table in a database beside the
// profile ("profile.sqlite" -> "profile.games.sqlite" in the same folder); with a profile
// kept in memory the leaderboards are kept in memory too. Each account keeps its best score
// per leaderboard, with the time it was set. SQL uses bound parameters only.
//
// Threading: main thread only. Completions (the on_done callbacks) run before the call
// returns on the local backend; a phone backend delivers them later, on the main thread.
// Failures are quiet: a failed submission reports false and changes nothing.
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
  std::string account;
  std::int64_t score = 0;
  std::int64_t time = 0;  // Unix seconds when this best was set
};

// What a platform provides. The local backend is the default.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual void sign_in(bool interactive, std::function<void(bool)> on_done) = 0;
  virtual void sign_out() = 0;
  virtual bool is_signed_in() const = 0;
  virtual std::string account_name() const = 0;  // "" when signed out
  // Keeps the score when it beats the account's best on that board.
  virtual void submit_score(std::string_view leaderboard_id, std::int64_t score,
                            std::function<void(bool)> on_done) = 0;
  // Best scores on a board, highest first (ties: the earlier first), at most `limit`.
  virtual std::vector<ScoreEntry> top_scores(std::string_view leaderboard_id, int limit) = 0;
};

// Replaces the backend (a phone port, tests). nullptr restores a fresh local backend.
void set_backend(std::unique_ptr<Backend> backend);
Backend& backend();

// Sign-in. Silent sign-in (interactive = false) is what the menu runs after its set-up; the
// local account signs in either way. on_done receives whether an account is signed in.
void sign_in(bool interactive = false, std::function<void(bool)> on_done = {});
void sign_out();
bool is_signed_in();
std::string account_name();

// Submits to the board of that id for the signed-in account. Without one, nothing is sent
// and on_done(false) runs. on_done(true) means the service took the score (also when it does
// not beat the account's best, which then stays).
void submit_score(std::string_view leaderboard_id, std::int64_t score, std::function<void(bool)> on_done = {});
std::vector<ScoreEntry> top_scores(std::string_view leaderboard_id, int limit = 10);
// The signed-in account's best on a board, if it has one.
std::optional<ScoreEntry> my_best(std::string_view leaderboard_id);

// Back to a fresh local backend, signed out (tests, the app between runs).
void reset();

// The local backend on its own, for tests that give it a database of their own.
// path "" = follow the profile (see above); ":memory:" = in memory.
std::unique_ptr<Backend> make_local_backend(std::string database_path = "", std::string account = "");
// The login name of the user running the game ("player" when the system has none).
std::string local_account_name();
// Where the local backend keeps the leaderboards for a profile database at `profile_path`.
std::string leaderboard_path_for(const std::string& profile_path);

}  // namespace nl::games
