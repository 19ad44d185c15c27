/*
 * Copies text byte by byte, escaping chosen bytes and stopping once the output reaches a limit.
 */
#include "platform/core/printable.h"

#include <cstdio>

namespace nl {

std::string escaped_for_message(std::string_view text, std::size_t max, std::string_view also) {
  std::string out;
  char buf[8];
  for (const char ch : text) {
    // Tested before each byte, so a four-character escape can pass max by up to three.
    if (out.size() >= max) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f || also.find(ch) != std::string_view::npos) {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

}  // namespace nl
