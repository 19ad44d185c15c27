// A counting allocator for test and benchmark programs: how many heap allocations a stretch
// of frames made, and where the first ones came from.
//
// It replaces malloc, calloc, realloc and free of the whole program (C++ new goes through
// malloc, and so do Bullet, SQLite and SDL), so it counts every allocation, not only the
// game's own. Expand NL_COUNTING_ALLOCATOR() once, in one .cpp of the program, at file scope.
// The game itself never uses it. Under AddressSanitizer (which owns malloc) it does nothing
// and available() is false.
//
//   nl::alloc::start(8);          // count from here, and keep the first 8 call stacks
//   run_frames(engine, 600);
//   nl::alloc::stop();
//   EXPECT_EQ(nl::alloc::count(), 0) << nl::alloc::report();
//
// In a debugger: `break nl_alloc_counted` stops at every counted allocation.
#pragma once

#include <cstddef>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define NL_ALLOC_COUNTER_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NL_ALLOC_COUNTER_OFF 1
#endif
#endif

namespace nl::alloc {

bool available();
// Starts counting (from 0) on the calling thread's allocations and those of every other
// thread; keeps the call stacks of the first `stacks` allocations.
void start(int stacks = 0);
void stop();
long count();
long bytes();
// The kept call stacks, one frame a line, with function names and source lines when the
// program has its symbols (addr2line; slow: meant for failure messages).
std::string report();
// How many stacks were kept, and whether kept stack i runs through a library whose file name
// holds `library` ("libBullet", "libfreetype"): cheap, for sorting allocations by origin.
int stacks_kept();
bool stack_through(int i, const char* library);

}  // namespace nl::alloc

extern "C" void nl_alloc_counted(std::size_t size);  // a place for a breakpoint

#ifdef NL_ALLOC_COUNTER_OFF
#define NL_COUNTING_ALLOCATOR()                           \
  namespace nl::alloc {                                   \
  bool available() { return false; }                      \
  void start(int) {}                                      \
  void stop() {}                                          \
  long count() { return 0; }                              \
  long bytes() { return 0; }                              \
  std::string report() { return {}; }                     \
  int stacks_kept() { return 0; }                         \
  bool stack_through(int, const char*) { return false; }  \
  }                                                       \
  extern "C" void nl_alloc_counted(std::size_t) {}
#else
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace nl::alloc::detail {
constexpr int kMaxStacks = 16;
constexpr int kDepth = 24;
struct State {
  std::atomic<bool> on{false};
  std::atomic<long> count{0}, bytes{0};
  std::atomic<int> stacks_wanted{0};
  std::atomic<int> stacks_kept{0};
  void* stacks[kMaxStacks][kDepth];
  int depth[kMaxStacks];
  std::size_t size[kMaxStacks];
};
inline State& state() {
  static State s;
  return s;
}
inline thread_local bool in_hook = false;
inline void counted(std::size_t n) {
  State& s = state();
  if (!s.on.load(std::memory_order_relaxed) || in_hook) return;
  in_hook = true;
  s.count.fetch_add(1, std::memory_order_relaxed);
  s.bytes.fetch_add(static_cast<long>(n), std::memory_order_relaxed);
  nl_alloc_counted(n);
  int slot = s.stacks_kept.load();
  if (slot < s.stacks_wanted.load() && slot < kMaxStacks && s.stacks_kept.compare_exchange_strong(slot, slot + 1)) {
    s.depth[slot] = backtrace(s.stacks[slot], kDepth);
    s.size[slot] = n;
  }
  in_hook = false;
}
}  // namespace nl::alloc::detail

#define NL_COUNTING_ALLOCATOR()                                                                    \
  extern "C" void* malloc(std::size_t n) {                                                         \
    nl::alloc::detail::counted(n);                                                                 \
    return __libc_malloc(n);                                                                       \
  }                                                                                                \
  extern "C" void* calloc(std::size_t a, std::size_t b) {                                          \
    nl::alloc::detail::counted(a * b);                                                             \
    return __libc_calloc(a, b);                                                                    \
  }                                                                                                \
  extern "C" void* realloc(void* p, std::size_t n) {                                               \
    nl::alloc::detail::counted(n);                                                                 \
    return __libc_realloc(p, n);                                                                   \
  }                                                                                                \
  extern "C" void free(void* p) { __libc_free(p); }                                                \
  extern "C" void nl_alloc_counted(std::size_t) { asm volatile(""); }                              \
  namespace nl::alloc {                                                                            \
  bool available() { return true; }                                                                \
  void start(int stacks) {                                                                         \
    auto& s = detail::state();                                                                     \
    void* warm[2];                                                                                 \
    backtrace(warm, 2); /* its first call loads the unwinder, which allocates */                   \
    s.count = 0;                                                                                   \
    s.bytes = 0;                                                                                   \
    s.stacks_kept = 0;                                                                             \
    s.stacks_wanted = stacks;                                                                      \
    s.on = true;                                                                                   \
  }                                                                                                \
  void stop() { detail::state().on = false; }                                                      \
  long count() { return detail::state().count.load(); }                                            \
  long bytes() { return detail::state().bytes.load(); }                                            \
  int stacks_kept() { return std::min(detail::state().stacks_kept.load(), detail::kMaxStacks); }   \
  bool stack_through(int i, const char* library) {                                                 \
    auto& s = detail::state();                                                                     \
    if (i < 0 || i >= stacks_kept()) return false;                                                 \
    for (int f = 1; f < s.depth[i]; ++f) {                                                         \
      Dl_info info{};                                                                              \
      if (dladdr(s.stacks[i][f], &info) && info.dli_fname && std::strstr(info.dli_fname, library)) \
        return true;                                                                               \
    }                                                                                              \
    return false;                                                                                  \
  }                                                                                                \
  std::string report() {                                                                           \
    auto& s = detail::state();                                                                     \
    std::string out;                                                                               \
    const int kept = std::min(s.stacks_kept.load(), detail::kMaxStacks);                           \
    for (int i = 0; i < kept; ++i) {                                                               \
      out += "allocation " + std::to_string(i + 1) + " (" + std::to_string(s.size[i]) + " bytes):\n"; \
      for (int f = 1; f < s.depth[i]; ++f) {                                                       \
        Dl_info info{};                                                                            \
        char line[512];                                                                            \
        const char* where = "?";                                                                   \
        std::size_t offset = 0;                                                                    \
        if (dladdr(s.stacks[i][f], &info) && info.dli_fname) {                                     \
          where = info.dli_fname;                                                                  \
          offset = reinterpret_cast<std::size_t>(s.stacks[i][f]) - reinterpret_cast<std::size_t>(info.dli_fbase); \
        }                                                                                          \
        std::string fn;                                                                            \
        char cmd[1024];                                                                            \
        std::snprintf(cmd, sizeof cmd, "addr2line -f -C -i -e '%s' 0x%zx 2>/dev/null | head -2 | tr '\\n' ' '", where, \
                      offset - 1);                                                                 \
        if (FILE* p = popen(cmd, "r")) {                                                           \
          char buf[768];                                                                           \
          while (std::fgets(buf, sizeof buf, p)) fn += buf;                                        \
          pclose(p);                                                                               \
        }                                                                                          \
        std::snprintf(line, sizeof line, "  #%d %s+0x%zx %s\n", f, where, offset, fn.c_str());     \
        out += line;                                                                               \
      }                                                                                            \
    }                                                                                              \
    return out;                                                                                    \
  }                                                                                                \
  }
#endif
