/*
 * Turns one read of the score board into widget states when show() runs. The row loop fills or
 * hides each row and notes the signed-in player's index in highlightedrow; the footer then depends
 * on that index, so the loop must come first. Widget pointers are tested before use, so a scene
 * may leave them out. The reflected fields expose the outcome of the last show() and the open
 * state.
 */
#include "services/leaderboard_screen.h"

#include <ctime>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/games/games.h"
#include "platform/i18n/localization.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace nl::game {
namespace {

constexpr Color kRowFill{0.12f, 0.14f, 0.21f, 0.92f};
constexpr Color kRowFillAlt{0.10f, 0.12f, 0.18f, 0.92f};
constexpr Color kRowMine{1.0f, 0.50f, 0.12f, 0.95f};
constexpr Color kRankGold{1.0f, 0.80f, 0.22f, 1};
constexpr Color kRankSilver{0.80f, 0.84f, 0.90f, 1};
constexpr Color kRankBronze{0.86f, 0.55f, 0.30f, 1};
constexpr Color kText{1, 1, 1, 1};
constexpr Color kMutedText{0.66f, 0.71f, 0.80f, 1};

void text(Text* t, const std::string& s) {
  if (t) t->set_text(s);
}

// Replaces the first occurrence only; a translation without the placeholder stays as it is.
void replace(std::string& s, std::string_view what, const std::string& with) {
  if (const auto at = s.find(what); at != std::string::npos) s.replace(at, what.size(), with);
}

}  // namespace

std::string LeaderboardScreen::speed_text(std::int64_t kmh) {
  return format_count(static_cast<long long>(kmh)) + " " + Localization::text("kmh");
}

std::string LeaderboardScreen::date_text(std::int64_t unix_seconds) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  // A time that cannot be converted gives an empty date rather than a made-up one.
  if (!localtime_r(&t, &tm)) return {};
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

void LeaderboardScreen::show() {
  const auto top = games::top_scores(board, static_cast<int>(rows.size()));
  const std::string me = games::account_name();
  shownrows = static_cast<std::int32_t>(top.size());
  // Cleared first, or the row lit at an earlier opening would still count when the player has
  // dropped out.
  highlightedrow = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    Row& r = rows[i];
    const bool filled = i < top.size();
    // With ten rows and three entries, indexes 3 to 9 are switched off and skipped, keeping their
    // old texts unseen.
    if (r.root) r.root->set_active(filled);
    if (!filled) continue;
    const games::ScoreEntry& e = top[i];
    // The empty test keeps a signed-out player from matching an entry whose account is blank.
    const bool mine = !me.empty() && e.account == me;
    if (mine) highlightedrow = static_cast<std::int32_t>(i);
    text(r.rank, std::to_string(i + 1));
    text(r.name, e.display_name.empty() ? e.account : e.display_name);
    if (r.speed) r.speed->set_count(static_cast<long long>(e.score), {}, "kmh");  // follows the language
    text(r.date, date_text(e.time));
    if (r.back) r.back->color = mine ? kRowMine : (i % 2 ? kRowFillAlt : kRowFill);
    // The player's own row is tested first, so even in first place its rank is white on the orange
    // fill, not gold.
    if (r.rank) r.rank->color = mine ? kText : i == 0 ? kRankGold : i == 1 ? kRankSilver : i == 2 ? kRankBronze : kText;
    if (r.date) r.date->color = mine ? kText : kMutedText;
    if (r.speed) r.speed->color = mine ? kText : kRankGold;
  }
  if (empty) {
    empty->game_object().set_active(top.empty());
    empty->set_key("leaderboard_empty");
  }
  // The line stays empty, and the footer hidden, when the player's row is already lit or they have
  // no score on this board.
  if (footer) {
    std::string line;
    if (me.empty()) {
      line = Localization::text("leaderboard_signed_out");
    } else if (highlightedrow < 0) {
      if (auto best = games::my_best(board)) {
        line = Localization::text("leaderboard_your_place");
        replace(line, "{rank}", std::to_string(games::my_rank(board)));
        replace(line, "{speed}", speed_text(best->score));
      }
    }
    footer->set_text(line);
    footer->game_object().set_active(!line.empty());
  }
  open = true;
  if (panel) panel->set_active(true);
}

void LeaderboardScreen::hide() {
  open = false;
  if (panel) panel->set_active(false);
}

}  // namespace nl::game

using nl::game::LeaderboardScreen;
NL_REFLECT(LeaderboardScreen) {
  field("shownrows", &LeaderboardScreen::shownrows);
  field("highlightedrow", &LeaderboardScreen::highlightedrow);
  field("open", &LeaderboardScreen::open);
  field("board", &LeaderboardScreen::board);
}
