// The one money path: every change to the player's money, in the menu and in the driving
// scenes, goes through add_money / subtract_money. Money is a signed 32-bit amount; a sum
// past either end stays at that end instead of wrapping round (a big win never turns into
// a debt, a damaged negative balance never turns into a fortune).
//
// saturating_add / saturating_sub are the same int32 arithmetic for the game's other
// counters that must not wrap (videos watched, menu entries, scores).
#pragma once

#include <cstdint>

namespace nl::game::profile {

// value + delta (value - delta), held at the int32 limits. Exact for every int64 delta.
std::int32_t saturating_add(std::int32_t value, std::int64_t delta);
std::int32_t saturating_sub(std::int32_t value, std::int64_t delta);

// Adds to (subtracts from) the stored "money" (an absent key reads 0) and writes it back
// at once. Returns the stored balance after the change. Neither checks the balance: a
// caller that spends compares its price first.
std::int32_t add_money(std::int64_t amount);
std::int32_t subtract_money(std::int64_t amount);

}  // namespace nl::game::profile
