// The scenario harness on the test scenes: what it reports when things fail, and that each
// command does what a scenario author reads into it.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/automation/harness.h"
#include "platform/app/headless_engine.h"
#include "platform/automation/test_scenes.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/wall_clock.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

namespace nl {
namespace {

// Couples the counts of one scenario run with the text it printed, since the tests check both: the
// counts tell whether something failed, the text tells whether the author would learn why.
struct Outcome {
  HarnessResult result;
  std::string output;
  std::string last_line() const {
    // Trailing newlines go first, or the last line would come back empty. "a\nb\n" becomes "a\nb",
    // the last newline is at 1, and substr(2) gives "b". Output without a newline comes back
    // whole, and empty output gives an empty string.
    std::string s = output;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s.substr(s.rfind('\n') == std::string::npos ? 0 : s.rfind('\n') + 1);
  }
};

// googletest builds a new fixture for each TEST_F and calls SetUp first, so every test begins with
// its own engine. Tests that loop over a table call fresh() themselves to get the same isolation
// for each row.
class HarnessTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  // Engines nest: the old one must go before the next is made.
  void fresh() {
    // A plain assignment would not be enough: the right-hand side is evaluated first, so the new
    // engine would be built while the old one was still alive. The explicit reset fixes the order.
    engine_.reset();
    engine_ = make_headless_engine([](SceneManager& s) { register_test_scenes(s); });
  }

  // Runs the text on the engine the fixture holds at that moment and does not rebuild it. A second
  // run() in the same test therefore meets what the first left behind, such as a held key or a
  // loaded advert; call fresh() between runs where that is unwanted.
  Outcome run(const std::string& text) {
    std::ostringstream out;
    HarnessContext ctx;
    // The context borrows the engine and the stream. Both outlive the run: the engine belongs to
    // the fixture and the stream is local to this function.
    ctx.engine = engine_.get();
    ctx.start = [this](int n) { return engine_->scenes().load_scene_now(n); };
    ctx.out = &out;
    Outcome r;
    // The name given here is the prefix of every reported position, which is why the tests look
    // for "t.scn:4:" and the like.
    r.result = run_scenario(text, "t.scn", ctx);
    r.output = out.str();
    return r;
  }

  std::unique_ptr<Engine> engine_;
};

TEST_F(HarnessTest, AFailingExpectReportsLineCommandAndActualValueAndTheRunGoesOn) {
  const Outcome r = run(
      "pref set money int 50\n"
      "\n"
      "# a comment line\n"
      "expect pref:money == 100   # wrong on purpose\n"
      "expect pref:money == 50\n"
      "expect pref:nothing == 0\n");
  EXPECT_EQ(r.result.passed, 1);
  EXPECT_EQ(r.result.failed, 2);
  EXPECT_FALSE(r.result.ok());
  // The command is echoed without its trailing comment, so the colon follows directly after 100.
  EXPECT_NE(r.output.find("t.scn:4: expect pref:money == 100: failed: actual 50"), std::string::npos) << r.output;
  // A key that was never set reads as absent, not as zero, so comparing it with 0 fails.
  EXPECT_NE(r.output.find("t.scn:6: expect pref:nothing == 0: failed: actual absent"), std::string::npos)
      << r.output;
  EXPECT_EQ(r.last_line(), "1 passed, 2 failed");
}

// Left in place, the mark would stick to the first word and the carriage return to the last one of
// each line. The second expect also has a leading tab and doubled spaces, which must not change
// how it splits into words.
TEST_F(HarnessTest, FilesFromOtherEditorsRead) {
  // A byte-order mark and Windows line ends.
  const Outcome r = run("\xEF\xBB\xBFpref set a int 1\r\nexpect pref:a == 1\r\n\texpect  pref:a  !=  2 \r\n");
  EXPECT_TRUE(r.result.ok()) << r.output;
  EXPECT_EQ(r.result.passed, 2);
}

// The whole text is parsed before its first command runs, so an author sees every mistake in one
// go and a broken scenario leaves no half-made state.
TEST_F(HarnessTest, LinesThatDoNotParseAreAllReportedAndNothingRuns) {
  const Outcome r = run(
      "pref set a int 1\n"
      "jump 3\n"
      "expect pref:a = 1\n"
      "frames many\n"
      "expect pref:a == \"open\n"
      "pref set b int 99999999999\n"
      "expect pref:a == bareword\n");
  // Seven lines less the valid first one. 99999999999 is among the errors because the largest
  // 32-bit int is 2147483647.
  EXPECT_EQ(r.result.errors, 6);
  // The line that sets this key is itself valid, so the key's absence proves that the other lines'
  // errors held it back.
  EXPECT_FALSE(Prefs::has_key("a"));  // nothing ran
  for (const char* want : {"t.scn:2: jump 3: error: unknown command 'jump'", "t.scn:3:", "'=' is not one of",
                           "t.scn:4: frames many: error: usage: frames N", "t.scn:5:", "not closed",
                           "does not fit in 32 bits", "'bareword' is not a value"})
    EXPECT_NE(r.output.find(want), std::string::npos) << want << "\n" << r.output;
  // Errors do not appear in the summary line. It reads the same as for a run without expects, so
  // the outcome has to be taken from ok() or the error count.
  EXPECT_EQ(r.last_line(), "0 passed, 0 failed");
}

// Unlike a failed expect, a command that cannot be carried out ends the run.
TEST_F(HarnessTest, AFailingCommandStopsTheRunWithItsReason) {
  const Outcome r = run(
      "start 90\n"
      "expect scene == 90\n"
      "call ScenarioProbe.nosuchop\n"
      "expect scene == 90\n");
  EXPECT_EQ(r.result.passed, 1);
  EXPECT_EQ(r.result.errors, 1);
  EXPECT_NE(r.output.find("t.scn:3: call ScenarioProbe.nosuchop: error: no operation 'nosuchop'"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("stopped at line 3"), std::string::npos);
  EXPECT_EQ(r.last_line(), "1 passed, 0 failed");
}

// Each row makes one mistake and names a fragment of the message it must give. The fragments carry
// the useful detail, such as the list's length of 3 when index 7 is asked for, or the actual value
// when an until runs out of time.
TEST_F(HarnessTest, CommandErrorsNameTheProblem) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"start 42", "there is no scene 42"},
      {"start 90\nset @Nobody.x 1", "no object named 'Nobody'"},
      {"start 90\nset NoSuchClass.x 1", "'NoSuchClass' is neither a root"},
      {"start 90\nset ScenarioProbe.nofield 1", "has no field or property 'nofield' (it has: awoken"},
      {"start 90\nset ScenarioProbe.counter \"text\"", "cannot write \"text\" to counter"},
      {"start 90\nset ScenarioProbe.values[7] 1", "index 7 is outside the list of 3"},
      {"start 90\nset scene 3", "scene cannot be written"},
      {"start 90\ncall ScenarioProbe.add", "takes 1 argument"},
      {"start 90\nuntil ScenarioProbe.counter == 5 within 0.5", "did not hold within 0.5 s; actual 0"},
      {"start 90\nmove pref:x 1 2 3", "not an object"},
      {"start 90\n@Probe.x == 1", "unknown command '@Probe.x'"},
  };
  for (const Case& c : cases) {
    // A new engine for each row, so that no row can pass or fail because of a scene or value left
    // by the one before.
    fresh();
    const Outcome r = run(c.script);
    // ok() is checked rather than one of the counts, so the table need not say whether a row ends
    // as a failed check or as an error.
    EXPECT_FALSE(r.result.ok()) << c.script;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.script << "\n" << r.output;
  }
}

TEST_F(HarnessTest, PrefsCommandsAndRoots) {
  const Outcome r = run(
      "profile clear\n"
      "pref set \"key with spaces\" string \"two words\"\n"
      "pref set f float 0.1\n"
      "pref set i int -7\n"
      "pref set s string bare\n"
      "expect pref:\"key with spaces\" == \"two words\"\n"
      "expect pref:f == 0.1\n"
      "expect pref:f ~= 0.1000001\n"
      "expect pref:i < 0\n"
      "expect pref:s == \"bare\"\n"
      "expect has:i == true\n"
      "pref delete i\n"
      "expect has:i == false\n"
      "expect pref:i == absent\n"
      "expect pref:s != absent\n");
  EXPECT_TRUE(r.result.ok()) << r.output;
  // One for each expect line. The count guards against a line being skipped, which ok() alone
  // would not show.
  EXPECT_EQ(r.result.passed, 9);
  // Read straight from Prefs, so the harness is not merely agreeing with itself: the quotes are
  // gone, and the spaces in both key and value have survived.
  EXPECT_EQ(Prefs::get_string("key with spaces"), "two words");
}

TEST_F(HarnessTest, ComparisonsTable) {
  // Every operator on the kinds a scenario meets; each line must hold.
  const Outcome r = run(
      "start 90\n"
      "set ScenarioProbe.counter 5\n"
      "set ScenarioProbe.speed 2.5\n"
      "set ScenarioProbe.label \"abc\"\n"
      "expect ScenarioProbe.counter == 5\n"
      "expect ScenarioProbe.counter != 6\n"
      "expect ScenarioProbe.counter < 6\n"
      "expect ScenarioProbe.counter <= 5\n"
      "expect ScenarioProbe.counter > 4.5\n"
      "expect ScenarioProbe.counter >= 5.0\n"
      "expect ScenarioProbe.counter ~= 5.0009\n"
      "expect ScenarioProbe.speed == 2.5\n"
      "expect ScenarioProbe.speed ~= 2.50001\n"
      "expect ScenarioProbe.label == \"abc\"\n"
      "expect ScenarioProbe.label < \"abd\"\n"
      "expect ScenarioProbe.label != 5\n"
      "expect ScenarioProbe.awoken == true\n"
      "expect ScenarioProbe.awoken == 1\n"
      "expect ScenarioProbe.target == \"ProbeChild\"\n"
      "expect ScenarioProbe.target != null\n");
  EXPECT_TRUE(r.result.ok()) << r.output;
  // The sixteen expects include mixed kinds: true equals 1, a text differs from a number, and an
  // object reference compares with its object's name. For ~=, 5 against 5.0009 still counts as
  // near.
  EXPECT_EQ(r.result.passed, 16);
  // And these must not.
  const Outcome bad = run(
      "start 90\n"
      "expect ScenarioProbe.counter ~= 0.01\n"
      "expect ScenarioProbe.label < 3\n"
      "expect ScenarioProbe.counter == \"0\"\n");
  // Here 0 against 0.01 is too far apart for ~=, and the number 0 is not the text "0". Ordering a
  // text against a number is a failed check and not an error, so the run goes on and all three are
  // counted.
  EXPECT_EQ(bad.result.failed, 3) << bad.output;
  EXPECT_NE(bad.output.find("cannot order a text against a number"), std::string::npos) << bad.output;
}

// Order matters in this script, as later lines rely on earlier ones. The child sits 1 above its
// parent, so its world y is 2 + 1 = 3, and 11 once the parent moves to 10. An underscore in move
// leaves that axis alone. After the rename the object is reached by its new name, and add 3 takes
// the counter from 0 to 3.
TEST_F(HarnessTest, PathsReachObjectsComponentsFieldsAndReferences) {
  const Outcome r = run(
      "start 90\n"
      "expect @Probe.x == 1\n"
      "expect @Probe.y == 2\n"
      "expect @Probe.tag == \"probe\"\n"
      "expect @ProbeChild.y == 3\n"
      "expect @ProbeChild.ly == 1\n"
      "expect ScenarioProbe.target.y == 3\n"      // a reference followed
      "expect ScenarioProbe.name == \"Probe\"\n"  // a component stands for its object
      "expect @Probe.ScenarioProbe.counter == 0\n"
      "expect ScenarioProbe.values[1] == 2\n"
      "set ScenarioProbe.values[1] 20\n"
      "expect ScenarioProbe.values[1] == 20\n"
      "set ScenarioProbe.offset.z 4\n"
      "expect ScenarioProbe.offset.z == 4\n"
      "expect @Sleeper.active == false\n"
      "set @Sleeper.active true\n"
      "expect @Sleeper.active == true\n"
      "move @Probe _ 10 _\n"
      "expect @Probe.x == 1\n"
      "expect @Probe.y == 10\n"
      "expect @ProbeChild.y == 11\n"
      "set @Probe.yaw 90\n"
      "expect @Probe.yaw ~= 90\n"
      "set @Probe.name \"Renamed\"\n"
      "expect @Renamed.ScenarioProbe.counter == 0\n"
      "call @Renamed.add 3\n"
      "call ScenarioProbe.setlabel \"x y\"\n"
      "expect ScenarioProbe.counter == 3\n"
      "expect ScenarioProbe.label == \"x y\"\n");
  EXPECT_TRUE(r.result.ok()) << r.output;
  EXPECT_EQ(r.result.failed, 0) << r.output;
}

TEST_F(HarnessTest, SetUpTimersSequencesAndTimeScale) {
  const Outcome r = run(
      "pref set testcounter int 41\n"
      "start 90\n"
      "expect ScenarioProbe.awoken == true\n"
      "expect ScenarioProbe.counter == 41\n"   // set-up read the profile
      "expect ScenarioProbe.started == false\n"
      "frames 1\n"
      "expect ScenarioProbe.started == true\n"
      "expect ScenarioProbe.step == 1\n"
      "seconds 0.55\n"
      "expect ScenarioProbe.delayed == true\n"
      "expect ScenarioProbe.ticks == 5\n"
      "set timescale 0\n"
      "frames 120\n"
      "expect ScenarioProbe.ticks == 5\n"      // timers and waits stand still
      "expect ScenarioProbe.step == 1\n"
      "set timescale 1\n"
      "until ScenarioProbe.step == 2 within 1\n"
      "frames 1\n"
      "expect ScenarioProbe.step == 3\n"
      "until ScenarioProbe.step == 4\n"
      "expect time > 1.5\n"
      "expect frame > 150\n");
  EXPECT_TRUE(r.result.ok()) << r.output;
}

// The load waits at 0.9 with the old scene still current, however many of the ten frames pass,
// until release lets it activate. Afterwards both Arrival and Keeper carry a ScenarioProbe, so
// those paths start from the object to say which one is meant.
TEST_F(HarnessTest, SceneLoadWithHeldActivation) {
  const Outcome r = run(
      "start 90\n"
      "frames 1\n"
      "call ScenarioProbe.loadnext\n"
      "frames 10\n"
      "expect scene == 90\n"
      "expect ScenarioProbe.loadprogress ~= 0.9\n"
      "expect ScenarioProbe.loaddone == false\n"
      "call @Probe.ScenarioProbe.release\n"
      "until scene == 91 within 1\n"
      "expect @Arrival.ScenarioProbe.label == \"arrived\"\n"
      "expect @Keeper.ScenarioProbe.label == \"keeper\"\n"  // kept across the load
      "expect @Keeper.active == true\n");
  EXPECT_TRUE(r.result.ok()) << r.output;
}

TEST_F(HarnessTest, PrintAndDumpWriteReadableOutput) {
  const Outcome r = run(
      "pref set money int 7\n"
      "start 90\n"
      "print ScenarioProbe.values\n"
      "print @Probe\n"
      "dump prefs\n"
      "dump objects\n"
      "dump ScenarioProbe\n");
  EXPECT_TRUE(r.result.ok()) << r.output;
  EXPECT_NE(r.output.find("ScenarioProbe.values = [1, 2, 3]"), std::string::npos) << r.output;
  // The left side is the path as asked for, the right side its value; an object prints as its own
  // name, so the two look alike.
  EXPECT_NE(r.output.find("@Probe = @Probe"), std::string::npos) << r.output;
  // This pins the layout as well as the content: one entry per line, indented two spaces a level.
  EXPECT_NE(r.output.find("\"money\": {\n    \"type\": \"int\",\n    \"value\": 7"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\"scene\": 90"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\"name\": \"ProbeChild\""), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\"class\": \"ScenarioProbe\""), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\"counter\": 0"), std::string::npos) << r.output;
  // Printing and dumping are not checks, so they add nothing to either count.
  EXPECT_EQ(r.last_line(), "0 passed, 0 failed");
}

TEST_F(HarnessTest, UnreadableFileIsAnError) {
  std::ostringstream out;
  // Built by hand because run() takes text, not a path. No start callback is set: the file cannot
  // be read, so no command gets as far as needing one.
  HarnessContext ctx;
  ctx.engine = engine_.get();
  ctx.out = &out;
  const HarnessResult r = run_scenario_file("/nonexistent/x.scn", ctx);
  EXPECT_FALSE(r.ok());
  EXPECT_NE(out.str().find("cannot read the scenario file"), std::string::npos);
}

}  // namespace
}  // namespace nl

namespace nl {
namespace {

// Each press of the add button is worth 5, so the counter shows how many arrived: 5, 10 and 15
// from the taps, 20 from the touch at its centre. The drag must leave it at 20. A binding can be
// named with or without its argument, and a held button stays held across frames until its
// release.
TEST_F(HarnessTest, PressesGoThroughTheUiAsAFingerWould) {
  const Outcome r = run(
      "start 90\n"
      "frames 1\n"
      "tap @AddButton\n"
      "expect ScenarioProbe.counter == 5\n"
      "tap bound:ScenarioProbe.add\n"
      "expect ScenarioProbe.counter == 10\n"
      "tap bound:ScenarioProbe.add(5)\n"
      "expect ScenarioProbe.counter == 15\n"
      "press @HoldButton\n"
      "expect ScenarioProbe.held == true\n"
      "frames 5\n"
      "expect ScenarioProbe.held == true\n"
      "release @HoldButton\n"
      "expect ScenarioProbe.held == false\n"
      "touch 340 360\n"  // the add button's centre on the canvas
      "expect ScenarioProbe.counter == 20\n"
      "drag 0 0 100 100 4\n"
      "expect ScenarioProbe.counter == 20\n");
  EXPECT_TRUE(r.result.ok()) << r.output;
}

// A press is refused with a reason instead of calling the bound operation regardless. The button
// for loadnext is found although its panel is inactive, so the message names the panel and does
// not claim that nothing is bound. The argument counts when given: add(5) has a button, add(6) has
// none.
TEST_F(HarnessTest, PressesThatAFingerCouldNotMakeFail) {
  struct Case {
    const char* command;
    const char* message;
  };
  const Case cases[] = {
      {"tap @LockedButton", "@LockedButton is not interactable"},
      {"tap @CoveredButton", "@CoveredButton is covered at (940,360) by @Cover"},
      {"tap bound:ScenarioProbe.savecounter", "is covered"},
      {"tap bound:ScenarioProbe.loadnext", "@HiddenPanel is inactive"},
      {"tap bound:ScenarioProbe.nothing", "no button is bound to ScenarioProbe.nothing"},
      {"tap bound:ScenarioProbe.add(6)", "no button is bound to ScenarioProbe.add(6)"},
      {"tap bound:ScenarioProbe.add(x)", "'x' is not a whole-number argument"},
      {"tap @Probe", "@Probe is not a UI element"},
      {"release @AddButton", "@AddButton is not held"},
      {"key nosuchkey down", "'nosuchkey' is not a key name"},
  };
  for (const Case& c : cases) {
    fresh();
    const Outcome r = run(std::string("start 90\nframes 1\n") + c.command + "\n");
    EXPECT_FALSE(r.result.ok()) << c.command;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.command << "\n" << r.output;
  }
}

// The second run uses the same engine on purpose: it needs the video that the first one loaded.
TEST_F(HarnessTest, AdvertEventsDriveTheTestProvider) {
  Outcome r = run(
      "start 90\n"
      "call ScenarioProbe.loadvideo\n"
      "ads rewarded-loaded\n"
      "frames 1\n"
      "expect ScenarioProbe.videoevents == 1\n");
  EXPECT_TRUE(r.result.ok()) << r.output;
  // The video is loaded, not on screen: nothing can be rewarded yet.
  r = run("ads reward\n");
  // An event the provider does not take must fail the run, or a scenario could go on believing
  // that a reward was given.
  EXPECT_FALSE(r.result.ok());
  EXPECT_NE(r.output.find("the advert event 'reward' was not taken"), std::string::npos) << r.output;
}

// A name that the object itself lacks is looked up in its components, for reading and for writing:
// the 4 set through @Probe is read back through ScenarioProbe.
TEST_F(HarnessTest, AnObjectStepReachesItsComponentsFields) {
  const Outcome r = run(
      "start 90\n"
      "frames 1\n"
      "expect @AddButton.width == 160\n"           // the RectTransform's property
      "expect @AddButton.interactable == true\n"   // the Button's
      "expect @LockedButton.interactable == false\n"
      "expect @Probe.counter == 0\n"               // a game component's field
      "set @Probe.counter 4\n"
      "expect ScenarioProbe.counter == 4\n"
      "expect @Probe.nothing == 1\n");
  // The last expect is wrong on purpose, to get the message; the five before it hold.
  EXPECT_EQ(r.result.passed, 5) << r.output;
  EXPECT_NE(r.output.find("@Probe has no property, component or component field 'nothing'"), std::string::npos)
      << r.output;
  // The message lists the components, so the author can see where the lookup went.
  EXPECT_NE(r.output.find("its components: ScenarioProbe"), std::string::npos) << r.output;
}

TEST_F(HarnessTest, MaterialColoursReadAsText) {
  const Outcome r = run(
      "start 90\n"
      "expect @PaintedBox.color:_Color == \"1.000,0.500,0.250,1.000\"\n"
      "expect @PaintedBox.MeshRenderer.color:_Color == \"1.000,0.500,0.250,1.000\"\n"
      "expect @PaintedBox.MeshRenderer.enabled == true\n"
      "expect @Probe.color:_Color == \"x\"\n");
  // The colour is found both from the object and through its renderer, as four numbers with three
  // decimals each; the third pass is the enabled flag. The fourth expect fails because its object
  // has no renderer, whatever text it is compared with.
  EXPECT_EQ(r.result.passed, 3) << r.output;
  EXPECT_NE(r.output.find("@Probe has no renderer for 'color:_Color'"), std::string::npos) << r.output;
}

TEST_F(HarnessTest, KeysAndTiltReachTheInputModule) {
  Outcome r = run(
      "start 90\n"
      "key w down\n"
      "tilt 0.1 -0.9 0.2\n");
  EXPECT_TRUE(r.result.ok()) << r.output;
  // The key is still down after the scenario has ended, so input state outlives a run, and the
  // second run has to let it go.
  EXPECT_TRUE(Input::key(Key::w));
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.1f);
  EXPECT_FLOAT_EQ(Input::acceleration().z, 0.2f);
  r = run("key w up\ntilt 0.5\n");
  EXPECT_TRUE(r.result.ok()) << r.output;
  EXPECT_FALSE(Input::key(Key::w));
  EXPECT_FLOAT_EQ(Input::acceleration().x, 0.5f);
  // With a single number, tilt sets x and y becomes -1; the -0.9 from the first run is not kept.
  EXPECT_FLOAT_EQ(Input::acceleration().y, -1.0f);
}

// Sixty frames make one second: after 59 the clock still shows :58, and the next frame turns it to
// :59. Two more seconds carry it over midnight and into the new year. The leap day of 2028 is
// accepted, while 30 February is among the rejected dates below.
TEST_F(HarnessTest, ClockPinsTheWallClockAndMovesWithTheVirtualFrames) {
  const Outcome r = run(
      "start 90\n"
      "clock 2026-12-31 23:59:58\n"
      "expect clock == \"2026-12-31 23:59:58\"\n"
      "frames 59\n"
      "expect clock == \"2026-12-31 23:59:58\"\n"
      "frames 1\n"
      "expect clock == \"2026-12-31 23:59:59\"\n"
      "seconds 2\n"
      "expect clock == \"2027-01-01 00:00:01\"\n"
      "clock 2028-02-29 12:00:00\n"
      "expect clock == \"2028-02-29 12:00:00\"\n");
  EXPECT_TRUE(r.result.ok()) << r.output;
  EXPECT_EQ(r.result.passed, 5) << r.output;
  // The pin is not part of the engine object, so one left behind could reach later tests in the
  // same process.
  EXPECT_FALSE(wall_clock::pinned()) << "a scenario's clock ends with it";
  // Both range and form are checked: a day, month or hour that does not exist, a missing time,
  // another date order, a month of one digit, and a word.
  for (const char* bad : {"clock 2026-02-30 10:00:00", "clock 2026-13-01 10:00:00", "clock 2026-04-10 24:00:00",
                          "clock 2026-04-10", "clock 10/04/2026 10:00:00", "clock 2026-4-10 10:00:00", "clock now"}) {
    const Outcome b = run(std::string(bad) + "\n");
    EXPECT_FALSE(b.result.ok()) << bad;
    // Bad dates are caught while parsing, before any command runs, so these scripts need no scene.
    EXPECT_NE(b.output.find("do not parse"), std::string::npos) << b.output;
  }
}

}  // namespace
}  // namespace nl
