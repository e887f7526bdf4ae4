// LISTCAL: growth with empty texts, the size rule, and texts that do not
// end inside their element refused.
#include <cstring>

#include "backup/apps/statistics/calc/items/stat_list_cal.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"

namespace {

using statcalc::ListCalGet;
using statcalc::ListCalSet;

// Stores texts in numbered slots of the system list LISTCAL and reads them back, then inspects the
// raw elements to check the padding and sizes. Slots count from 1 while the raw elements count
// from 0, so slot 4 is element 3. A read returns false for a slot outside the list or a text it
// cannot deliver whole.
class ListCalTest : public stattest::StatTest {};

TEST_F(ListCalTest, SettingSlotFourPadsWithEmptyTexts) {
  ASSERT_EQ(ListCalSet(4, "abcd"), 1);
  uint32_t count = 0;
  ASSERT_EQ(McsGetListHeader("system", "LISTCAL", nullptr, nullptr, nullptr, nullptr, &count), 0);
  EXPECT_EQ(count, 4u);
  uint32_t size = 0;
  uint8_t* data = nullptr;
  ASSERT_EQ(McsLocateListElement("system", "LISTCAL", 3, &size, &data, nullptr), 0);
  // The text takes 5 bytes with its terminator and is stored in 8, while an empty text takes 1 and
  // is stored in 4: sizes go up to a multiple of four.
  EXPECT_EQ(size, 8u);
  ASSERT_EQ(McsLocateListElement("system", "LISTCAL", 0, &size, &data, nullptr), 0);
  EXPECT_EQ(size, 4u);
  char text[16];
  ASSERT_TRUE(ListCalGet(4, text, sizeof text));
  EXPECT_STREQ(text, "abcd");
  ASSERT_TRUE(ListCalGet(2, text, sizeof text));
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(ListCalGet(5, text, sizeof text));
  EXPECT_FALSE(ListCalGet(0, text, sizeof text));
  EXPECT_FALSE(ListCalGet(4, text, 4));  // does not fit the buffer
}

TEST_F(ListCalTest, TextWithoutTerminatorReadsAsMissing) {
  ASSERT_EQ(McsCreateList("system", "LISTCAL", 4, 1, 5), 0);
  ASSERT_EQ(McsSetListElement("system", "LISTCAL", 4, 0, 5, "abcd"), 0);
  char text[16];
  EXPECT_FALSE(ListCalGet(1, text, sizeof text));
}

}  // namespace
