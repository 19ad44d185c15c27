// Bullet's heap: its broadphase makes and drops tree nodes whenever a body is teleported
// (every traffic respawn), and pair caches come and go with contacts. Routing its
// allocations through size-class free lists makes that churn reuse memory instead of
// calling malloc in the frame loop. Installed once per process, before the first world.
// Sanitizer builds keep Bullet on plain malloc so its memory errors stay visible.
#pragma once

namespace nl::physics_detail {
void install_bullet_block_pool();
}
