// Choice box: the grid's geometry under both flag settings, picks by
// pointer and keys, the signal id rules, wrap-around past empty cells,
// and tables that are empty or refer past their ends.
#include "backup/framework/controls/choice_box.h"

#include <gtest/gtest.h>

#include <vector>

#include "backup/framework/controls/tests/control_fixture.h"

namespace {

using controltest::ControlTest;
using kittest::R;

// 19 x 13 pictures, each with its own number of ink columns.
struct Pictures {
  // Each bitmap holds a raw pointer into the matching buffer in pixels, so both vectors must live
  // and stay unchanged together. A copied Pictures would have bitmaps that still point into the
  // original's buffers.
  Pictures() {
    for (int k = 0; k < 8; ++k) {
      std::vector<std::uint8_t> p(19 * 13, 255);
      for (int y = 2; y < 11; ++y) {
        // Picture k has ink in columns 2 to 2 + k: one column for k = 0, eight (2 to 9) for k = 7.
        for (int x = 2; x < 3 + k; ++x) p[static_cast<std::size_t>(y * 19 + x)] = 1;
      }
      pixels.push_back(p);
    }
    for (auto& p : pixels) {
      GuiBitmap b;
      b.flags = GuiBitmap::kTransparent;
      b.width = 19;
      b.height = 13;
      b.pixels = p.data();
      bitmaps.push_back(b);
    }
  }
  std::vector<std::vector<std::uint8_t>> pixels;
  std::vector<GuiBitmap> bitmaps;
};

// Built once at the first call and shared by the tests, so a bitmap's address stays the same and
// can be compared to tell which picture a cell shows.
const Pictures& Pics() {
  static const Pictures pictures;
  return pictures;
}

class ChoiceTest : public ControlTest {
 protected:
  // A table of n entries with values 3100 + i and the given terminator value.
  const ChoiceRecord* Table(int n, std::int16_t terminator) {
    // Later calls may reallocate tables_, but moving an inner vector keeps its buffer, so pointers
    // returned earlier stay valid. The reference t itself must not be used after another
    // emplace_back.
    tables_.emplace_back();
    auto& t = tables_.back();
    // There are eight pictures, so n may be 8 at most.
    for (int i = 0; i < n; ++i) t.push_back({&Pics().bitmaps[static_cast<std::size_t>(i)], static_cast<std::int16_t>(3100 + i)});
    // The null picture ends the table. With a terminator value of 0 a pick signals under the
    // entry's own value; another value, such as 700, becomes the id for every entry.
    t.push_back({nullptr, terminator});
    return t.data();
  }
  ChoiceBox* Make(const ChoiceRecord* table, int lineLength, int flags, int x = 20, int y = 30) {
    // The 5-pixel extent is only a starting point: the constructor writes the real size back
    // through the pointer, 32 by 16 pixels with both edges counted.
    Rect r = R(x, y, x + 5, y + 5);
    auto* box = new ChoiceBox(&r, table, static_cast<std::uint8_t>(lineLength), 0, static_cast<std::uint8_t>(flags),
                              gui_button::kEnabled);
    EXPECT_TRUE(geo::Equal(r, R(x, y, x + 31, y + 15)));
    owner->Add(box, 1);
    return box;
  }
  // Clears the log as well, so each call reports only what arrived since the last one.
  std::vector<GuiMessage> OwnerSignals() {
    std::vector<GuiMessage> out;
    for (const GuiMessage& m : owner->log) {
      if (GuiMessage::IsSignal(m.type)) out.push_back(m);
    }
    owner->log.clear();
    return out;
  }
  void TapAt(int x, int y) {
    // Settling between press and release lets what the press posted take effect before the release
    // arrives; the fixture's Tap sends both without that pause.
    Pointer(GuiMessage::kPenDown, x, y);
    Settle();
    Pointer(GuiMessage::kPenUp, x, y);
    Settle();
  }
  void OpenByArrow(ChoiceBox* box) {
    TapAt(box->ArrowCell()->bounds.left + 5, box->ArrowCell()->bounds.top + 5);
    // A failed ASSERT leaves only this helper, not the calling test, which would go on with a null
    // Grid().
    ASSERT_NE(box->Grid(), nullptr);
  }
  void TearDown() override {
    // The base tears down first, while the tables handed to the boxes still exist.
    ControlTest::TearDown();
    tables_.clear();
  }
  std::vector<std::vector<ChoiceRecord>> tables_;
};

TEST_F(ChoiceTest, FivePicturesInOneColumnHangBelowTheBox) {
  ChoiceBox* box = Make(Table(5, 0), 1, choice::kRowByRow);
  EXPECT_EQ(box->TypeCode(), choice::kBoxType);
  EXPECT_EQ(geo::Width(box->DisplayCell()->bounds), 21);
  EXPECT_EQ(geo::Width(box->ArrowCell()->bounds), 12);
  box->OpenPopup();
  ChoiceGrid* grid = box->Grid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Columns(), 1);
  EXPECT_EQ(grid->Rows(), 5);
  EXPECT_EQ(geo::Width(grid->bounds), 22);
  EXPECT_EQ(geo::Height(grid->bounds), 77);
  EXPECT_EQ(grid->bounds.left, box->bounds.left);
  EXPECT_EQ(grid->bounds.top, box->bounds.bottom + 1);
  // The popup hangs under the root, not under the box, so code that walks the box's children will
  // not meet it.
  EXPECT_EQ(grid->Parent(), root);
  box->ClosePopup();
  EXPECT_EQ(box->Grid(), nullptr);
}

TEST_F(ChoiceTest, TheFlagDecidesWhichSideHasTheLineLength) {
  // With flag 1, n is the number of columns and the rows are rounded up: 4 entries by 3 give 2
  // rows. With flag 0, n is the number of rows, so the same input gives 3 rows and 2 columns. A
  // length of 0 works as 1.
  struct Case {
    int entries, n, flags, rows, columns;
  } cases[] = {{4, 3, 1, 2, 3}, {4, 3, 0, 3, 2}, {8, 4, 1, 2, 4}, {3, 0, 1, 3, 1}};
  for (const Case& c : cases) {
    ChoiceBox* box = Make(Table(c.entries, 0), c.n, c.flags);
    box->OpenPopup();
    ASSERT_NE(box->Grid(), nullptr);
    EXPECT_EQ(box->Grid()->Rows(), c.rows) << c.entries << "/" << c.n << "/" << c.flags;
    EXPECT_EQ(box->Grid()->Columns(), c.columns) << c.entries << "/" << c.n << "/" << c.flags;
    box->ClosePopup();
    owner->Destroy(box);
  }
}

TEST_F(ChoiceTest, KeysWrapPastTheEmptyCellsOfTheLastRow) {
  // Four entries, three columns: row 2 holds only entry 3.
  ChoiceBox* box = Make(Table(4, 0), 3, choice::kRowByRow);
  box->OpenPopup();
  ChoiceGrid* grid = box->Grid();
  ASSERT_EQ(grid->Highlight(), 0);
  grid->MoveVertical(-1);  // up from the first row: the last row
  EXPECT_EQ(grid->Highlight(), 3);
  grid->MoveHorizontal(+1);  // right from entry 3: past two empty cells to entry 3 again
  EXPECT_EQ(grid->Highlight(), 3);
  // Up from entry 3 lands on entry 0, and two steps right reach entry 2, whose column has no entry
  // in the last row.
  grid->MoveVertical(-1);
  grid->MoveHorizontal(+1);
  grid->MoveHorizontal(+1);
  EXPECT_EQ(grid->Highlight(), 2);
  grid->MoveVertical(+1);  // no entry below 2: wraps to the first row
  EXPECT_EQ(grid->Highlight(), 2);
  // The empty cells draw nothing but their frame.
  const Rect empty = grid->CellRect(5);
  bool ink = false;
  // The scan leaves out two pixels on every side, which keeps the cell's frame from counting as
  // ink.
  for (int y = empty.top + 2; y < empty.bottom - 1; ++y) {
    for (int x = empty.left + 2; x < empty.right - 1; ++x) ink = ink || Pixels().At(x, y) == 1;
  }
  EXPECT_FALSE(ink);
}

TEST_F(ChoiceTest, ArrowThenCellPicksAndSignalsWithTheEntryValue) {
  ChoiceBox* box = Make(Table(5, 0), 1, choice::kRowByRow);
  OpenByArrow(box);
  owner->log.clear();
  const Rect cell = box->Grid()->CellRect(3);
  TapAt(cell.left + 5, cell.top + 5);
  EXPECT_EQ(box->Grid(), nullptr);
  EXPECT_EQ(box->CurrentIndex(), 3);
  EXPECT_EQ(box->DisplayCell()->Bitmap(), &Pics().bitmaps[3]);
  const std::vector<GuiMessage> signals = OwnerSignals();
  ASSERT_EQ(signals.size(), 1u);
  // The type packs id and number: 128 + 16 * 3103 + 8 = 49784.
  EXPECT_EQ(signals[0].type, GuiMessage::SignalType(3103, 8));
  EXPECT_EQ(signals[0].code, 3103);
}

TEST_F(ChoiceTest, ATerminatorValueIsTheSignalIdOfEveryPick) {
  ChoiceBox* box = Make(Table(3, 700), 1, choice::kRowByRow);
  box->OpenPopup();
  // The keys go to the box, not to the grid, so this also covers the box passing them on. Down
  // moves the highlight from entry 0 to entry 1.
  GuiMessage key = GuiMessage::Key(gui_key::kDown, 0);
  box->Message(key);
  GuiMessage enter = GuiMessage::Key(gui_key::kEnter, 0);
  box->Message(enter);
  Settle();
  EXPECT_EQ(box->Grid(), nullptr);
  const std::vector<GuiMessage> signals = OwnerSignals();
  ASSERT_EQ(signals.size(), 1u);
  EXPECT_EQ(signals[0].type, GuiMessage::SignalType(700, 8));
  // The code still carries the entry's value, which is how an owner tells picks apart when they
  // share one id.
  EXPECT_EQ(signals[0].code, 3101);
}

TEST_F(ChoiceTest, AReleaseOutsideEveryCellChangesNothing) {
  ChoiceBox* box = Make(Table(5, 0), 1, choice::kRowByRow);
  // A choice other than the initial 0 makes an unwanted reset visible.
  box->Select(2);
  OpenByArrow(box);
  owner->log.clear();
  Pointer(GuiMessage::kPenDown, box->Grid()->bounds.left + 5, box->Grid()->bounds.top + 5);
  Settle();
  // The grid covers x 20 to 41 and y 46 to 122, so this point is well outside it.
  Pointer(GuiMessage::kPenMove, 150, 230);
  Pointer(GuiMessage::kPenUp, 150, 230);
  Settle();
  EXPECT_EQ(box->Grid(), nullptr);
  EXPECT_EQ(box->CurrentIndex(), 2);
  EXPECT_TRUE(OwnerSignals().empty());
}

TEST_F(ChoiceTest, SelectStaysInsideTheTable) {
  ChoiceBox* box = Make(Table(5, 0), 1, choice::kRowByRow);
  box->Select(5);
  // An index past the end is refused, not clamped: the choice stays at 0 instead of moving to 4.
  EXPECT_EQ(box->CurrentIndex(), 0);
  box->Select(-1);
  EXPECT_EQ(box->CurrentIndex(), 0);
  box->Select(4);
  EXPECT_EQ(box->CurrentIndex(), 4);
  EXPECT_EQ(box->LastIndex(), 4);
  EXPECT_EQ(box->IndexOfValue(3102), 2);
  EXPECT_EQ(box->IndexOfValue(42), -1);
}

TEST_F(ChoiceTest, AnEmptyTableNeverOpensNorReadsPastItsEnd) {
  ChoiceBox* box = Make(Table(0, 0), 1, choice::kRowByRow);
  EXPECT_EQ(box->LastIndex(), 0xFF);
  EXPECT_EQ(box->EntryCount(), 0);
  box->OpenPopup();
  EXPECT_EQ(box->Grid(), nullptr);
  GuiMessage arrow(GuiMessage::SignalType(choice::kArrowId, 8), box);
  box->Message(arrow);
  EXPECT_EQ(box->Grid(), nullptr);
  box->Select(0);
  // 254 lies below the LastIndex() of 0xFF, so a bound check against that value alone would let it
  // through.
  box->Select(254);
  EXPECT_EQ(box->CurrentIndex(), 0);
  // The terminator's value is 0 here, yet it does not count as an entry.
  EXPECT_EQ(box->IndexOfValue(0), -1);
  box->SendSignal(8);
  Settle();
  EXPECT_TRUE(OwnerSignals().empty());
}

TEST_F(ChoiceTest, TheGridStaysOnTheScreenAtTheRightEdge) {
  ChoiceBox* box = Make(Table(8, 0), 2, 0, 120, 30);
  box->OpenPopup();
  ASSERT_NE(box->Grid(), nullptr);
  // Eight entries in two rows make four columns. Their 19-pixel pictures alone need 76 pixels, too
  // many to the right of x = 120, so the grid has to start left of the box's own left edge.
  EXPECT_EQ(box->Grid()->Columns(), 4);
  EXPECT_EQ(box->Grid()->bounds.right, 160);
}

}  // namespace
