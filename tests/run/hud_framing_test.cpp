// Nothing of the driving HUD covers the player's car, in any camera, with the touch
// controls shown (either steering scheme) or stepped aside for keys. The car's place on
// screen is its drawn parts' bounds projected through the camera; the HUD's rects are the
// laid-out elements. The canvas scales the same at every 16:9 size (1280x720, 960x540,
// 1920x1080), so the reference window answers for them all.
#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/touch_controls.h"
#include "run_fixture.h"

namespace nl::game::testing {
namespace {

struct ScreenBox {
  float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
  bool seen = false;
};

// The car's drawn bounds in window pixels; unseen when the camera is in front of the car.
ScreenBox car_on_screen(GameObject& car, const Camera& cam) {
  ScreenBox b;
  std::vector<MeshRenderer*> parts;
  car.get_all_in_children(parts);
  for (MeshRenderer* r : parts) {
    if (!r->visible || !r->game_object().active_in_hierarchy() || !r->mesh) continue;
    const Bounds& m = r->mesh->bounds();
    const Mat4 w = r->game_object().transform().world_matrix();
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner((i & 1) ? m.max.x : m.min.x, (i & 2) ? m.max.y : m.min.y, (i & 4) ? m.max.z : m.min.z);
      const Vec3 p = cam.world_to_screen_point(Vec3(w * Vec4(corner, 1)));
      if (p.z <= cam.near_clip) continue;
      b.seen = true;
      b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
      b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
    }
  }
  return b;
}

class HudFraming : public RunTest {};

TEST_F(HudFraming, NoHudElementCoversTheCarInAnyCamera) {
  const char* hud_parts[] = {"hiz", "mesafe", "zaman", "skor", "ilerleme", "pause", "kamera", "gaz",
                             "nos", "korna", "fren", "frengizli", "sol", "sag"};
  for (const int buttons : {0, 1}) {  // the steering scheme: tilt, or buttons
    for (const bool touch_shown : {true, false}) {
      velocitytest& v = city_run(1, 3, [&] { profile::set(keys::kontrolsensor, buttons ? 0 : 1); });
      clear_road();
      Scene& s = engine->scenes().active();
      GameObject* touch = s.find("dokunmatikkontroller");
      ASSERT_NE(touch, nullptr);
      touch->get<TouchControls>()->mode = touch_shown ? TouchControls::Mode::always : TouchControls::Mode::never;
      GameObject* car = s.find("surucu");
      ASSERT_NE(car, nullptr);
      int cameras_with_car = 0;
      for (size_t c = 0; c < v.kameralar.size(); ++c) {
        frames(30);  // the controls' fade and the speedometer's move
        const Camera& cam = *v.kameralar[v.hangikamera];
        const ScreenBox box = car_on_screen(*car, cam);
        if (box.seen) {
          ++cameras_with_car;
          for (const char* name : hud_parts) {
            GameObject* o = s.find(name);
            if (!o || !o->active_in_hierarchy()) continue;
            if (!touch_shown && o->transform().parent() == &touch->transform()) continue;
            const Rect r = o->get<RectTransform>()->screen_rect();
            const bool overlap = r.x < box.x1 && r.right() > box.x0 && r.y < box.y1 && r.bottom() > box.y0;
            EXPECT_FALSE(overlap) << name << " covers the car in camera " << v.hangikamera << " (scheme "
                                  << buttons << ", touch " << touch_shown << "): hud " << r.x << "," << r.y << " "
                                  << r.w << "x" << r.h << ", car " << box.x0 << "," << box.y0 << " - " << box.x1
                                  << "," << box.y1;
          }
        }
        v.kameradegistir();
      }
      EXPECT_GE(cameras_with_car, 3) << "chase, close and high show the car";
    }
  }
}

}  // namespace
}  // namespace nl::game::testing
