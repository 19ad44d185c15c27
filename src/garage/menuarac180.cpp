/*
 * Sets its object's position to zero in start(); its reflection entry lists no members.
 */
#include "garage/menuarac180.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace nl::game {

void menuarac180::start() { transform().set_position({0, 0, 0}); }

}  // namespace nl::game

using nl::game::menuarac180;
NL_REFLECT(menuarac180) {}
