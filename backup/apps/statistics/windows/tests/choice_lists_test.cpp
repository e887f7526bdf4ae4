// The list-name, On/Off and mark choice lists: their items, ids, initial
// selections and what a choice reads back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/apps/statistics/windows/choices/stat_choice_lists.h"
#include "backup/apps/statistics/windows/tests/stat_screen_fixture.h"
#include "backup/core/stat_items.h"
#include "backup/widgets/buttons.h"

namespace {

using statwin::StatListChoice;

// Builds the drop-down lists over a recreated list store and checks their items, ids and starting
// selection. The list choice is made up of an optional constant 1, the six system lists and
// further lists from the editor's slots. Two read-back calls are compared: one tells whether the
// constant is chosen, the other whether an existing list is. Helpers read the labels by moving the
// selection through the box.
class ChoiceListsTest : public statwintest::StatScreenTest {
 protected:
  static std::string Current(DropDownSelectionBox& box) {
    auto* item = dynamic_cast<TextLabel*>(box.CurrentItem());
    return item != nullptr && item->Text() != nullptr ? item->Text() : "<none>";
  }
  // Selects each position in turn to read its label, then restores the old selection so that later
  // checks of the current item still hold.
  static std::vector<std::string> Items(DropDownSelectionBox& box, int count) {
    std::vector<std::string> out;
    const std::uint16_t keep = box.CurrentIndex();
    for (int i = 0; i < count; ++i) {
      box.SelectIndex(static_cast<std::uint16_t>(i));
      out.push_back(Current(box));
    }
    box.SelectIndex(keep);
    return out;
  }
  static Rect Box() { return kittest::R(50, 40, 140, 120); }
};

TEST_F(ChoiceListsTest, FreshStoreOffersOneAndTheSixSystemLists) {
  ASSERT_EQ(ListSysRecreate(), 1);
  // The first true puts the constant 1 in front, the second shows folders. With 1 at position 0,
  // list2 lands at position 2, which equals its id.
  StatListChoice choice(Box(), "system", "\xe4\x5e", true, 102, true, nullptr);
  EXPECT_EQ(choice.ItemCount(), 7);
  EXPECT_EQ(Items(choice, 7), (std::vector<std::string>{"1", "list1", "list2", "list3", "list4", "list5", "list6"}));
  EXPECT_EQ(choice.CurrentIndex(), 2);
  EXPECT_EQ(choice.CurrentItem()->Id(), 2);
}

TEST_F(ChoiceListsTest, SkippedIdsLeaveTheirListOutButKeepTheNumbering) {
  ASSERT_EQ(ListSysRecreate(), 1);
  // The ids to leave out end with a 0, as no length is passed.
  const std::uint16_t skipped[] = {1, 0};
  StatListChoice choice(Box(), 0, false, 0, skipped);
  // Six system lists without list1 leave five. Position 0 is now list2, but its id is still 2, so
  // ids must not be taken for positions.
  EXPECT_EQ(choice.ItemCount(), 5);
  EXPECT_EQ(Current(choice), "list2");
  EXPECT_EQ(choice.CurrentItem()->Id(), 2);
}

TEST_F(ChoiceListsTest, ListEditorSlotsFollowTheSystemListsWithTheirFolder) {
  ASSERT_EQ(ListSysRecreate(), 1);
  PutList("abc", {1});
  // Being in the store is not enough for a list in main; its slot makes it the seventh item.
  ASSERT_EQ(statcalc::ListSysSetSlot(7, "main", "abc"), 1);
  StatListChoice withFolder(Box(), "main", "abc", false, 0, true, nullptr);
  EXPECT_EQ(withFolder.ItemCount(), 7);
  EXPECT_EQ(Current(withFolder), "main\\abc");
  char folder[9], name[9];
  // False means that a list and not the constant was chosen; folder and name are filled in all the
  // same.
  EXPECT_FALSE(withFolder.GetSelection(folder, name));
  EXPECT_STREQ(folder, "main");
  EXPECT_STREQ(name, "abc");
  EXPECT_TRUE(withFolder.GetSelectedList(folder, name));
  StatListChoice bare(Box(), "main", "abc", false, 0, false, nullptr);
  EXPECT_EQ(Current(bare), "abc");
}

TEST_F(ChoiceListsTest, SelectionOfASystemListGivesItsCodeAndOneIsTheConstant) {
  ASSERT_EQ(ListSysRecreate(), 1);
  StatListChoice choice(Box(), 3, true, 0, nullptr);  // position 3: list3
  char folder[9], name[9];
  EXPECT_FALSE(choice.GetSelection(folder, name));
  EXPECT_STREQ(folder, "system");
  EXPECT_STREQ(name, "\xe4\x5f");
  choice.SelectIndex(0);
  EXPECT_TRUE(choice.GetSelection(folder, name));
  // For the constant the two answers swap: GetSelection is true, GetSelectedList is false and the
  // folder is empty.
  EXPECT_FALSE(choice.GetSelectedList(folder, name));
  EXPECT_STREQ(folder, "");
}

TEST_F(ChoiceListsTest, AMissingCurrentListIsAddedAndSelected) {
  ASSERT_EQ(ListSysRecreate(), 1);
  // The name is in no slot and in no folder, yet it is added as item 7 so that the current setting
  // stays visible. Reading it back reports that the list does not exist.
  StatListChoice choice(Box(), "main", "gone", false, 0, true, nullptr);
  EXPECT_EQ(choice.ItemCount(), 7);
  EXPECT_EQ(Current(choice), "main\\gone");
  char folder[9], name[9];
  EXPECT_FALSE(choice.GetSelectedList(folder, name)) << "no such list";
}

TEST_F(ChoiceListsTest, MarkAndOnOffStartAtTheirValue) {
  // Marks count from 1, so value 3 is the third label, at position 2.
  statwin::StatMarkChoice mark(Box(), 3, 104);
  EXPECT_EQ(Current(mark), "ldot");
  EXPECT_EQ(mark.CurrentItem()->Id(), 3);
  EXPECT_EQ(Items(mark, 4), (std::vector<std::string>{"square", "cross", "ldot", "dot"}));
  // 1 means On and 2 means Off; 0 is not used for Off.
  statwin::StatOnOffChoice on(Box(), 1);
  EXPECT_EQ(Current(on), "On");
  EXPECT_TRUE(on.IsOn());
  statwin::StatOnOffChoice off(Box(), 2);
  EXPECT_FALSE(off.IsOn());
}

}  // namespace
