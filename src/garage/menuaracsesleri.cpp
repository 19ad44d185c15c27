/*
 * Picks an engine clip by one-based car number and plays it on the source cached in awake().
 * aracsayisi() starts the clip and the fade-in, while motorsesikapat() only starts the fade-out.
 * late_update() then turns the animated alpha into volume and stops the source once the fade-out
 * has ended.
 */
#include "garage/menuaracsesleri.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"

namespace nl::game {

menuaracsesleri* menuaracsesleri::Instance = nullptr;

namespace {
constexpr float kEngineVolume = 0.8f;  // at full fade-in
}

void menuaracsesleri::awake() {
  Instance = this;
  source_ = game_object().get<AudioSource>();
}

void menuaracsesleri::on_destroy() {
  if (Instance == this) Instance = nullptr;
}

void menuaracsesleri::aracsayisi(std::int32_t sayi) {
  if (!source_) return;
  // Silent until late_update() sets the level, so the new clip does not start at the old one's
  // volume.
  source_->volume = 0;
  // Car 3 uses element 2. A number out of range keeps the previous clip, which is then played
  // again.
  if (sayi >= 1 && sayi <= static_cast<int>(motorsesleri.size()))
    source_->clip = motorsesleri[static_cast<size_t>(sayi - 1)];
  source_->play();
  if (motorsesianim) motorsesianim->play("motorsesiduzu");
}

void menuaracsesleri::motorsesikapat() {
  if (motorsesianim) motorsesianim->play("motorsesitersi");
}

// Fades in without choosing or starting a clip.
void menuaracsesleri::ilkmotorsesi() {
  if (motorsesianim) motorsesianim->play("motorsesiduzu");
}

// The fade is the animation's: the engine's volume follows the animated alpha.
void menuaracsesleri::late_update() {
  if (!source_ || !volume_from) return;
  source_->volume = volume_from->alpha * kEngineVolume;
  // The alpha is near zero at the start of a fade-in too, so the finished closing clip is also
  // required; otherwise a newly started engine would be stopped.
  if (volume_from->alpha <= 0.001f && source_->is_playing() && motorsesianim &&
      motorsesianim->state() == "motorsesitersi" && !motorsesianim->is_playing())
    source_->stop();
}

}  // namespace nl::game

using nl::game::menuaracsesleri;
NL_REFLECT(menuaracsesleri) {
  field("motorsesianim", &menuaracsesleri::motorsesianim);
  op("aracsayisi", &menuaracsesleri::aracsayisi);
  op("motorsesikapat", &menuaracsesleri::motorsesikapat);
  op("ilkmotorsesi", &menuaracsesleri::ilkmotorsesi);
}
