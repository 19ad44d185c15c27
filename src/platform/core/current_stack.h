// "The current one" of an engine module (the live RenderSystem, InputSystem, ...). Modules
// are made per engine, and tests make engines inside engines and may drop them in any order,
// so the current one is the most recent that is still alive.
#pragma once

#include <algorithm>
#include <vector>

namespace nl {

template <typename T>
class CurrentStack {
 public:
  static T* top() { return top_; }
  static void push(T* p) {
    stack_.push_back(p);
    top_ = p;
  }
  static void remove(T* p) {
    stack_.erase(std::remove(stack_.begin(), stack_.end(), p), stack_.end());
    top_ = stack_.empty() ? nullptr : stack_.back();
  }

 private:
  static inline std::vector<T*> stack_;
  static inline T* top_ = nullptr;
};

}  // namespace nl
