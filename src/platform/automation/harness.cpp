/*
 * Runs text scenarios against the engine. The whole text is parsed first, and a single bad line
 * means that no command is executed. The runner then takes the commands in order, and those that
 * need time advance the engine through one function, which also applies the frame limit and the
 * stop request. A failed expectation is counted and the run goes on, while a command that cannot
 * be carried out is an error and ends it. Paths are resolved when a command executes, so they see
 * the objects of that moment.
 */
#include "platform/automation/harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>

#include "platform/automation/input_file.h"
#include "platform/automation/scenario_dump.h"
#include "platform/automation/scenario_input.h"
#include "platform/automation/scenario_parser.h"
#include "platform/automation/scenario_paths.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/wall_clock.h"
#include "platform/prefs/prefs.h"
#include "platform/ads/ads.h"

namespace nl {
namespace {
using namespace scenario;

// A bool counts as a number, so compare() sends a flag and a numeric literal down the numeric
// path.
bool is_num(const Value& v) { return v.is_int() || v.is_float() || v.is_bool(); }

const char* kind_of(const Value& v) {
  if (v.is_null()) return "null";
  if (v.is_bool()) return "bool";
  if (v.is_int() || v.is_float()) return "number";
  if (v.is_string()) return "text";
  if (v.is_vec3()) return "vector";
  if (v.is_object()) return "object";
  if (v.is_component()) return "component";
  return "list";
}

// How `expect` and `until` compare. Numbers compare as numbers whatever their kind; a
// float field is compared at float precision, so `== 0.1` holds for a float that was set
// to 0.1. References compare with a quoted object name or null.
bool compare(const Ref& actual, Op op, const Literal& want, std::string& why) {
  // Two absent sides are equal, and an absent side differs from any value that is present.
  // Ordering has no meaning here, so it fails with a reason.
  if (want.absent || actual.absent) {
    if (op == Op::eq) return want.absent == actual.absent;
    if (op == Op::ne) return want.absent != actual.absent;
    why = "only == and != apply to absent";
    return false;
  }
  const Value a = actual.as_value();
  const Value& b = want.value;
  if (is_num(a) && is_num(b)) {
    // Whole numbers are compared as integers because a double cannot tell neighbours above 2^53
    // apart. Approximate comparison goes on to the double path below.
    if (a.is_int() && b.is_int() && op != Op::approx) {
      const auto x = a.as_int(), y = b.as_int();
      switch (op) {
        case Op::eq: return x == y;
        case Op::ne: return x != y;
        case Op::lt: return x < y;
        case Op::le: return x <= y;
        case Op::gt: return x > y;
        case Op::ge: return x >= y;
        default: break;
      }
    }
    const double x = a.as_double(), y = b.as_double();
    // A float set to 0.1 widens to about 0.1000000015, which differs from the double 0.1 but is
    // the same float. The strict orders leave such pairs out, so that field is not > 0.1, while >=
    // and <= hold.
    const bool same = x == y || static_cast<float>(x) == static_cast<float>(y);
    switch (op) {
      case Op::eq: return same;
      case Op::ne: return !same;
      case Op::lt: return x < y && !same;
      case Op::le: return x <= y || same;
      case Op::gt: return x > y && !same;
      case Op::ge: return x >= y || same;
      case Op::approx: {
        // Either tolerance is enough. Near zero the absolute one decides, so 0.0005 matches 0; for
        // large values it is the relative one, so 200000 matches 200001.5, as 1.5 is under about
        // 2.
        const double d = std::fabs(x - y);
        return d <= 1e-3 || d <= 1e-5 * std::max(std::fabs(x), std::fabs(y));
      }
    }
  }
  // Text is ordered byte by byte, so "10" comes before "9". Approximate comparison of text is
  // plain equality.
  if (a.is_string() && b.is_string()) {
    const std::string& x = std::get<std::string>(a.v);
    const std::string& y = std::get<std::string>(b.v);
    switch (op) {
      case Op::eq:
      case Op::approx: return x == y;
      case Op::ne: return x != y;
      case Op::lt: return x < y;
      case Op::le: return x <= y;
      case Op::gt: return x > y;
      case Op::ge: return x >= y;
    }
  }
  if ((a.is_object() || a.is_component() || a.is_null()) && (b.is_string() || b.is_null())) {
    GameObject* o = a.as_object();
    bool same;
    if (b.is_null()) {
      same = o == nullptr;
    } else {
      std::string name = b.as_string();
      // One leading @ is dropped, so "@Door" and "Door" name the same object. Only the name is
      // compared: two objects with the same name both match.
      if (!name.empty() && name[0] == '@') name.erase(0, 1);
      same = o && o->name() == name;
    }
    if (op == Op::eq) return same;
    if (op == Op::ne) return !same;
  }
  // Values of kinds that do not go together are simply unequal. Asking for their order, or for
  // approximate equality, fails with a reason.
  if (op == Op::eq) return false;
  if (op == Op::ne) return true;
  why = std::string("cannot order a ") + kind_of(a) + " against a " + kind_of(b);
  return false;
}

// At most this many lines that do not parse are shown; a file of garbage says how many more.
constexpr size_t kParseErrorsShown = 10;
constexpr size_t kExcerptBytes = 80;

// Input echoed back to the terminal: cut to a short excerpt, with control bytes (NUL,
// escape sequences) and bytes that are not UTF-8 written as \xHH, so a file of garbage can
// neither flood nor drive the terminal.
std::string excerpt(std::string_view s, size_t max = kExcerptBytes) {
  std::string out;
  size_t i = 0;
  char buf[8];
  // The limit is tested before each piece, so the last one may run past it by up to three bytes:
  // 79 bytes plus one \xHH make 83. A character is never cut in half.
  while (i < s.size() && out.size() < max) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    if (c >= 0x20 && c < 0x7f) n = 1;
    else if (c >= 0xC2 && c <= 0xF4) {
      // A well-formed sequence of a printable code point (the C1 controls U+0080..U+009F are not).
      const size_t len = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      // A sequence cut off by the end of the input is not well formed, and its bytes are escaped.
      bool good = i + len <= s.size();
      for (size_t k = 1; good && k < len; ++k) good = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
      if (good && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) good = false;
      if (good) n = len;
    }
    if (n) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      // Just one byte is used up, so reading picks up again at the next byte, which may begin a
      // good character. An escape byte comes out as \x1B.
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
      ++i;
    }
  }
  if (i < s.size()) out += "...";
  return out;
}

// The lines of a scenario that do not parse, as the player sees them; returns their count.
int report_parse_errors(const std::vector<ParseError>& errors, const std::string& name, std::ostream& out) {
  for (size_t i = 0; i < errors.size() && i < kParseErrorsShown; ++i) {
    const ParseError& e = errors[i];
    out << excerpt(name, 4 * kExcerptBytes) << ":" << e.line << ": " << excerpt(e.source)
        << ": error: " << excerpt(e.message, 2 * kExcerptBytes) << "\n";
  }
  // With 12 bad lines the first ten are shown and this line speaks of 2 more.
  if (errors.size() > kParseErrorsShown)
    out << "... and " << errors.size() - kParseErrorsShown << " more line(s) that do not parse\n";
  if (!errors.empty()) out << "the scenario was not run: " << errors.size() << " line(s) do not parse\n";
  // The cap makes the count fit an int.
  return static_cast<int>(std::min<size_t>(errors.size(), 1'000'000'000));
}

// Thrown from a frame when the run is to end now (a stop signal); caught at the command loop.
struct Interrupted {};
// Thrown before a frame beyond the context's max_frames.
struct FrameLimit {};

// Carries out one scenario and holds its state: the counts, the number of frames run, and whether
// the wall clock was pinned. The frame callback given to fingers_ captures this, so a Runner has
// to stay where it was made.
class Runner {
 public:
  Runner(HarnessContext& ctx, const std::string& name)
      : ctx_(ctx), name_(name), out_(ctx.out ? *ctx.out : std::cout), fingers_([this] { frame(); }) {}

  HarnessResult run(std::string_view text) {
    std::vector<ParseError> errors;
    const std::vector<Command> commands = parse(text, errors);
    result_.errors += report_parse_errors(errors, name_, out_);
    if (errors.empty()) {
      for (const Command& c : commands) {
        std::string error;
        bool ok = false;
        // Interrupted and FrameLimit have no base class and need handlers of their own. Whatever
        // is thrown, ok is still false, so the command is reported as an error and the run stops
        // at its line.
        try {
          ok = execute(c, error);
        } catch (const Interrupted&) {
          error = "interrupted by a stop signal (SIGINT or SIGTERM)";
        } catch (const FrameLimit&) {
          error = "the frame limit (--frames " + std::to_string(ctx_.max_frames) + ") was reached";
        } catch (const std::exception& ex) {
          // Running out of memory inside a command lands here as well; the handler in
          // run_scenario() is for what is thrown outside the commands, such as during parsing.
          error = std::string("exception: ") + ex.what();
        }
        if (!ok) {
          out_ << name_ << ":" << c.line << ": " << excerpt(c.source) << ": error: " << excerpt(error, 4 * kExcerptBytes)
               << "\n";
          out_ << "stopped at line " << c.line << "\n";
          ++result_.errors;
          break;
        }
      }
    }
    // The wall clock a scenario pinned is its own: whatever runs next reads the real one.
    if (pinned_clock_) wall_clock::unpin();
    out_ << result_.passed << " passed, " << result_.failed << " failed" << std::endl;
    return result_;
  }

 private:
  // Time passes through here for the waiting commands and for the callback handed to fingers_, so
  // the limit covers both. It is checked before the frame: a limit of 3 runs three frames and
  // throws when a fourth is asked for. A negative limit means none. The stop request is read after
  // the frame, so a frame is never left half done.
  void frame() {
    if (ctx_.max_frames >= 0 && frames_run_ >= ctx_.max_frames) throw FrameLimit{};
    ctx_.engine->frame(ctx_.frame_time);
    ++frames_run_;
    if (ctx_.should_stop && ctx_.should_stop()) throw Interrupted{};
  }
  long frames_run_ = 0;
  void frames(long n) {
    for (long i = 0; i < n; ++i) frame();
  }
  long frames_for(double seconds) const {
    // Rounds up, so at least the asked time passes: 0.05 s in frames of 0.02 s is 2.5, which makes
    // 3. The small slack keeps a quotient like 30.0000002, a rounding remainder, from costing a
    // 31st frame.
    return static_cast<long>(std::ceil(seconds / static_cast<double>(ctx_.frame_time) - 1e-6));
  }

  // The path is parsed and looked up anew on each call, so until() notices objects that appear or
  // vanish while it waits.
  bool resolve_token(const Token& t, Ref& ref, std::string& error) {
    Path p;
    return parse_path(t.raw, p, error) && resolve(p, ref, error);
  }

  GameObject* target_object(const Token& t, std::string& error) {
    // The text after the six characters of "bound:" is looked up by Fingers and not as a path.
    if (t.raw.rfind("bound:", 0) == 0) return Fingers::bound_button(t.raw.substr(6), error);
    Ref ref;
    if (!resolve_token(t, ref, error)) return nullptr;
    GameObject* o = ref.as_object();
    if (!o) error = t.raw + " is " + ref.display() + ", not an object";
    return o;
  }

  bool call(const Command& c, std::string& error) {
    Path path;
    std::string op;
    if (!split_operation(c.args[0].raw, path, op, error)) return false;
    Ref ref;
    if (!resolve(path, ref, error)) return false;
    ValueList args;
    // The literals are dereferenced unchecked here and in the other commands. That relies on
    // parse() having accepted the line, as run() executes nothing otherwise.
    for (size_t i = 1; i < c.args.size(); ++i) args.push_back(parse_literal(c.args[i])->value);
    std::vector<Component*> candidates;
    // A path to a component offers that component alone. A path to an object offers its components
    // in order, and the first one that takes the operation wins.
    if (ref.kind == Ref::Kind::component) {
      candidates.push_back(ref.component);
    } else if (GameObject* o = ref.as_object()) {
      for (const auto& comp : o->components()) candidates.push_back(comp.get());
    } else {
      error = path.text + " is " + ref.display() + ", not a component or object";
      return false;
    }
    for (Component* comp : candidates) {
      std::string why;
      if (reflect::call_op(*comp, op, args, &why)) return true;
      // A message that begins with "no operation" means this component lacks it, so the next is
      // tried. Any other message means the operation was found but failed, which ends the search.
      // The wording of reflect::call_op() is therefore part of the contract.
      if (why.rfind("no operation", 0) != 0) {
        error = why;
        return false;
      }
    }
    error = "no operation '" + op + "' on " + ref.display();
    return false;
  }

  // Counts a pass or a failure and returns true either way, so later commands still run. A path
  // that does not resolve is a failed expectation too, with the reason printed as its actual
  // value.
  bool expect(const Command& c) {
    const Op op = *parse_op(c.args[1].text);
    const Literal want = *parse_literal(c.args[2]);
    Ref ref;
    std::string error, why;
    bool held = false;
    std::string actual;
    if (resolve_token(c.args[0], ref, error)) {
      held = compare(ref, op, want, why);
      actual = ref.display();
    } else {
      actual = "(" + error + ")";
    }
    if (held) {
      ++result_.passed;
    } else {
      ++result_.failed;
      out_ << name_ << ":" << c.line << ": " << c.source << ": failed: actual " << actual;
      if (!why.empty()) out_ << " (" << why << ")";
      out_ << "\n";
    }
    return true;
  }

  // Compares first and runs a frame afterwards, so a condition that already holds costs no time
  // and a limit of 0 still gets one look. A limit worth N frames gives N + 1 looks. Unlike
  // expect(), a miss is an error and ends the run.
  bool until(const Command& c, std::string& error) {
    const Op op = *parse_op(c.args[1].text);
    const Literal want = *parse_literal(c.args[2]);
    const double limit = c.args.size() == 5 ? parse_literal(c.args[4])->value.as_double() : 60.0;
    const long max_frames = frames_for(limit);
    std::string last;
    for (long n = 0;; ++n) {
      Ref ref;
      std::string err, why;
      if (resolve_token(c.args[0], ref, err)) {
        if (compare(ref, op, want, why)) return true;
        last = ref.display();
      } else {
        // A path that does not resolve yet is no error while waiting; it only becomes the last
        // value reported.
        last = "(" + err + ")";
      }
      if (n >= max_frames) break;
      frame();
    }
    std::ostringstream s;
    s << "did not hold within " << limit << " s; actual " << last;
    error = s.str();
    return false;
  }

  // Returns false with a reason in error when the command could not be carried out, which makes
  // run() stop there.
  bool execute(const Command& c, std::string& error) {
    const auto& a = c.args;
    const std::string& cmd = c.name;
    if (cmd == "expect") return expect(c);
    if (cmd == "profile") {
      Prefs::clear();
      return true;
    }
    if (cmd == "pref") {
      if (a[0].text == "delete") {
        Prefs::delete_key(a[1].text);
        return true;
      }
      const std::string& key = a[1].text;
      // Any kind but int and float is stored as text, straight from the token and without
      // parse_literal().
      const std::string& kind = a[2].text;
      if (kind == "int") Prefs::set_int(key, static_cast<std::int32_t>(parse_literal(a[3])->value.as_int()));
      else if (kind == "float") Prefs::set_float(key, parse_literal(a[3])->value.as_float());
      else Prefs::set_string(key, a[3].text);
      return true;
    }
    if (cmd == "start") {
      const int scene = a.empty() ? 0 : static_cast<int>(parse_literal(a[0])->value.as_int());
      // A context without a start function gives the same answer as a scene that does not exist.
      if (!ctx_.start || !ctx_.start(scene)) {
        error = "there is no scene " + std::to_string(scene);
        return false;
      }
      return true;
    }
    if (cmd == "frames") {
      frames(static_cast<long>(parse_literal(a[0])->value.as_int()));
      return true;
    }
    if (cmd == "seconds") {
      frames(frames_for(parse_literal(a[0])->value.as_double()));
      return true;
    }
    if (cmd == "until") return until(c, error);
    if (cmd == "call") return call(c, error);
    if (cmd == "set") {
      Ref ref;
      if (!resolve_token(a[0], ref, error)) return false;
      // A reference without a setter is read-only.
      if (!ref.set) {
        error = a[0].raw + " cannot be written";
        return false;
      }
      return ref.set(parse_literal(a[1])->value, error);
    }
    if (cmd == "press" || cmd == "release" || cmd == "tap") {
      GameObject* o = target_object(a[0], error);
      if (!o) return false;
      if (cmd == "press") return fingers_.press(*o, error);
      if (cmd == "release") return fingers_.release(*o, error);
      return fingers_.tap(*o, error);
    }
    auto num = [&](size_t i) { return parse_literal(a[i])->value.as_float(); };
    if (cmd == "touch") return fingers_.touch({num(0), num(1)}, error);
    if (cmd == "drag") {
      const int n = a.size() == 5 ? static_cast<int>(parse_literal(a[4])->value.as_int()) : 10;
      return fingers_.drag({num(0), num(1)}, {num(2), num(3)}, n, error);
    }
    if (cmd == "tilt") {
      // With one number only x is given, so 0.3 becomes (0.3, -1, 0).
      const Vec3 acc = a.size() == 3 ? Vec3(num(0), num(1), num(2)) : Vec3(num(0), -1.0f, 0.0f);
      return fingers_.tilt(acc, error);
    }
    if (cmd == "key") return fingers_.key(a[0].text, a[1].text == "down", error);
    if (cmd == "pad") return fingers_.pad(a[0].text, a[1].text == "down", error);
    if (cmd == "move") {
      Ref ref;
      if (!resolve_token(a[0], ref, error)) return false;
      GameObject* o = ref.as_object();
      if (!o) {
        error = a[0].raw + " is " + ref.display() + ", not an object";
        return false;
      }
      // Starts from the present position so that "_" can keep a coordinate: from (1, 2, 3), the
      // arguments 5 _ 2 lead to (5, 2, 2).
      Vec3 p = o->transform().position();
      for (int i = 0; i < 3; ++i)
        if (a[1 + i].text != "_") p[i] = num(1 + i);
      // The physics world follows a moved transform at its next step, body included.
      o->transform().set_position(p);
      return true;
    }
    if (cmd == "clock") {
      std::int64_t at = 0;
      if (!wall_clock::parse_local_moment(a[0].text, a[1].text, at)) {
        error = "not a date and time";
        return false;
      }
      // From now on the clock moves with the virtual frames (wall_clock.h).
      wall_clock::pin(at);
      // Remembered so that run() unpins the clock at the end, also when a later command fails.
      pinned_clock_ = true;
      return true;
    }
    if (cmd == "ads") {
      if (!ads::fire_test_event(a[0].text)) {
        error = "the advert event '" + a[0].text +
                "' was not taken (unknown name, the test provider is not in use, or no advert is in a state for it)";
        return false;
      }
      return true;
    }
    if (cmd == "print") {
      Ref ref;
      if (!resolve_token(a[0], ref, error)) return false;
      out_ << a[0].raw << " = " << ref.display() << "\n";
      return true;
    }
    if (cmd == "dump") {
      // The words prefs and objects are taken before any path is tried.
      if (a[0].raw == "prefs") {
        out_ << dump_prefs() << "\n";
        return true;
      }
      if (a[0].raw == "objects") {
        out_ << dump_objects() << "\n";
        return true;
      }
      Ref ref;
      if (!resolve_token(a[0], ref, error)) return false;
      out_ << dump_ref(ref) << "\n";
      return true;
    }
    error = "unknown command";
    return false;
  }

  HarnessContext& ctx_;
  std::string name_;
  std::ostream& out_;
  Fingers fingers_;
  HarnessResult result_;
  bool pinned_clock_ = false;
};

}  // namespace

// Makes a new Runner for each call, so the counts and the frame limit begin afresh for every
// scenario, even with the same context.
HarnessResult run_scenario(std::string_view text, const std::string& name, HarnessContext& ctx) {
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Runner runner(ctx, name);
  try {
    return runner.run(text);
  } catch (const std::bad_alloc&) {
    // A scenario too big for the memory there is: said, not an abort.
    std::ostream& out = ctx.out ? *ctx.out : std::cout;
    out << excerpt(name, 4 * kExcerptBytes) << ": error: not enough memory to read the scenario\n0 passed, 0 failed"
        << std::endl;
    // Whatever was counted before memory ran out is lost with the runner; the caller sees a single
    // error.
    HarnessResult r;
    r.errors = 1;
    return r;
  }
}

// Only parses, so it needs no engine. Returns the number of lines that do not parse, 0 for a
// scenario that could be run.
int check_scenario(std::string_view text, const std::string& name, std::ostream& out) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<ParseError> errors;
  parse(text, errors);
  return report_parse_errors(errors, name, out);
}

// A file that cannot be read gives one error and the usual closing line of counts, so callers
// handle it like any run that failed. The path also serves as the scenario's name in messages.
HarnessResult run_scenario_file(const std::string& path, HarnessContext& ctx) {
  std::string text, error;
  if (!read_input_file(path, kMaxScenarioBytes, "scenario file", text, error)) {
    std::ostream& out = ctx.out ? *ctx.out : std::cout;
    out << excerpt(path, 4 * kExcerptBytes) << ": error: cannot read the scenario file: " << excerpt(error, 4 * kExcerptBytes)
        << "\n0 passed, 0 failed" << std::endl;
    HarnessResult r;
    r.errors = 1;
    return r;
  }
  return run_scenario(text, path, ctx);
}

}  // namespace nl
