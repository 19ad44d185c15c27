#include "platform/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace nl::physics_detail {
namespace {

// Blocks carry a 16-byte header holding their class, which keeps the payload 16-aligned
// (Bullet aligns on top of what it gets anyway). Freed blocks of a class are kept for the
// next allocation of that class; nothing goes back to the system, which suits a game that
// holds the same world for a whole run. Bullet runs on the main thread only.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kGranule = 64;
constexpr int kClasses = 32;  // blocks up to 2 KiB; bigger ones (arrays) go straight to malloc

struct FreeBlock {
  FreeBlock* next;
};
FreeBlock* g_free[kClasses + 1] = {};

void* pooled_alloc(std::size_t size) {
  const std::size_t total = size + kHeader;
  const std::size_t cls = (total + kGranule - 1) / kGranule;
  unsigned char* block = nullptr;
  if (cls <= static_cast<std::size_t>(kClasses)) {
    if (FreeBlock* f = g_free[cls]) {
      g_free[cls] = f->next;
      block = reinterpret_cast<unsigned char*>(f);
    } else {
      block = static_cast<unsigned char*>(std::malloc(cls * kGranule));
    }
  } else {
    block = static_cast<unsigned char*>(std::malloc(total));
  }
  if (!block) return nullptr;
  *reinterpret_cast<std::size_t*>(block) = cls <= static_cast<std::size_t>(kClasses) ? cls : 0;
  return block + kHeader;
}

void pooled_free(void* p) {
  if (!p) return;
  unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
  const std::size_t cls = *reinterpret_cast<std::size_t*>(block);
  if (cls == 0) {
    std::free(block);
    return;
  }
  auto* f = reinterpret_cast<FreeBlock*>(block);
  f->next = g_free[cls];
  g_free[cls] = f;
}

}  // namespace

void install_bullet_block_pool() {
#if !defined(__SANITIZE_ADDRESS__)
  static const bool installed = [] {
    btAlignedAllocSetCustom(&pooled_alloc, &pooled_free);
    return true;
  }();
  (void)installed;
#endif
}

namespace {
// Before main, so that nothing in the process (a bare Bullet world in a benchmark, say) ever
// frees through the pool a block it took from plain malloc.
[[maybe_unused]] const bool g_pool_installed = (install_bullet_block_pool(), true);
}  // namespace

}  // namespace nl::physics_detail
