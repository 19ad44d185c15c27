// The game's one coin, drawn wherever money is shown: the money counter, prices, the
// get-money panel and the results card.
#pragma once

#include "platform/core/math.h"

namespace nl {
class GameObject;
class Scene;
}  // namespace nl

namespace nl::game {

GameObject& coin_icon(Scene& s, GameObject& parent, Vec2 anchor, Vec2 pos, float size);

}  // namespace nl::game
