/*
 * Pins down how stored profile texts turn into values and back. Text that is short, overlong or
 * damaged must still read as a complete record within its limits, and writing gives the clean
 * form. Most tables therefore pair a stored text with the text expected after one trip through
 * reader and writer. The last test works on the shared nl::Prefs store and clears it at both ends,
 * so that no value leaks in or out.
 */
#include <gtest/gtest.h>

#include "platform/prefs/prefs.h"
#include "profile/encodings.h"
#include "profile/profile_keys.h"

using namespace nl::game::profile;

namespace {

std::string owned_text(const Ownership& o) { return write_ownership(o); }

TEST(Ownership, ReadingRuleTable) {
  struct Case {
    std::string stored;
    std::string reads_as;
  };
  // In the sixth case 2 and 9 both become 1, while the 1 at the end is a 19th character and is
  // dropped.
  const Case cases[] = {
      {"", "100000000000000000"},                 // absent text: car 1 only
      {"110000000000000", "110000000000000000"},  // 15 characters: 16..18 locked
      {"111111111111111111", "111111111111111111"},
      {"1111111111111111110000", "111111111111111111"},  // extra characters ignored
      {"1x1?1 0000000000000", "101010000000000000"},     // non-digits read as "0"
      {"1290000000000000001", "111000000000000000"},     // digits above 1 clamp to owned
      {"010000000000000000", "110000000000000000"},      // car 1 cannot be lost
  };
  for (const auto& c : cases) EXPECT_EQ(owned_text(read_ownership(c.stored)), c.reads_as) << '"' << c.stored << '"';
}

TEST(Ownership, WriteIsAlways18CleanCharacters) {
  Ownership o = read_ownership("11");
  // Indexes count from 0, so o[1] is car 2 and o[17] is car 18.
  o[1] = 7;  // any non-zero in memory means owned
  o[17] = 1;
  EXPECT_EQ(write_ownership(o), "110000000000000001");
  EXPECT_EQ(write_ownership(default_ownership()), "100000000000000000");
}

TEST(Colours, ReadWriteAndSlots) {
  EXPECT_EQ(write_colours(read_colours("")), "00000000");
  EXPECT_EQ(write_colours(read_colours("0101")), "01010000");
  // The first eight characters are read one by one: 1, a as 0, 9 as 1, - as 0, then four zeros.
  // The trailing 111 falls outside the eight slots.
  EXPECT_EQ(write_colours(read_colours("1a9-0000111")), "10100000");
  EXPECT_EQ(colour_slot(1), -1);  // white is never stored
  // Colours 2 to 9 map to slots 0 to 7, the number minus 2; anything outside gives -1.
  EXPECT_EQ(colour_slot(2), 0);   // black
  EXPECT_EQ(colour_slot(9), 7);   // yellow
  EXPECT_EQ(colour_slot(10), -1);
  EXPECT_EQ(colour_key(3), "aracrenkleri3");
  EXPECT_EQ(colour_key(18), "aracrenkleri18");
}

TEST(UpgradeValues, ShortTextIsCompletedFromTheDefault) {
  const std::string d(default_upgrade_values());
  // 18 cars with six digits each: two for power, two for handling, two for brake.
  ASSERT_EQ(d.size(), 108u);
  // 90 digits: cars 1..15 stored (car 1 upgraded), cars 16..18 at their defaults.
  std::string stored = "181512" + d.substr(6, 84);
  ASSERT_EQ(stored.size(), 90u);
  const std::string clean = read_upgrade_values(stored);
  EXPECT_EQ(clean.size(), 108u);
  EXPECT_EQ(clean.substr(0, 6), "181512");
  EXPECT_EQ(clean.substr(90), d.substr(90));
  EXPECT_EQ(read_upgrade_values(""), d);
  EXPECT_EQ(read_upgrade_values(d + "999999"), d);  // longer: the first 108 digits only
}

TEST(UpgradeValues, BadCharactersAndOutOfRangeValues) {
  const std::string d(default_upgrade_values());
  std::string stored = d;
  stored[0] = 'x';  // car 1 power "x2": the default's digit stands in -> 12
  stored[2] = '9';  // car 1 handling "92": above 30 -> clamped to the maximum
  stored[3] = '2';
  stored[4] = '0';  // car 1 brake "05": below the default 12 -> 12
  stored[5] = '5';
  const UpgradeValues v = upgrade_values_of(stored, 0);
  EXPECT_EQ(v.power, 12);
  EXPECT_EQ(v.handling, 30);
  EXPECT_EQ(v.brake, 12);
  // Reading the whole text applies the same repairs as reading one car, so car 1 comes out as 12,
  // 30 and 12.
  const std::string clean = read_upgrade_values(stored);
  for (char c : clean) EXPECT_TRUE(c >= '0' && c <= '9');
  EXPECT_EQ(clean.substr(0, 6), "123012");
}

TEST(UpgradeValues, DefaultsMaximaAndSteps) {
  struct Case {
    int car_index, stat, def, max;
  };
  // Each maximum lies 18 above its default, which is six steps of 3. Car index 0 has power 12, so
  // 12 + 9 = 21 is step 3 and 30 is step 6.
  const Case cases[] = {{0, power, 12, 30},     {2, handling, 15, 33}, {5, brake, 27, 45},
                        {11, handling, 42, 60}, {13, power, 30, 48},   {17, brake, 42, 60}};
  for (const auto& c : cases) {
    EXPECT_EQ(upgrade_default(c.car_index, c.stat), c.def);
    EXPECT_EQ(upgrade_maximum(c.car_index, c.stat), c.max);
    EXPECT_EQ(steps_for_value(c.car_index, c.stat, c.def), 0);
    EXPECT_EQ(steps_for_value(c.car_index, c.stat, c.def + 9), 3);
    EXPECT_EQ(steps_for_value(c.car_index, c.stat, c.max), 6);
  }
  // Handling of car 3 touches only positions 2 and 3 of its group.
  const std::string d(default_upgrade_values());
  // Index 2 starts at digit 2 * 6 = 12. Handling goes from 15 to 18, while power and brake keep
  // their default 18, hence "181818".
  const std::string up = with_upgrade_value(d, 2, handling, 18);
  EXPECT_EQ(up.substr(12, 6), "181818");
  EXPECT_EQ(up.substr(0, 12), d.substr(0, 12));
  EXPECT_EQ(up.substr(18), d.substr(18));
  // Index 40 would start at digit 240, far beyond the 108 there are.
  EXPECT_EQ(with_upgrade_value(d, 40, power, 99), d);  // no such car: unchanged
}

TEST(UpgradeSteps, ReadingRuleTable) {
  struct Case {
    std::string stored, reads_as;
  };
  // One digit per stat, from 0 to 6. Missing or unreadable digits count as 0 and larger ones as 6,
  // so "-1 " reads as 0, 1, 0.
  const Case cases[] = {{"", "000"},    {"100", "100"}, {"6", "600"},    {"12", "120"},
                        {"987", "666"}, {"a1b", "010"}, {"1234", "123"}, {"-1 ", "010"}};
  for (const auto& c : cases) EXPECT_EQ(write_upgrade_steps(read_upgrade_steps(c.stored)), c.reads_as) << c.stored;
  // Writing clamps as well: -3 becomes 0 and 11 becomes 6.
  EXPECT_EQ(write_upgrade_steps({-3, 4, 11}), "046");
  EXPECT_EQ(upgrade_steps_key(3), "kacincikademe3");
  EXPECT_EQ(upgrade_steps_key(0), "kacincikademe0");
}

TEST(ClockTexts, PatternsAndPositions) {
  std::tm t{};
  t.tm_hour = 7;
  t.tm_min = 5;
  t.tm_sec = 9;
  // tm_mon counts from 0 and tm_year from 1900, so the writer has to add both offsets back.
  t.tm_mon = 2;  // March
  t.tm_mday = 4;
  t.tm_year = 2026 - 1900;
  EXPECT_EQ(clock_time_text(t), "07:05:09");
  EXPECT_EQ(clock_date_text(t), "03/04/2026");
  t.tm_hour = 23;
  t.tm_mon = 11;
  t.tm_mday = 31;
  EXPECT_EQ(clock_time_text(t), "23:05:09");
  EXPECT_EQ(clock_date_text(t), "12/31/2026");

  EXPECT_EQ(clock_hours("19:42:07"), 19);
  EXPECT_EQ(clock_minutes("19:42:07"), 42);
  EXPECT_EQ(clock_seconds("19:42:07"), 7);
  EXPECT_EQ(clock_month("11/30/2025"), 11);
  // Damaged texts read 0 where a digit is missing; they never throw.
  EXPECT_EQ(clock_seconds("19:42"), 0);
  EXPECT_EQ(clock_hours(""), 0);
  // Digits are taken by position: the minutes are the fourth and fifth characters, here 4 and y,
  // which makes 40.
  EXPECT_EQ(clock_minutes("1x:4y:00"), 40);
  const std::string now = clock_time_text(local_now());
  // The current time changes from run to run, so only the shape is checked.
  ASSERT_EQ(now.size(), 8u);
  EXPECT_EQ(now[2], ':');
  EXPECT_EQ(clock_date_text(local_now()).size(), 10u);
}

TEST(ProfileKeys, KindsAndTypedAccess) {
  nl::Prefs::clear();
  Kind k{};
  ASSERT_TRUE(kind_of("money", k));
  EXPECT_EQ(k, Kind::integer);
  ASSERT_TRUE(kind_of("mSlider", k));
  EXPECT_EQ(k, Kind::real);
  ASSERT_TRUE(kind_of("aracrenkleri18", k));
  EXPECT_EQ(k, Kind::text);
  ASSERT_TRUE(kind_of("kacincikademe0", k));
  // Step keys run from 0 to 17 but colour keys from 1 to 18, so each family refuses the other's
  // end number.
  EXPECT_FALSE(kind_of("kacincikademe18", k));
  EXPECT_FALSE(kind_of("aracrenkleri0", k));
  // A leading zero is refused, so a car's key has a single spelling.
  EXPECT_FALSE(kind_of("aracrenkleri03", k));
  EXPECT_FALSE(kind_of("nosuchkey", k));
  for (const auto& info : all_keys()) EXPECT_FALSE(info.name.empty());

  // Absent keys read 0; get_or gives the reader's own fallback.
  EXPECT_EQ(get(keys::money), 0);
  EXPECT_EQ(get(keys::hangimulti), 0);
  EXPECT_EQ(get_or(keys::kacinciaraba, 6), 6);
  EXPECT_TRUE(set_if_absent(keys::kontrolsensor, 0));
  // A stored 0 counts as present although an absent key also reads 0, so the second call writes
  // nothing.
  EXPECT_FALSE(set_if_absent(keys::kontrolsensor, 1));
  EXPECT_EQ(get(keys::kontrolsensor), 0);
  set(keys::mSlider, 0.25f);
  EXPECT_FLOAT_EQ(get_or(keys::mSlider, 1.f), 0.25f);
  set(keys::hangiarabalaracik, "11");
  EXPECT_EQ(get(keys::hangiarabalaracik), "11");
  nl::Prefs::clear();
}

}  // namespace
