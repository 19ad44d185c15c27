#include "platform/app/app.h"

#include <cstdio>

namespace nl {
int app_main(int, char**, const GameHooks&) {
  std::puts("nitrolane");
  return 0;
}
}  // namespace nl
