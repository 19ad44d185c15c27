// The renderer's pass timer on screen (F3 in a window): a small table in the top-left corner
// with the CPU and GPU milliseconds of each pass, smoothed over a few frames so the figures
// hold still long enough to read. Drawn by the UI system over everything else.
#pragma once

#include "platform/render/render_system.h"

namespace nl {

class FontLibrary;
class UiMesh;

void draw_pass_timer_overlay(UiMesh& mesh, FontLibrary& fonts, const RenderStats& stats);

}  // namespace nl
