// The slot table and list element helpers.
#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/apps/statistics/calc/descriptive/stat_sort.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"

namespace {

using namespace statcalc;
using stattest::PutList;

// Exercises the table that maps slot numbers to list names, then the helpers that create, delete
// and edit lists by name. The table tests follow one stored count through defaults, repair,
// clearing and setting. The slot and element helpers mostly answer 1 for success and 0 for
// refusal, whereas StatListGetReal and the store calls answer 0 for success, so each return must
// be read by its own rule.
class ListSlotsTest : public stattest::StatTest {};

TEST_F(ListSlotsTest, FreshStoreGivesTheDefaultSlots) {
  char folder[9], name[9];
  ASSERT_EQ(ListSysGetSlot(1, folder, name), 1);
  EXPECT_STREQ(folder, "system");
  EXPECT_STREQ(name, "\xe4\x5d");
  EXPECT_EQ(ListSysCount(), 6u);
  int readOnly = 0;
  // Asking for the read-only state also makes the call look for the list itself. The same slot
  // gave 1 above without that argument, gives 0 here, and gives 1 again once the list is created.
  EXPECT_EQ(ListSysGetSlot(1, folder, name, &readOnly), 0);  // list1 does not exist yet
  ASSERT_EQ(McsCreateList("system", "\xe4\x5d", 12, 0, 1), 0);
  EXPECT_EQ(ListSysGetSlot(1, folder, name, &readOnly), 1);
  EXPECT_EQ(readOnly, 0);
  EXPECT_EQ(ListSysGetSlot(0, folder, name), 0);
  EXPECT_EQ(ListSysGetSlot(100, folder, name), 0);
  EXPECT_EQ(ListSysGetSlot(7, folder, name), 0);
}

TEST_F(ListSlotsTest, DamagedTableIsRebuilt) {
  ASSERT_EQ(Put("system", "LISTSYS", 1588, 9, 78), 0);  // count far above 99
  char folder[9], name[9];
  ASSERT_EQ(ListSysGetSlot(2, folder, name), 1);
  EXPECT_STREQ(name, "\xe4\x5e");
  EXPECT_EQ(ListSysCount(), 6u);
}

TEST_F(ListSlotsTest, ClearingTheLastSlotLowersTheCount) {
  ASSERT_EQ(ListSysEnsure(), 1);
  // Slot 5 lies inside the six default slots, so setting it replaces a name and does not change
  // the count.
  ASSERT_EQ(ListSysSetSlot(5, "main", "five"), 1);
  ListSysClearSlot(3);
  ListSysClearSlot(4);
  ListSysClearSlot(6);  // the last slot: the count drops to slot 5
  EXPECT_EQ(ListSysCount(), 5u);
  ListSysClearSlot(5);  // now the last: slots 3 and 4 are empty, 2 valid
  EXPECT_EQ(ListSysCount(), 2u);
  // Setting a slot past the end raises the count to that slot, even though the slots between stay
  // empty.
  ASSERT_EQ(ListSysSetSlot(9, "main", "nine"), 1);
  EXPECT_EQ(ListSysCount(), 9u);
  EXPECT_EQ(ListSysSetSlot(100, "main", "x"), 0);
}

TEST_F(ListSlotsTest, ReadOnlyLists) {
  EXPECT_EQ(StatIsListReadOnly("system", "\xe4\x5f"), 0);
  EXPECT_EQ(StatIsListReadOnly("system", "other"), 1);
  PutList("mine", {1});
  EXPECT_EQ(StatIsListReadOnly("main", "mine"), 0);
  ASSERT_EQ(McsLockItem("main", "mine"), 0);
  EXPECT_EQ(StatIsListReadOnly("main", "mine"), 1);
  // Deletion is refused with 47 for the locked list and also for a list in the system folder.
  EXPECT_EQ(StatDeleteListChecked("main", "mine"), 47);
  EXPECT_EQ(StatDeleteListChecked("system", "\xe4\x5d"), 47);
  EXPECT_EQ(StatCreateEmptyList("system", "abc"), 0);
  EXPECT_EQ(StatCreateEmptyList("main", "abc"), 1);
}

TEST_F(ListSlotsTest, PutRealPadsWithUndefined) {
  PutList("two", {1, 2});
  // The list holds two elements, so writing the fifth fills 3 and 4 with undefined values. Reading
  // such a gap succeeds with 0, so callers must check the kind; only an index past the end, here
  // 6, gives 33.
  ASSERT_EQ(StatListPutReal("main", "two", 5, Real::Int(9)), 1);
  EXPECT_EQ(StatListLength({"main", "two"}), 5);
  Real v;
  EXPECT_EQ(StatListGetReal("main", "two", 3, v), 0);
  EXPECT_EQ(v.Kind(), BcdKind::Undefined);
  EXPECT_EQ(StatListGetReal("main", "two", 5, v), 0);
  EXPECT_EQ(v.ToDouble(), 9);
  EXPECT_EQ(StatListGetReal("main", "two", 6, v), 33);
  EXPECT_EQ(StatListPutReal("main", "fresh", 2, Real::Int(1)), 0);
  EXPECT_EQ(StatListLength({"main", "fresh"}), 1);
  // The insert moves the old elements up, making six, and deleting that same element brings the
  // length back to 5.
  ASSERT_EQ(StatListInsertReal("main", "two", 1, Real::Int(7)), 1);
  EXPECT_EQ(StatListGetReal("main", "two", 1, v), 0);
  EXPECT_EQ(v.ToDouble(), 7);
  EXPECT_EQ(StatListDeleteElement("main", "two", 1), 1);
  EXPECT_EQ(StatListLength({"main", "two"}), 5);
}

}  // namespace
