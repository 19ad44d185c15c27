// The game's icon: the wordmark's letter and light trail on the boot screen's night sky,
// laid out on a square canvas of `side` units (the renderer's pixels when they match).
#pragma once

#include "platform/core/math.h"
#include "platform/core/scene.h"

namespace nl::icon {

// Builds the icon over a full-canvas backdrop of the given colour (the renderer draws it
// twice, on black and on white, to recover the icon's transparency).
void build_icon(Scene& s, float side, Color backdrop);

}  // namespace nl::icon
