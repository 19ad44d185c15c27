// The menu's main screen and garage laid out in windows from the smallest the game allows
// to wide and squarish ones, headless: the main elements stay whole inside the window, no
// two of them overlap, and none covers the shown car, whichever car it is and from
// whichever side the orbiting camera sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "garage/UIManagerMenu.h"
#include "garage/clicksolsag.h"
#include "garage/menucamerac.h"
#include "garage/showroom_orbit.h"
#include "platform/app/headless_engine.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/rect_transform.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"

namespace nl::game {
namespace {

namespace k = profile::keys;

struct Window {
  int w, h;
};
// The smallest window the game lets a player drag to, the reference, a full-HD screen, the
// two usual squarer screens and an ultra-wide one.
constexpr Window kWindows[] = {{960, 540}, {1280, 720}, {1920, 1080}, {1024, 768}, {1280, 1024}, {2560, 1080}};

std::string size_name(const Window& w) { return std::to_string(w.w) + "x" + std::to_string(w.h); }

bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.right() && a.right() > b.x && a.y < b.bottom() && a.bottom() > b.y;
}

std::string describe(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.w, r.h);
  return buf;
}

// The drawn bounds of a car in window pixels, through the camera.
Rect car_on_screen(GameObject& car, const Camera& cam) {
  float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
  std::vector<MeshRenderer*> parts;
  car.get_all_in_children(parts);
  for (MeshRenderer* r : parts) {
    if (!r->visible || !r->game_object().active_in_hierarchy() || !r->mesh) continue;
    if (r->game_object().compare_tag("lightbeam")) continue;  // the lamps' light on the floor
    const Bounds& m = r->mesh->bounds();
    const Mat4 w = r->game_object().transform().world_matrix();
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner((i & 1) ? m.max.x : m.min.x, (i & 2) ? m.max.y : m.min.y, (i & 4) ? m.max.z : m.min.z);
      const Vec3 p = cam.world_to_screen_point(Vec3(w * Vec4(corner, 1)));
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

class MenuLayout : public ::testing::TestWithParam<Window> {
 protected:
  void SetUp() override {
    UIManagerMenu::reset_statics();
    HeadlessEngineOptions o;
    o.register_scenes = [](SceneManager& s) { register_all_scenes(s); };
    o.width = GetParam().w;
    o.height = GetParam().h;
    engine_ = make_headless_engine(o);
    profile::set(k::money, 25000);
    profile::set(k::kacinciharitaacik, 4);
    ASSERT_TRUE(engine_->scenes().load_scene_now(2));
    run_frames(*engine_, 3);
    ASSERT_NE(UIManagerMenu::Instance, nullptr);
    scene_ = &engine_->scenes().active();
    // The camera answers its orbit at once, so each side of the car can be looked at in turn.
    GameObject* cam = scene_->find("Main Camera");
    ASSERT_NE(cam, nullptr);
    cam->get<menucamerac>()->rotationDamping = 1e4f;
    pivot_ = scene_->find("kameratakip");
    ASSERT_NE(pivot_, nullptr);
    pivot_->get<ShowroomOrbit>()->degrees_per_second = 0;
  }
  void TearDown() override { engine_.reset(); }

  GameObject& element(const std::string& name) {
    GameObject* o = scene_->find(name);
    EXPECT_NE(o, nullptr) << name << " is not shown";
    return o ? *o : *scene_->find("menucanvas");
  }

  using Parts = std::vector<std::pair<std::string, GameObject*>>;
  // The top bar's elements, shown over every screen, with the screen's own after them.
  Parts top_bar_and(const std::vector<std::string>& names) {
    Parts parts;
    GameObject* bar = scene_->find("ustimage");
    Transform* mark = bar ? bar->transform().find("wordmark") : nullptr;
    EXPECT_NE(mark, nullptr) << "the top bar's wordmark is not shown";
    if (mark) parts.emplace_back("wordmark", &mark->game_object());
    for (const char* name : {"gps", "videolar", "settingbuton", "para"}) parts.emplace_back(name, &element(name));
    for (const std::string& name : names) parts.emplace_back(name, &element(name));
    return parts;
  }

  // Every named element lies inside the window and clear of every other.
  void expect_whole_and_apart(const Parts& parts) {
    const Rect screen{0, 0, static_cast<float>(GetParam().w), static_cast<float>(GetParam().h)};
    std::vector<Rect> rects;
    for (const auto& [name, o] : parts) {
      const Rect r = o->get<RectTransform>()->screen_rect();
      rects.push_back(r);
      EXPECT_TRUE(r.x >= screen.x - 0.5f && r.y >= screen.y - 0.5f && r.right() <= screen.right() + 0.5f &&
                  r.bottom() <= screen.bottom() + 0.5f)
          << name << " " << describe(r) << " leaves the window " << size_name(GetParam());
    }
    for (size_t i = 0; i < parts.size(); ++i)
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(overlap(rects[i], rects[j]))
            << parts[i].first << " " << describe(rects[i]) << " overlaps " << parts[j].first << " "
            << describe(rects[j]) << " in " << size_name(GetParam());
  }

  // None of the named elements covers any of the 18 cars, seen from every side.
  void expect_cars_clear(const Parts& parts) {
    clicksolsag& carousel = *clicksolsag::Instance;
    const Camera& cam = *Camera::main();
    const int shown = carousel.suankiaraba;
    for (int car = 0; car < static_cast<int>(carousel.arabalar.size()); ++car) {
      carousel.kullanilanaraciayarla(car);
      for (int yaw = 0; yaw < 360; yaw += 45) {
        pivot_->transform().set_local_euler_angles({0, static_cast<float>(yaw), 0});
        run_frames(*engine_, 2);
        const Rect c = car_on_screen(*carousel.arabalar[static_cast<size_t>(car)], cam);
        for (const auto& [name, o] : parts) {
          const Rect r = o->get<RectTransform>()->screen_rect();
          EXPECT_FALSE(overlap(r, c)) << name << " " << describe(r) << " covers car " << car + 1 << " "
                                      << describe(c) << " seen at " << yaw << " degrees in "
                                      << size_name(GetParam());
        }
      }
    }
    carousel.kullanilanaraciayarla(shown - 1);
  }

  std::unique_ptr<Engine> engine_;
  Scene* scene_ = nullptr;
  GameObject* pivot_ = nullptr;
};

TEST_P(MenuLayout, MainScreenStaysWholeAndLeavesTheCarInView) {
  UIManagerMenu& m = *UIManagerMenu::Instance;
  m.pass_intro();
  run_frames(*engine_, 90);  // the panels' slides and the camera's move aside
  ASSERT_TRUE(m.main_screen_shown());
  const Parts parts =
      top_bar_and({"girispanel", "multiplayerbutonu", "gunlukgirisbutton", "hediyebutton", "nextbutton"});
  expect_whole_and_apart(parts);
  expect_cars_clear(parts);
}

TEST_P(MenuLayout, GarageStaysWholeAndLeavesTheCarInView) {
  UIManagerMenu& m = *UIManagerMenu::Instance;
  m.pass_intro();
  run_frames(*engine_, 30);
  m.garagebutton();
  run_frames(*engine_, 90);
  ASSERT_TRUE(m.hangiileri);
  const Parts parts = top_bar_and({"backbutton", "arabaadi", "menuvideobutton", "solbuton", "sagbuton", "boyabutton",
                                   "motorbutton", "farbutton", "sharebutton", "nextbutton"});
  expect_whole_and_apart(parts);
  expect_cars_clear(parts);
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuLayout, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& i) { return size_name(i.param); });

}  // namespace
}  // namespace nl::game
