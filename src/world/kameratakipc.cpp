#include "world/kameratakipc.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace nl::game {

void kameratakipc::update() {
  if (!kameratakip) return;
  for (int i = 0; i < Input::touch_count(); ++i) {
    const Touch& t = Input::touch(i);
    if (t.phase == TouchPhase::began) {
      if (UiSystem* ui = UiSystem::current(); ui && ui->is_point_over_ui(t.position)) guiyebasildimi = true;
      kamerailkdokunmami = true;
      kamerailkx = static_cast<std::int32_t>(kameratakip->transform().local_euler_angles().y);
      kamerailkdokunmax = static_cast<std::int32_t>(t.position.x);
    }
    if (t.phase == TouchPhase::moved && !guiyebasildimi && kamerailkdokunmami) {
      const Vec3 own = transform().local_euler_angles();
      const float width = Input::screen_size().x > 0 ? Input::screen_size().x : 1.0f;
      const float yaw = (t.position.x - static_cast<float>(kamerailkdokunmax)) / width * kDegreesPerScreenWidth +
                        static_cast<float>(kamerailkx);
      kameratakip->transform().set_local_euler_angles({own.x, yaw, own.z});
    }
    // A touch the system takes away (a call, the app losing focus) is over as surely as one
    // lifted: left set, the flag would keep the next drag from turning the pivot.
    if (t.phase == TouchPhase::ended || t.phase == TouchPhase::canceled) guiyebasildimi = false;
  }
}

}  // namespace nl::game

using nl::game::kameratakipc;
NL_REFLECT(kameratakipc) {
  field("kameratakip", &kameratakipc::kameratakip);
  field("kamerailkdokunmami", &kameratakipc::kamerailkdokunmami);
  field("kamerailkx", &kameratakipc::kamerailkx);
  field("kamerailkdokunmax", &kameratakipc::kamerailkdokunmax);
  field("guiyebasildimi", &kameratakipc::guiyebasildimi);
}
