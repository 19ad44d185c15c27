// Recorded runs: the player's best run on a board as a timeline of positions, kept beside
// the leaderboards (the same "profile.games.sqlite" beside the profile; in memory with a
// profile kept in memory). The rival race keeps one per stake and races it as a ghost.
//
//   games::keep_run_if_faster("rivalghost5", samples, 0.5f);
//   if (auto run = games::recorded_run("rivalghost5")) ...  // run->samples, run->period
//
// A run is kept only when it reaches `finish` in fewer samples than the one already kept, so
// a slower race never overwrites the best. What is read back is checked (count, range) and
// a damaged row reads as no run. Main thread only; SQL uses bound parameters only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace nl::games {

inline constexpr std::size_t kMaxRunSamples = 2400;  // 20 minutes at two samples a second
inline constexpr std::int32_t kMinRunZ = -500, kMaxRunZ = 100000;

struct RecordedRun {
  std::vector<std::int32_t> samples;  // z in metres, one every `period` seconds from the start
  float period = 0.5f;
};

// Samples up to the first at or past `finish`; a run that never gets there is not kept.
// Returns whether it was kept.
bool keep_run_if_faster(std::string_view board, const std::vector<std::int32_t>& samples, float period,
                        std::int32_t finish);
std::optional<RecordedRun> recorded_run(std::string_view board);
// Forgets the connection (tests that swap profile stores reopen it on next use).
void close_recorded_runs();

}  // namespace nl::games
