// Sorting lists with companions: mixed element kinds, the checks before
// anything changes, and read-only lists.
#include <cstring>

#include "backup/apps/statistics/calc/commands/stat_calc_commands.h"
#include "backup/apps/statistics/calc/descriptive/stat_sort.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"

namespace {

using namespace statcalc;
using stattest::PutList;

class SortTest : public stattest::StatTest {
 protected:
  // Writes strings as elements of kind 5, 4 bytes each. At most 3 characters are copied into a
  // zeroed buffer, so a terminating zero always remains.
  void PutTexts(const char* name, const std::vector<std::string>& texts) {
    ASSERT_EQ(McsCreateList("main", name, 4, static_cast<uint32_t>(texts.size()), 5), 0);
    for (uint32_t i = 0; i < texts.size(); ++i) {
      char element[4] = {};
      std::strncpy(element, texts[i].c_str(), 3);
      ASSERT_EQ(McsSetListElement("main", name, 4, i, 5, element), 0);
    }
  }
  // Element i as text: a number's value or a string's text.
  std::string At(const char* name, uint32_t i) {
    // Mixed lists hold elements of different sizes and kinds, so each is located on its own and
    // formatted by the kind the store reports. An element that cannot be located reads as "?",
    // which makes a comparison fail visibly.
    uint32_t size = 0;
    uint8_t* data = nullptr;
    int kind = 0;
    if (McsLocateListElement("main", name, i, &size, &data, &kind) != 0) return "?";
    if (kind == 5) return std::string(reinterpret_cast<char*>(data), strnlen(reinterpret_cast<char*>(data), size));
    Real v;
    // Takes the first real only. A complex element (kind 2) is 24 bytes, two reals, so its second
    // half is not shown; the "c" suffix marks that.
    std::memcpy(v.v.bytes, data, 12);
    if (v.Kind() == BcdKind::Undefined) return "undef";
    char text[32];
    std::snprintf(text, sizeof text, "%g", v.ToDouble());
    if (kind == 2) return std::string(text) + "c";
    return text;
  }
  // Joins the elements with commas, so one string comparison checks order, kinds and length
  // together.
  std::string All(const char* name) {
    std::string out;
    const int32_t n = StatListLength({"main", name});
    for (int32_t i = 0; i < n; ++i) out += (i ? "," : "") + At(name, static_cast<uint32_t>(i));
    return out;
  }
};

TEST_F(SortTest, CompanionsFollowTheKey) {
  PutList("k", {3, 1, 2});
  PutTexts("c", {"a", "b", "c"});
  // Keys 3,1,2 carry a,b,c. Ascending, 1 brings b, 2 brings c and 3 brings a. The descending call
  // then starts from the sorted lists, not from the original ones.
  ASSERT_EQ(StatCommandMultiSort(true, {{"main", "k"}, {"main", "c"}}), 0);
  EXPECT_EQ(All("k"), "1,2,3");
  EXPECT_EQ(All("c"), "b,c,a");
  ASSERT_EQ(StatCommandMultiSort(false, {{"main", "k"}, {"main", "c"}}), 0);
  EXPECT_EQ(All("k"), "3,2,1");
  EXPECT_EQ(All("c"), "a,c,b");
}

TEST_F(SortTest, LongListsPartitionAndStayPaired) {
  std::vector<double> key, companion;
  for (int i = 0; i < 200; ++i) {
    // 37 and 23 share no factor, so the keys run through all of 0 to 22 before repeating. Over 200
    // elements each key occurs 8 or 9 times, which gives many ties.
    key.push_back((i * 37) % 23);
    companion.push_back(i);
  }
  PutList("k", key);
  PutList("c", companion);
  ASSERT_EQ(StatSortAscending({"main", "k"}, {{"main", "c"}}), 0);
  std::vector<Real> sortedKey, sortedCompanion;
  ASSERT_EQ(StatReadList({"main", "k"}, sortedKey), 0);
  ASSERT_EQ(StatReadList({"main", "c"}, sortedCompanion), 0);
  for (size_t i = 0; i < key.size(); ++i) {
    if (i > 0) {
      EXPECT_LE(sortedKey[i - 1].ToDouble(), sortedKey[i].ToDouble());
    }
    // The companion holds each element's original index, so looking the key up there proves the
    // pair stayed together. This holds whatever order equal keys end up in.
    const int original = static_cast<int>(sortedCompanion[i].ToDouble());
    EXPECT_EQ(sortedKey[i].ToDouble(), key[static_cast<size_t>(original)]) << i;
  }
}

TEST_F(SortTest, MixedKinds) {
  // Undefined after every number, strings after all numbers; complex by
  // modulus.
  ASSERT_EQ(McsCreateList("main", "m", 12, 4, 1), 0);
  Real v[4] = {Real::Int(5), Real::Undefined(), Real::Int(-7), Real::Int(1)};
  for (uint32_t i = 0; i < 4; ++i) ASSERT_EQ(McsSetListElement("main", "m", 12, i, 1, v[i].v.bytes), 0);
  char text[4] = "zz";
  // Inserting the string at the front makes the list zz,5,undef,-7,1, so it has to travel past
  // every number.
  ASSERT_EQ(McsInsertListElement("main", "m", 4, 0, 5), 0);
  ASSERT_EQ(McsSetListElement("main", "m", 4, 0, 5, text), 0);
  ASSERT_EQ(StatSortAscending({"main", "m"}, {}), 0);
  EXPECT_EQ(All("m"), "-7,1,5,undef,zz");
  ASSERT_EQ(McsCreateList("main", "z", 12, 1, 1), 0);
  const Real three = Real::Int(-3);
  ASSERT_EQ(McsSetListElement("main", "z", 12, 0, 1, three.v.bytes), 0);
  // The element 2+i has modulus about 2.24, below the 3 of -3, so it comes first. Comparing -3 by
  // its signed value would give the opposite order.
  Real complex[2] = {Real::Int(2), Real::Int(1)};
  ASSERT_EQ(McsInsertListElement("main", "z", 24, 1, 2), 0);
  ASSERT_EQ(McsSetListElement("main", "z", 24, 1, 2, complex), 0);
  ASSERT_EQ(StatSortAscending({"main", "z"}, {}), 0);
  EXPECT_EQ(All("z"), "2c,-3");
}

TEST_F(SortTest, RefusedBeforeAnythingChanges) {
  PutList("k", {3, 1, 2});
  PutList("short", {1, 2});
  ASSERT_EQ(McsCreateList("main", "empty", 12, 0, 1), 0);
  // The lengths 3 and 2 differ. The key must still read 3,1,2 afterwards, so the length check has
  // to come before the first exchange.
  EXPECT_EQ(StatSortAscending({"main", "k"}, {{"main", "short"}}), 9);
  EXPECT_EQ(All("k"), "3,1,2");
  // The key may not be its own companion.
  EXPECT_EQ(StatSortAscending({"main", "k"}, {{"main", "k"}}), 8);
  EXPECT_EQ(StatSortAscending({"main", "empty"}, {}), 8);
  EXPECT_EQ(StatSortAscending({"main", "none"}, {}), 65);
  ASSERT_EQ(McsCreateMatrix("main", "mx", 12, 2, 2, 1), 0);
  EXPECT_EQ(StatSortAscending({"main", "mx"}, {}), 43);
  ASSERT_EQ(McsCreateList("system", "other", 12, 2, 1), 0);
  // A list in "system" is refused with 47 under an ordinary name, while the name used just below
  // is accepted there.
  EXPECT_EQ(StatSortAscending({"system", "other"}, {}), 47);
  ASSERT_EQ(McsCreateList("system", "\xe4\x5f", 12, 2, 1), 0);
  EXPECT_EQ(StatSortAscending({"system", "\xe4\x5f"}, {}), 0);
  // Seven lists in one command are too many.
  EXPECT_EQ(StatCommandMultiSort(true, std::vector<StatListRef>(7, StatListRef{"main", "k"})), 45);
  Real truth;
  BcdMakeTrue(truth.v);
  ASSERT_EQ(McsCreateList("main", "tr", 12, 1, 1), 0);
  ASSERT_EQ(McsSetListElement("main", "tr", 12, 0, 1, truth.v.bytes), 0);
  // A truth value is a real by size and kind but has no place in the order of numbers, so the sort
  // answers 16.
  EXPECT_EQ(StatSortAscending({"main", "tr"}, {}), 16);
}

}  // namespace
