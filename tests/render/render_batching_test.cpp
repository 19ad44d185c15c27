// The frame's shortcuts keep the picture: small meshes merged into one draw, and the scene
// drawn small under a backdrop that hides the whole frame. Drawn offscreen (EGL on Mesa).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "offscreen_gl.h"
#include "test_scene.h"

using namespace nl;

namespace {

constexpr int W = 320, H = 180;

class Batching : public test::OffscreenGl {
 protected:
  Batching() : OffscreenGl(W, H) {}

  // A row of boxes in front of the camera; shared: one mesh for all, else a copy each.
  // Returns the picture after a frame.
  std::vector<std::uint8_t> row_of_boxes(int scene, int count, bool shared, std::shared_ptr<Material> mat) {
    engine.scenes().register_builder(scene, [&](Scene& s) {
      GameObject& cam = s.create("cam");
      cam.add<Camera>().clear_flags = CameraClear::solid_color;
      auto one = Mesh::make_box(Vec3(1.0f, 1.5f, 1.0f), Color{0.8f, 0.3f, 0.2f, 1});
      for (int i = 0; i < count; ++i) {
        GameObject& o = s.create("box");
        o.transform().set_position({-5.0f + 2.0f * static_cast<float>(i), -0.5f + 0.2f * static_cast<float>(i), 12.0f});
        o.transform().set_rotation(glm::angleAxis(0.3f * static_cast<float>(i), glm::normalize(Vec3(0.3f, 1, 0.1f))));
        o.add<MeshRenderer>(shared ? one : std::make_shared<Mesh>(*one), mat);
      }
    });
    EXPECT_TRUE(engine.scenes().load_scene_now(scene));
    engine.frame(1.0f / 60);
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(render->read_pixels(px, w, h));
    return px;
  }

};

int max_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return 255;
  int d = 0;
  for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
  return d;
}

// A blurred backdrop rectangle from (0,0) to (w,h) in pixels.
void backdrop_quad(UiDrawList& l, Color c, float w, float h) {
  UiDrawCmd cmd;
  cmd.blurred_backdrop = true;
  cmd.first_index = static_cast<std::uint32_t>(l.indices.size());
  cmd.index_count = 6;
  const auto base = static_cast<std::uint32_t>(l.vertices.size());
  const std::uint32_t rgba = pack_rgba(c);
  for (Vec2 p : {Vec2(0, 0), Vec2(w, 0), Vec2(w, h), Vec2(0, h)})
    l.vertices.push_back({p, p / Vec2(static_cast<float>(W), static_cast<float>(H)), rgba});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) l.indices.push_back(base + i);
  l.commands.push_back(cmd);
}

void full_screen_quad(UiDrawList& l, Color c) { backdrop_quad(l, c, static_cast<float>(W), static_cast<float>(H)); }

// The picture of a frame under a whole-frame backdrop of colour c; `first`: the backdrop's
// first frame (after one without it), which blurs in full.
std::vector<std::uint8_t> backdrop_frame(Engine& engine, RenderSystem& render, UiDrawList& ui, Color c, bool first) {
  if (first) {
    ui.clear();
    engine.frame(0.0f);
  }
  ui.clear();
  full_screen_quad(ui, c);
  engine.frame(0.0f);
  std::vector<std::uint8_t> px;
  int w = 0, h = 0;
  EXPECT_TRUE(render.read_pixels(px, w, h));
  return px;
}

}  // namespace

TEST_F(Batching, SmallMeshesOfOneMaterialMergeIntoOneDrawAndLookTheSame) {
  auto mat = std::make_shared<Material>(ShaderKind::car_paint, "paint");
  // One shared mesh: one instanced draw. A copy each: merged on the CPU into one draw too.
  // (An odd count: every copy of the shared mesh leaves the merge, not just pairs of them.)
  const auto instanced = row_of_boxes(6, 5, true, mat);
  EXPECT_EQ(render->draw_calls(), 1);
  const auto merged = row_of_boxes(7, 5, false, mat);
  EXPECT_EQ(render->draw_calls(), 1) << "five meshes of one material, one draw";
  EXPECT_EQ(render->stats().triangles, 5 * 12);
  EXPECT_LE(max_difference(instanced, merged), 2) << "the CPU's placing matches the vertex shader's";
  // Copies with a material each cannot merge with one another.
  engine.scenes().register_builder(8, [&](Scene& s) {
    s.create("cam").add<Camera>().clear_flags = CameraClear::solid_color;
    for (int i = 0; i < 3; ++i) {
      GameObject& o = s.create("box");
      o.transform().set_position({-2.0f + 2.0f * static_cast<float>(i), 0, 10});
      o.add<MeshRenderer>(Mesh::make_box(Vec3(1)), std::make_shared<Material>());
    }
  });
  ASSERT_TRUE(engine.scenes().load_scene_now(8));
  engine.frame(1.0f / 60);
  EXPECT_EQ(render->draw_calls(), 3);
}

TEST_F(Batching, AFacetedMeshLitPerCornerLooksAsLitPerPixel) {
  // Boxes are faceted: one-sided, they take the program that lights each corner; the same
  // boxes two-sided take the one that lights each pixel. Matte and glossy alike.
  for (const float gloss : {0.0f, 0.5f}) {
    auto one_sided = std::make_shared<Material>(ShaderKind::lit, "one");
    one_sided->set_color("_SpecColor", Color(0.6f, 0.6f, 0.6f, gloss));
    auto two_sided = std::make_shared<Material>(*one_sided);
    two_sided->double_sided = true;
    const auto per_corner = row_of_boxes(9, 5, true, one_sided);
    const auto per_pixel = row_of_boxes(10, 5, true, two_sided);
    EXPECT_LE(max_difference(per_corner, per_pixel), 1) << "gloss " << gloss;
    int lit = 0;
    for (size_t i = 0; i < per_corner.size(); i += 4) lit += per_corner[i] + per_corner[i + 1] + per_corner[i + 2] > 60;
    EXPECT_GT(lit, W * H / 50) << "the boxes are in the picture";
  }
}

TEST_F(Batching, ABackdropOverTheWholeFrameShowsTheSameBlurredScene) {
  engine.scenes().register_builder(5, [](Scene& s) { testscene::build(s); });
  ASSERT_TRUE(engine.scenes().load_scene_now(5));
  UiDrawList ui;
  render->set_ui_draw_list(&ui);
  // Each picture the first frame of its backdrop, so each blurs in full that frame.
  auto picture = [&](Color c) { return backdrop_frame(engine, *render, ui, c, true); };
  // Opaque: the scene is drawn at the blur's size. All but opaque: drawn whole, then blurred.
  const auto small = picture({0.8f, 0.8f, 0.9f, 1.0f});
  const int calls = render->draw_calls();
  const auto whole = picture({0.8f, 0.8f, 0.9f, 254.0f / 255.0f});
  EXPECT_EQ(render->draw_calls(), calls);
  double sum = 0;
  for (size_t i = 0; i < small.size(); ++i) sum += std::abs(static_cast<int>(small[i]) - static_cast<int>(whole[i]));
  EXPECT_LT(sum / static_cast<double>(small.size()), 1.5) << "on average within 1.5/255";
  EXPECT_LE(max_difference(small, whole), 16) << "a blurred picture alike, up to aliasing at the edges";
  render->set_ui_draw_list(nullptr);
}

// After its first frame a backdrop's blur is spread over two: one draws the scene, the next
// runs the passes (or, where the scene shows through, each draws it and runs half), and the
// UI shows the last finished blur meanwhile. The picture is the same as a blur in full once
// the blur has caught up, and it follows a scene that changes.
TEST_F(Batching, ABackdropBlurredOverTwoFramesShowsWhatABlurInFullShows) {
  testscene::Handles h;
  engine.scenes().register_builder(5, [&](Scene& s) { h = testscene::build(s); });
  ASSERT_TRUE(engine.scenes().load_scene_now(5));
  UiDrawList ui;
  render->set_ui_draw_list(&ui);
  auto frame = [&](Color c, int& calls, bool first = false) {
    auto px = backdrop_frame(engine, *render, ui, c, first);
    calls = render->draw_calls();
    return px;
  };
  for (const float alpha : {1.0f, 254.0f / 255.0f}) {
    SCOPED_TRACE(alpha == 1.0f ? "hiding the scene" : "over the scene");
    const Color c{0.8f, 0.8f, 0.9f, alpha};
    h.camera->transform().set_position({0, 2, 0});
    int whole_calls = 0, start_calls = 0, finish_calls = 0;
    const auto whole = frame(c, whole_calls, true);
    const auto start = frame(c, start_calls);
    const auto finish = frame(c, finish_calls);
    EXPECT_EQ(max_difference(start, whole), 0) << "the last finished blur, of the same scene";
    EXPECT_EQ(max_difference(finish, whole), 0) << "the new blur, of the same scene";
    EXPECT_LT(start_calls, whole_calls);
    EXPECT_LT(finish_calls, whole_calls);
    if (alpha == 1.0f) {
      EXPECT_LE(finish_calls, 2 * (QualitySettings::blur_iterations() + 1) + 1) << "the passes and the UI only";
    }

    // The camera moves: within two frames the backdrop shows the new view as a blur in full does.
    h.camera->transform().set_position({1.5f, 2.5f, 3});
    int unused = 0;
    frame(c, unused);
    const auto caught_up = frame(c, unused);
    const auto moved = frame(c, unused, true);
    EXPECT_GT(max_difference(moved, whole), 8) << "the view changed";
    EXPECT_EQ(max_difference(caught_up, moved), 0);
  }
  render->set_ui_draw_list(nullptr);
}

TEST_F(Batching, ABackdropOverPartOfTheFrameLeavesTheRestSharp) {
  engine.scenes().register_builder(5, [](Scene& s) { testscene::build(s); });
  ASSERT_TRUE(engine.scenes().load_scene_now(5));
  auto picture = [&](UiDrawList* ui) {
    render->set_ui_draw_list(ui);
    engine.frame(0.0f);
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(render->read_pixels(px, w, h));
    return px;
  };
  const auto sharp = picture(nullptr);
  // The left half under an opaque backdrop: the scene must still be drawn whole, for the
  // right half shows it as it is.
  UiDrawList half;
  backdrop_quad(half, {0.8f, 0.8f, 0.9f, 1.0f}, W / 2.0f, static_cast<float>(H));
  const auto covered = picture(&half);
  render->set_ui_draw_list(nullptr);
  ASSERT_EQ(sharp.size(), covered.size());
  int right_differs = 0;
  for (int y = 0; y < H; ++y)
    for (int x = W / 2 + 2; x < W; ++x)
      for (int c = 0; c < 4; ++c) {
        const size_t i = (static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c);
        right_differs += sharp[i] != covered[i] ? 1 : 0;
      }
  EXPECT_EQ(right_differs, 0) << "the uncovered half is the sharp scene";
}

TEST_F(Batching, ALongPieceBehindTheCameraIsCulledThoughItsSphereReachesTheView) {
  // A bar 400 m long lying across the road 150 m behind the camera: its bounding sphere
  // (radius 200 m) reaches far in front of the camera, its box stays wholly behind.
  engine.scenes().register_builder(9, [](Scene& s) {
    s.create("cam").add<Camera>().clear_flags = CameraClear::solid_color;
    GameObject& seen = s.create("seen");
    seen.transform().set_position({0, 0, 10});
    seen.add<MeshRenderer>(Mesh::make_box(Vec3(1)), std::make_shared<Material>());
    GameObject& behind = s.create("behind");
    behind.transform().set_position({0, 0, -150});
    behind.add<MeshRenderer>(Mesh::make_box(Vec3(400, 1, 1)), std::make_shared<Material>());
  });
  ASSERT_TRUE(engine.scenes().load_scene_now(9));
  engine.frame(1.0f / 60);
  EXPECT_EQ(render->stats().renderers, 1) << "only the box in front is drawn";
  EXPECT_EQ(render->draw_calls(), 1);
}
