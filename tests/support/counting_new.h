// Global operator new/delete that count allocations, for the tests and benchmarks that show
// a frame allocates nothing. Include it in exactly ONE file of a program: it replaces the
// program's allocator. Counting is on unless a test switches it off around set-up.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace nl::alloc_probe {
inline std::atomic<bool> counting{true};
inline std::atomic<long> count{0};
}  // namespace nl::alloc_probe

// GCC pairs the inlined malloc/free below with new/delete expressions and warns; they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Every plain form is replaced, so whatever the library pairs (a temporary buffer's nothrow
// new with a sized delete, say) meets malloc on both sides. The aligned forms stay the
// library's own, on both sides.
namespace nl::alloc_probe {
inline void* counted(std::size_t n) noexcept {
  if (counting.load(std::memory_order_relaxed)) count.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
}  // namespace nl::alloc_probe

void* operator new(std::size_t n) {
  if (void* p = nl::alloc_probe::counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = nl::alloc_probe::counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return nl::alloc_probe::counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return nl::alloc_probe::counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
