// Scenario text -> commands. One command a line; '#' starts a comment (outside quotes);
// tokens are separated by spaces; a double-quoted part of a token may hold spaces and the
// escapes \" \\ \n \t.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"

namespace nl::scenario {

struct Token {
  std::string text;    // quotes removed, escapes applied
  std::string raw;     // as written (paths are parsed from this)
  bool quoted = false; // the whole token was one quoted text
};

struct Command {
  int line = 0;
  std::string source;  // the line as written, without comment and outer spaces
  std::string name;
  std::vector<Token> args;
};

struct ParseError {
  int line;
  std::string source;
  std::string message;
};

// The longest waits a scenario may ask for (frames N, drag's FRAMES; seconds S, within S):
// about two days of frames at 60 fps, and a day of game time.
inline constexpr long kMaxScenarioFrames = 10'000'000;
inline constexpr double kMaxScenarioSeconds = 86'400;

// Splits a line into tokens; false (with a message) on an unterminated quote.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error);

// Every line of the text; syntax checked (known command, argument count and kinds).
std::vector<Command> parse(std::string_view text, std::vector<ParseError>& errors);

// A literal value: an integer, a float, true/false, a quoted text, null, or `absent`.
struct Literal {
  Value value;
  bool absent = false;
  std::string display() const { return absent ? "absent" : value.to_display(); }
};
std::optional<Literal> parse_literal(const Token& t);

// The comparison operators of expect and until.
enum class Op { eq, ne, lt, le, gt, ge, approx };
std::optional<Op> parse_op(std::string_view s);
const char* op_text(Op op);

}  // namespace nl::scenario
