// Committing typed text to list editor cells: list names, values, column
// formulas, the redefine question and the number-base access word.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "backup/apps/statistics/calc/items/stat_list_cal.h"
#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/apps/statistics/windows/editor/stat_cell_input.h"
#include "backup/apps/statistics/windows/tests/stat_core_fixture.h"
#include "backup/apps/statistics/windows/values/stat_value_holder.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

using statwin::StatCommitCell;

// Commits text to single cells and reads back what changed in the slots, the lists and the entry
// text. The row picks the meaning: 0 is the list name, 1 to 9999 are elements and 10000 is the
// column formula. A commit can open two dialogs, which the fixture replaces with functions that
// count their runs in these globals. The counts are cleared before each test, while the prepared
// answer is not.
int g_redefineAsked = 0;
// 1003 is Cancel and 1002 is OK. SetUp leaves this value alone, so a test that may be asked sets
// it first.
int g_redefineAnswer = 1003;
int g_numberBaseRuns = 0;

class CellInputTest : public statwintest::StatCoreTest {
 protected:
  void SetUp() override {
    StatCoreTest::SetUp();
    ASSERT_EQ(ListSysRecreate(), 1);
    g_redefineAsked = g_numberBaseRuns = 0;
    statwin::StatCellDialogs dialogs;
    dialogs.confirmRedefine = [] {
      ++g_redefineAsked;
      return g_redefineAnswer;
    };
    dialogs.runNumberBase = [] { ++g_numberBaseRuns; };
    statwin::StatSetCellDialogs(dialogs);
  }
  // The replacements are taken out before the base fixture goes down, so they do not stay
  // installed for later tests.
  void TearDown() override {
    statwin::StatSetCellDialogs({});
    StatCoreTest::TearDown();
  }
  // Drops the caret position that the commit hands back; these tests look at the status alone.
  static std::uint16_t Commit(int column, int row, const std::string& text) {
    int caret = 0;
    return StatCommitCell(column, row, text, &caret);
  }
  static std::string Slot(int s) {
    // Room for eight characters and the closing zero.
    char folder[9], name[9];
    if (!statcalc::ListSysGetSlot(s, folder, name)) return "<empty>";
    return std::string(folder) + "\\" + name;
  }
};

// The row number is right-aligned to four places, so row 4 and row 9999 both give seven characters
// and the text after them does not shift. In an empty column the name row alone keeps its prefix.
TEST_F(CellInputTest, PrefixIsSevenCharactersOnDataRows) {
  struct Case {
    int row;
    bool empty;
    const char* prefix;
  } cases[] = {{0, false, "list="}, {4, false, "[   4]="}, {10, false, "[  10]="}, {999, false, "[ 999]="},
               {9999, false, "[9999]="}, {10000, false, "Cal="}, {0, true, "list="}, {3, true, ""}, {10000, true, ""}};
  for (const Case& c : cases) EXPECT_EQ(statwin::StatEntryPrefix(c.row, c.empty), c.prefix) << c.row;
}

TEST_F(CellInputTest, NameRowTakesSystemListsAndCreatesNewOnes) {
  // Emptied first, so that list3 in this slot can come from nothing but the commit.
  statcalc::ListSysClearSlot(1);
  EXPECT_EQ(Commit(1, 0, "list3"), 0);
  // The typed name list3 is stored as its system code, and the entry text turns it back without a
  // folder. A list of main is shown with its folder.
  EXPECT_EQ(Slot(1), "system\\\xe4\x5f");
  EXPECT_EQ(statwin::StatEntryText(1, 0), "list3");
  EXPECT_EQ(Commit(2, 0, "abc"), 0);
  EXPECT_EQ(Slot(2), "main\\abc");
  // An unknown name creates the list at once, with no elements.
  EXPECT_EQ(statcalc::StatListLength({"main", "abc"}), 0);
  EXPECT_EQ(statwin::StatEntryText(2, 0), "main\\abc");
  EXPECT_EQ(Commit(2, 0, ""), 0) << "an empty name closes the column";
  EXPECT_EQ(Slot(2), "<empty>");
}

TEST_F(CellInputTest, NameOfAnotherKindAsksBeforeRedefiningAndCancelCountsAsDone) {
  const std::uint8_t real[12] = {};
  // Type 1 is a real number of 12 bytes; a list has type 10, as the check after OK shows.
  ASSERT_EQ(McsWriteItem("main", "m", 1, sizeof real, real), 0);
  g_redefineAnswer = 1003;
  EXPECT_EQ(Commit(3, 0, "m"), 0);
  EXPECT_EQ(g_redefineAsked, 1);
  std::uint8_t type = 0;
  ASSERT_EQ(McsFindItem("main", "m", &type, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(type, 1) << "Cancel leaves the variable";
  g_redefineAnswer = 1002;
  EXPECT_EQ(Commit(3, 0, "m"), 0);
  ASSERT_EQ(McsFindItem("main", "m", &type, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(type, 10);
  EXPECT_EQ(Slot(3), "main\\m");
}

TEST_F(CellInputTest, ValueIntoRowFourOfATwoElementListPadsAnUndefinedElement) {
  PutList("\xe4\x5d", {1, 2}, "system");
  // The text is evaluated, so 3 is stored. Elements 1 and 2 stay, element 3 is filled in as
  // undefined, and the length grows from 2 to 4.
  EXPECT_EQ(Commit(1, 4, "1+2"), 0);
  EXPECT_EQ(statcalc::StatListLength({"system", "\xe4\x5d"}), 4);
  EXPECT_EQ(statwin::StatEntryText(1, 4), "3");
  statwin::StatValueHolder h;
  ASSERT_EQ(statwin::StatListGetValue("system", "\xe4\x5d", 3, h), 1);
  EXPECT_EQ(statcalc::Real(h.RealValue()).Kind(), BcdKind::Undefined);
}

TEST_F(CellInputTest, AListIntoADataCellIsTheWrongTypeAndChangesNothing) {
  PutList("\xe4\x5d", {1, 2}, "system");
  EXPECT_EQ(Commit(1, 1, "{5,6}"), 32);
  EXPECT_EQ(statwin::StatEntryText(1, 1), "1");
}

TEST_F(CellInputTest, CalFormulaReplacesTheListAndIsKept) {
  PutList("\xe4\x5d", {1, 2}, "system");
  // Two things are stored: the three computed elements replace the old two, and the text itself
  // stays as the column's formula.
  EXPECT_EQ(Commit(1, 10000, "{4,5,6}"), 0);
  EXPECT_EQ(statcalc::StatListLength({"system", "\xe4\x5d"}), 3);
  EXPECT_EQ(statwin::StatEntryText(1, 10000), "{4,5,6}");
  EXPECT_EQ(Commit(1, 10000, "7"), 32) << "a number is no list";
  // Empty text on this row removes the formula and is no error.
  EXPECT_EQ(Commit(1, 10000, ""), 0);
  EXPECT_EQ(statwin::StatEntryText(1, 10000), "");
}

TEST_F(CellInputTest, AccessWordOpensTheNumberBaseDialogInEitherCaseOnlyOnAColumnWithAList) {
  PutList("\xe4\x5d", {1}, "system");
  Commit(1, 10000, "QUILT4");
  Commit(1, 10000, "quilt4");
  EXPECT_EQ(g_numberBaseRuns, 2);
  statcalc::ListSysClearSlot(2);
  // The slot of column 2 was just cleared, so the word is accepted with 0 but the dialog count
  // stays at 2.
  EXPECT_EQ(Commit(2, 10000, "QUILT4"), 0);
  EXPECT_EQ(g_numberBaseRuns, 2);
  // The whole text must match; one character more makes it ordinary input.
  EXPECT_FALSE(statwin::StatIsNumberBaseWord("QUILT45"));
}

}  // namespace
