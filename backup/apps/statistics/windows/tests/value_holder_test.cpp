// The typed value holder: sizes, texts, and the element helpers over a
// fresh store, including elements whose stored sizes do not hold what
// they claim.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/apps/statistics/windows/tests/stat_core_fixture.h"
#include "backup/apps/statistics/windows/values/stat_value_holder.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

using statcalc::Real;
using statwin::StatValueHolder;

// Lets a test pass a literal where the holder expects bytes; the pointer refers to the literal
// itself, so its terminating NUL is there to be read as well.
const uint8_t* Bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

// Pins setup flags 0 and 1 before each test, because the number texts depend on them: 0 and 1 give
// display mode 2. A test that changes the flags therefore cannot alter the texts another test
// expects.
class ValueHolderTest : public statwintest::StatCoreTest {
 protected:
  void SetUp() override {
    StatCoreTest::SetUp();
    SysSetSetupFlag(0, 0);
    SysSetSetupFlag(1, 1);
  }
};

// The three characters count as 5 bytes (length + 2), and the copy for the store is rounded up to
// 8 with zeros behind the text. The quotes belong to the display text only, not to the data.
TEST_F(ValueHolderTest, StringHoldsItsTextZeroPaddedToTheStoredSize) {
  StatValueHolder h(Bytes("abc"), false, 4);
  EXPECT_EQ(h.Kind(), StatValueHolder::kString);
  EXPECT_EQ(h.DataSize(), 5u);
  ASSERT_EQ(h.Data().size(), 8u);
  EXPECT_EQ(std::memcmp(h.Data().data(), "abc\0\0\0\0\0", 8), 0);
  EXPECT_EQ(h.DisplayText(), "\"abc\"");
}

TEST_F(ValueHolderTest, ARealAfterAStringDropsTheStringAndItsTexts) {
  StatValueHolder h(Bytes("abc"), false, 4);
  // Builds the string's display text first, so that the checks after SetReal would notice a text
  // left over from the old value.
  h.DisplayText();
  h.SetReal(Real::Of(2.5));
  EXPECT_TRUE(h.Data().empty());
  EXPECT_EQ(h.DataSize(), 12u);
  EXPECT_EQ(h.DisplayText(), "2.5");
  StatValueHolder empty;
  EXPECT_EQ(empty.DisplayText(), "");
  EXPECT_EQ(empty.DataSize(), 0u);
}

// One third has endless digits, so each class has to round it to its own limit. The result may be
// one character short of the limit but never longer; class 0 stands for the classes that share the
// narrowest column.
TEST_F(ValueHolderTest, ShortTextDigitsPerWidthClass) {
  StatValueHolder h;
  h.SetReal(Real::Int(1) / Real::Int(3));
  struct Case {
    int widthClass;
    size_t maxChars;
    int columnWidth;
  } cases[] = {{2, 9, 54}, {3, 6, 36}, {1, 4, 24}, {0, 4, 24}};
  for (const Case& c : cases) {
    const std::string text = h.ShortText(c.widthClass);
    EXPECT_LE(text.size(), c.maxChars) << c.widthClass << " " << text;
    EXPECT_GE(text.size(), c.maxChars - 1) << c.widthClass << " " << text;
    EXPECT_EQ(StatValueHolder::ColumnWidth(c.widthClass), c.columnWidth);
    EXPECT_EQ(StatValueHolder::Format(c.widthClass).digits, static_cast<int>(c.maxChars));
  }
}

// Flag 0 decides alone when it is 1 or 2, giving modes 0 and 1. With any other value flag 1
// chooses: 1 gives mode 2, anything else mode 3.
TEST_F(ValueHolderTest, FormatParamsFollowTheSetupFlags) {
  struct Case {
    int flag0, flag1, mode;
  } cases[] = {{1, 3, 0}, {2, 5, 1}, {0, 1, 2}, {0, 2, 3}};
  for (const Case& c : cases) {
    SysSetSetupFlag(0, static_cast<uint8_t>(c.flag0));
    SysSetSetupFlag(1, static_cast<uint8_t>(c.flag1));
    const auto p = StatValueHolder::Format(2);
    EXPECT_EQ(p.displayMode, c.mode) << c.flag0 << "/" << c.flag1;
    EXPECT_EQ(p.setupFlag1, c.flag1);
  }
}

// Writing element 4 of a two-element list first adds element 3 as an undefined real, then appends
// the value, so the length ends at 4.
TEST_F(ValueHolderTest, PutPadsAShorterListWithUndefinedElements) {
  PutList("a", {1, 2});
  StatValueHolder h;
  h.SetReal(Real::Int(3));
  ASSERT_EQ(statwin::StatListPutValue("main", "a", 4, h), 1);
  EXPECT_EQ(statcalc::StatListLength({"main", "a"}), 4);
  StatValueHolder back;
  ASSERT_EQ(statwin::StatListGetValue("main", "a", 3, back), 1);
  EXPECT_EQ(back.Kind(), StatValueHolder::kReal);
  EXPECT_EQ(Real(back.RealValue()).Kind(), BcdKind::Undefined);
  ASSERT_EQ(statwin::StatListGetValue("main", "a", 4, back), 1);
  EXPECT_EQ(back.DisplayText(), "3");
}

// The texts lie on both sides of the rounding steps: "ab" needs 4 bytes and stays at 4, "abc"
// needs 5 and takes 8, "abcdefg" needs 9 and takes 12. The first pass also turns a real element
// into a string in place.
TEST_F(ValueHolderTest, StringRoundTripsThroughAListAtItsRoundedSize) {
  PutList("a", {1});
  for (const char* text : {"", "a", "ab", "abc", "abcd", "abcdefg"}) {
    StatValueHolder h(Bytes(text), false, static_cast<uint32_t>(std::strlen(text) + 1));
    ASSERT_EQ(statwin::StatListPutValue("main", "a", 1, h), 1) << text;
    uint32_t size = 0;
    uint8_t* data = nullptr;
    int kind = 0;
    // The store counts elements from 0 and the holder helpers from 1, so index 0 here is the
    // element written as 1.
    ASSERT_EQ(McsLocateListElement("main", "a", 0, &size, &data, &kind), 0);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(size % 4, 0u) << text;
    EXPECT_GE(size, std::strlen(text) + 2) << text;
    StatValueHolder back;
    ASSERT_EQ(statwin::StatListGetValue("main", "a", 1, back), 1);
    EXPECT_EQ(back.DisplayText(), "\"" + std::string(text) + "\"");
  }
}

TEST_F(ValueHolderTest, ElementsThatClaimMoreThanTheyHoldAreBounded) {
  PutList("a", {1, 2});
  // A string element without its terminator: read no further than it.
  ASSERT_EQ(McsSetListElement("main", "a", 4, 0, 5, "wxyz"), 0);
  StatValueHolder h;
  ASSERT_EQ(statwin::StatListGetValue("main", "a", 1, h), 1);
  EXPECT_EQ(h.DisplayText(), "\"wxyz\"");
  // An expression element whose size word claims 200 bytes in 4.
  const uint8_t claim[4] = {200, 0, 0, 0};
  ASSERT_EQ(McsSetListElement("main", "a", 4, 1, 18, claim), 0);
  // The holder still has "wxyz" from the read before. A refused expression clears it, hence the
  // kind kNone below.
  EXPECT_EQ(statwin::StatListGetValue("main", "a", 2, h), 0);
  EXPECT_EQ(h.Kind(), StatValueHolder::kNone);
  EXPECT_EQ(statwin::StatListGetValue("main", "a", 3, h), 0) << "past the end";
  EXPECT_EQ(statwin::StatListGetValue("main", "nolist", 1, h), 0);
}

// An empty holder is refused although the list exists, a missing list although the holder has a
// value, and element 0 because elements count from 1.
TEST_F(ValueHolderTest, PutRefusesAnEmptyHolderAndAMissingList) {
  StatValueHolder empty;
  PutList("a", {1});
  EXPECT_EQ(statwin::StatListPutValue("main", "a", 1, empty), 0);
  StatValueHolder h;
  h.SetReal(Real::Int(1));
  EXPECT_EQ(statwin::StatListPutValue("main", "nolist", 1, h), 0);
  EXPECT_EQ(statwin::StatListPutValue("main", "a", 0, h), 0);
}

}  // namespace
