// Finding the UI's faces on the system through fontconfig, as a Linux game should: DejaVu
// Sans (the look the layouts were made with) when it is installed, else the closest face
// fontconfig offers. A face is usable when FreeType opens it, it is scalable and it draws
// the Latin letters of the UI; the first usable one in fontconfig's order is taken.
#pragma once

#include <optional>
#include <string>

namespace nl {

struct FontFace {
  std::string path;
  int index = 0;       // face within a collection file
  std::string family;  // as fontconfig names it
};

// The preferred family, asked of fontconfig by name.
inline constexpr const char* preferred_font_family = "DejaVu Sans";

// The usable face closest to the preferred family in the given weight, or nothing (error
// then says why). Both weights are looked up once per process, on the first call:
// fontconfig's scan is not free and the answer does not change while the game runs.
std::optional<FontFace> find_ui_font(bool bold, std::string* error = nullptr);

// Whether FreeType can open the face and it draws "A", "n" and "0" (for find_ui_font and tests).
bool font_face_usable(const std::string& path, int index);

}  // namespace nl
