// The game binary against a hostile user: paths that are not regular files, two games on
// one profile, signals in scenario runs, unbounded or garbage input files, a folder that
// cannot be read, damaged recordings and a full disk, counts out of range.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/profile_file.h"
#include "platform/prefs/sqlite_store.h"

namespace {
namespace fs = std::filesystem;

struct Result {
  int status = -1;  // the exit status, 128 + N for signal N, -2 when it had to be killed
  std::string out;  // stdout and stderr together
};

// A running game: its output (stdout and stderr together) on a pipe.
struct Child {
  pid_t pid = -1;
  int fd = -1;
  std::string out;

  // Reads what is there within ms milliseconds; false at the end of the output.
  bool read_some(int ms) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return true;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    out.append(buf, static_cast<size_t>(n));
    return true;
  }
  // Waits for the output to hold text, up to seconds.
  bool wait_for(const std::string& text, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (out.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end || !read_some(50)) return out.find(text) != std::string::npos;
    }
    return true;
  }
  // Reads to the end and reaps it; killed after seconds (then status -2).
  Result finish(double seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool killed = false;
    while (read_some(50)) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid, SIGKILL);
        killed = true;
        break;
      }
    }
    ::close(fd);
    int st = 0;
    ::waitpid(pid, &st, 0);
    Result r;
    r.out = out;
    r.status = killed ? -2 : WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
  }
};

// Starts the game with args (split at spaces); as_user: as "nobody" when run as root;
// address_space: a limit on the game's address space in bytes (0: none). The child only
// calls what is safe after a fork in a program with threads.
Child spawn(const std::string& args, bool as_user = false, rlim_t address_space = 0) {
  std::vector<std::string> words;
  std::string w;
  for (char c : args + " ") {
    if (c != ' ') {
      w += c;
    } else if (!w.empty()) {
      words.push_back(w);
      w.clear();
    }
  }
  std::vector<char*> argv{const_cast<char*>(NL_BINARY)};
  for (auto& s : words) argv.push_back(s.data());
  argv.push_back(nullptr);
  const bool drop = as_user && ::geteuid() == 0;
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(p[1], 1);
    ::dup2(p[1], 2);
    if (drop && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
    if (address_space) {
      const rlimit limit{address_space, address_space};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(91);
    }
    ::execv(NL_BINARY, argv.data());
    ::_exit(127);
  }
  ::close(p[1]);
  Child c;
  c.pid = pid;
  c.fd = p[0];
  return c;
}

nl::PrefEntry money(std::int32_t v) {
  nl::PrefEntry e;
  e.key = "money";
  e.kind = nl::PrefKind::int_;
  e.i = v;
  return e;
}

Result run(const std::string& args, bool as_user = false) { return spawn(args, as_user).finish(); }

// One city run that ends by time-up and waits for its earnings to be credited.
const char* kEarn =
    "pref set multiplayeroyunmu int 0\n"
    "pref set kacinciaraba int 1\n"
    "pref set kacinciharitaoynanan int 1\n"
    "pref set kacincisehir int 1\n"
    "pref set hangibolumyuklenecek int 4\n"
    "start 4\n"
    "frames 2\n"
    "key w down\n"
    "seconds 2\n"
    "set velocitytest.kalanzaman 0.01\n"
    "until velocitytest.kazanceklendi == true within 20\n";

std::int32_t money_of(const std::string& profile) {
  nl::SqlitePrefsStore store(profile);
  return store.get("money") && store.get("money")->kind == nl::PrefKind::int_ ? store.get("money")->i : 0;
}

class Hardening : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(NL_BINARY)) GTEST_SKIP() << "the game binary is not built: " << NL_BINARY;
    home_ = "/tmp/nl-hardening-" + std::to_string(::getpid());
    fs::remove_all(home_);
    fs::create_directories(home_);
    fs::permissions(home_, fs::perms::all);  // runs as "nobody" need it too
    setenv("XDG_STATE_HOME", (home_ + "/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(home_, ec)) fs::permissions(e.path(), fs::perms::owner_all, ec);
    fs::remove_all(home_, ec);
  }
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = home_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string type_of(const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return "absent";
    return std::to_string(st.st_mode) + "/" + std::to_string(st.st_ino);
  }
  std::string home_;
};

// A device, a FIFO or a folder named as the profile: every way of reaching a profile refuses
// it with a clear message and exit 1, and leaves it (and the folder around it) as it was.
TEST_F(Hardening, AProfilePathThatIsNotARegularFileIsRefusedUntouched) {
  const std::string one = file("one.scn", "frames 1\n");
  std::vector<std::pair<std::string, const char*>> paths = {{home_ + "/fifo", "a FIFO"}, {home_ + "/folder", "a folder"}};
  ASSERT_EQ(::mkfifo(paths[0].first.c_str(), 0644), 0);
  fs::create_directories(paths[1].first);
  // The same device as /dev/full, made here, so that a fault could never rename the real one.
  if (::mknod((home_ + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0)
    paths.push_back({home_ + "/full", "a character device"});
  const std::vector<std::string> commands = {
      "--headless --frames 5 --log-level warn --profile ",
      "--headless --script " + one + " --profile ",
      "--profile-reset --yes --profile ",
      "--profile-dump ",
  };
  for (const auto& [path, kind] : paths) {
    for (const std::string& cmd : commands) {
      SCOPED_TRACE(cmd + path);
      const std::string before = type_of(path);
      const Result r = spawn(cmd + path).finish(30);
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find(kind), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("not a profile file"), std::string::npos) << r.out;
      EXPECT_EQ(type_of(path), before);
    }
  }
  for (const auto& e : fs::directory_iterator(home_)) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.find(".bad-"), std::string::npos) << name;
    EXPECT_EQ(name.find(".reset-"), std::string::npos) << name;
    EXPECT_EQ(name.find("-wal"), std::string::npos) << name;
  }
}

// While one game holds a profile, a second (a game, a scenario run with --profile, or the
// reset) says plainly that it is in use, and by which process, and changes nothing.
TEST_F(Hardening, ASecondGameOnAProfileInUseRefuses) {
  const std::string profile = home_ + "/profile.sqlite";
  {
    nl::SqlitePrefsStore store(profile);
    store.set(money(100));
  }
  const std::string set = file("set.scn", "pref set money int 5\n");
  {
    nl::ProfileLock held;
    ASSERT_EQ(held.acquire(profile), nl::ProfileLock::Result::locked);
    const std::string mine = "process " + std::to_string(::getpid());
    for (const std::string& cmd : {"--headless --frames 5 --profile " + profile,
                                   "--headless --script " + set + " --profile " + profile,
                                   "--profile-reset --yes --profile " + profile}) {
      SCOPED_TRACE(cmd);
      const Result r = run(cmd);
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find("is in use by another game (" + mine + ")"), std::string::npos) << r.out;
    }
    // --memory-profile plays on a copy and never takes the lock, so it plays.
    EXPECT_EQ(run("--headless --memory-profile --frames 5 --profile " + profile).status, 0);
  }
  EXPECT_TRUE(fs::exists(profile));
  {
    nl::SqlitePrefsStore store(profile);
    EXPECT_EQ(store.get("money")->i, 100);
  }
  // Free again, it plays.
  const Result r = run("--headless --script " + set + " --profile " + profile);
  EXPECT_EQ(r.status, 0) << r.out;
}

// Two games earning on one profile at the same time: whatever the timing, the profile ends
// with the sum of what the runs that played earned, and every run that did not play was
// refused as "in use".
TEST_F(Hardening, TwoGamesOnOneProfileEndWithTheSumOfTheirEarnings) {
  const std::string earn = file("earn.scn", kEarn);
  // What one run earns.
  const std::string solo = home_ + "/solo.sqlite";
  Result r = run("--headless --seed 1 --log-level warn --script " + earn + " --profile " + solo);
  ASSERT_EQ(r.status, 0) << r.out;
  const int per_run = money_of(solo);
  ASSERT_GT(per_run, 0);

  const std::string shared = home_ + "/shared.sqlite";
  const int runs_each = 4;
  int played = 0, refused = 0;
  std::vector<std::thread> games;
  std::mutex m;
  for (int g = 0; g < 2; ++g) {
    games.emplace_back([&] {
      for (int i = 0; i < runs_each; ++i) {
        const Result res = run("--headless --seed 1 --log-level warn --script " + earn + " --profile " + shared);
        std::lock_guard<std::mutex> lock(m);
        if (res.status == 0) {
          ++played;
        } else {
          ++refused;
          EXPECT_NE(res.out.find("is in use by another game"), std::string::npos) << res.out;
        }
      }
    });
  }
  for (auto& t : games) t.join();
  EXPECT_EQ(played + refused, 2 * runs_each);
  EXPECT_GE(played, runs_each);
  EXPECT_EQ(money_of(shared), per_run * played) << played << " runs played, " << refused << " refused";
  RecordProperty("played", played);
  RecordProperty("refused", refused);
}

// The bytes of a file, "absent" when there is none.
std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "absent";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A second game with --memory-profile plays on a copy of a profile another game holds: it
// starts, sees the first game's latest money (still in the first game's log), earns on it,
// and leaves the first game's files as they were; the first game's progress is its own.
TEST_F(Hardening, AMemoryProfileGamePlaysOnACopyOfAProfileInUse) {
  const std::string dir = home_ + "/held";
  fs::create_directories(dir);
  const std::string profile = dir + "/profile.sqlite";
  {
    nl::SqlitePrefsStore store(profile);
    store.set(money(100));
  }
  const std::string earn = file("earn.scn", kEarn);
  const std::string solo = home_ + "/solo.sqlite";
  ASSERT_EQ(run("--headless --seed 1 --log-level warn --script " + earn + " --profile " + solo).status, 0);
  const int per_run = money_of(solo);
  ASSERT_GT(per_run, 0);

  // The first game: sets its money, says so, then idles holding the profile (until it is
  // stopped: an empty frame is quick, so it has many to go).
  std::string hold = "pref set money int 500\n";
  for (int i = 0; i < 1000; ++i) hold += "frames 10000000\n";
  Child first = spawn("--headless --script " + file("hold.scn", hold) + " --profile " + profile);
  // Its money is in its log once the copy reads it (the scenario's own output waits in a pipe
  // buffer until the game ends).
  const auto held_money = [&] {
    std::string why;
    const auto copy = nl::SqlitePrefsStore::read_copy(profile, why);
    return copy && copy->get("money") ? copy->get("money")->i : -1;
  };
  for (int i = 0; i < 600 && held_money() != 500; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(held_money(), 500) << first.out;
  const std::string db = bytes_of(profile), wal = bytes_of(profile + "-wal");
  const std::vector<std::string> files = names_in(dir);
  ASSERT_NE(wal, "absent") << "the first game writes through its log";

  const std::string check = file("copy.scn", std::string("expect pref:money == 500\n") + kEarn +
                                                 "expect pref:money == " + std::to_string(500 + per_run) + "\n");
  const Result second = run("--headless --seed 1 --log-level warn --memory-profile --profile " + profile + " --script " + check);
  EXPECT_EQ(second.status, 0) << second.out;
  EXPECT_NE(second.out.find("2 passed, 0 failed"), std::string::npos) << second.out;
  EXPECT_EQ(second.out.find("in use"), std::string::npos) << second.out;
  EXPECT_EQ(bytes_of(profile), db) << "the copy must not write to the profile";
  EXPECT_EQ(bytes_of(profile + "-wal"), wal) << "the copy must not write to the profile's log";
  EXPECT_EQ(names_in(dir), files) << "the copy must make no file beside the profile";

  // Without --memory-profile the second game is still refused.
  const Result refused = run("--headless --script " + check + " --profile " + profile);
  EXPECT_EQ(refused.status, 1) << refused.out;
  EXPECT_NE(refused.out.find("is in use by another game (process " + std::to_string(first.pid) + ")"),
            std::string::npos)
      << refused.out;

  ::kill(first.pid, SIGTERM);
  first.finish(30);
  EXPECT_EQ(money_of(profile), 500) << "the copy's earnings never reach the profile";
}

// With no game holding it, a copy is read the same way: the profile named, or the default
// one, or nothing at all (a fresh profile); the folder holds the same files after as before.
TEST_F(Hardening, AMemoryProfileCopyOfAFreeProfileWritesNothing) {
  const std::string data = home_ + "/data/nitrolane";
  fs::create_directories(data);
  const std::string fallback = data + "/profile.sqlite";
  const std::string named = home_ + "/named/profile.sqlite";
  fs::create_directories(home_ + "/named");
  for (const std::string& p : {fallback, named}) {
    nl::SqlitePrefsStore store(p);
    store.set(money(p == named ? 300 : 200));
  }
  const std::string see300 = file("see300.scn", "expect pref:money == 300\npref set money int 1\n");
  struct Case {
    std::string args;
    std::string dir;
    std::string says;  // in the output, or in the log for a run that is not a scenario
  };
  const Case cases[] = {
      {"--headless --memory-profile --profile " + named + " --script " + see300, home_ + "/named", "1 passed, 0 failed"},
      {"--headless --memory-profile --frames 5", data, "profile: a copy of " + fallback + " in memory only"},
      {"--headless --memory-profile --frames 5 --profile " + home_ + "/none/profile.sqlite", home_ + "/named",
       "profile: a copy of " + home_ + "/none/profile.sqlite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::vector<std::string> before = names_in(c.dir);
    const std::string named_bytes = bytes_of(named), fallback_bytes = bytes_of(fallback);
    const Result r = run(c.args);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string log = bytes_of(home_ + "/state/nitrolane/nitrolane.log");
    EXPECT_TRUE(r.out.find(c.says) != std::string::npos || log.find(c.says) != std::string::npos) << r.out << log;
    EXPECT_EQ(names_in(c.dir), before);
    EXPECT_EQ(bytes_of(named), named_bytes);
    EXPECT_EQ(bytes_of(fallback), fallback_bytes);
  }
  EXPECT_FALSE(fs::exists(home_ + "/none"));
  EXPECT_EQ(money_of(named), 300);
  EXPECT_EQ(money_of(fallback), 200);
  // A game that was killed leaves its log unmerged beside the profile: the copy holds what
  // the log holds, and the files stay as they were for that game's next start to merge.
  const std::string crashed = home_ + "/crashed/profile.sqlite";
  fs::create_directories(home_ + "/crashed");
  const pid_t child = ::fork();
  if (child == 0) {
    nl::SqlitePrefsStore store(crashed);
    store.set(money(700));
    ::_exit(0);  // no closing: the log stays as a killed game leaves it
  }
  int st = 0;
  ASSERT_EQ(::waitpid(child, &st, 0), child);
  ASSERT_GT(fs::file_size(crashed + "-wal"), 0u);
  {
    const std::vector<std::string> before = names_in(home_ + "/crashed");
    const std::string db = bytes_of(crashed), wal = bytes_of(crashed + "-wal");
    const Result r = run("--headless --memory-profile --profile " + crashed + " --script " +
                         file("see700.scn", "expect pref:money == 700\n"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("1 passed, 0 failed"), std::string::npos) << r.out;
    EXPECT_EQ(names_in(home_ + "/crashed"), before);
    EXPECT_EQ(bytes_of(crashed), db);
    EXPECT_EQ(bytes_of(crashed + "-wal"), wal);
  }
  // A profile that cannot be copied is said, not played on as an empty one.
  const std::string junk = file("junk.sqlite", "not a database at all, but long enough");
  const Result r = run("--headless --memory-profile --frames 5 --profile " + junk);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("cannot copy the profile " + junk + ": it is not an SQLite database"), std::string::npos) << r.out;
  EXPECT_EQ(bytes_of(junk), "not a database at all, but long enough");
}

// Money stored as a text reads as absent, as it always did; before the run's earnings
// replace it, the log says once which key it was and what it held.
TEST_F(Hardening, DamagedMoneyIsLoggedOnceBeforeTheEarningsReplaceIt) {
  const std::string earn = file("earn.scn", kEarn);
  const std::string solo = home_ + "/solo.sqlite";
  ASSERT_EQ(run("--headless --seed 1 --log-level warn --script " + earn + " --profile " + solo).status, 0);
  const std::string damaged = home_ + "/damaged.sqlite";
  {
    nl::SqlitePrefsStore store(damaged);
    nl::PrefEntry e;
    e.key = "money";
    e.kind = nl::PrefKind::string_;
    e.s = "999999999999";
    store.set(e);
  }
  const Result r = run("--headless --seed 1 --log-level warn --script " + earn + " --profile " + damaged);
  EXPECT_EQ(r.status, 0) << r.out;
  size_t said = 0;
  for (size_t pos = 0; (pos = r.out.find("profile key 'money' holds the text \"999999999999\"", pos)) != std::string::npos;
       ++pos)
    ++said;
  EXPECT_EQ(said, 1u) << r.out;
  EXPECT_EQ(money_of(damaged), money_of(solo));
}

// Ctrl-C (or SIGTERM) ends a scenario run at the next frame: its closing line is printed and
// the exit status says it did not pass.
TEST_F(Hardening, AStopSignalEndsAScenarioRunWithItsClosingLine) {
  const std::string forever = file("forever.scn", "start 90\nframes 10000000\nexpect ScenarioProbe.started == true\n");
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    Child c = spawn("--headless --memory-profile --script " + forever);
    ASSERT_TRUE(c.wait_for("modules:", 30)) << c.out;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(c.pid, sig);
    const Result r = c.finish(30);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("forever.scn:2: frames 10000000: error: interrupted"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0 passed, 0 failed"), std::string::npos) << r.out;
  }
}

// Scenario and recording files: only regular files, and only up to a stated size. Nothing
// hangs, nothing reads without limit, and each says why.
TEST_F(Hardening, InputFilesThatAreNotRegularOrTooBigAreErrors) {
  ASSERT_EQ(::mkfifo((home_ + "/fifo").c_str(), 0644), 0);
  fs::create_directories(home_ + "/folder");
  const std::string big = home_ + "/big";
  {
    std::ofstream out(big, std::ios::binary);
    const std::string line(1023, '#');
    for (int i = 0; i < 1100; ++i) out << line << '\n';  // a little over 1 MiB of comments
  }
  struct Case {
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {"/dev/zero", "a character device"},
      {home_ + "/fifo", "a FIFO"},
      {home_ + "/folder", "a folder"},
      {big, "may be at most"},
      {home_ + "/absent", "No such file"},
  };
  for (const Case& c : cases) {
    for (const char* mode : {"--script", "--replay"}) {
      SCOPED_TRACE(std::string(mode) + " " + c.path);
      if (std::string(mode) == "--replay" && c.path == big) continue;  // recordings may be far longer
      const Result r = spawn(std::string("--headless --memory-profile ") + mode + " " + c.path).finish(30);
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
      if (std::string(mode) == "--script") {
        EXPECT_NE(r.out.find("0 passed, 0 failed"), std::string::npos) << r.out;
      }
    }
  }
}

// Input that needs more memory than the game may have is an error message and exit status 1,
// never an abort: a recording within its size cap whose header lists millions of profile
// keys, each a few bytes in the file and many times that in memory, read under a limit on
// the address space that the game itself fits in easily.
TEST_F(Hardening, InputNeedingMoreMemoryThanThereIsIsAnErrorNotAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so no limit on it can be set";
#else
  constexpr rlim_t kLimit = rlim_t{512} << 20;
  constexpr long kKeys = 8'000'000;  // 64 MB of file, several hundred bytes each in memory
  const std::string big = home_ + "/keys.replay";
  {
    std::ofstream out(big, std::ios::binary);
    out << "nitrolane-replay 1\nseed 1\n";
    std::string block;
    for (int i = 0; i < 100000; ++i) block += "p i k 1\n";
    for (long n = 0; n < kKeys; n += 100000) out << block;
    out << "frames\nend 0 0000000000000000\n";
  }
  ASSERT_LT(static_cast<std::int64_t>(fs::file_size(big)), std::int64_t{1} << 30) << "within the recording size cap";
  // The limit leaves the game room to start and read: a small recording of the same kind is
  // read to its end under it.
  const Result small = spawn("--headless --test-scenes --replay " + file("small.replay", "nitrolane-replay 1\np i k 1\n"),
                             false, kLimit)
                           .finish(60);
  EXPECT_EQ(small.status, 1) << small.out;
  EXPECT_NE(small.out.find("no frames"), std::string::npos) << small.out;
  for (const char* mode : {"--replay", "--benchmark --replay"}) {
    SCOPED_TRACE(mode);
    const Result r = spawn(std::string("--headless --test-scenes ") + mode + " " + big, false, kLimit).finish(120);
    EXPECT_EQ(r.status, 1) << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find("not enough memory to read the recording"), std::string::npos) << r.out.substr(0, 2000);
    EXPECT_EQ(r.out.find("terminate"), std::string::npos) << r.out.substr(0, 2000);
  }
  // A scenario within its 1 MiB cap takes a few tens of MiB to parse, so its limit is found
  // from the game itself: the least (in steps of 4 MiB) under which a one-line scenario
  // plays, and one step more for the big one.
  const std::string one = file("one.scn", "frames 0\n");
  std::string lines;
  while (lines.size() + 9 < (1u << 20)) lines += "frames 0\n";
  const std::string many = file("many.scn", lines);
  rlim_t fits = 0;
  for (rlim_t mib = 16; mib <= 1024 && !fits; mib += 4) {
    const Result r = spawn("--headless --memory-profile --log-level error --script " + one, false, mib << 20).finish(60);
    if (r.status == 0 && r.out.find("0 passed, 0 failed") != std::string::npos) fits = mib << 20;
  }
  ASSERT_NE(fits, 0u) << "the game never started under a limit of up to 1 GiB";
  const Result r = spawn("--headless --memory-profile --log-level error --script " + many, false, fits + (4 << 20)).finish(60);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("error: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("not enough memory to read"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0 passed, 0 failed"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("terminate"), std::string::npos) << r.out;
  // And with room, the same file plays.
  EXPECT_EQ(run("--headless --memory-profile --log-level error --script " + many).status, 0);
#endif
}

// A file of garbage: a few short lines, control bytes escaped, and a count of the rest.
TEST_F(Hardening, ParseErrorsOfAGarbageFileAreShortAndEscaped) {
  std::mt19937 rng(7);
  std::string garbage(300000, '\0');
  for (char& c : garbage) c = static_cast<char>(rng());
  const Result r = run("--headless --memory-profile --log-level error --script " + file("garbage.scn", garbage));
  EXPECT_EQ(r.status, 1);
  EXPECT_LT(r.out.size(), 6000u);
  EXPECT_NE(r.out.find("more line(s) that do not parse"), std::string::npos) << r.out;
  for (char c : r.out) {
    const unsigned char u = static_cast<unsigned char>(c);
    ASSERT_TRUE(u == '\n' || (u >= 0x20 && u != 0x7f)) << "raw control byte " << int(u);
  }
}

// Counts out of range and names that do not exist fail the check before anything runs.
TEST_F(Hardening, OutOfRangeCountsAndUnknownKeysFailThePreRunCheck) {
  const char* lines[] = {
      "seconds 1e30", "seconds inf", "seconds -1", "frames 99999999999", "frames -5",
      "until scene == 1 within -1", "until scene == 1 within 1e300", "key nokey down", "drag 1 1 2 2 99999999999",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const Result r = run("--headless --memory-profile --script " + file("bad.scn", std::string("start 90\n") + line + "\n"));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("bad.scn:2: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the scenario was not run"), std::string::npos) << r.out;
  }
  // A huge time scale no longer hangs the fixed-step loop.
  const Result r = spawn("--headless --memory-profile --script " +
                         file("scale.scn", "start 90\nset timescale 1e38\nframes 30\nexpect timescale > 1\n"))
                       .finish(60);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("1 passed, 0 failed"), std::string::npos) << r.out;
}

// A data folder that cannot be read is "access denied", never "no profile".
TEST_F(Hardening, AnUnreadableDataFolderIsAccessDenied) {
  const std::string data = home_ + "/data/nitrolane";
  fs::create_directories(data);
  fs::permissions(home_ + "/data", fs::perms::all);
  {
    nl::SqlitePrefsStore store(data + "/profile.sqlite");
    store.set(money(100));
  }
  fs::permissions(data, fs::perms::none);
  for (const char* cmd : {"--profile-dump", "--profile-reset --yes"}) {
    SCOPED_TRACE(cmd);
    const Result r = run(cmd, /*as_user=*/true);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("denied"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("nothing to move"), std::string::npos) << r.out;
  }
  fs::permissions(data, fs::perms::owner_all);
  EXPECT_TRUE(fs::exists(data + "/profile.sqlite"));
}

// Recordings: cut inside a line it says "cut short"; onto a full disk it exits 1 and says why.
TEST_F(Hardening, ACutRecordingSaysCutShortAndAFullDiskFailsTheRun) {
  const std::string rec = home_ + "/run.replay";
  Result r = run("--headless --memory-profile --test-scenes --scene 90 --frames 180 --log-level warn --record " + rec);
  ASSERT_EQ(r.status, 0) << r.out;
  std::string text;
  {
    std::ifstream in(rec, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Cut inside the last checkpoint's checksum (the end line goes with it).
  const size_t end = text.rfind("end ");
  const size_t check = text.rfind(" c ", end);
  ASSERT_NE(check, std::string::npos);
  for (size_t cut : {check + 5, check + 3 + 16, end + 6}) {
    SCOPED_TRACE(cut);
    r = run("--headless --test-scenes --replay " + file("cut.replay", text.substr(0, cut)));
    EXPECT_NE(r.out.find("cut short"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("differs"), std::string::npos) << r.out;
  }
  if (fs::exists("/dev/full")) {
    r = run("--headless --memory-profile --test-scenes --scene 90 --frames 120 --record /dev/full");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("No space left on device"), std::string::npos) << r.out;
  }
}

// The command line says what range a value must be in, and a scenario run obeys --frames.
TEST_F(Hardening, CommandLineMessagesGiveTheRange) {
  struct Case {
    std::string args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"--car 0", 2, "1-18"},
      {"--car 19", 2, "1-18"},
      {"--city 1000", 2, "1-999"},
      {"--city 0", 2, "1-999"},
      {"--headless --memory-profile --frames 10 --script " + file("long.scn", "frames 11\n"), 1,
       "long.scn:1: frames 11: error: the frame limit (--frames 10) was reached"},
      {"--headless --memory-profile --frames 10 --script " + file("short.scn", "frames 10\n"), 0, "0 passed, 0 failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
  EXPECT_NE(run("--help").out.find("city N (1-999)"), std::string::npos);
}

}  // namespace
