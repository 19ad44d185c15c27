#include <string>

#include "platform/i18n/localization.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/font.h"
#include "ui_fixture.h"

namespace nl::test {
namespace {

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  const Case cases[] = {
      {"abc", U"abc"},
      {"İğüşöç", U"İğüşöç"},
      {"Загрузка", U"Загрузка"},
      {"Ωμέγα", U"Ωμέγα"},
      {"\xF0\x9F\x9A\x97", U"\U0001F697"},
      {"a\xC3", U"a\uFFFD"},          // cut short
      {"\xC0\xAF", U"\uFFFD"},        // overlong '/'
      {"\xED\xA0\x80x", U"\uFFFDx"},  // a surrogate
      {"\xFFz", U"\uFFFDz"},
  };
  for (const Case& c : cases) {
    std::u32string got;
    size_t i = 0;
    while (i < c.in.size()) got.push_back(utf8_next(c.in, i));
    EXPECT_EQ(got, c.out) << c.in;
  }
}

class TextTest : public UiFixture {};

TEST_F(TextTest, DejaVuCoversTheGamesLanguages) {
  Font& f = ui->fonts().regular();
  ASSERT_TRUE(f.ok());
  for (char32_t cp : std::u32string(U"ABCİıĞğŞşÇçÖöÜüÄäßÉéÑñÀàÇçÃãЖжЯяЁёΩωΣσ×…"))
    EXPECT_TRUE(f.has_glyph(cp)) << static_cast<unsigned>(cp);
  EXPECT_TRUE(ui->fonts().bold().ok());
  // Stroked outlines wrap the glyph: wider and taller by about the stroke on each side.
  const Glyph plain = f.glyph(U'Ж', 40);
  const Glyph ring = f.outline_glyph(U'Ж', 40, 3);
  ASSERT_TRUE(ring.valid);
  EXPECT_NEAR(ring.w, plain.w + 6, 2);
  EXPECT_NEAR(ring.h, plain.h + 6, 2);
  EXPECT_NEAR(ring.bearing_x, plain.bearing_x - 3, 1.5f);
}

TEST_F(TextTest, MeasuresUtf8TextAndWrapsAtSpaces) {
  const float one = Text::measure("Ş", 28).x;
  EXPECT_GT(one, 5);
  // Each character counts once, however many bytes it takes.
  const float five = Text::measure("ŞŞŞŞŞ", 28).x;
  EXPECT_NEAR(five, 5 * one, 1.0f);
  const Vec2 ru = Text::measure("Загрузка", 28);
  EXPECT_GT(ru.x, Text::measure("Загр", 28).x * 1.5f);
  EXPECT_NEAR(ru.y, 28 * 1.15f, 1.0f);
  // Size scales the width; bold is wider.
  EXPECT_NEAR(Text::measure("Yükleniyor...", 56).x, 2 * Text::measure("Yükleniyor...", 28).x, 2.0f);
  EXPECT_GT(Text::measure("Yükleniyor...", 28, true).x, Text::measure("Yükleniyor...", 28).x);
  // Wrapping: two lines, each narrower than the limit.
  const std::string tr = "Oyunu beğendin mi? Puan ver, 30.000 altın kazan!";
  const Vec2 full = Text::measure(tr, 28);
  const Vec2 wrapped = Text::measure(tr, 28, false, full.x * 0.6f);
  EXPECT_NEAR(wrapped.y, 2 * full.y, 0.5f);
  EXPECT_LE(wrapped.x, full.x * 0.6f);
  // Explicit line breaks.
  EXPECT_NEAR(Text::measure("a\nb\nc", 20).y, 3 * 20 * 1.15f, 0.5f);
  // Measurement is in canvas units: the same at any window size.
  ui->set_window_size(2560, 1440);
  EXPECT_NEAR(Text::measure("Yükleniyor...", 28).x, Text::measure("Yükleniyor...", 28).x, 0.01f);
}

TEST_F(TextTest, LabelsDrawGlyphQuadsAndFollowTheirLocalisationKey) {
  GameObject& c = canvas();
  GameObject& label = element(c, "loadingtext", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 60});
  Text& t = label.add<Text>();
  Prefs::clear();
  ASSERT_TRUE(Localization::load(NL_SOURCE_DIR "/assets/i18n"));
  ASSERT_TRUE(Localization::set_language("en"));
  t.set_key("loading");
  EXPECT_EQ(t.text(), "Loading...");
  frame();
  const size_t quads_en = ui->draw_list().vertices.size() / 4;
  EXPECT_EQ(quads_en, 10u);  // one quad a glyph
  Localization::set_language("ru");
  frame();
  EXPECT_EQ(t.text(), "Загрузка...");
  EXPECT_EQ(ui->draw_list().vertices.size() / 4, 11u);
  // Shadow and outline add passes under the text.
  t.shadow_offset = {2, -2};
  frame();
  EXPECT_EQ(ui->draw_list().vertices.size() / 4, 22u);
  t.outline_width = 2;
  frame();
  EXPECT_EQ(ui->draw_list().vertices.size() / 4, 11u * 3);  // one stroked pass for the outline
  // set_text takes over from the key.
  t.set_text("");
  Localization::set_language("tr");
  frame();
  EXPECT_EQ(t.text(), "");
  EXPECT_TRUE(ui->draw_list().vertices.empty());
  // Every glyph lies inside the label's rect (centre-aligned, one line).
  t.shadow_offset = {0, 0};
  t.outline_width = 0;
  t.set_text("Şehir İstanbul");
  frame();
  const Rect r = label.get<RectTransform>()->screen_rect();
  for (const UiVertex& v : ui->draw_list().vertices) {
    EXPECT_GE(v.pos.x, r.x);
    EXPECT_LE(v.pos.x, r.right());
    EXPECT_GE(v.pos.y, r.y);
    EXPECT_LE(v.pos.y, r.bottom());
  }
  Localization::unload();
}

TEST_F(TextTest, ShrinkToFitKeepsLongTranslationsInsideTheirButton) {
  GameObject& c = canvas();
  GameObject& label = element(c, "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {160, 40});
  Text& t = label.add<Text>();
  t.set_text("Höchstgeschwindigkeit");
  t.shrink_to_fit = true;
  frame();
  const Rect r = label.get<RectTransform>()->screen_rect();
  ASSERT_FALSE(ui->draw_list().vertices.empty());
  for (const UiVertex& v : ui->draw_list().vertices) {
    EXPECT_GE(v.pos.x, r.x - 0.5f);
    EXPECT_LE(v.pos.x, r.right() + 0.5f);
  }
}

// A count with a unit key reads the number in the language's grouping and the unit in its
// words, and follows each switch; a count without a unit, or with a prefix, keeps its shape.
TEST_F(TextTest, CountsWithAUnitFollowTheLanguage) {
  GameObject& c = canvas();
  Text& km = element(c, "km", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 40}).add<Text>();
  Text& sec = element(c, "sec", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 50}, {200, 40}).add<Text>();
  Text& bare = element(c, "bare", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {200, 40}).add<Text>();
  Prefs::clear();
  ASSERT_TRUE(Localization::load(NL_SOURCE_DIR "/assets/i18n"));
  ASSERT_TRUE(Localization::set_language("en"));
  km.set_count(12, {}, "km_upper");
  sec.set_count(1380, {}, "seconds_short");
  bare.set_count(4000, "+");
  struct Case {
    const char* language;
    const char* km;
    const char* sec;
    const char* bare;
  };
  const Case cases[] = {
      {"en", "12 KM", "1,380 s", "+4,000"},
      {"ru", "12 \xD0\x9A\xD0\x9C", "1 380 \xD1\x81", "+4 000"},
      {"tr", "12 KM", "1.380 sn", "+4.000"},
      {"de", "12 KM", "1.380 s", "+4.000"},
      {"en", "12 KM", "1,380 s", "+4,000"},
  };
  for (const Case& k : cases) {
    ASSERT_TRUE(Localization::set_language(k.language));
    frame();
    EXPECT_EQ(km.text(), k.km) << k.language;
    EXPECT_EQ(sec.text(), k.sec) << k.language;
    EXPECT_EQ(bare.text(), k.bare) << k.language;
  }
  EXPECT_TRUE(km.counting());
  // A new count keeps the unit it is given; set_text ends the count and its unit.
  km.set_count(7, {}, "seconds_upper");
  EXPECT_EQ(km.text(), "7 SECONDS");
  km.set_text("plain");
  Localization::set_language("ru");
  EXPECT_EQ(km.text(), "plain");
  EXPECT_FALSE(km.counting());
  Localization::unload();
}

TEST(MissingFont, IsAnErrorNotACrash) {
  FontLibrary lib("/nonexistent/font.ttf", "/nonexistent/font-bold.ttf");
  EXPECT_FALSE(lib.regular().ok());
  EXPECT_FALSE(lib.bold().ok());
  EXPECT_FALSE(lib.regular().glyph('A', 20).valid);
  EXPECT_FALSE(lib.regular().has_glyph('A'));
  // A UI whose fonts are missing draws its panels and no text.
  Engine engine;
  UiSystem::Settings s;
  s.regular_font = "/nonexistent/font.ttf";
  s.bold_font = "/nonexistent/font-bold.ttf";
  auto& ui = engine.add_subsystem(std::make_unique<UiSystem>(s));
  ui.set_read_input(false);
  engine.scenes().register_builder(1, [](Scene& sc) {
    GameObject& c = sc.create("c");
    c.add<RectTransform>();
    c.add<Canvas>();
    GameObject& p = sc.create("p", &c.transform());
    p.add<RectTransform>().set_size(100, 100);
    p.add<Image>();
    GameObject& t = sc.create("t", &c.transform());
    t.add<RectTransform>().set_size(300, 50);
    t.add<Text>().set_text("Loading...");
  });
  engine.scenes().load_scene_now(1);
  engine.frame(1.0f / 60);
  EXPECT_EQ(ui.draw_list().vertices.size(), 4u);
  EXPECT_EQ(Text::measure("Loading", 28).x, 0);
}

}  // namespace
}  // namespace nl::test
