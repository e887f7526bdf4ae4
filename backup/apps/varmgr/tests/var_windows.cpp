// The folder window and the variable list driven as a person would: row
// taps, keys, menu commands, and the refusals they answer with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "backup/apps/varmgr/tests/var_test_fixture.h"
#include "backup/apps/varmgr/var_list_window.h"
#include "backup/apps/varmgr/var_manager_window.h"
#include "backup/apps/varmgr/var_value_dialogs.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/store/mcs_records.h"
#include "backup/widgets/gui_root.h"

namespace vartest {
namespace {

// Adds the window-specific helpers to VarTest. Messages go straight into a window's Message, and
// the tests then read the result from the window, from the store's flags, or from Shown(), which
// lists the boxes that were asked for.
class VarWindows : public VarTest {
 protected:
  // Puts the window under the root and hands back the same pointer. Each Show needs a matching
  // Close, which also deletes the window.
  template <typename W>
  W* Show(W* w) {
    root->Add(w, 0);
    return w;
  }
  template <typename W>
  void Close(W* w) {
    // The window leaves the root before it is deleted, so the root holds no pointer to a destroyed
    // widget. The delete matters to the tests too, since the destructor is where markers are
    // cleared.
    root->Remove(w, 0);
    delete w;
  }
  // Calls Message directly instead of routing through the root, so the return value is the
  // window's own answer: 0 when nothing is to be passed on, or the id of the command. Row numbers
  // serve as signal ids.
  static std::uint16_t Signal(Widget* w, int id, int n) {
    GuiMessage m(GuiMessage::SignalType(static_cast<std::uint16_t>(id), n), w);
    return w->Message(m);
  }
  // The row showing the folder or variable named, or 0.
  template <typename W>
  static int RowOf(W* w, const char* name) {
    for (int row = 1; row <= kVarRows; ++row) {
      ListItem* item = w->Row(row);
      if (item == nullptr || !item->IsEnabled()) continue;
      // Rows count from 1 and entries from 0: with the list scrolled to position 4, row 16 shows
      // entry 4 + 16 - 1 = 19.
      const int k = w->Position() + row - 1;
      // The choice is made at compile time because the two window classes have different
      // accessors. Variables are compared by stored name, not by display text.
      if constexpr (std::is_same_v<W, VarManagerWindow>) {
        if (k < w->Folders().count && std::strcmp(w->Folders().entries[k].name, name) == 0) return row;
      } else {
        if (k < static_cast<int>(w->Entries().size()) && std::strcmp(w->Entries()[k].storedName, name) == 0) return row;
      }
    }
    return 0;
  }
  static std::uint8_t FolderFlags(const char* name) {
    // Stays 0 when the folder is not found, so a missing folder reads as one with no flags.
    std::uint8_t flags = 0;
    McsGetFolderFlags(name, &flags);
    return flags;
  }
  static bool Exists(const char* folder) { return McsFindFolder(folder, nullptr, nullptr) == 0; }
  // Returns the raw bytes of the delivered item, which is why the tests search inside it rather
  // than compare the whole text.
  static std::string Delivered() {
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    if (McsFindItem("@APLWORK", "Deliver", nullptr, nullptr, &data, &size) != 0) return "";
    return std::string(reinterpret_cast<const char*>(data), size);
  }
};

// The order of the cases counts: "work" is created by the first and so is a name in use by the
// last. Reserved names give reason 361, a name in use gives 358.
TEST_F(VarWindows, CreatingFoldersRefusesReservedNamesAndNamesInUse) {
  auto* w = Show(new VarManagerWindow());
  struct Case {
    const char* name;
    bool created;
    int refusal;  // reason message of the "Can't Create" box (0: none)
  } cases[] = {{"work", true, 0}, {"library", false, 361}, {"main", false, 361}, {"work", false, 358}};
  for (const Case& c : cases) {
    Shown().clear();
    w->CreateFolderNamed(c.name);
    // Existence is checked just for the created case, since the refused names can already belong
    // to a folder, as "main" does.
    EXPECT_TRUE(Exists(c.name) || !c.created) << c.name;
    if (c.refusal == 0) {
      EXPECT_TRUE(Shown().empty()) << c.name;
    } else {
      ASSERT_EQ(Shown().size(), 1u) << c.name;
      EXPECT_EQ(Shown()[0].title, 190);
      EXPECT_EQ(Shown()[0].text, c.refusal);
      EXPECT_EQ(Shown()[0].name, c.name);
    }
  }
  EXPECT_NE(RowOf(w, "work"), 0);
  Close(w);
}

// Takes one empty folder through lock, refused delete, unlock and delete. The row is looked up and
// selected again before each step, so no step relies on a marker left by the one before.
TEST_F(VarWindows, ALockedFolderIsRefusedAndAnUnlockedEmptyOneIsDeleted) {
  Folder("work");
  auto* w = Show(new VarManagerWindow());
  const int row = RowOf(w, "work");
  ASSERT_NE(row, 0);
  Signal(w, row, gui_signal::kSelected);
  ASSERT_NE(w->MarkedFolder(), nullptr);
  EXPECT_STREQ(w->MarkedFolder()->name, "work");
  w->LockOrUnlock(true);
  EXPECT_NE(FolderFlags("work") & memstore::kFolderFlagLocked, 0);
  EXPECT_TRUE(w->Row(RowOf(w, "work")) != nullptr);

  Signal(w, RowOf(w, "work"), gui_signal::kSelected);
  w->DeleteChosen();
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].title, 185);
  EXPECT_EQ(Shown()[0].text, 357);  // "Locked or Protected"
  EXPECT_TRUE(Exists("work"));

  Signal(w, RowOf(w, "work"), gui_signal::kSelected);
  w->LockOrUnlock(false);
  EXPECT_EQ(FolderFlags("work") & memstore::kFolderFlagLocked, 0);
  Signal(w, RowOf(w, "work"), gui_signal::kSelected);
  // Removes the refusal from the first delete, so the next check sees boxes from the second delete
  // alone.
  Shown().clear();
  w->DeleteChosen();
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(Exists("work"));
  EXPECT_EQ(RowOf(w, "work"), 0);
  Close(w);
}

// With no check mark the selected folder is the target and must be empty. With a mark the marked
// folders are the target, and their contents go with them.
TEST_F(VarWindows, DeletingFoldersFollowsTheMarks) {
  Folder("full");
  Item("full", "x", 1);
  Folder("marked");
  Item("marked", "y", 1);
  auto* w = Show(new VarManagerWindow());
  // No folder marked: the selected folder alone, refused while it holds items.
  Signal(w, RowOf(w, "full"), gui_signal::kSelected);
  w->DeleteChosen();
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].text, 381);  // "Not an Empty Folder"
  EXPECT_TRUE(Exists("full"));
  // A checked folder takes its items with it.
  Shown().clear();
  // kOn checks the row, where kSelected merely makes it current. "full" was selected earlier yet
  // must survive, because a mark takes priority over the selection.
  Signal(w, RowOf(w, "marked"), gui_signal::kOn);
  w->DeleteChosen();
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(Exists("marked"));
  EXPECT_TRUE(Exists("full"));
  Close(w);
}

TEST_F(VarWindows, SearchSignsFollowTheFoldersHoldingTheName) {
  Folder("work");
  Item("work", "x", 1);
  auto* w = Show(new VarManagerWindow());
  w->SearchFor("x");
  EXPECT_TRUE(Shown().empty());
  McsFolderEntry* slot = nullptr;
  // The slot pointer is kept and read again after the second search; no folder is created or
  // deleted in between.
  ASSERT_EQ(McsFindFolder("work", &slot, nullptr), 0);
  EXPECT_EQ(slot->Spare(), kVarSearchSign);
  w->SearchFor("nothere");
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].text, 370);  // "Not Found"
  // A search that finds nothing still has to remove the signs of the search before it.
  EXPECT_EQ(slot->Spare(), 0);
  Close(w);
  EXPECT_EQ(slot->Spare(), 0);
}

// Without a selected row the input command answers 0. With one it answers its own id, and the
// folder's name can be found in the delivered item.
TEST_F(VarWindows, InputDeliversTheSelectedFolderOrNothing) {
  auto* w = Show(new VarManagerWindow());
  EXPECT_EQ(Signal(w, varmgr::kInputId, gui_signal::kClicked), 0);
  Signal(w, RowOf(w, "main"), gui_signal::kSelected);
  EXPECT_EQ(Signal(w, varmgr::kInputId, gui_signal::kClicked), varmgr::kInputId);
  EXPECT_NE(Delivered().find("main"), std::string::npos);
  Close(w);
}

TEST_F(VarWindows, LeavingTheManagerClearsMarksMarkersAndLocksStay) {
  Folder("work");
  Item("work", "x", 1);
  auto* w = Show(new VarManagerWindow());
  Signal(w, RowOf(w, "work"), gui_signal::kOn);
  w->LockOrUnlock(true);
  // Proves that the mark was set while the window was open, so its absence after Close is the work
  // of closing.
  EXPECT_NE(FolderFlags("work") & memstore::kFolderFlagSelection, 0);
  Close(w);
  EXPECT_EQ(FolderFlags("work") & (memstore::kFolderFlagSelection | memstore::kFolderFlagCurrent), 0);
  EXPECT_NE(FolderFlags("work") & memstore::kFolderFlagLocked, 0);
  // Locking a marked folder has locked the item inside as well, and that lock also outlives the
  // window.
  EXPECT_EQ(McsIsItemLocked("work", "x"), 1);
}

// Filter code 3 passes type 10, so "data" and "other" are listed while "k" (type 3) and "z" (type
// 1) are not. Select-all must leave those two unmarked.
TEST_F(VarWindows, TheListFilterAndSelectAllTouchOnlyListedItems) {
  Item("main", "data", 10);
  Item("main", "k", 3);
  Item("main", "other", 10);
  Item("main", "z", 1);
  auto* w = Show(new VarListWindow(nullptr, "main"));
  EXPECT_EQ(w->EntryCount(), 4);
  w->SetFilter(3);
  EXPECT_EQ(w->EntryCount(), 2);
  w->SelectAll(true);
  std::uint8_t flags = 0;
  for (const char* name : {"data", "other"}) {
    // The flags are read from the store because the hidden items have no entry in the window to
    // look at.
    McsGetItemFlags("main", name, &flags);
    EXPECT_NE(flags & memstore::kItemFlagSelection, 0) << name;
  }
  for (const char* name : {"k", "z"}) {
    McsGetItemFlags("main", name, &flags);
    EXPECT_EQ(flags & memstore::kItemFlagSelection, 0) << name;
  }
  w->SetFilter(1);
  // With everything listed in name order the entries are data, k, other, z, so index 1 is "k".
  const VarListEntry& k = w->Entries()[1];
  EXPECT_STREQ(k.label, "INT");
  EXPECT_EQ(VarValueOf("main", "k").kind, VarValueView::kNothing);
  Close(w);
}

// Sixteen rows show at once, so 20 variables allow positions 0 to 4. Fifteen downs walk the focus
// from row 1 to row 16 without scrolling; after that the list moves under the focus.
TEST_F(VarWindows, TwentyVariablesScrollOneEntryPerDownOnTheLastRow) {
  char name[16];
  for (int i = 0; i < 20; ++i) {
    std::snprintf(name, sizeof name, "v%02d", i);
    Item("main", name, 1);
  }
  auto* w = Show(new VarListWindow(nullptr, "main"));
  root->SetFocus(w->Row(1));
  w->Row(1)->SetSelected(true, false);
  GuiMessage down = GuiMessage::Key(gui_key::kDown, 0);
  for (int step = 1; step <= 15; ++step) {
    w->Message(down);
    Settle();
  }
  EXPECT_EQ(w->Position(), 0);
  EXPECT_EQ(root->Focus(), w->Row(16));
  for (int step = 1; step <= 6; ++step) {
    w->Message(down);
    Settle();
    // Four of the six steps scroll and the last two change nothing. Step 3 gives position 3 with
    // v18 current; steps 5 and 6 stay at position 4 with v19.
    EXPECT_EQ(w->Position(), std::min(step, 4)) << step;
    ASSERT_NE(w->MarkedEntry(), nullptr);
    snprintf(name, sizeof name, "v%02d", 15 + std::min(step, 4));
    EXPECT_STREQ(w->MarkedEntry()->storedName, name) << step;
  }
  GuiMessage up = GuiMessage::Key(gui_key::kUp, 0);
  // Fifteen ups bring the focus back to row 1 while the position stays 4. The next one scrolls to
  // 3, which puts v03 in the first row.
  for (int step = 0; step < 15; ++step) {
    w->Message(up);
    Settle();
  }
  EXPECT_EQ(root->Focus(), w->Row(1));
  w->Message(up);
  Settle();
  EXPECT_EQ(w->Position(), 3);
  EXPECT_STREQ(w->MarkedEntry()->storedName, "v03");
  Close(w);
}

TEST_F(VarWindows, InputDeliversTheVariableWithItsFolderOutsideTheCurrentOne) {
  Item("main", "data", 10);
  Folder("work");
  Item("work", "w1", 1);
  for (const char* folder : {"main", "work"}) {
    auto* w = Show(new VarListWindow(nullptr, folder));
    EXPECT_EQ(Signal(w, varlist::kInputId, gui_signal::kClicked), 0) << folder;
    Signal(w, 1, gui_signal::kSelected);
    EXPECT_EQ(Signal(w, varlist::kInputId, gui_signal::kClicked), varlist::kInputId);
    // A variable of the current folder is delivered by its bare name; one from elsewhere is
    // written as folder, backslash and name.
    const std::string expected = std::strcmp(folder, "main") == 0 ? "data" : "work\\w1";
    EXPECT_NE(Delivered().find(expected), std::string::npos) << Delivered();
    Close(w);
  }
}

TEST_F(VarWindows, MovingToTheListedFolderDoesNothingAndElsewhereMoves) {
  Item("main", "a", 1);
  Folder("work");
  auto* w = Show(new VarListWindow(nullptr, "main"));
  Signal(w, 1, gui_signal::kSelected);
  // A target equal to the listed folder returns before the store is touched, so the item must
  // still be found there.
  w->MoveOrCopyTo("main", false);
  EXPECT_EQ(McsFindItem("main", "a", nullptr, nullptr, nullptr, nullptr), 0);
  Signal(w, 1, gui_signal::kSelected);
  w->MoveOrCopyTo("work", false);
  EXPECT_NE(McsFindItem("main", "a", nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(McsFindItem("work", "a", nullptr, nullptr, nullptr, nullptr), 0);
  // The window lists "main" again after the move, and its one item has gone.
  EXPECT_EQ(w->EntryCount(), 0);
  Close(w);
}

TEST_F(VarWindows, ALockedVariableIsRefusedOnDeleteWithItsName) {
  Item("main", "a", 1);
  Item("main", "b", 1);
  auto* w = Show(new VarListWindow(nullptr, "main"));
  Signal(w, 1, gui_signal::kSelected);
  w->LockOrUnlock(true);
  EXPECT_EQ(McsIsItemLocked("main", "a"), 1);
  Signal(w, 1, gui_signal::kSelected);
  w->DeleteChosen();
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].name, "a");
  EXPECT_EQ(Shown()[0].text, 357);
  // Rename works on the item marked current, so row 2 is selected to aim it at the unlocked "b"
  // instead of the locked "a".
  Signal(w, 2, gui_signal::kSelected);
  w->RenameMarkedTo("c");
  EXPECT_EQ(McsFindItem("main", "c", nullptr, nullptr, nullptr, nullptr), 0);
  Close(w);
}

}  // namespace
}  // namespace vartest
