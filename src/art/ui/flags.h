// The language selector's flags, drawn by code: one 3:2 texture per language code, made on
// first use and kept for the process. Unknown codes get a plain grey card.
#pragma once

#include <string_view>

#include "platform/render/ui_draw.h"

namespace nl::game::art {

inline constexpr float kFlagAspect = 1.5f;  // width / height
TextureId flag_texture(std::string_view language_code);

}  // namespace nl::game::art
