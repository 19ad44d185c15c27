/*
 * Turns scenario text into a list of commands, checking everything it can before any of them runs.
 * Each line is split into tokens, its first token is looked up in a table of commands, and the
 * checker found there judges the remaining tokens. A bad line adds an error with its line number
 * and parsing goes on, so one pass reports the problems of the whole text. The literal and
 * operator parsers used by the checkers are also available on their own.
 */
#include "platform/automation/scenario_parser.h"
#include "platform/core/wall_clock.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "platform/input/input.h"

namespace nl::scenario {

// Splits one line at blanks outside quotes. Each token keeps two forms: raw as it was typed, for
// messages, and text with quotes removed and escapes resolved. On failure, out may still hold the
// tokens before the bad one.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // A # starts a comment only where a token would begin, so a#b stays one token.
    if (i >= n || line[i] == '#') break;
    Token t;
    bool in_quotes = false, any_unquoted = false, any_quoted = false;
    while (i < n) {
      const char c = line[i];
      if (!in_quotes && (c == ' ' || c == '\t' || c == '\r')) break;
      // Quotes may open and close inside a token: a"b c" is one token with the text ab c.
      if (c == '"') {
        in_quotes = !in_quotes;
        any_quoted = true;
        t.raw.push_back(c);
        ++i;
        continue;
      }
      // Escapes work only inside quotes. \n and \t become newline and tab, and any other character
      // stands for itself, which is how \" puts a quote in a text without closing it.
      if (in_quotes && c == '\\' && i + 1 < n) {
        const char e = line[i + 1];
        t.raw.push_back(c);
        t.raw.push_back(e);
        t.text.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
        i += 2;
        continue;
      }
      if (!in_quotes) any_unquoted = true;
      t.raw.push_back(c);
      t.text.push_back(c);
      ++i;
    }
    if (in_quotes) {
      error = "a quoted text is not closed";
      return false;
    }
    // Only a token written wholly in quotes counts as quoted, so "true" is a text while true is a
    // boolean. An empty pair of quotes still gives a token, with empty text.
    t.quoted = any_quoted && !any_unquoted;
    out.push_back(std::move(t));
  }
  return true;
}

// Quoted tokens are always texts. An unquoted one must be true, false, null, absent or a number,
// and anything else gives nullopt, so a forgotten pair of quotes shows up as an error.
std::optional<Literal> parse_literal(const Token& t) {
  Literal l;
  if (t.quoted) {
    l.value = Value(t.text);
    return l;
  }
  const std::string& s = t.text;
  if (s == "true") l.value = Value(true);
  else if (s == "false") l.value = Value(false);
  else if (s == "null") l.value = Value();
  else if (s == "absent") l.absent = true;
  else {
    std::int64_t i = 0;
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, i);
    // The whole token must be consumed. 12 becomes an integer, while 1.5 stops at the point and
    // 99999999999999999999 overflows 64 bits, so both go on to strtod and become doubles.
    if (r.ec == std::errc() && r.ptr == end) {
      l.value = Value(i);
    } else {
      char* stop = nullptr;
      const double d = std::strtod(s.c_str(), &stop);
      // strtod consumes nothing from an empty text, which would pass for a full match, hence the
      // separate test. NaN is refused, but inf is accepted here, so callers that need a finite
      // number must check the range.
      if (s.empty() || stop != s.c_str() + s.size() || std::isnan(d)) return std::nullopt;
      l.value = Value(d);
    }
  }
  return l;
}

std::optional<Op> parse_op(std::string_view s) {
  if (s == "==") return Op::eq;
  if (s == "!=") return Op::ne;
  if (s == "<") return Op::lt;
  if (s == "<=") return Op::le;
  if (s == ">") return Op::gt;
  if (s == ">=") return Op::ge;
  if (s == "~=") return Op::approx;
  return std::nullopt;
}

// The reverse of parse_op; a new operator has to be added to both.
const char* op_text(Op op) {
  switch (op) {
    case Op::eq: return "==";
    case Op::ne: return "!=";
    case Op::lt: return "<";
    case Op::le: return "<=";
    case Op::gt: return ">";
    case Op::ge: return ">=";
    case Op::approx: return "~=";
  }
  return "?";
}

namespace {

using Args = std::vector<Token>;
using Check = std::function<std::string(const Args&)>;  // "" when the arguments are good

// The words true, null and absent parse as literals too, so the type of the value has to be tested
// as well.
bool is_number(const Token& t) {
  auto l = parse_literal(t);
  return l && !t.quoted && (l->value.is_int() || l->value.is_float());
}
bool is_int(const Token& t) {
  auto l = parse_literal(t);
  return l && !t.quoted && l->value.is_int();
}
// A count of frames or seconds a scenario may ask for: finite, not negative, and not so big
// that the run would never end (or the frame count overflow).
std::string check_frames(const Token& t) {
  if (!is_int(t)) return "usage: frames N (a whole number)";
  // The literal can be dereferenced because is_int has just parsed the same token.
  const auto v = parse_literal(t)->value.as_int();
  if (v < 0 || v > kMaxScenarioFrames)
    return "'" + t.raw + "' frames is out of range (0 to " + std::to_string(kMaxScenarioFrames) + ")";
  return {};
}
std::string check_seconds(const Token& t) {
  if (!is_number(t)) return "usage: seconds S";
  const double v = parse_literal(t)->value.as_double();
  // Infinity parses as a number and is stopped by the upper limit here.
  if (!(v >= 0 && v <= kMaxScenarioSeconds))
    return "'" + t.raw + "' seconds is out of range (0 to " + std::to_string(static_cast<long>(kMaxScenarioSeconds)) + ")";
  return {};
}
// Both limits are inclusive; lo equal to hi asks for an exact count.
std::string need_count(const Args& a, size_t lo, size_t hi, const char* usage) {
  if (a.size() < lo || a.size() > hi) return std::string("usage: ") + usage;
  return {};
}
std::string check_value(const Token& t) {
  if (!parse_literal(t)) return "'" + t.raw + "' is not a value (texts go in double quotes)";
  return {};
}
// Expects path, operator and value from index first on. The path is not examined here, only the
// other two.
std::string check_comparison(const Args& a, size_t first, const char* usage) {
  if (a.size() < first + 3) return std::string("usage: ") + usage;
  if (!parse_op(a[first + 1].text)) return "'" + a[first + 1].raw + "' is not one of == != < <= > >= ~=";
  return check_value(a[first + 2]);
}

// Maps each command name to the checker of its arguments; a name missing here is reported as
// unknown. The table is built on the first call and shared afterwards. Checkers get the tokens
// after the name and return an empty string when they are good.
const std::map<std::string, Check, std::less<>>& grammar() {
  static const std::map<std::string, Check, std::less<>> g = {
      {"profile",
       [](const Args& a) {
         if (a.size() != 1 || a[0].text != "clear") return std::string("usage: profile clear");
         return std::string();
       }},
      {"pref",
       [](const Args& a) -> std::string {
         // Delete is handled first because its argument count differs from that of set.
         if (!a.empty() && a[0].text == "delete") return need_count(a, 2, 2, "pref delete KEY");
         if (a.empty() || a[0].text != "set") return "usage: pref set KEY int|float|string VALUE, or pref delete KEY";
         if (a.size() != 4) return "usage: pref set KEY int|float|string VALUE";
         const std::string& kind = a[2].text;
         if (kind == "int") {
           if (!is_int(a[3])) return "'" + a[3].raw + "' is not an integer";
           const auto v = parse_literal(a[3])->value.as_int();
           // Integers parse as 64 bits but must fit in 32 here: 2147483647 passes and 2147483648
           // is refused.
           if (v < INT32_MIN || v > INT32_MAX) return "'" + a[3].raw + "' does not fit in 32 bits";
         } else if (kind == "float") {
           // A whole number is fine for a float. The string kind takes any token, quoted or not.
           if (!is_number(a[3])) return "'" + a[3].raw + "' is not a number";
         } else if (kind != "string") {
           return "'" + a[2].raw + "' is not one of int, float, string";
         }
         return {};
       }},
      {"start",
       [](const Args& a) -> std::string {
         if (a.size() > 1) return "usage: start [SCENE]";
         if (a.size() == 1 && !is_int(a[0])) return "'" + a[0].raw + "' is not a scene number";
         return {};
       }},
      {"frames",
       [](const Args& a) -> std::string {
         if (a.size() != 1) return "usage: frames N (a whole number)";
         return check_frames(a[0]);
       }},
      {"seconds",
       [](const Args& a) -> std::string {
         if (a.size() != 1) return "usage: seconds S";
         return check_seconds(a[0]);
       }},
      {"until",
       [](const Args& a) -> std::string {
         const char* usage = "until PATH OP VALUE [within S]";
         // Four arguments would be a "within" without its seconds, so only three or five are
         // allowed, as in: until PATH >= 3 within 10.
         if (a.size() != 3 && a.size() != 5) return std::string("usage: ") + usage;
         if (auto e = check_comparison(a, 0, usage); !e.empty()) return e;
         if (a.size() == 5 && a[3].text != "within") return std::string("usage: ") + usage;
         if (a.size() == 5) return check_seconds(a[4]);
         return {};
       }},
      {"call",
       [](const Args& a) -> std::string {
         if (a.empty()) return "usage: call PATH.OPERATION [ARG ...]";
         // Starts at 1 because the first argument is the path of the operation, not a value.
         for (size_t i = 1; i < a.size(); ++i)
           if (auto e = check_value(a[i]); !e.empty()) return e;
         return {};
       }},
      {"set",
       [](const Args& a) -> std::string {
         if (a.size() != 2) return "usage: set PATH VALUE";
         return check_value(a[1]);
       }},
      {"press", [](const Args& a) { return need_count(a, 1, 1, "press TARGET"); }},
      {"release", [](const Args& a) { return need_count(a, 1, 1, "release TARGET"); }},
      {"tap", [](const Args& a) { return need_count(a, 1, 1, "tap TARGET"); }},
      {"touch",
       [](const Args& a) -> std::string {
         if (a.size() != 2 || !is_number(a[0]) || !is_number(a[1])) return "usage: touch X Y";
         return {};
       }},
      {"drag",
       [](const Args& a) -> std::string {
         const char* usage = "usage: drag X1 Y1 X2 Y2 [FRAMES]";
         if (a.size() != 4 && a.size() != 5) return usage;
         for (size_t i = 0; i < 4; ++i)
           if (!is_number(a[i])) return usage;
         // A drag needs at least one frame, unlike the frames command, which accepts 0. The upper
         // limit comes from check_frames below.
         if (a.size() == 5 && (!is_int(a[4]) || parse_literal(a[4])->value.as_int() < 1)) return usage;
         if (a.size() == 5) return check_frames(a[4]);
         return {};
       }},
      {"tilt",
       [](const Args& a) -> std::string {
         if (a.size() != 1 && a.size() != 3) return "usage: tilt X [Y Z]";
         for (const auto& t : a)
           if (!is_number(t)) return "usage: tilt X [Y Z]";
         return {};
       }},
      {"key",
       [](const Args& a) -> std::string {
         if (a.size() != 2 || (a[1].text != "down" && a[1].text != "up")) return "usage: key NAME down|up";
         // Looking the name up now reports a misspelt key with its line, before the scenario runs.
         if (!Input::key_from_name(a[0].text))
           return "'" + a[0].raw + "' is not a key name (w, up, space, lshift, escape, p, f11, a..z, 0..9, enter, ...)";
         return {};
       }},
      {"pad",
       [](const Args& a) -> std::string {
         if (a.size() != 2 || (a[1].text != "down" && a[1].text != "up")) return "usage: pad BUTTON down|up";
         return {};
       }},
      {"move",
       [](const Args& a) -> std::string {
         if (a.size() != 4) return "usage: move PATH X Y Z";
         // Each coordinate is a number or a bare underscore.
         for (size_t i = 1; i < 4; ++i)
           if (a[i].text != "_" && !is_number(a[i])) return "'" + a[i].raw + "' is not a coordinate (or _)";
         return {};
       }},
      {"ads", [](const Args& a) { return need_count(a, 1, 1, "ads EVENT"); }},
      {"clock",
       [](const Args& a) -> std::string {
         // Date and time are two separate tokens, so a moment written as one quoted text fails
         // this count.
         if (a.size() != 2) return "usage: clock YYYY-MM-DD HH:MM:SS";
         std::int64_t at = 0;
         // Only the success of the conversion matters here; the moment in at is discarded.
         if (!wall_clock::parse_local_moment(a[0].text, a[1].text, at))
           return "'" + a[0].raw + " " + a[1].raw + "' is not a date and time (YYYY-MM-DD HH:MM:SS)";
         return {};
       }},
      {"expect", [](const Args& a) {
         // check_comparison only asks for at least three arguments, so extra ones are refused
         // here.
         if (a.size() != 3) return std::string("usage: expect PATH OP VALUE");
         return check_comparison(a, 0, "expect PATH OP VALUE");
       }},
      {"print", [](const Args& a) { return need_count(a, 1, 1, "print PATH"); }},
      {"dump", [](const Args& a) { return need_count(a, 1, 1, "dump prefs|objects|PATH"); }},
  };
  return g;
}

// Carriage returns count as blanks, so lines ending in CR LF leave nothing behind.
std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

// Returns only the commands that passed, so a caller must look at errors to know whether the list
// is complete. New errors are appended to those already there.
std::vector<Command> parse(std::string_view text, std::vector<ParseError>& errors) {
  std::vector<Command> out;
  int line_no = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t nl = text.find('\n', pos);
    const std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // Moving past the end stops the loop after a last line without a newline: for "a\nb" the
    // position goes 0, 2, 4, and 4 exceeds the size of 3.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    // Blank and comment lines are counted too, so the numbers match those an editor shows.
    ++line_no;
    std::vector<Token> tokens;
    std::string err;
    if (!tokenize(line, tokens, err)) {
      // A line that failed to split has no complete set of tokens, so the message shows the
      // trimmed line itself.
      errors.push_back({line_no, trim(line), err});
      continue;
    }
    if (tokens.empty()) continue;
    Command c;
    c.line = line_no;
    c.name = tokens[0].text;
    c.args.assign(tokens.begin() + 1, tokens.end());
    // The source without its comment.
    c.source = tokens[0].raw;
    // Joining the raw forms keeps quotes and escapes as typed but reduces each run of blanks to
    // one space.
    for (const auto& t : c.args) c.source += " " + t.raw;
    auto it = grammar().find(c.name);
    // A command name in quotes is refused even when its text matches an entry.
    if (it == grammar().end() || tokens[0].quoted) {
      errors.push_back({line_no, c.source, "unknown command '" + c.name + "'"});
      continue;
    }
    if (std::string e = it->second(c.args); !e.empty()) {
      errors.push_back({line_no, c.source, e});
      continue;
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace nl::scenario
