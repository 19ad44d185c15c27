// The renderer's CPU side: meshes, merging, materials, textures, cameras and the frame
// builder through the null backend (no GL needed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/render/quality.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "test_scene.h"

using namespace nl;

namespace {
// Every triangle's winding normal points the way its vertex normals do (fronts face out).
void expect_fronts_match_normals(const Mesh& m) {
  // The bound i + 2 < size skips an incomplete last triangle, and an empty index list runs no
  // checks at all.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    // The cross product is left unnormalised because only its sign against the vertex normal
    // matters. A triangle with no area gives a zero vector and fails the strict comparison below.
    const Vec3 face = glm::cross(b - a, c - a);
    // Only the first corner's normal is compared, which is enough to tell outward from inward on
    // these shapes.
    EXPECT_GT(glm::dot(face, m.normals[m.indices[i]]), 0.0f) << "triangle " << i / 3;
  }
}
}  // namespace

TEST(Mesh, ShapesWindClockwiseFromTheFront) {
  for (auto m : {Mesh::make_box({1, 2, 3}), Mesh::make_quad({2, 2}), Mesh::make_sphere(1.0f, 12)}) {
    SCOPED_TRACE(m->name);
    expect_fronts_match_normals(*m);
    // Recomputed normals agree with the shape's own.
    Mesh copy = *m;
    // The rebuild works on a copy so that the shape's own normals stay available for comparison.
    // For unit normals a dot product above 0.5 means less than 60 degrees apart, which leaves room
    // for smoothing on the sphere while still catching a flipped normal.
    copy.recalculate_normals();
    for (std::uint32_t i : m->indices) EXPECT_GT(glm::dot(copy.normals[i], m->normals[i]), 0.5f);
  }
  // Boxes are centred on the origin, so a size of 2, 4, 6 reaches 1, 2, 3 to either side.
  auto box = Mesh::make_box({2, 4, 6});
  EXPECT_EQ(box->bounds().min, Vec3(-1, -2, -3));
  EXPECT_EQ(box->bounds().max, Vec3(1, 2, 3));
}

TEST(Mesh, CombineTransformsKeepsSubmeshesAndFixesMirroredWinding) {
  auto box = Mesh::make_box({1, 1, 1});
  Mesh two_part;
  two_part.positions = box->positions;
  two_part.normals = box->normals;
  two_part.indices = box->indices;
  // Each entry is a first index and an index count: the box's 36 indices are split into two halves
  // of 18, or six triangles each.
  two_part.submeshes = {{0, 18}, {18, 18}};

  Mesh out;
  // The last field picks the submesh to take, with -1 taking all of them. The first piece
  // therefore gives two submeshes and the second gives one, which makes three when they are kept
  // apart.
  const CombineInstance pieces[] = {
      {&two_part, glm::translate(Mat4(1), Vec3(10, 0, 0)), -1},
      {&two_part, glm::scale(Mat4(1), Vec3(-1, 1, 1)), 1},  // mirrored, second submesh only
  };
  out.combine(pieces, false);
  ASSERT_EQ(out.submeshes.size(), 3u);
  EXPECT_EQ(out.submeshes[0].index_count, 18u);
  // The third submesh starts after the first piece's two runs of 18 indices.
  EXPECT_EQ(out.submeshes[2].first_index, 36u);
  // Both pieces bring all 24 box vertices, although the mirrored one uses only half of the
  // triangles.
  EXPECT_EQ(out.vertex_count(), 48u);
  // The right edge is the piece moved by 10 plus its half width of 0.5; the left edge is the
  // mirrored piece, still around the origin.
  EXPECT_FLOAT_EQ(out.bounds().max.x, 10.5f);
  EXPECT_FLOAT_EQ(out.bounds().min.x, -0.5f);
  // A negative scale turns the winding over, so combine has to swap the index order of the
  // mirrored piece. Without that its triangles would face against their transformed normals and
  // fail here.
  expect_fronts_match_normals(out);

  Mesh merged;
  // When merging, the submesh list stays empty and submesh(0) stands for the whole index buffer:
  // 36 indices from the first piece and 18 from the second.
  merged.combine(pieces, true);
  EXPECT_TRUE(merged.submeshes.empty());
  EXPECT_EQ(merged.submesh(0).index_count, 36u + 18u);
}

TEST(Mesh, FlatNormalsTellAFacetedMeshFromASmoothOne) {
  struct Case {
    const char* what;
    std::shared_ptr<Mesh> mesh;
    bool flat;
  };
  auto no_normals = Mesh::make_box({1, 1, 1});
  no_normals->normals.clear();
  // The arrays are edited directly, so mark_dirty has to tell the mesh that its data changed.
  no_normals->mark_dirty();
  auto short_normals = Mesh::make_box({1, 1, 1});
  short_normals->normals.resize(3);  // the rest of the corners face up, the sides do not
  short_normals->mark_dirty();
  const Case cases[] = {
      {"a box: each face its own corners", Mesh::make_box({1, 2, 3}), true},
      {"a quad", Mesh::make_quad({2, 2}), true},
      {"a sphere: shared, smoothed corners", Mesh::make_sphere(1.0f, 12), false},
      {"no normals: every corner faces up", no_normals, true},
      {"normals for only some corners", short_normals, false},
      {"no triangles", std::make_shared<Mesh>(), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.mesh->flat_normals(), c.flat) << c.what;
  // The answer follows the data's version: a box given smooth normals is no longer faceted.
  auto box = Mesh::make_box({1, 1, 1});
  ASSERT_TRUE(box->flat_normals());
  for (Vec3& n : box->normals) n = glm::normalize(n + Vec3(0.0f, 0.01f, 0.0f));  // still one per face
  box->mark_dirty();
  EXPECT_TRUE(box->flat_normals());
  // One corner that differs from the others of its face is enough to make the whole mesh count as
  // smooth.
  box->normals[0] = Vec3(1, 0, 0);
  box->mark_dirty();
  EXPECT_FALSE(box->flat_normals());
}

TEST(Material, NamedPropertiesDefaultsAndPerObjectCopies) {
  auto paint = std::make_shared<Material>(ShaderKind::car_paint, "araba1");
  EXPECT_FALSE(paint->has_color("_Color"));
  // Reading a property that was not set gives a default: white for _Color, black for the emission
  // of this shader kind.
  EXPECT_EQ(paint->get_color("_Color"), Color(1, 1, 1, 1));
  EXPECT_EQ(paint->get_color("_EmissionColor"), Color(0, 0, 0, 1));
  const unsigned v0 = paint->version();
  paint->set_color("_ReflectColor", {0.7f, 0.7f, 0.7f, 1});
  // Setting the same name twice replaces the value, so the later 0.2 grey is the one read back.
  paint->set_color("_ReflectColor", {0.2f, 0.2f, 0.2f, 1});
  EXPECT_EQ(paint->get_color("_ReflectColor"), Color(0.2f, 0.2f, 0.2f, 1));
  EXPECT_GT(paint->version(), v0);
  EXPECT_EQ(paint->effective_queue(), RenderQueue::geometry);
  paint->render_queue = RenderQueue::shader_default;
  auto glass = Material(ShaderKind::transparent);
  EXPECT_EQ(glass.effective_queue(), RenderQueue::transparent);
  // An explicit queue number wins over the one that follows from the shader kind.
  glass.render_queue = 2100;
  EXPECT_EQ(glass.effective_queue(), 2100);
  // An emissive lamp glows in its own colour unless told otherwise.
  Material lamp(ShaderKind::emissive);
  lamp.set_color("_Color", {1, 0, 0, 1});
  EXPECT_EQ(lamp.get_color("_EmissionColor"), Color(1, 0, 0, 1));

  // A renderer's own material is a copy: painting one car leaves the shared one alone.
  Engine engine;
  Scene& scene = engine.scenes().active();
  GameObject& car = scene.create("car");
  auto& mr = car.add<MeshRenderer>(Mesh::make_box({1, 1, 1}), paint);
  // The first material() call swaps slot 0 for a private copy, and later calls return that same
  // copy. The shared paint still reads the default white afterwards.
  mr.material().set_color("_Color", {1, 0, 0, 1});
  EXPECT_EQ(paint->get_color("_Color"), Color(1, 1, 1, 1));
  EXPECT_EQ(mr.materials[0]->get_color("_Color"), Color(1, 0, 0, 1));
  EXPECT_EQ(&mr.material(), mr.materials[0].get()) << "made once";
}

TEST(Textures, CreateUpdateDestroyAndWhite) {
  // Id 0 is a built-in 1x1 white texture. It also serves as the failure result of create, as the
  // zero width below shows.
  EXPECT_TRUE(Textures::exists(0));
  EXPECT_EQ(Textures::width(0), 1);
  EXPECT_EQ(Textures::create(0, 4, TextureFormat::r8, nullptr), 0u);
  // The texture store is static, so the test compares counts with this starting value and does not
  // expect zero.
  const int before = Textures::count();
  const std::uint8_t px[4] = {1, 2, 3, 4};
  const TextureId a = Textures::create(2, 2, TextureFormat::r8, px);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(Textures::count(), before + 1);
  const std::uint8_t patch[2] = {9, 8};
  // The arguments are x, y, width and height. Column 1 of the rows 1,2 and 3,4 is replaced by 9
  // and 8, giving 1,9,3,8.
  Textures::update(a, 1, 0, 1, 2, patch);  // right column
  Textures::update(a, 5, 5, 1, 1, patch);  // outside: ignored
  EXPECT_EQ(*Textures::pixels(a), (std::vector<std::uint8_t>{1, 9, 3, 8}));
  // The two-pixel row starts at x = -1, so its first byte, 9, falls outside and its second, 8,
  // lands on x = 0. Clipping must skip source bytes too, or 9 would be written there.
  Textures::update(a, -1, 1, 2, 1, patch);  // clipped on the left: only (0,1) changes
  EXPECT_EQ((*Textures::pixels(a))[2], 8);
  Textures::destroy(a);
  EXPECT_FALSE(Textures::exists(a));
  EXPECT_EQ(Textures::count(), before);
  Textures::destroy(0);
  EXPECT_TRUE(Textures::exists(0)) << "white stays";
  const TextureId b = Textures::create(3, 1, TextureFormat::rgba8, nullptr);
  EXPECT_EQ(b, a) << "ids are reused";
  // Null data still allocates storage: 3 pixels of 4 bytes.
  EXPECT_EQ(Textures::pixels(b)->size(), 12u);
  Textures::destroy(b);
}

// Gives each test an engine with a headless 1280x720 renderer at quality level 1. The render and
// quality settings are static, so SetUp puts them in a known state and a test may leave the
// quality level changed. The engine owns the renderer; render is only a borrowed pointer to it.
class NullScene : public ::testing::Test {
 protected:
  void SetUp() override {
    RenderSettings::reset();
    QualitySettings::set_level(1);
    RenderSystem::Options o;
    o.headless = true;
    o.width = 1280;
    o.height = 720;
    render = &engine.add_subsystem(std::make_unique<RenderSystem>(o));
  }
  void TearDown() override { RenderSettings::reset(); }
  Engine engine;
  RenderSystem* render = nullptr;
};

TEST_F(NullScene, CameraProjectsTheGameFrame) {
  GameObject& cam = engine.scenes().active().create("cam");
  auto& c = cam.add<Camera>();
  // With the camera 10 units back, the origin lies at depth 10, which is the z that
  // world_to_screen_point returns.
  cam.transform().set_local_position({0, 0, -10});
  // Straight ahead is the screen centre; +x is to the right, +y up (smaller pixel y).
  Vec3 s = c.world_to_screen_point({0, 0, 0});
  EXPECT_NEAR(s.x, 640, 0.5);
  EXPECT_NEAR(s.y, 360, 0.5);
  EXPECT_NEAR(s.z, 10, 1e-3);
  EXPECT_GT(c.world_to_screen_point({1, 0, 0}).x, 640);
  EXPECT_LT(c.world_to_screen_point({0, 1, 0}).y, 360);
  EXPECT_LT(c.world_to_screen_point({0, 0, -20}).z, 0) << "behind";
  // At 60 degrees vertical, a point at 30 degrees up sits on the top edge.
  EXPECT_NEAR(c.world_to_screen_point({0, std::tan(glm::radians(30.0f)) * 10, 0}).y, 0, 0.5);
  // A positive yaw turns +z towards +x: the point ahead moves left on screen.
  cam.transform().set_local_euler_angles({0, 10, 0});
  // Ten degrees of yaw shift the point by about 360 * tan(10) / tan(30), or 110 pixels, to x near
  // 530.
  EXPECT_LT(c.world_to_screen_point({0, 0, 0}).x, 640);
}

TEST_F(NullScene, CullsWhatNoCameraSeesAndInstancesTheRest) {
  Scene& s = engine.scenes().active();
  GameObject& cam = s.create("cam");
  // A plain clear colour leaves the boxes as the only thing to draw, so the draw counts below are
  // theirs alone.
  cam.add<Camera>().clear_flags = CameraClear::solid_color;
  auto box = Mesh::make_box({1, 1, 1});
  auto mat = std::make_shared<Material>();
  for (int i = 0; i < 30; ++i) {
    GameObject& o = s.create("box");
    // The boxes spread over x from -2 to 2 and z from 10 to 39, all in view of a camera at the
    // origin looking along +z.
    o.transform().set_local_position({static_cast<float>(i % 5) - 2, 0, 10.0f + i});
    o.add<MeshRenderer>(box, mat);
  }
  GameObject& behind = s.create("behind");
  behind.transform().set_local_position({0, 0, -30});
  behind.add<MeshRenderer>(box, mat);
  s.go_live();
  engine.frame(1.0f / 60);
  EXPECT_EQ(render->stats().renderers, 30);
  EXPECT_EQ(render->draw_calls(), 1) << "thirty identical boxes are one instanced draw";
  // A second material splits the run; a hidden renderer leaves it.
  auto red = std::make_shared<Material>();
  // With objects in creation order the camera is 0 and the boxes are 1 to 30, so 3 and 4 are both
  // boxes in view.
  s.objects()[3]->get<MeshRenderer>()->set_material(red);
  s.objects()[4]->get<MeshRenderer>()->visible = false;
  engine.frame(1.0f / 60);
  EXPECT_EQ(render->stats().renderers, 29);
  // Of the 29 boxes left, 28 share the first material and one is red, hence two draws.
  EXPECT_EQ(render->draw_calls(), 2);
}

TEST_F(NullScene, CamerasDrawByDepthAndBlurCostsPasses) {
  Scene& s = engine.scenes().active();
  GameObject& a = s.create("a");
  auto& ca = a.add<Camera>();
  ca.depth = 1;
  // This camera draws second and clears depth only, so it keeps the picture of the camera with the
  // lower depth.
  ca.clear_flags = CameraClear::depth_only;
  GameObject& b = s.create("b");
  b.add<Camera>().depth = -1;
  auto& blur = a.add<BlurEffect>();
  s.go_live();
  engine.frame(1.0f / 60);
  EXPECT_EQ(render->stats().cameras, 2);
  // The blur effect starts disabled, so it adds no draws until it is switched on.
  EXPECT_EQ(render->draw_calls(), 0) << "nothing to draw, no sky";
  blur.set_enabled(true);
  engine.frame(1.0f / 60);
  // Blur costs one fixed draw plus two per iteration; three iterations, for example, would make 7.
  EXPECT_EQ(render->draw_calls(), 1 + 2 * QualitySettings::blur_iterations());
  // Deactivating the object takes its camera out of the frame, and Camera::main() then gives the
  // remaining one.
  a.set_active(false);
  engine.frame(1.0f / 60);
  EXPECT_EQ(render->stats().cameras, 1);
  EXPECT_EQ(Camera::main(), b.get<Camera>());
}

TEST_F(NullScene, StaticBatchingMergesUnderABudget) {
  Scene& s = engine.scenes().active();
  GameObject& cam = s.create("cam");
  cam.add<Camera>();
  // From here the scenery lies about 300 units ahead and 50 below, inside the view, so culling
  // does not lower the renderer count checked at the end.
  cam.transform().set_local_position({0, 50, -200});
  GameObject& root = s.create("scenery");
  root.transform().set_local_position({0, 0, 100});
  auto box = Mesh::make_box({1, 1, 1});  // 24 vertices
  auto stone = std::make_shared<Material>(ShaderKind::lit, "stone");
  auto wood = std::make_shared<Material>(ShaderKind::lit, "wood");
  for (int i = 0; i < 10; ++i) {
    GameObject& o = s.create("prop", &root.transform());
    o.transform().set_local_position({static_cast<float>(i) * 3, 0, 0});
    o.transform().set_local_euler_angles({0, 37.0f * i, 0});
    o.set_static(i != 9);  // the last one moves: left alone
    // Even props are wood and odd ones stone. The moving prop 9 is stone, which leaves five static
    // wood boxes and four static stone ones.
    o.add<MeshRenderer>(box, i % 2 ? stone : wood);
  }
  // 5 wood boxes (120 vertices) under a budget of 100: two meshes; 4 static stone boxes: one.
  EXPECT_EQ(StaticBatching::combine(root, 100), 3);
  std::vector<MeshRenderer*> all;
  root.get_all_in_children(all);
  int combined = 0, hidden = 0, shown = 0;
  size_t verts = 0;
  for (MeshRenderer* r : all) {
    // rfind with position 0 only matches at the start of the name, so this is a prefix test.
    if (r->game_object().name().rfind("Combined Mesh", 0) == 0) {
      ++combined;
      verts += r->mesh->vertex_count();
      EXPECT_LE(r->mesh->vertex_count(), 100u);
    } else {
      // The merged originals stay in the scene but are hidden, otherwise they would be drawn
      // twice.
      r->visible ? ++shown : ++hidden;
    }
  }
  EXPECT_EQ(combined, 3);
  EXPECT_EQ(hidden, 9);
  EXPECT_EQ(shown, 1);
  // The total of 216 vertices shows that no static box was lost or merged twice.
  EXPECT_EQ(verts, 9u * 24u);
  // The merged copy sits where the originals were, in world space.
  Bounds merged_world{Vec3(1e9f), Vec3(-1e9f)};
  // The bounds start inside out, so the first merged mesh replaces both corners.
  for (MeshRenderer* r : all)
    if (r->game_object().name().rfind("Combined Mesh", 0) == 0) {
      const Bounds b = r->world_bounds();
      merged_world.min = glm::min(merged_world.min, b.min);
      merged_world.max = glm::max(merged_world.max, b.max);
    }
  EXPECT_NEAR(merged_world.min.z, 100 - 0.71f, 0.05f);
  // The last static box is number 8, at x = 24. A turned unit box reaches at most 0.71 from its
  // centre, half of its diagonal.
  EXPECT_NEAR(merged_world.max.x, 24 + 0.71f, 0.05f);
  // Merging again takes nothing new.
  EXPECT_EQ(StaticBatching::combine(root, 100), 0);
  s.go_live();
  engine.frame(1.0f / 60);
  // Three merged meshes and the moving prop, all small: the frame joins each material's into
  // one draw.
  EXPECT_EQ(render->draw_calls(), 2) << "one draw per material";
  EXPECT_EQ(render->stats().renderers, 4);
}

TEST_F(NullScene, ParticlesEmitFadeAndScaleWithQuality) {
  Scene& s = engine.scenes().active();
  GameObject& o = s.create("nos");
  auto& ps = o.add<ParticleSystem>();
  ps.max_particles = 100;
  // At 600 a second and half a second of life about 300 particles would be alive, well above the
  // pool of 100. Twenty frames emit about 200, so the cap is reached before the first ones expire.
  ps.rate = 600;
  ps.lifetime = 0.5f;
  ps.lifetime_jitter = 0;
  s.go_live();
  EXPECT_FALSE(ps.is_playing());
  // emit works on a system that is not playing.
  ps.emit(5);
  EXPECT_EQ(ps.particle_count(), 5);
  ps.play();
  for (int i = 0; i < 20; ++i) engine.frame(1.0f / 60);
  EXPECT_EQ(ps.particle_count(), 100) << "the pool caps it";
  ps.stop();
  // Forty frames are 0.67 s, longer than the 0.5 s lifetime, so the last particle has expired.
  for (int i = 0; i < 40; ++i) engine.frame(1.0f / 60);
  EXPECT_EQ(ps.particle_count(), 0) << "stopped systems fade out";
  QualitySettings::set_level(0);
  ps.play();
  for (int i = 0; i < 20; ++i) engine.frame(1.0f / 60);
  EXPECT_EQ(ps.particle_count(), 50) << "half the particles at the fast level";
  // Paused game time stops them too.
  Time::set_time_scale(0);
  // The pool still holds particles here, so index 0 is valid.
  const auto before = ps.particles()[0].age;
  engine.frame(1.0f / 60);
  EXPECT_EQ(ps.particles()[0].age, before);
  // The time scale is global and would stay at zero for later tests.
  Time::set_time_scale(1);
}

TEST_F(NullScene, ScreenshotWithoutGlIsBlackAtTheWindowSize) {
  FrameImage got;
  // The request only queues the callback; the next frame runs it. The captured image must
  // therefore outlive that frame.
  Screenshot::capture_image([&](const FrameImage& i) { got = i; });
  EXPECT_TRUE(Screenshot::pending());
  engine.frame(1.0f / 60);
  EXPECT_FALSE(Screenshot::pending());
  EXPECT_EQ(got.width, 1280);
  EXPECT_EQ(got.height, 720);
  ASSERT_EQ(got.rgba.size(), 1280u * 720u * 4u);
  EXPECT_EQ(got.rgba[0], 0);
  // The picture is black but opaque: colour bytes 0, alpha 255.
  EXPECT_EQ(got.rgba[3], 255);
}

TEST(Screenshot, DefaultFolderFollowsXdgPictures) {
  const auto tmp = std::filesystem::temp_directory_path() / "nl_xdg_test";
  // Leftovers of an interrupted run would spoil the checks on which files and folders exist.
  std::filesystem::remove_all(tmp);
  std::filesystem::create_directories(tmp / "cfg");
  const char* old_pics = std::getenv("XDG_PICTURES_DIR");
  // The value is copied at once, because setenv may invalidate the pointer from getenv. Afterwards
  // the old pointer is only tested for null.
  const std::string keep_pics = old_pics ? old_pics : "";
  const char* old_cfg = std::getenv("XDG_CONFIG_HOME");
  const std::string keep_cfg = old_cfg ? old_cfg : "";
  const char* old_home = std::getenv("HOME");
  const std::string keep_home = old_home ? old_home : "";

  // The environment variable comes first, and the folder it names need not exist.
  setenv("XDG_PICTURES_DIR", (tmp / "pics").c_str(), 1);
  EXPECT_EQ(Screenshot::default_folder(), tmp / "pics" / "nitrolane");
  unsetenv("XDG_PICTURES_DIR");
  setenv("HOME", tmp.c_str(), 1);
  // The config folder is also moved, so the user's own user-dirs.dirs cannot affect the result. It
  // holds no such file yet, and the answer falls back to Pictures under HOME.
  setenv("XDG_CONFIG_HOME", (tmp / "cfg").c_str(), 1);
  EXPECT_EQ(Screenshot::default_folder(), tmp / "Pictures" / "nitrolane");
  {
    // The inner block closes the stream, so the text is on disk before default_folder reads it.
    // The parser must skip the comment line, strip the quotes and expand $HOME.
    std::ofstream f(tmp / "cfg" / "user-dirs.dirs");
    f << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  }
  EXPECT_EQ(Screenshot::default_folder(), tmp / "Bilder" / "nitrolane");

  // Writing makes the folder; a bad image is refused.
  FrameImage img{2, 1, {255, 0, 0, 255, 0, 255, 0, 255}};
  EXPECT_TRUE(Screenshot::write_png(tmp / "Bilder" / "nitrolane" / "a.png", img));
  EXPECT_TRUE(std::filesystem::exists(tmp / "Bilder" / "nitrolane" / "a.png"));
  // A 4x4 image needs 64 bytes but has none, so write_png returns false.
  EXPECT_FALSE(Screenshot::write_png(tmp / "b.png", FrameImage{4, 4, {}}));

  // A variable that was unset is removed again and not set to an empty string, since the two can
  // mean different things to later readers.
  auto restore = [](const char* k, const std::string& v, bool had) {
    if (had)
      setenv(k, v.c_str(), 1);
    else
      unsetenv(k);
  };
  restore("XDG_PICTURES_DIR", keep_pics, old_pics != nullptr);
  restore("XDG_CONFIG_HOME", keep_cfg, old_cfg != nullptr);
  restore("HOME", keep_home, old_home != nullptr);
  std::filesystem::remove_all(tmp);
}
