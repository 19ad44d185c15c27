// The city road's gantry signs carry legends: the run's city and the next one, set in the
// UI's face into the sign's own mesh, on the boards and facing the oncoming driver, in every
// language the game ships (Cyrillic included), and none of it past the fog.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "art/scenery/sign_legend.h"
#include "art/scenery/theme_scenery.h"
#include "platform/core/data_dir.h"
#include "platform/i18n/localization.h"

namespace {

using nl::Vec3;
namespace art = nl::art;

struct LegendInk {
  size_t vertices = 0;
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
};

// What a legend added to the blank gantry: the vertices in front of the boards' faces.
LegendInk ink(const nl::Mesh& with, const nl::Mesh& blank) {
  LegendInk k;
  for (size_t i = blank.positions.size(); i < with.positions.size(); ++i) {
    const Vec3 p = with.positions[i];
    ++k.vertices;
    k.x0 = std::min(k.x0, p.x), k.x1 = std::max(k.x1, p.x);
    k.y0 = std::min(k.y0, p.y), k.y1 = std::max(k.y1, p.y);
    EXPECT_LT(p.z, blank.bounds().min.z + 0.0001f) << "in front of the boards";
  }
  return k;
}

TEST(GantrySign, LegendsAreBakedOnTheBoardsInEveryLanguage) {
  const art::RoadLayout L;
  const auto blank = art::sign_gantry(L, art::rgb8(140, 144, 150), art::rgb8(20, 110, 60));
  const float centre = (L.wall_left() + L.wall_right()) * 0.5f - L.origin_x;

  const auto arrows_only = art::gantry_with_legend(L, blank, {});
  const size_t arrow_vertices = ink(*arrows_only, *blank).vertices;
  EXPECT_GT(arrow_vertices, 0u) << "a sign without names still shows its arrows";
  EXPECT_EQ(arrows_only->far, blank) << "the blank gantry stands for it past the fog";

  ASSERT_TRUE(nl::Localization::load(nl::data_path("i18n")));
  for (const std::string& lang : nl::Localization::languages()) {
    ASSERT_TRUE(nl::Localization::set_language(lang));
    for (int city = 1; city < 50; city += 6) {
      art::SignLegend legend{nl::Localization::text("city_name_" + std::to_string(city)),
                             nl::Localization::text("city_name_" + std::to_string(city + 1))};
      const auto sign = art::gantry_with_legend(L, blank, legend);
      const LegendInk k = ink(*sign, *blank);
      EXPECT_GT(k.vertices, arrow_vertices + 40) << lang << " " << legend.ahead << " is set in letters";
      // Everything on the two boards (6.6 m and 6.4 m wide, 2.4 m high, about the middle of
      // the road): long names are set smaller, never past a board's edge.
      EXPECT_GT(k.x0, centre - 7.0f) << lang << " " << legend.ahead;
      EXPECT_LT(k.x1, centre + 6.8f) << lang << " " << legend.exit;
      EXPECT_GT(k.y0, 6.7f - 1.2f);
      EXPECT_LT(k.y1, 6.7f + 1.2f);
      EXPECT_EQ(art::gantry_with_legend(L, blank, legend), sign) << "made once per legend";
    }
  }
  nl::Localization::unload();
}

TEST(GantrySign, TheCityRoadCarriesTheRunsLegend) {
  const art::RoadLayout L;
  const art::SignLegend legend{"Neon Harbor", "Frostpeak"};
  const art::SegmentScenery s = art::make_segment_scenery(3, 0, L, legend);
  const bool has = std::any_of(s.props.begin(), s.props.end(),
                               [](const art::Placement& p) { return p.mesh && p.mesh->name == "gantry legend"; });
  EXPECT_TRUE(has);
}

}  // namespace
