// Near misses with the real rays, combos closing on the frame count, the HUD's run texts,
// the high-speed banner and the progress marker.
#include "driving/run_steps.h"
#include "platform/i18n/localization.h"
#include "platform/physics/box_collider.h"
#include "run_fixture.h"

namespace nl::game::testing {
namespace {

class ScoringTest : public RunTest {
 public:
  // A static block beside the car, on its left (side -1) or right (+1), at ray height.
  GameObject& block(velocitytest& v, int side, const std::string& name) {
    GameObject& o = engine->scenes().active().create(name);
    const Vec3 p = v.rb->position();
    o.transform().set_position({p.x + static_cast<float>(side) * 2.2f, p.y + velocitytest::kNearMissHeight, p.z});
    o.add<BoxCollider>().set_size({1.0f, 1.0f, 4.0f});
    return o;
  }
  // The high-speed step of one late frame (the last frame's 1/60 s).
  static void run_steps_once(velocitytest& v) { run_steps::high_speed(v); }
  // Holds the car at z, as fast as a test wants it, and runs one frame of scans.
  void scan(velocitytest& v, float z, float kmh) {
    place(v, z);
    v.speed = kmh;
    v.near_miss_scan();
    v.combo_timer();
  }
};

TEST_F(ScoringTest, NearMissesCountOncePerStretch) {
  velocitytest& v = city_run();
  clear_road();
  frames(1);
  const float z = v.rb->position().z;

  // At the start both sides count as occupied: something already there is no near miss.
  GameObject& a = block(v, -1, "engel_a");
  frames(1);
  scan(v, z, 200);
  EXPECT_EQ(v.combosayisi, 0);
  EXPECT_EQ(v.hitname, "");
  EXPECT_EQ(v.hitnamesag, "empty");  // the clear right side is armed

  // Clear on the left arms it; the next object is a near miss, counted once.
  a.set_active(false);
  frames(1);
  scan(v, z, 200);
  EXPECT_EQ(v.hitname, "empty");
  a.set_active(true);
  frames(1);
  for (int i = 0; i < 5; ++i) scan(v, z, 200);
  EXPECT_EQ(v.combosayisi, 1);
  EXPECT_EQ(v.toplamcombosayisi, 1);
  EXPECT_EQ(v.hitname, "engel_a");
  EXPECT_TRUE(v.comboacikmi2);
  EXPECT_TRUE(v.comboanimacikmi);
  EXPECT_EQ(text(v.gameplaycanvastext[velocitytest::kHudCombo]), "1");
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimCombo]), "comboduzu");

  // A second object on the left without a clear scan between: still one.
  a.set_active(false);
  GameObject& b = block(v, -1, "engel_b");
  frames(1);
  scan(v, z, 200);
  EXPECT_EQ(v.combosayisi, 1);
  // With a clear scan between them: two.
  b.set_active(false);
  frames(1);
  scan(v, z, 200);
  b.set_active(true);
  frames(1);
  scan(v, z, 200);
  EXPECT_EQ(v.combosayisi, 2);

  // The right side counts on its own.
  GameObject& r = block(v, 1, "engel_r");
  frames(1);
  scan(v, z, 200);
  EXPECT_EQ(v.combosayisi, 3);
  EXPECT_EQ(v.hitnamesag, "engel_r");
  EXPECT_TRUE(v.comboacikmi1);

  // At exactly 150 km/h nothing is cast: the sides keep their state.
  b.set_active(false);
  r.set_active(false);
  frames(1);
  scan(v, z, 150);
  EXPECT_TRUE(v.comboacikmi2);
  EXPECT_TRUE(v.comboacikmi1);
  EXPECT_EQ(v.combosuresi, 0);
}

TEST_F(ScoringTest, ComboClosesOnThe121stClearFrame) {
  velocitytest& v = city_run();
  clear_road();
  frames(1);
  v.combosayisi = 3;
  v.comboanimacikmi = true;
  v.comboacikmi1 = v.comboacikmi2 = false;
  v.totalscore = 50;
  for (int i = 0; i < 120; ++i) v.combo_timer();
  EXPECT_TRUE(v.comboanimacikmi);
  EXPECT_EQ(v.totalscore, 50);
  v.combo_timer();
  EXPECT_FALSE(v.comboanimacikmi);
  EXPECT_EQ(v.totalscore, 350);
  EXPECT_EQ(v.combosayisi, 0);
  EXPECT_EQ(v.combosuresi, 0);
  EXPECT_EQ(text(v.gameplaycanvastext[velocitytest::kHudScore]), "350");
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimCombo]), "combotersi");

  // An occupied side holds the combo open, however long.
  v.combosayisi = 1;
  v.comboanimacikmi = true;
  v.comboacikmi1 = true;
  for (int i = 0; i < 500; ++i) v.combo_timer();
  EXPECT_TRUE(v.comboanimacikmi);
  EXPECT_EQ(v.combosuresi, 0);
}

TEST_F(ScoringTest, HudTexts) {
  velocitytest& v = city_run();
  clear_road();
  v.totalscore = 300;
  v.highspeedtotal = 2.55f;
  v.kalanzaman = 10.0f;
  place(v, 1234.0f);
  frames(1);
  place(v, 1234.0f);
  v.run_late_step();
  EXPECT_EQ(text(v.gameplaycanvastext[velocitytest::kHudDistance]), "1.23");
  EXPECT_EQ(text(v.gameplaycanvastext[velocitytest::kHudScore]), format_count(300 + 123 + 25));
  // Two decimals of the clock, which stands still after a crash or a finish.
  EXPECT_EQ(text(v.gameplaycanvastext[velocitytest::kHudTimeLeft]).size(), 4u);
  v.kazami = true;
  const std::string shown = text(v.gameplaycanvastext[velocitytest::kHudTimeLeft]);
  const float left = v.kalanzaman;
  frames(10);
  EXPECT_EQ(v.kalanzaman, left);
  EXPECT_EQ(text(v.gameplaycanvastext[velocitytest::kHudTimeLeft]), shown);
}

TEST_F(ScoringTest, ClockRunsOnBelowZeroAfterTimeUp) {
  velocitytest& v = city_run();
  clear_road();
  v.kalanzaman = 0.01f;
  frames(31);
  EXPECT_TRUE(v.surebittimi);
  EXPECT_LT(v.kalanzaman, -0.4f);
  EXPECT_EQ(text(v.gameplaycanvastext[velocitytest::kHudTimeLeft]).front(), '-');
}

TEST_F(ScoringTest, HighSpeedBanner) {
  velocitytest& v = city_run();  // car 1: rated 200 km/h, banner above 160
  clear_road();
  const float dt = 1.0f / 60.0f;
  v.speed = 160;
  run_steps_once(v);
  EXPECT_FALSE(v.animasyonlaracikmi[velocitytest::kAnimHighSpeed]);  // exactly at the threshold: nothing
  v.speed = 161;
  run_steps_once(v);
  EXPECT_TRUE(v.animasyonlaracikmi[velocitytest::kAnimHighSpeed]);
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimHighSpeed]), "highspeedanimationduzu");
  EXPECT_EQ(v.highspeedtotal, 0.0f);  // counting starts with the next frame
  for (int i = 0; i < 30; ++i) run_steps_once(v);
  EXPECT_NEAR(v.highspeedcurrent, 30 * dt, 1e-4f);
  EXPECT_EQ(text(v.gameplaycanvastext[velocitytest::kHudHighSpeed]), "0.5");
  v.speed = 159;
  run_steps_once(v);
  EXPECT_FALSE(v.animasyonlaracikmi[velocitytest::kAnimHighSpeed]);
  EXPECT_EQ(v.highspeedcurrent, 0.0f);
  EXPECT_NEAR(v.highspeedtotal, 31 * dt, 1e-4f);  // the total keeps the stretch
  EXPECT_EQ(state(v.animasyonlar[velocitytest::kAnimHighSpeed]), "highspeedanimationtersi");
}

TEST_F(ScoringTest, ProgressMarker) {
  velocitytest& v = city_run();
  clear_road();
  v.gidilecekmesafe = 3;
  v.kalanzaman = 100;
  const float at[][2] = {{0, -250}, {1500, 0}, {3000, 250}};
  for (const auto& p : at) {
    place(v, p[0]);
    v.finishsayi = 1;  // keep the finish out of this
    v.run_late_step();
    EXPECT_FLOAT_EQ(v.arabaimage->transform().local_position().x, p[1]) << p[0];
    EXPECT_FLOAT_EQ(v.arabaimage->transform().local_position().y, 18.5f);
  }
}

}  // namespace
}  // namespace nl::game::testing
