// List item: selection among siblings (radio buttons too), a second click,
// ticking by the check area, disabled rows, and empty records.
#include "backup/framework/controls/list_item.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "backup/framework/controls/tests/control_fixture.h"

namespace {

using controltest::ControlTest;
using kittest::R;

constexpr std::uint16_t kRowA = 700;
constexpr std::uint16_t kRowB = 701;

class ListItemTest : public ControlTest {
 protected:
  // Every row is added to the same owner, which makes them siblings, and selection is exclusive
  // among siblings.
  ListItem* Row(int top, std::uint16_t rowId, std::uint16_t style = gui_button::kEnabled) {
    auto* row = new ListItem(R(0, top, 159, top + 10), "x", rowId, style);
    // The row keeps this pointer and does not copy: rows made here share record_, and a later
    // change to it shows at their next draw.
    row->SetVariableRecord(record_);
    owner->Add(row, 1);
    return row;
  }
  // (sender id, signal number) of the owner's signals 8 to 12, in order
  // (the focus moving between rows also sends 2).
  std::vector<std::pair<int, int>> Signals() {
    // Hides the fixture's Signals(fromId). It delivers the pending messages, reads the owner's log
    // and clears it, so a bare call serves to discard earlier signals.
    Settle();
    std::vector<std::pair<int, int>> out;
    for (const GuiMessage& m : owner->log) {
      if (GuiMessage::IsSignal(m.type) && GuiMessage::SignalNumber(m.type) >= 8) out.emplace_back(GuiMessage::SignalId(m.type), GuiMessage::SignalNumber(m.type));
    }
    owner->log.clear();
    return out;
  }
  void TapRow(ListItem* row, int x) {
    Pointer(GuiMessage::kPenDown, x, row->bounds.top + 4);
    Pointer(GuiMessage::kPenUp, x, row->bounds.top + 4);
  }
  // Name "abc" at offset 0, type "Real" at offset 11.
  char record_[24] = {'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0, 'R', 'e', 'a', 'l', 0};
};

TEST_F(ListItemTest, SelectingARowDeselectsItsSiblingFirst) {
  ListItem* a = Row(10, kRowA);
  ListItem* b = Row(30, kRowB);
  // x = 60 is well right of the check area, so this tap selects and does not tick.
  TapRow(a, 60);
  EXPECT_EQ(Signals(), (std::vector<std::pair<int, int>>{{kRowA, 11}}));
  TapRow(b, 60);
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(a->IsSelected());
  // The order matters: the old row's 12 (deselected) comes before the new row's 11 (selected), so
  // the owner never hears of two selected rows at once.
  EXPECT_EQ(Signals(), (std::vector<std::pair<int, int>>{{kRowA, 12}, {kRowB, 11}}));
}

TEST_F(ListItemTest, ASecondClickOnASelectedRowSignalsClicked) {
  ListItem* a = Row(10, kRowA);
  TapRow(a, 60);
  Signals();
  // A tap on a selected row does not toggle it; the row stays selected and sends 8 instead of 11.
  TapRow(a, 60);
  EXPECT_TRUE(a->IsSelected());
  EXPECT_EQ(Signals(), (std::vector<std::pair<int, int>>{{kRowA, 8}}));
}

TEST_F(ListItemTest, TheCheckAreaTicksWithoutSelecting) {
  ListItem* a = Row(10, kRowA);
  TapRow(a, a->bounds.left + 3);
  EXPECT_TRUE(a->IsChecked());
  EXPECT_FALSE(a->IsSelected());
  TapRow(a, a->bounds.left + 3);
  EXPECT_FALSE(a->IsChecked());
  // Ticking sends 9 and unticking 10; no 11 appears, because the selection is left alone.
  EXPECT_EQ(Signals(), (std::vector<std::pair<int, int>>{{kRowA, 9}, {kRowA, 10}}));
}

TEST_F(ListItemTest, ADisabledRowIgnoresPresses) {
  ListItem* a = Row(10, kRowA, 0);
  TapRow(a, 60);
  EXPECT_FALSE(a->IsSelected());
  EXPECT_TRUE(Signals().empty());
}

TEST_F(ListItemTest, RadioButtonSiblingsAreDeselectedToo) {
  auto* radio = new RadioButton(R(0, 50, 80, 60), "r", 702, gui_button::kEnabled);
  owner->Add(radio, 1);
  // Selected before the row exists, so only the row's tap can clear it.
  radio->SetSelected(true);
  ListItem* a = Row(10, kRowA);
  TapRow(a, 60);
  EXPECT_FALSE(radio->IsSelected());
  EXPECT_TRUE(a->IsSelected());
}

TEST_F(ListItemTest, AnEmptyRecordDrawsOnlyTheBackground) {
  UseBlockGlyphs();
  ListItem* a = Row(10, kRowA);
  // A selected row has an inked background, so its text would show as '.' in the picture.
  a->SetSelected(true, false);
  // Only the name is emptied; "Real" is still at offset 11, so an empty name must suppress the
  // other column too.
  record_[0] = '\0';
  a->InvalidateBounds();
  a->Draw();
  for (const std::string& row : Picture(a->bounds)) EXPECT_EQ(row.find('.'), std::string::npos) << row;
  // The counter-check: with a name back in place, paper pixels must appear, which shows that the
  // first check could have failed.
  record_[0] = 'a';
  a->InvalidateBounds();
  a->Draw();
  bool paper = false;
  for (const std::string& row : Picture(a->bounds)) paper = paper || row.find('.') != std::string::npos;
  EXPECT_TRUE(paper);
}

TEST_F(ListItemTest, AFolderRowDrawsItsThreeColumns) {
  UseBlockGlyphs();
  // The three texts start at offsets 0 ("main"), 9 ("12") and 14 ("ok"), each ended by a zero.
  char folder[24] = {'m', 'a', 'i', 'n', 0, 0, 0, 0, 0, '1', '2', 0, 0, 0, 'o', 'k', 0};
  auto* row = new ListItem(R(0, 10, 159, 20), ListItem::FolderRow{}, kRowA, gui_button::kEnabled);
  row->SetFolderRecord(folder);
  owner->Add(row, 1);
  EXPECT_TRUE(row->IsFolderRow());
  // Three pixels below the row's top, a line that crosses the 7-pixel block glyphs.
  const int y = 13;
  EXPECT_EQ(Pixels().At(listitem::kFolderColumn1X, y), 1);
  EXPECT_EQ(Pixels().At(listitem::kFolderColumn2X, y), 1);
  EXPECT_EQ(Pixels().At(159, y), 0);  // the glyph's blank column ends the right-aligned text
  EXPECT_EQ(Pixels().At(157, y), 1);
}

}  // namespace
