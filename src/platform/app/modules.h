// Which engine modules this build wires into the frame. A module joins once its
// implementation is in the tree.
#pragma once

#define NL_APP_HAS_INPUT 1
#define NL_APP_HAS_PHYSICS 1
#define NL_APP_HAS_AUDIO 1
#define NL_APP_HAS_UI 1
#define NL_APP_HAS_RENDER 1
#define NL_APP_HAS_ADS 1
