// Car assembly: geometry tables, the tall cars' camera, attachments, engine sound and paint.
#include <string>

#include "art/cars/car_models.h"
#include "driving/surucuaracayarlama.h"
#include "driving/velocitytest.h"
#include "driving_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "profile/profile_keys.h"

namespace nl::game::testing {
namespace {

// Compares axis by axis, so a failure names the axis that is off.
void expect_vec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// One row of expected values per car. In d, the first three numbers are the left exhaust and flame
// position and the last three the left lamp; the right-hand ones are the same with x negated.
struct AssemblyCase {
  int car;
  Vec3 wheel0, wheel3;
  Vec3 centre, size, model;
  float d[6];
  // When set, both separate exhaust objects are switched off, though the flames are still placed
  // from d.
  bool single_exhaust;
  bool tall_camera;
  // When false, the car keeps its factory colour even though a paint number is chosen.
  bool painted;
};

class AssemblyTest : public DrivingTest, public ::testing::WithParamInterface<AssemblyCase> {};

// The profile is written before load_driving because the car is assembled from it during the load.
// Colour 5 is used throughout and is 240, 0, 0 in the paint table.
TEST_P(AssemblyTest, BuildsTheChosenCar) {
  const AssemblyCase& c = GetParam();
  profile::set(profile::keys::kacinciaraba, c.car);
  profile::set(profile::keys::arabarengi, 5);
  velocitytest& v = load_driving();
  GameObject& car = v.game_object();
  auto* a = car.get<surucuaracayarlama>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->kacinciaraba, c.car);

  using S = surucuaracayarlama;
  expect_vec(a->lastikler[S::kWheelFrontRight]->transform().local_position(), c.wheel0);
  expect_vec(a->lastikler[S::kWheelFrontLeft]->transform().local_position(), c.wheel3);
  // All wheels share one height, whatever the car; the rows differ only in x and z.
  for (auto* w : a->lastikler) EXPECT_FLOAT_EQ(w->transform().local_position().y, 0.351f);

  auto* box = car.get<BoxCollider>();
  expect_vec(box->center(), c.centre);
  expect_vec(box->size(), c.size);

  ASSERT_NE(a->koyulanaraba, nullptr);
  EXPECT_EQ(a->koyulanaraba->name(), "araba" + std::to_string(c.car));
  EXPECT_EQ(a->koyulanaraba->transform().parent(), &a->parentobject->transform());
  expect_vec(a->koyulanaraba->transform().local_position(), c.model);

  // For car 1 the pair is at x -0.461 and 0.461. Car 14's value is positive, so there the signs
  // swap sides.
  const Vec3 pair(c.d[0], c.d[1], c.d[2]), mirrored(-c.d[0], c.d[1], c.d[2]);
  EXPECT_EQ(a->digerobjeler[S::kExhaustLeft]->active_self(), !c.single_exhaust);
  EXPECT_EQ(a->digerobjeler[S::kExhaustRight]->active_self(), !c.single_exhaust);
  // Positions of switched-off exhausts are left unchecked, as they are not part of the expected
  // result.
  if (!c.single_exhaust) {
    expect_vec(a->digerobjeler[S::kExhaustLeft]->transform().local_position(), pair);
    expect_vec(a->digerobjeler[S::kExhaustRight]->transform().local_position(), mirrored);
  }
  expect_vec(a->digerobjeler[S::kFlameLeft]->transform().local_position(), pair);
  expect_vec(a->digerobjeler[S::kFlameRight]->transform().local_position(), mirrored);
  expect_vec(a->digerobjeler[S::kLampLeft]->transform().local_position(), {c.d[3], c.d[4], c.d[5]});
  expect_vec(a->digerobjeler[S::kLampRight]->transform().local_position(), {-c.d[3], c.d[4], c.d[5]});

  Transform& cam = a->kamera1->transform();
  EXPECT_EQ(a->kamera1->tag(), "MainCamera");
  // Tall cars have one fixed camera pose at height 4.14. For the rest it is enough that the camera
  // stays below 4, which tells the two apart.
  if (c.tall_camera) {
    expect_vec(cam.local_position(), {0, 4.14f, -5.96f});
    EXPECT_NEAR(cam.local_euler_angles().x, 19.76f, 1e-3f);
  } else {
    EXPECT_LT(cam.local_position().y, 4.0f);
  }

  auto* engine_src = a->enginesoundobject->get<AudioSource>();
  ASSERT_NE(engine_src->clip, nullptr);
  // The clip is picked by car number, so car 3 must play the one ending in 3.
  EXPECT_EQ(engine_src->clip->name(), "aracmotorsesleri/motorseslerihazir" + std::to_string(c.car));
  EXPECT_TRUE(engine_src->is_playing());
  // The controller's pitch reaches the car's engine.
  EXPECT_EQ(engine_src, v.audiosourceler[velocitytest::kAudioEngine]);

  const Color paint = a->koyulanaraba->get<MeshRenderer>()->materials[0]->get_color("_Color");
  if (c.painted) {
    EXPECT_NEAR(paint.r, 240 / 255.0f, 1e-5f);
    EXPECT_NEAR(paint.g, 0.0f, 1e-5f);
  } else {
    // Compared exactly, since an unpainted car must show the model's own colour untouched.
    EXPECT_EQ(paint, cars::factory_colour(c.car));
  }
}

// The rows mix the flags: cars 1 and 3 have twin exhausts, 14 and 15 a single exhaust with the
// tall camera, and 16 a single exhaust with the normal camera. Car 1's front wheels differ in z,
// 1.641 against 1.18, so placing one as the mirror of the other would fail.
INSTANTIATE_TEST_SUITE_P(
    Cars, AssemblyTest,
    ::testing::Values(
        AssemblyCase{1, {0.69f, 0.351f, 1.641f}, {-0.69f, 0.351f, 1.18f}, {0, 0.54f, 0.15f}, {1.68f, 0.75f, 4.23f},
                     {0, 0.09f, 0}, {-0.461f, 0.357f, -1.817f, -0.54f, 0.879f, -1.993f}, false, false, true},
        AssemblyCase{3, {0.77f, 0.351f, 1.47f}, {-0.77f, 0.351f, 1.47f}, {0, 0.54f, -0.03f}, {1.88f, 0.75f, 4.61f},
                     {0, 0.061f, -0.03f}, {-0.532f, 0.336f, -2.166f, -0.595f, 0.875f, -2.34f}, false, false, true},
        AssemblyCase{14, {0.76f, 0.351f, 1.78f}, {-0.748f, 0.351f, 1.78f}, {0, 0.42f, 0.15f}, {2.01f, 0.6f, 4.86f},
                     {0, -0.26f, 0.2f}, {0.518f, 0.254f, -1.817f, -0.689f, 0.987f, -2.099f}, true, true, false},
        AssemblyCase{15, {0.8f, 0.351f, 1.67f}, {-0.8f, 0.351f, 1.67f}, {0, 0.54f, 0.52f}, {1.95f, 0.75f, 4.68f},
                     {0, 1.7f, 0.49f}, {0, 0.36f, -1.731f, -0.656f, 0.77f, -2.02f}, true, true, false},
        AssemblyCase{16, {0.794f, 0.351f, 2.03f}, {-0.794f, 0.351f, 2.03f}, {0, 0.54f, 0.37f}, {1.88f, 0.75f, 4.76f},
                     {0, 0.3f, 0.45f}, {-0.565f, 0.254f, -1.9f, -0.512f, 0.942f, -2.062f}, true, false, false}),
    [](const ::testing::TestParamInfo<AssemblyCase>& i) { return "car" + std::to_string(i.param.car); });

// Numbers 1 to 9 are paints; 0 and 10 lie just outside either end and must be refused.
TEST(Paint, DrivingSceneColours) {
  struct Case {
    int number;
    bool paints;
    Color colour;
  };
  const Case cases[] = {{1, true, {1, 1, 1, 1}},
                        {2, true, {0, 0, 0, 1}},
                        {3, true, {212 / 255.f, 118 / 255.f, 0, 1}},
                        {4, true, {212 / 255.f, 0, 153 / 255.f, 1}},
                        {5, true, {240 / 255.f, 0, 0, 1}},
                        {6, true, {96 / 255.f, 17 / 255.f, 233 / 255.f, 1}},
                        {7, true, {13 / 255.f, 202 / 255.f, 219 / 255.f, 1}},
                        {8, true, {24 / 255.f, 234 / 255.f, 104 / 255.f, 1}},
                        {9, true, {197 / 255.f, 130 / 255.f, 12 / 255.f, 1}},
                        {0, false, {}},
                        {10, false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Starts as a half-transparent grey that no paint uses, so a successful call has to write all
    // four channels, alpha included.
    Color got{0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(surucuaracayarlama::paint_for(c.number, got), c.paints);
    if (c.paints) {
      EXPECT_NEAR(got.r, c.colour.r, 1e-6f);
      EXPECT_NEAR(got.g, c.colour.g, 1e-6f);
      EXPECT_NEAR(got.b, c.colour.b, 1e-6f);
      EXPECT_EQ(got.a, 1.0f);
    }
  }
}

TEST_F(DrivingTest, AColourOutsideTheTableLeavesTheModelsPaint) {
  profile::set(profile::keys::kacinciaraba, 2);
  // 12 is past the last paint, 9, so the factory colour must remain.
  profile::set(profile::keys::arabarengi, 12);
  velocitytest& v = load_driving();
  auto* a = v.game_object().get<surucuaracayarlama>();
  EXPECT_EQ(a->koyulanaraba->get<MeshRenderer>()->materials[0]->get_color("_Color"), cars::factory_colour(2));
}

TEST_F(DrivingTest, WithoutKeysTheCarIsNumberOneInWhite) {
  // This holds only if neither key is in the profile when the scene loads, because the defaults
  // for car and colour are what is being tested.
  velocitytest& v = load_driving();
  auto* a = v.game_object().get<surucuaracayarlama>();
  EXPECT_EQ(a->kacinciaraba, 1);
  EXPECT_EQ(a->arabarengi, 1);
  EXPECT_EQ(a->koyulanaraba->get<MeshRenderer>()->materials[0]->get_color("_Color"), Color(1, 1, 1, 1));
}

TEST(Geometry, TablesAreZeroOutsideTheCars) {
  // Numbers below and above the valid cars must give zeros and not a read outside the tables.
  for (int car : {0, 19, -3}) {
    for (float f : surucuaracayarlama::geometry_for(car)) EXPECT_EQ(f, 0.0f);
    for (float f : surucuaracayarlama::attachments_for(car)) EXPECT_EQ(f, 0.0f);
  }
  const auto g = surucuaracayarlama::geometry_for(8);
  // A wheel takes three numbers, x, y and z, so three past the first wheel slot is the x of wheel
  // 1.
  EXPECT_FLOAT_EQ(g[cars::kWheelSlot + 3], 0.9f);  // car 8's wheel 1 sits wider than its wheel 0
  EXPECT_FLOAT_EQ(g[cars::kColliderCentreSlot], 0.0f);
  EXPECT_FLOAT_EQ(g[cars::kModelPositionSlot], 0.0f);
}

TEST(CarModels, EveryBodyFitsItsColliderAndKeepsItsWheelsOnTheGround) {
  // Car numbers start at 1 and include kCarCount.
  for (int car = 1; car <= cars::kCarCount; ++car) {
    SCOPED_TRACE(car);
    auto mesh = cars::body_mesh(car);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->submesh_count(), 5u);
    const auto g = surucuaracayarlama::geometry_for(car);
    // Back in the base object's frame: the body spans the collider's length and width.
    Bounds b = mesh->bounds();
    // Each slot is the start of an x, y, z run, so size + 2 is the collider's length and size its
    // width.
    constexpr size_t m = cars::kModelPositionSlot, size = cars::kColliderSizeSlot;
    // The mesh bounds are in the model's own frame, while the limits below are in the car's. A
    // model set 1.7 up, as car 15's is, must have its top below 0.4 in its own frame to stay under
    // 2.1.
    const Vec3 shift(g[m], g[m + 1], g[m + 2]);
    const Vec3 lo = b.min + shift, hi = b.max + shift;
    EXPECT_NEAR(hi.z - lo.z, g[size + 2], 0.35f);
    EXPECT_NEAR(hi.x - lo.x, g[size], 0.35f);
    // The body's underside has to clear the ground, and its roof must end between 1.0 and 2.1.
    EXPECT_GT(lo.y, 0.1f);
    EXPECT_GT(hi.y, 1.0f);
    EXPECT_LT(hi.y, 2.1f);
  }
  // Every car looks different.
  for (int a = 1; a <= cars::kCarCount; ++a)
    for (int b = a + 1; b <= cars::kCarCount; ++b)
      EXPECT_NE(cars::body_mesh(a)->bounds().size(), cars::body_mesh(b)->bounds().size()) << a << " " << b;
  // The wheel centres are at height 0.351, so the radius must lie between about 0.321 and 0.341,
  // which leaves the tyre's lowest point 0.01 to 0.03 above the base object's origin.
  EXPECT_NEAR(0.351f - cars::kWheelRadius, 0.02f, 0.01f);
}

}  // namespace
}  // namespace nl::game::testing
