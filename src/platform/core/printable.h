// Outside text quoted in one-line messages (what was typed, what a file held): control bytes
// (newlines, terminal escape sequences) and any byte of `also` written as \xHH, the whole cut
// at about `max` bytes with "..." after.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nl {

std::string escaped_for_message(std::string_view text, std::size_t max, std::string_view also = {});

}  // namespace nl
