// The look shared by the two loading screens: a night road with the car running along it,
// the localised "loading" word and the progress bar.
#pragma once

#include "platform/core/scene.h"

namespace nl {
class Text;
class RectTransform;
}  // namespace nl

namespace nl::game {

struct LoadingScreenParts {
  Text* loadingtext = nullptr;
  RectTransform* loadingbar = nullptr;  // the fill; its width is the progress
};

LoadingScreenParts build_loading_screen(Scene& s);

}  // namespace nl::game
