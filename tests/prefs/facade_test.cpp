// The facade's reading rules, on the memory store.
#include <gtest/gtest.h>

#include "platform/prefs/memory_store.h"
#include "platform/prefs/prefs.h"

namespace nl {
namespace {

// Puts a new memory store behind the static Prefs calls before each test, so keys start absent and
// nothing carries over from the test before. The tests then write and read through the facade, and
// go to the store itself for the full listing and the persistence flag.
struct FacadeTest : ::testing::Test {
  void SetUp() override { Prefs::set_store(std::make_unique<MemoryPrefsStore>()); }
};

TEST_F(FacadeTest, AbsentKeysReadAsZeroAndEmpty) {
  EXPECT_FALSE(Prefs::has_key("money"));
  EXPECT_EQ(Prefs::get_int("money"), 0);
  EXPECT_EQ(Prefs::get_float("mSlider"), 0.0f);
  EXPECT_EQ(Prefs::get_string("hangiarabalaracik"), "");
}

TEST_F(FacadeTest, AKeyOfAnotherKindReadsAsAbsentForThatKind) {
  Prefs::set_int("k", 7);
  EXPECT_TRUE(Prefs::has_key("k"));
  EXPECT_EQ(Prefs::get_int("k"), 7);
  // No conversion takes place: the stored 7 does not read as 7.0 or "7", although has_key, which
  // ignores kind, finds the key.
  EXPECT_EQ(Prefs::get_float("k"), 0.0f);
  EXPECT_EQ(Prefs::get_string("k"), "");
  // Writing another kind replaces the old one.
  Prefs::set_string("k", "abc");
  EXPECT_EQ(Prefs::get_int("k"), 0);
  EXPECT_EQ(Prefs::get_string("k"), "abc");
  Prefs::set_float("k", 0.25f);
  EXPECT_EQ(Prefs::get_string("k"), "");
  EXPECT_EQ(Prefs::get_float("k"), 0.25f);
}

TEST_F(FacadeTest, DeleteAndClear) {
  Prefs::set_int("a", 1);
  Prefs::set_int("b", 2);
  Prefs::delete_key("a");
  EXPECT_FALSE(Prefs::has_key("a"));
  EXPECT_TRUE(Prefs::has_key("b"));
  Prefs::clear();
  EXPECT_TRUE(Prefs::store().all().empty());
}

TEST_F(FacadeTest, AllIsSortedByKey) {
  Prefs::set_int("zeta", 1);
  Prefs::set_string("alpha", "x");
  Prefs::set_float("mid", 2.5f);
  auto all = Prefs::store().all();
  // Written as zeta, alpha, mid, so insertion order would fail the checks below.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].key, "alpha");
  EXPECT_EQ(all[1].key, "mid");
  EXPECT_EQ(all[2].key, "zeta");
  EXPECT_FALSE(Prefs::store().persistent());
}

TEST_F(FacadeTest, ExtremeIntsAndEmbeddedNulsRoundTrip) {
  Prefs::set_int("min", INT32_MIN);
  Prefs::set_int("max", INT32_MAX);
  // The explicit lengths keep the bytes after the first nul, the text's final nul included.
  const std::string nul_key("a\0b", 3), nul_text("x\0y\0", 4);
  Prefs::set_string(nul_key, nul_text);
  EXPECT_EQ(Prefs::get_int("min"), INT32_MIN);
  EXPECT_EQ(Prefs::get_int("max"), INT32_MAX);
  EXPECT_EQ(Prefs::get_string(nul_key), nul_text);
  // A key cut at its nul would have been stored as "a".
  EXPECT_FALSE(Prefs::has_key("a"));
}

}  // namespace
}  // namespace nl
