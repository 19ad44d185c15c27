// Scenery animators and the scenery merge.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "world/AtlasMagickHelper.h"
#include "world/AtlasMagickMerge.h"
#include "world/agacrenderquene.h"
#include "world/arachareket.h"
#include "world/ruzgartirbunleri.h"
#include "world/teslagameplayrotate.h"
#include "world/tirvekamyon180.h"
#include "world/yeldegirmenleri.h"
#include "world_fixture.h"

using namespace worldtest;
using nl::Vec3;

namespace {

class Scenery : public WorldFixture {
 protected:
  void SetUp() override { build({false, false, false, 0}); }
  nl::GameObject& make(const char* name, nl::Transform* parent = nullptr) { return scene().create(name, parent); }
  // A mesh of exactly n vertices (whole triangles plus a remainder of unused vertices).
  static std::shared_ptr<nl::Mesh> mesh_of(size_t n) {
    auto m = std::make_shared<nl::Mesh>("piece");
    for (size_t i = 0; i < n; ++i) m->positions.push_back(Vec3(i % 3 == 1 ? 1.0f : 0.0f, i % 3 == 2 ? 1.0f : 0.0f, 0));
    for (size_t i = 0; i + 2 < n; i += 3)
      m->indices.insert(m->indices.end(), {uint32_t(i), uint32_t(i + 1), uint32_t(i + 2)});
    m->mark_dirty();
    return m;
  }
  // A merger with `pieces` source meshes of `each` vertices under its first child.
  nl::game::AtlasMagickMerge& merger(int pieces, size_t each, Vec3 at = Vec3(0)) {
    nl::GameObject& m = make("manzara");
    m.transform().set_position(at);
    m.add<nl::MeshRenderer>();
    m.add<nl::MeshCollider>();
    auto& merge = m.add<nl::game::AtlasMagickMerge>();
    merge.mat = std::make_shared<nl::Material>();
    nl::GameObject& src = make("kaynak", &m.transform());
    for (int i = 0; i < pieces; ++i) {
      nl::GameObject& p = make("parca", &src.transform());
      p.transform().set_position(at + Vec3(10.0f * i, 0, 0));
      p.add<nl::MeshRenderer>(mesh_of(each), merge.mat);
    }
    return merge;
  }
};

}  // namespace

TEST_F(Scenery, RotorsTurnOneAndAHalfDegreesPerFrameAboutTheirOwnAxis) {
  nl::GameObject& owner = make("rotors");
  auto& turbines = owner.add<nl::game::ruzgartirbunleri>();
  auto& mills = owner.add<nl::game::yeldegirmenleri>();
  nl::GameObject& hub = make("hub");
  hub.transform().set_local_euler_angles({0, 90, 0});  // its forward axis is world +x
  nl::GameObject& sails = make("sails");
  turbines.ruzgartirbun = {&hub};
  mills.ruzgartirbun = {&sails};
  frames(20);
  const Vec3 fwd = hub.transform().forward();
  EXPECT_NEAR(fwd.x, 1.0f, 1e-4f);  // the axis itself never moves
  const Vec3 up = hub.transform().up();
  const float turned = std::acos(std::clamp(up.y, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
  EXPECT_NEAR(turned, 30.0f, 0.05f);  // 20 frames x 1.5 degrees
  EXPECT_NEAR(sails.transform().right().x, 1.0f, 1e-4f);
  EXPECT_NEAR(std::acos(std::clamp(sails.transform().up().y, -1.0f, 1.0f)) * 180.0f / 3.14159265f, 30.0f, 0.05f);
  // Per frame, not per second: twice the frames at half the frame time turn twice as far.
  frames(40, 1.0f / 120.0f);
  EXPECT_NEAR(std::acos(std::clamp(hub.transform().up().y, -1.0f, 1.0f)) * 180.0f / 3.14159265f, 90.0f, 0.05f);
  // An empty list turns nothing (and does not fail).
  turbines.ruzgartirbun.clear();
  frames(2);
}

TEST_F(Scenery, DriverAndOneShotTurns) {
  nl::GameObject& prop = make("prop");
  prop.transform().set_local_euler_angles({0, 90, 0});
  prop.add<nl::game::arachareket>();
  nl::GameObject& truck = make("tir");
  truck.add<nl::game::tirvekamyon180>();
  nl::GameObject& tesla = make("tesla");
  tesla.add<nl::game::teslagameplayrotate>();
  frames(60);
  EXPECT_NEAR(prop.transform().position().x, 30.0f, 0.6f);  // 30 units per second along its forward axis
  EXPECT_NEAR(prop.transform().position().z, 0.0f, 1e-3f);
  EXPECT_NEAR(truck.transform().forward().z, -1.0f, 1e-5f);
  EXPECT_NEAR(tesla.transform().forward().x, -1.0f, 1e-5f);
  frames(5);
  EXPECT_NEAR(truck.transform().forward().z, -1.0f, 1e-5f);  // once only
}

TEST_F(Scenery, TreeQueueFixTouchesTheFirstTwoMaterialsOnly) {
  std::vector<std::shared_ptr<nl::Material>> mats;
  for (int i = 0; i < 3; ++i) {
    mats.push_back(std::make_shared<nl::Material>());
    mats.back()->render_queue = 2450;
  }
  nl::GameObject& o = make("agaclar");
  o.add<nl::game::agacrenderquene>().agacmaterials = mats;
  make("bos").add<nl::game::agacrenderquene>();  // empty: nothing to do
  frames(1);
  EXPECT_EQ(mats[0]->render_queue, -1);
  EXPECT_EQ(mats[1]->render_queue, -1);
  EXPECT_EQ(mats[2]->render_queue, 2450);
}

TEST_F(Scenery, MergeWithinTheBudgetMakesOneMeshAndNoOverflow) {
  auto& m = merger(3, 21333);  // 63999 vertices
  m.runInEditor = true;
  frames(2);
  EXPECT_FALSE(m.runInEditor);
  EXPECT_FALSE(m.created);
  EXPECT_EQ(m.count, 63999);
  auto* r = m.game_object().get<nl::MeshRenderer>();
  ASSERT_TRUE(r->mesh);
  EXPECT_EQ(r->mesh->vertex_count(), 63999u);
  EXPECT_EQ(r->materials.size(), 1u);
  EXPECT_EQ(r->materials[0], m.mat);
  EXPECT_EQ(m.game_object().get<nl::MeshCollider>()->triangle_count(), r->mesh->indices.size() / 3);
  EXPECT_EQ(scene().find("AtlasMagickOverFill", true), nullptr);
  EXPECT_EQ(scene().find("kaynak", true), nullptr);  // the sources are gone
  // A second run finds nothing new.
  m.runInEditor = true;
  frames(1);
  EXPECT_EQ(r->mesh->vertex_count(), 63999u);
  EXPECT_EQ(m.count, 63999);
}

// The far mesh merges each piece's far version: a piece without one stands as itself, one
// with an empty far version is left out, and a stretch with none at all has no far mesh.
TEST_F(Scenery, MergeBuildsTheFarMeshFromThePiecesFarVersions) {
  struct Case {
    const char* what;
    std::vector<int> far_tris;  // per piece of 9 triangles: -1 none, 0 empty, n a version of n
    int expected;               // far mesh triangles, -1: no far mesh
  };
  const Case cases[] = {
      {"no piece has one", {-1, -1}, -1},
      {"mixed", {-1, 0, 2}, 9 + 2},
      {"all empty", {0, 0}, 0},
  };
  for (const Case& c : cases) {
    build({false, false, false, 0});
    auto& m = merger(static_cast<int>(c.far_tris.size()), 27);
    std::vector<nl::MeshRenderer*> pieces;
    m.game_object().get_all_in_children(pieces);
    std::erase_if(pieces, [&](nl::MeshRenderer* r) { return r == m.game_object().get<nl::MeshRenderer>(); });
    ASSERT_EQ(pieces.size(), c.far_tris.size()) << c.what;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const int n = c.far_tris[i];
      if (n < 0) continue;
      auto copy = std::make_shared<nl::Mesh>(*pieces[i]->mesh);  // each piece its own far version
      copy->far = n == 0 ? std::make_shared<nl::Mesh>("nothing") : mesh_of(static_cast<size_t>(n) * 3);
      pieces[i]->mesh = copy;
    }
    m.runInEditor = true;
    frames(2);
    auto* r = m.game_object().get<nl::MeshRenderer>();
    ASSERT_TRUE(r->mesh) << c.what;
    EXPECT_EQ(r->mesh->indices.size() / 3, c.far_tris.size() * 9) << c.what;
    if (c.expected < 0) {
      EXPECT_EQ(r->far_mesh, nullptr) << c.what;
    } else {
      ASSERT_NE(r->far_mesh, nullptr) << c.what;
      EXPECT_EQ(static_cast<int>(r->far_mesh->indices.size() / 3), c.expected) << c.what;
    }
  }
}

// Every theme's stretches have far meshes of well under half their triangles, and no wider.
TEST_F(Scenery, EveryThemeHasLightFarMeshesWithinTheStretch) {
  for (int theme = 0; theme < 5; ++theme) {
    build({false, true, false, theme});
    frames(3);
    int checked = 0;
    for (const auto& obj : scene().objects()) {
      if (!obj->get<nl::game::AtlasMagickMerge>()) continue;
      auto* r = obj->get<nl::MeshRenderer>();
      ASSERT_TRUE(r && r->mesh && r->far_mesh) << theme;
      EXPECT_LT(r->far_mesh->indices.size() * 5, r->mesh->indices.size() * 2) << "theme " << theme;
      const nl::Bounds &near = r->mesh->bounds(), &far = r->far_mesh->bounds();
      for (int a = 0; a < 3; ++a) {
        EXPECT_GE(far.min[a], near.min[a] - 0.01f) << "theme " << theme;
        EXPECT_LE(far.max[a], near.max[a] + 0.01f) << "theme " << theme;
      }
      ++checked;
    }
    EXPECT_EQ(checked, 20) << theme;
  }
}

TEST_F(Scenery, MergeOverTheBudgetHandsTheRestOnInTurn) {
  // 5 x 30000: the first three are merged (the third takes the count past 63999), the last
  // two go to an overflow merger that merges them a frame later.
  auto& m = merger(5, 30000);
  m.runInEditor = true;
  frames(1);
  EXPECT_TRUE(m.created);
  EXPECT_EQ(m.count, 90000);
  EXPECT_EQ(m.game_object().get<nl::MeshRenderer>()->mesh->vertex_count(), 90000u);
  ASSERT_NE(m._overFill, nullptr);
  EXPECT_EQ(m._overFill->name(), "AtlasMagickOverFill");
  ASSERT_NE(m._temp, nullptr);
  EXPECT_EQ(m._temp->name(), "PlaceHere");
  auto* next = m._overFill->get<nl::game::AtlasMagickMerge>();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->runInEditor);
  EXPECT_EQ(next->mat, m.mat);
  frames(1);
  EXPECT_FALSE(next->runInEditor);
  EXPECT_FALSE(next->created);
  EXPECT_EQ(next->count, 60000);
  EXPECT_EQ(m._overFill->get<nl::MeshRenderer>()->mesh->vertex_count(), 60000u);
}

TEST_F(Scenery, AfterTheOverflowHasMergedNoMergerPointsAtWhatItDestroyed) {
  auto& m = merger(5, 30000);
  m.runInEditor = true;
  frames(3);  // the merge, the overflow's merge, the end-of-frame clean-up
  EXPECT_EQ(scene().find("PlaceHere", true), nullptr);
  // The PlaceHere pointer reads none once its object is gone, and the source list keeps
  // only renderers that are still in the scene.
  EXPECT_EQ(m._temp, nullptr);
  ASSERT_NE(m._overFill, nullptr);
  std::vector<nl::MeshRenderer*> live;
  for (const auto& o : scene().objects())
    if (auto* r = o->get<nl::MeshRenderer>()) live.push_back(r);
  for (nl::MeshRenderer* r : m.meshFilters) EXPECT_NE(std::find(live.begin(), live.end(), r), live.end());

  // Run again with new pieces past the end of the old list (the count already over the
  // budget): they go to a fresh PlaceHere, not to the one destroyed, and that overflow merges them.
  nl::GameObject& more = make("kaynak2", &m.game_object().transform());
  for (int k = 0; k < 7; ++k) make("parca", &more.transform()).add<nl::MeshRenderer>(mesh_of(30), m.mat);
  m.runInEditor = true;
  frames(1);
  ASSERT_NE(m._temp, nullptr);
  EXPECT_EQ(m._temp->name(), "PlaceHere");
  EXPECT_EQ(m._temp->transform().children().size(), 2u);  // entries 5 and 6 of the new list
  auto* second = m._overFill->get<nl::game::AtlasMagickMerge>();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->runInEditor);
  frames(1);
  EXPECT_EQ(second->count, 60);
  EXPECT_EQ(m._temp, nullptr);

  // The overflow merger destroyed on its own: its first merger lets go of it.
  nl::GameObject::destroy(*m._overFill);
  frames(1);
  EXPECT_EQ(m._overFill, nullptr);
}

TEST_F(Scenery, MergedSceneryStaysWithAMovedMerger) {
  auto& m = merger(2, 300, Vec3(200, 0, 1000));
  m.runInEditor = true;
  frames(1);
  // Moved one road length on, its triangles go with it.
  m.game_object().transform().set_position({200, 0, 5320});
  frames(1);
  // The pieces are unit triangles in the merger's x-y plane at x 200 and 210.
  EXPECT_TRUE(nl::Physics::linecast({200.3f, 0.3f, 5310}, {200.3f, 0.3f, 5330}));
  EXPECT_TRUE(nl::Physics::linecast({210.3f, 0.3f, 5310}, {210.3f, 0.3f, 5330}));
  EXPECT_FALSE(nl::Physics::linecast({205.0f, 0.3f, 5310}, {205.0f, 0.3f, 5330}));
  EXPECT_FALSE(nl::Physics::linecast({200.3f, 0.3f, 990}, {200.3f, 0.3f, 1010}));
  const nl::Bounds b = m.game_object().get<nl::MeshRenderer>()->world_bounds();
  EXPECT_NEAR(b.min.x, 200.0f, 1e-3f);
  EXPECT_NEAR(b.min.z, 5320.0f, 1e-3f);
}

TEST_F(Scenery, HelperCopiesTheMeshWithNewCoordinates) {
  nl::GameObject& o = make("atlas");
  o.add<nl::MeshRenderer>();
  auto& h = o.add<nl::game::AtlasMagickHelper>();
  h.origMesh = mesh_of(6);
  h.origMesh->name = "kaya";
  h.uvs = std::vector<nl::Vec2>(6, nl::Vec2(0.25f, 0.75f));
  h.uvMaterial = std::make_shared<nl::Material>();
  h.makestatic = true;
  frames(1);
  auto* r = o.get<nl::MeshRenderer>();
  ASSERT_TRUE(r->mesh);
  EXPECT_NE(r->mesh, h.origMesh);
  EXPECT_EQ(r->mesh->name, "Clone: kaya");
  EXPECT_EQ(r->mesh->positions, h.origMesh->positions);
  EXPECT_EQ(r->mesh->uvs, h.uvs);
  EXPECT_EQ(r->materials.at(0), h.uvMaterial);
  EXPECT_TRUE(o.is_static());
  EXPECT_TRUE(h.complete);
  // Clearing `complete` puts the original back.
  h.complete = false;
  frames(1);
  EXPECT_EQ(r->mesh, h.origMesh);
}

TEST_F(Scenery, EverySegmentOfEveryThemeFitsTheBudgetAndTurbinesTurnWhereThereAreAny) {
  for (int theme = 0; theme < 5; ++theme) {
    build({false, true, false, theme});
    frames(3);
    int mergers = 0;
    for (const auto& obj : scene().objects()) {
      if (obj->name() == "AtlasMagickOverFill") ADD_FAILURE() << "theme " << theme << " overflowed";
      if (auto* m = obj->get<nl::game::AtlasMagickMerge>()) {
        ++mergers;
        EXPECT_LE(m->count, nl::game::AtlasMagickMerge::kVertexBudget) << "theme " << theme;
        EXPECT_GT(m->count, 500) << "theme " << theme;
      }
    }
    EXPECT_EQ(mergers, 20) << theme;
    auto* turbines = scene().find("ruzgartirbunleri", true)->get<nl::game::ruzgartirbunleri>();
    auto* mills = scene().find("yeldegirmenleri", true)->get<nl::game::yeldegirmenleri>();
    const bool has_turbines = theme == 0 || theme == 4, has_mills = theme == 2;
    EXPECT_EQ(!turbines->ruzgartirbun.empty(), has_turbines) << theme;
    EXPECT_EQ(!mills->ruzgartirbun.empty(), has_mills) << theme;
    for (auto* list : {&turbines->ruzgartirbun, &mills->ruzgartirbun})
      for (nl::GameObject* r : *list) EXPECT_NE(r->transform().parent(), nullptr);  // they travel with a segment
  }
}
