// List box and drop-down list: scrolling limits, selection moves that
// scroll, paging, the second-tap flag, sources (bounds of the string
// array, empty sources), pixel-moving scrolls that match a full redraw;
// the drop-down list's show, choice by keys, keys handed on, empty source.
#include "backup/framework/controls/list_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/framework/controls/drop_down_list.h"
#include "backup/framework/controls/tests/control_fixture.h"

namespace {

using controltest::ControlTest;
using kittest::R;

// Shared by the list boxes and the drop-down lists below; their click has the type 128 + 16 * 500
// + 8 = 8136.
constexpr std::uint16_t kBoxId = 500;

// n rows "Row 0", "Row 1", ...
class NumberedSource : public ListSource {
 public:
  // The texts are complete after construction and never change, so the pointers ItemText returns
  // stay valid as long as the source lives.
  explicit NumberedSource(int n) : n_(n) {
    for (int i = 0; i < n; ++i) texts_.push_back("Row " + std::to_string(i));
  }
  std::uint16_t Count() override { return static_cast<std::uint16_t>(n_); }
  // An index at or past the count gives null, the same answer StringArraySource gives past its
  // terminator.
  const char* ItemText(std::uint16_t i) override { return i < n_ ? texts_[i].c_str() : nullptr; }
  // The clone builds its own strings and shares nothing with this source, so either one may be
  // deleted first.
  ListSource* Clone() override { return new NumberedSource(n_); }

 private:
  int n_;
  std::vector<std::string> texts_;
};

// Counts the rows it draws.
class CountingListBox : public ListBox {
 public:
  using ListBox::ListBox;
  // The base still draws, so a test can compare the pixels as well as the count.
  void DrawItem(int index, GuiPoint point, bool highlight) override {
    ++drawn;
    ListBox::DrawItem(index, point, highlight);
  }
  int drawn = 0;
};

class ListBoxTest : public ControlTest {
 protected:
  // Five visible rows of the 9-pixel default font (client 45 high).
  ListBox* Make(int rows, std::uint16_t style = 0x8002) {
    // This source dies when Make returns while the box lives on, so the tests depend on the box
    // working from its own clone and not from this pointer.
    NumberedSource source(rows);
    // Rows 20 to 66 are 47 pixels; less one pixel of border at top and bottom, 45 remain, which is
    // 5 * 9.
    auto* box = new ListBox(R(10, 20, 100, 66), &source, kBoxId, style);
    owner->Add(box, 1);
    return box;
  }
  // Drain empties the queue, so each call counts only the clicks since the last one.
  int Clicks() {
    int n = 0;
    for (const GuiMessage& m : Drain()) n += m.type == GuiMessage::SignalType(kBoxId, 8) ? 1 : 0;
    return n;
  }
  void TapRow(ListBox* box, int row) {
    // The row must be in view, or the tap misses it. With top row 0 and 9-pixel rows, row 4 is
    // tapped 4 * 9 + 2 = 38 pixels below the inner top.
    const int y = box->Inner().top + (row - box->TopRow()) * box->RowHeight() + 2;
    Tap(box->Inner().left + 5, y);
  }
};

TEST_F(ListBoxTest, FewRowsNeverScroll) {
  ListBox* box = Make(3);
  ASSERT_EQ(box->RowHeight(), 9);
  EXPECT_EQ(box->VisibleRows(), 5);
  // Three rows fit into five, so the highest top row allowed is 0 and the request is cut back to
  // it.
  box->ScrollTo(2);
  EXPECT_EQ(box->TopRow(), 0);
}

TEST_F(ListBoxTest, MovingPastTheLastVisibleRowScrollsByOne) {
  ListBox* box = Make(20);
  // Rows 0 to 4 are in view, so selecting 4 needs no scroll, while the step to 5 moves the view to
  // rows 1 to 5.
  box->SetSelected(4);
  box->MoveSelection(+1);
  EXPECT_EQ(box->Selected(), 5);
  EXPECT_EQ(box->TopRow(), 1);
  // A step far past the start is limited to row 0, and the view follows it.
  box->MoveSelection(-100);
  EXPECT_EQ(box->Selected(), 0);
  EXPECT_EQ(box->TopRow(), 0);
}

TEST_F(ListBoxTest, PageDownSelectsAPageOnAndShowsItLast) {
  ListBox* box = Make(20);
  box->SetSelected(0);
  // A page is the five visible rows: 0 + 5 = 5, and showing row 5 last puts the top at 5 - 5 + 1 =
  // 1.
  KeyTo(box, gui_key::kPageDown);
  EXPECT_EQ(box->Selected(), 5);
  EXPECT_EQ(box->TopRow(), 1);
  EXPECT_EQ(box->TopRow() + box->VisibleRows() - 1, 5);
}

TEST_F(ListBoxTest, SecondTapFlagWantsTheSameRowTwice) {
  ListBox* box = Make(10);
  box->SetFlags(listbox::kSecondTap);
  // Drops whatever the setup posted, so that only the taps are counted.
  Drain();
  TapRow(box, 4);
  EXPECT_EQ(box->Selected(), 4);
  EXPECT_EQ(Clicks(), 0);
  TapRow(box, 4);
  EXPECT_EQ(Clicks(), 1);
  // A tap on another row only selects again, even straight after a click; that row needs its own
  // second tap.
  TapRow(box, 3);
  EXPECT_EQ(box->Selected(), 3);
  EXPECT_EQ(Clicks(), 0);
  // Without the flag every tap clicks, and so does Enter.
  box->SetFlags(0);
  TapRow(box, 1);
  KeyTo(box, gui_key::kEnter);
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(ListBoxTest, StringArraySourceStopsAtItsTerminator) {
  const char* const texts[] = {"Func", "Cmd", nullptr};
  StringArraySource source(texts);
  EXPECT_EQ(source.Count(), 2);
  EXPECT_STREQ(source.ItemText(1), "Cmd");
  EXPECT_EQ(source.ItemText(2), nullptr);
  // Neither the terminator's index nor one far beyond it may read past the array; both give null.
  EXPECT_EQ(source.ItemText(60000), nullptr);
  ListSource* clone = source.Clone();
  EXPECT_EQ(clone->Count(), 2);
  EXPECT_STREQ(clone->ItemText(0), "Func");
  // The caller owns a clone and deletes it.
  delete clone;
  StringArraySource none(nullptr);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(none.ItemText(0), nullptr);
}

TEST_F(ListBoxTest, AnEmptySourceSelectsAndDrawsNothing) {
  // With solid glyphs any text drawn would leave ink, so a picture without '#' shows that no row
  // was drawn.
  UseBlockGlyphs();
  ListBox* box = Make(0);
  EXPECT_EQ(box->Count(), 0);
  EXPECT_EQ(box->Selected(), -1);
  EXPECT_EQ(box->SelectedText(), nullptr);
  EXPECT_EQ(box->RowAt(20, 30), -1);
  for (const std::string& row : Picture(box->Inner())) EXPECT_EQ(row.find('#'), std::string::npos) << row;
}

TEST_F(ListBoxTest, AnUnselectableListAlwaysHasASelection) {
  // This style lacks the 0x8000 bit of Make's default, and row 0 is then selected without a call
  // to SetSelected.
  ListBox* box = Make(4, 0x0002);
  EXPECT_EQ(box->Selected(), 0);
  EXPECT_STREQ(box->SelectedText(), "Row 0");
}

TEST_F(ListBoxTest, ScrollingByMovingPixelsDrawsWhatAFullRedrawDraws) {
  UseBlockGlyphs();
  NumberedSource source(20);
  auto* box = new CountingListBox(R(10, 20, 100, 66), &source, kBoxId, 0x8002);
  owner->Add(box, 1);
  root->SetFocus(box);
  box->SetSelected(3);
  // A full draw first gives the scrolls correct pixels to move.
  box->InvalidateBounds();
  box->Draw();
  // From top 0 the steps are 2, 2, 1, 3 and 1 rows, all under the five visible, so some old rows
  // can always be kept. The selected row 3 leaves the view at top 4 and returns at top 3, which
  // tests its highlight too.
  for (const int to : {2, 4, 3, 0, 1}) {
    const int before = box->TopRow();
    box->drawn = 0;
    GuiMessage scroll(GuiMessage::kVScroll, box);
    // The message carries the present top row in its code and the wanted one in its data.
    scroll.code = static_cast<std::uint16_t>(box->TopRow());
    scroll.SetU32(0, static_cast<std::uint32_t>(to));
    box->Message(scroll);
    ASSERT_EQ(box->TopRow(), to);
    // Taken before the full redraw below paints over the moved pixels.
    const std::vector<std::string> moved = Picture(box->Inner());
    // Only the rows that came into view were fetched and drawn.
    const int step = to > before ? to - before : before - to;
    EXPECT_EQ(box->drawn, step) << "to " << to;
    box->drawn = 0;
    box->InvalidateBounds();
    box->Draw();
    EXPECT_EQ(Picture(box->Inner()), moved) << "to " << to;
  }
}

class DropDownListTest : public ControlTest {
 protected:
  DropDownList* Make(ListSource* source) {
    auto* list = new DropDownList(R(10, 20, 80, 80), kBoxId, source);
    owner->Add(list, 1);
    return list;
  }
  // Reads what reached the owner instead of draining the queue, so posted signals must be settled
  // first. The log is not cleared: the count runs from the start of the test.
  int OwnerClicks() {
    int n = 0;
    for (const GuiMessage& m : owner->log) n += m.type == GuiMessage::SignalType(kBoxId, 8) ? 1 : 0;
    return n;
  }
};

const char* const kCategories[] = {"All", "Func", "Cmd", "Trig", nullptr};

TEST_F(DropDownListTest, ShowingClosesItWithRowZeroInTheHeader) {
  StringArraySource source(kCategories);
  DropDownList* list = Make(&source);
  EXPECT_FALSE(list->IsOpen());
  // The list was made 61 pixels high; closed, it shrinks to the 11 of its header.
  EXPECT_EQ(geo::Height(list->bounds), 11);
  EXPECT_STREQ(list->Header()->Text(), "All");
}

TEST_F(DropDownListTest, KeysChooseARowAndTheParentHearsOnce) {
  StringArraySource source(kCategories);
  DropDownList* list = Make(&source);
  GuiMessage arrow(GuiMessage::SignalType(dropdown::kArrowId, 8), list);
  list->Message(arrow);
  ASSERT_TRUE(list->IsOpen());
  KeyTo(list, gui_key::kDown);
  KeyTo(list, gui_key::kDown);
  // Two steps down from row 0 highlight row 2, "Cmd". Enter's result is checked only after Settle,
  // which delivers the signals it posts.
  KeyTo(list, gui_key::kEnter);
  Settle();
  EXPECT_STREQ(list->Header()->Text(), "Cmd");
  EXPECT_FALSE(list->IsOpen());
  EXPECT_EQ(OwnerClicks(), 1);
}

TEST_F(DropDownListTest, ALetterClosesTheListAndReachesTheInputTarget) {
  StringArraySource source(kCategories);
  auto* target = new kittest::Recorder(R(100, 100, 120, 120), 600, 0);
  owner->Add(target, 1);
  DropDownList* list = Make(&source);
  root->SetFocus(target);
  list->AddStatus(gui_status::kNonActivating);
  GuiMessage arrow(GuiMessage::SignalType(dropdown::kArrowId, 8), list);
  list->Message(arrow);
  // Makes the list the focus for a while, with target as the widget to return to; closing the list
  // must give the focus back.
  root->RouteTemporarily(list);
  ASSERT_EQ(root->Focus(), list);
  ASSERT_TRUE(list->IsOpen());
  // Removes what the focus changes logged, so that only the handed-on key is counted.
  target->log.clear();
  GuiMessage key = GuiMessage::Key('x', 0);
  Send(key);
  Settle();
  EXPECT_FALSE(list->IsOpen());
  EXPECT_EQ(root->Focus(), target);
  ASSERT_EQ(target->Count(GuiMessage::kKey), 1);
  EXPECT_EQ(target->log.back().code, 'x');
}

TEST_F(DropDownListTest, AKeyForTheControlItselfIsNotQueuedAgain) {
  StringArraySource source(kCategories);
  DropDownList* list = Make(&source);
  GuiMessage arrow(GuiMessage::SignalType(dropdown::kArrowId, 8), list);
  list->Message(arrow);
  // KeyTo names the list itself as the key's target. Queuing the key again would only bring it
  // back here, so it closes the list and goes no further.
  KeyTo(list, 'x');
  EXPECT_FALSE(list->IsOpen());
  EXPECT_TRUE(Drain().empty());
}

TEST_F(DropDownListTest, AnEmptySourceLeavesTheHeaderEmpty) {
  StringArraySource source(nullptr);
  DropDownList* list = Make(&source);
  GuiMessage chosen(GuiMessage::SignalType(dropdown::kListId, 8), list);
  list->Message(chosen);
  const char* header = list->Header()->Text();
  // Both a null text and an empty one count as an empty header.
  EXPECT_TRUE(header == nullptr || header[0] == '\0');
}

}  // namespace
