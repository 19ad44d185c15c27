// Sequences: C++20 coroutines run by the engine on behalf of a component.
//
//   Sequence fade_in() {
//     co_await wait(1.0f);      // one second of scaled game time (time scale 0 holds it)
//     co_await next_frame();    // resume in the next frame
//   }
//   start_sequence(fade_in());  // runs at once up to the first wait
//
// A sequence resumes in the frame's sequence phase. It ends when its body returns, when
// its component is destroyed, or when stop_sequences() is called. A timed wait always
// lasts at least until the next frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace nl {

class Sequence {
 public:
  struct promise_type {
    double wake_time = 0;          // scaled game time at which a timed wait ends
    std::uint64_t wake_frame = 0;  // the first frame in which it may resume
    bool timed = false;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Awaitables. They read the engine's clock, so they are only meaningful inside a sequence
// that the engine runs.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }
inline WaitNextFrame next_frame() { return WaitNextFrame{}; }

}  // namespace nl
