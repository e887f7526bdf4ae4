// Key grids (key sets, modifiers, joined cells, presses) and the soft key bar.
#include "backup/framework/keyboard/soft_key_bar.h"
#include "backup/framework/keyboard/soft_key_grid.h"
#include "backup/framework/keyboard/soft_key_pad.h"
#include "backup/framework/tests/keyboard_fixture.h"
#include "backup/widgets/text_mixin.h"

namespace {

using kittest::R;

// Puts grids on a bare page above the focused sink, so a tap travels from the root through page
// and grid and ends as text or signals in the sink.
class GridTest : public kbtest::KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    page = new SoftKeyPage(R(0, 100, 159, 200));
    root->Add(page, 1);
  }
  // The origin (10, 110) and the 12 x 13 cell size are repeated in TapCell, so both must change
  // together.
  SoftKeyGrid* NewGrid(int cols, int rows) {
    auto* grid = new SoftKeyGrid(page, 10, 110, cols, rows, 12, 13, SoftKeyGrid::kPageStyle);
    page->Add(grid, 1);
    return grid;
  }
  // Taps cell (col, row) of a 12 x 13 grid at (10, 110).
  void TapCell(int col, int row) { Tap(10 + 12 * col + 6, 110 + 13 * row + 6); }
  static KeyCell Cell(int col, int row) { return KeyCell{static_cast<std::int16_t>(col), static_cast<std::int16_t>(row)}; }
  SoftKeyPage* page = nullptr;
};

TEST_F(GridTest, CharacterSetShowsAndTypesOneCharacterPerKey) {
  SoftKeyGrid* grid = NewGrid(3, 1);
  // The literal is split because a hex escape takes in every hex digit that follows, so the 9
  // would become part of \x10. The two bytes \xEE\x10 count as one character, which makes three
  // keys.
  grid->SetChars("7\xEE\x10" "9", 0);
  EXPECT_STREQ(grid->CellLabel(Cell(0, 0)), "7");
  EXPECT_STREQ(grid->CellLabel(Cell(1, 0)), "\xEE\x10");
  TapCell(0, 0);
  TapCell(1, 0);
  TapCell(2, 0);
  EXPECT_EQ(sink->typed, "7\xEE\x10" "9");
}

TEST_F(GridTest, JoinedCellBelongsToTheNextKey) {
  SoftKeyGrid* grid = NewGrid(8, 1);
  // The tab takes up cell 5 and joins it to the next one, so f is the key of cells 5 and 6 and g
  // that of cell 7. A point at x = 73 lies in cell 5 (70 to 81), yet CellAt answers column 6.
  grid->SetChars("abcde\tfg", 0);
  EXPECT_EQ(grid->CellLabel(Cell(5, 0)), nullptr);
  EXPECT_EQ(grid->CellAt(10 + 12 * 5 + 3, 115).col, 6);
  TapCell(5, 0);
  EXPECT_EQ(sink->typed, "f");
  // Cell 6 is drawn over cells 5 and 6: no key edge between them.
  grid->InvalidateBounds();
  grid->Draw();
  // Pixels are stored row by row, so a point is found at y * kWidth + x. On row 115, x = 82 must
  // be blank and x = 70 must be set.
  const auto& px = GuiGetCalcScreen()->Pixels();
  const int xBetween = 10 + 12 * 6;  // where a separate key 6 would start
  EXPECT_EQ(px[static_cast<std::size_t>(115 * CalcScreen::kWidth + xBetween)], 0);
  const int xBefore = 10 + 12 * 5;  // left edge of the joined key
  EXPECT_EQ(px[static_cast<std::size_t>(115 * CalcScreen::kWidth + xBefore)], 1);
}

TEST_F(GridTest, ModifiersChooseTheSetAndAlphaWithoutASetSwapsCase) {
  // Only set 0 exists at first. Alpha then falls back to it with the case swapped, while shift has
  // no such fallback and leaves the keys blank.
  SoftKeyGrid* grid = NewGrid(3, 1);
  grid->SetChars("abc", 0);
  page->SetAlphaState(true);
  EXPECT_STREQ(grid->CellLabel(Cell(0, 0)), "A");
  EXPECT_STREQ(grid->CellLabel(Cell(2, 0)), "C");
  TapCell(1, 0);
  EXPECT_EQ(sink->typed, "B");
  // Shift without a shift set: only the background, and nothing typed.
  page->SetAlphaState(false);
  page->SetShiftState(true);
  EXPECT_EQ(grid->CellLabel(Cell(0, 0)), nullptr);
  TapCell(0, 0);
  EXPECT_EQ(sink->typed, "B");
  // With sets for every state each is chosen by its own flags.
  page->SetShiftState(false);
  // The set number is the sum of the flags, 1 for shift and 2 for alpha, so set 3 serves both
  // together.
  grid->SetChars("123", 1);
  grid->SetChars("xyz", 2);
  grid->SetChars("XYZ", 3);
  struct Row {
    bool shift, alpha;
    const char* label;
  };
  for (const Row row : {Row{false, false, "a"}, Row{true, false, "1"}, Row{false, true, "x"}, Row{true, true, "X"}}) {
    page->SetShiftState(row.shift);
    page->SetAlphaState(row.alpha);
    EXPECT_STREQ(grid->CellLabel(Cell(0, 0)), row.label) << row.shift << row.alpha;
  }
}

TEST_F(GridTest, SlidingToANeighbourActivatesTheNeighbourOnce) {
  SoftKeyGrid* grid = NewGrid(3, 1);
  grid->SetChars("abc", 0);
  // x = 16 lies in cell 0 (10 to 21) and x = 28 in cell 1 (22 to 33). The press follows the pen,
  // so the release types b and nothing is typed for a.
  Send(At(GuiMessage::kPenDown, 16, 115));
  Send(At(GuiMessage::kPenMove, 28, 115));
  EXPECT_EQ(grid->PressedCell().col, 1);
  Send(At(GuiMessage::kPenUp, 28, 115));
  Settle();
  EXPECT_EQ(sink->typed, "b");
  EXPECT_FALSE(grid->HasPressedCell());
}

TEST_F(GridTest, GridSizeHidesAndShowsKeys) {
  SoftKeyGrid* grid = NewGrid(3, 1);
  grid->SetChars("abc", 0);
  // The arguments are rows, then columns. Zero columns make the grid inert, and giving it columns
  // again clears the flag. With three columns the right edge is 10 + 3 * 12 = 46.
  grid->SetGridSize(1, 0);
  EXPECT_NE(grid->style & key_style::kInert, 0);
  TapCell(0, 0);
  EXPECT_EQ(sink->typed, "");
  grid->SetGridSize(1, 3);
  EXPECT_EQ(grid->style & key_style::kInert, 0);
  EXPECT_EQ(grid->bounds.right, 10 + 36);
  TapCell(2, 0);
  EXPECT_EQ(sink->typed, "c");
}

TEST_F(GridTest, TableSetDropsTheBoldMarkAndUsesTheBoldFont) {
  // A leading \x08 marks a bold key and is taken off both the label and the typed text. The first
  // literal is split because a, b and c are hex digits and would otherwise join the escape. Each
  // table ends with a null pointer.
  static const char* const kLabels[] = {"\x08" "abc", "sin", nullptr};
  static const char* const kTexts[] = {"\x08" "xyz(", "sin(", nullptr};
  SoftKeyGrid* grid = NewGrid(2, 1);
  grid->SetTables(kLabels, kTexts, 0);
  EXPECT_STREQ(grid->CellLabel(Cell(0, 0)), "abc");
  EXPECT_EQ(grid->KeySet(0)->KeyFont(0), GuiGetFont(1));
  EXPECT_EQ(grid->KeySet(0)->KeyFont(1), GuiGetFont(0));
  TapCell(0, 0);
  EXPECT_EQ(sink->typed, "xyz(");
}

// More cells than keys: the cells past the last key show nothing and send
// nothing, whatever the kind of set.
TEST_F(GridTest, CellsBeyondTheKeysNeitherReadPastTheSetNorSend) {
  static const char* const kTable[] = {"p", nullptr};
  static const KeyCodeRecord kCodes[] = {{'$', 3863}};
  // Four cells are wider than each of the sets that follow: two characters, one table entry, one
  // code record. Each new call replaces set 0 with another kind, and the tap goes to a cell past
  // its last key.
  SoftKeyGrid* grid = NewGrid(4, 1);
  grid->SetChars("ab", 0);
  TapCell(3, 0);
  EXPECT_EQ(grid->CellLabel(Cell(3, 0)), nullptr);
  grid->SetTable(kTable, 0);
  TapCell(2, 0);
  EXPECT_EQ(grid->CellLabel(Cell(2, 0)), nullptr);
  grid->SetCodes(kCodes, 0);
  TapCell(1, 0);
  EXPECT_EQ(grid->CellLabel(Cell(1, 0)), nullptr);
  EXPECT_EQ(sink->typed, "");
  EXPECT_TRUE(sink->signals.empty());
  // The positive check: the one real key still sends its signal, so the silence before was not due
  // to a dead grid.
  TapCell(0, 0);
  ASSERT_EQ(sink->signals.size(), 1u);
  EXPECT_EQ(sink->signals[0], GuiMessage::SignalType(3863, gui_signal::kClicked));
}

TEST_F(GridTest, LetterPageShiftIsOneShot) {
  SoftKeyGrid* grid = NewGrid(2, 1);
  grid->SetChars("ab", 0);
  grid->SetChars("AB", 1);
  // Shift is dropped after the first key, so cell 0 types A from set 1 and cell 1 types b from set
  // 0.
  page->ToggleShift();
  TapCell(0, 0);
  TapCell(1, 0);
  EXPECT_EQ(sink->typed, "Ab");
}

// The bar.

class RecordingListener : public SoftKeyBarListener {
 public:
  // An id of 0 on either side stands for no mode, as in {0, 2257} when the first mode is switched
  // on.
  void ModeChanged(std::uint16_t oldId, std::uint16_t newId) override { changes.emplace_back(oldId, newId); }
  std::vector<std::pair<int, int>> changes;
};

class BarTest : public kbtest::KeyboardTest {
 protected:
  // Bars span x = 1 to 158 by default. Bounds include both edges, so that is 158 pixels.
  SoftKeyBar* NewBar(const SoftKeyBarItem* items, int n, int left = 1, int right = 158) {
    auto* bar = new SoftKeyBar(&listener, R(left, 200, right, 214), items, n);
    root->Add(bar, 1);
    return bar;
  }
  RecordingListener listener;
};

const SoftKeyBarItem kMathBar[] = {{"TRIG", 2257}, {"CALC", 2258}, {"OPTN", 2259}, {"VAR", 2260}, {"EXE", 2250}};

// Tapping the chosen button again switches its mode off, brings its caption back and reports a
// change to 0. Tapping another one moves the marker in a single report.
TEST_F(BarTest, ModeButtonsShowTheMarkerAndReportTheChange) {
  SoftKeyBar* bar = NewBar(kMathBar, 5);
  KeyButton* trig = bar->ButtonById(2257);
  KeyButton* calc = bar->ButtonById(2258);
  TapWidget(trig);
  EXPECT_STREQ(trig->Label(), kModeMarker);
  TapWidget(calc);
  EXPECT_STREQ(trig->Label(), "TRIG");
  EXPECT_STREQ(calc->Label(), kModeMarker);
  TapWidget(calc);
  EXPECT_STREQ(calc->Label(), "CALC");
  EXPECT_EQ(bar->Selected(), -1);
  const std::vector<std::pair<int, int>> expected = {{0, 2257}, {2257, 2258}, {2258, 0}};
  EXPECT_EQ(listener.changes, expected);
}

// Ids 2250 and 2251 are typing keys, not modes: they send a carriage return and a space and leave
// the selection at -1.
TEST_F(BarTest, ExeAndSpaceTypeWithoutChangingTheMode) {
  const SoftKeyBarItem items[] = {{"SPACE", 2251}, {"EXE", 2250}};
  SoftKeyBar* bar = NewBar(items, 2);
  TapWidget(bar->ButtonById(2251));
  TapWidget(bar->ButtonById(2250));
  EXPECT_EQ(sink->typed, " \r");
  EXPECT_TRUE(listener.changes.empty());
  EXPECT_EQ(bar->Selected(), -1);
}

// Neighbouring buttons share one pixel column, so five buttons over 158 pixels have widths adding
// up to 158 + 4 = 162. Taking off 20 for EXE leaves 142, which is 35 for each of four with 2 over.
// The first button takes both odd pixels and becomes 37.
TEST_F(BarTest, FairShareKeepsExeAndSplitsTheRestFirstTakingTheOddPixels) {
  SoftKeyBar* bar = NewBar(kMathBar, 5);
  KeyButton* exe = bar->ButtonById(2250);
  exe->Resize(R(exe->bounds.left, exe->bounds.top, exe->bounds.left + 19, exe->bounds.bottom));
  bar->FairShare(2250);
  EXPECT_EQ(bar->Button(0)->bounds.Width(), 37);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(bar->Button(i)->bounds.Width(), 35) << i;
  EXPECT_EQ(exe->bounds.Width(), 20);
  EXPECT_EQ(bar->Button(0)->bounds.left, 1);
  EXPECT_EQ(exe->bounds.right, 158);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(bar->Button(i)->bounds.left, bar->Button(i - 1)->bounds.right) << i;
}

// A button already wider than its fair share keeps its width, and the others divide what is left.
// Four buttons over 101 pixels add up to 101 + 3 = 104. If EXE were 21 wide, 53 would remain
// beside the 30, split into 27 and 26.
TEST_F(BarTest, FairShareLetsAWideCaptionKeepItsWidth) {
  const SoftKeyBarItem items[] = {{"a", 1}, {"b", 2}, {"c", 3}, {"EXE", 2250}};
  SoftKeyBar* bar = NewBar(items, 4, 1, 101);
  KeyButton* wide = bar->Button(0);
  wide->Resize(R(wide->bounds.left, wide->bounds.top, wide->bounds.left + 29, wide->bounds.bottom));
  bar->Repack();
  const int exe = bar->ButtonById(2250)->bounds.Width();
  bar->FairShare(2250);
  EXPECT_EQ(bar->Button(0)->bounds.Width(), 30);
  const int rest = 101 + 3 - exe - 30;
  EXPECT_EQ(bar->Button(1)->bounds.Width(), rest / 2 + rest % 2);
  EXPECT_EQ(bar->Button(2)->bounds.Width(), rest / 2);
}

TEST_F(BarTest, EqualizeWidthsGivesTheWidestWidthToTheListedButtons) {
  const SoftKeyBarItem items[] = {{"a", 2252}, {"b", 2253}, {"c", 2254}, {"EXE", 2250}};
  SoftKeyBar* bar = NewBar(items, 4);
  const int widths[] = {15, 21, 18};
  // Bounds include the right edge, hence the - 1 to get the wanted width.
  for (int i = 0; i < 3; ++i) {
    KeyButton* b = bar->Button(i);
    b->Resize(R(b->bounds.left, b->bounds.top, b->bounds.left + widths[i] - 1, b->bounds.bottom));
  }
  const std::uint16_t ids[] = {2252, 2253, 2254};
  const int exe = bar->ButtonById(2250)->bounds.Width();
  bar->EqualizeWidths(ids, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bar->Button(i)->bounds.Width(), 21) << i;
  EXPECT_EQ(bar->ButtonById(2250)->bounds.Width(), exe);
  // Each 21 pixel button overlaps its neighbour by one, so three of them move EXE by 3 * 20 pixels
  // from the bar's left edge at 1.
  EXPECT_EQ(bar->ButtonById(2250)->bounds.left, 1 + 3 * 20);
}

// The button with the given id keeps its width while the others grow, so a lone button has nobody
// to give the spare to. An empty bar must pass through the layout calls unharmed too, even with a
// null item list.
TEST_F(BarTest, ShareSpareNeedsTwoButtons) {
  const SoftKeyBarItem one[] = {{"EXE", 2250}};
  SoftKeyBar* single = NewBar(one, 1);
  const Rect before = single->Button(0)->bounds;
  single->ShareSpare(2250);
  EXPECT_EQ(single->Button(0)->bounds, before);
  SoftKeyBar* empty = NewBar(nullptr, 0);
  empty->ShareSpare(2250);
  empty->FairShare(2250);
  empty->GiveSpareTo(2250);
  EXPECT_EQ(empty->Count(), 0);

  const SoftKeyBarItem three[] = {{"a", 1}, {"b", 2}, {"EXE", 2250}};
  SoftKeyBar* bar = NewBar(three, 3);
  // The spare is the gap between the last button and the bar's right edge. Half goes to each of
  // the other two and an odd pixel to the first, so 5 would be split 3 and 2.
  const int spare = 158 - bar->Button(2)->bounds.right;
  const int wa = bar->Button(0)->bounds.Width(), wb = bar->Button(1)->bounds.Width();
  bar->ShareSpare(2250);
  EXPECT_EQ(bar->Button(0)->bounds.Width(), wa + spare / 2 + spare % 2);
  EXPECT_EQ(bar->Button(1)->bounds.Width(), wb + spare / 2);
  EXPECT_EQ(bar->Button(2)->bounds.right, 158);
}

TEST_F(BarTest, CollapseHidesTheButtonsBeforeTheGivenOneUntilExpanded) {
  SoftKeyBar* bar = NewBar(kMathBar, 5);
  const Rect whole = bar->bounds;
  // The bar's left edge moves to button 3, and buttons 0 to 2 turn inert, so a tap where button 1
  // was neither selects nor reports. Expand undoes both changes.
  bar->Collapse(3);
  EXPECT_EQ(bar->bounds.left, bar->Button(3)->bounds.left);
  for (int i = 0; i < 5; ++i) EXPECT_EQ((bar->Button(i)->style & key_style::kInert) != 0, i < 3) << i;
  TapWidget(bar->Button(1));
  EXPECT_TRUE(listener.changes.empty());
  bar->Collapse(1);  // already collapsed: no change
  EXPECT_EQ(bar->bounds.left, bar->Button(3)->bounds.left);
  bar->Expand();
  EXPECT_EQ(bar->bounds, whole);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bar->Button(i)->style & key_style::kInert, 0) << i;
  // An index past the end is accepted: the left edge lands just beyond the last button.
  bar->Collapse(9);
  EXPECT_EQ(bar->bounds.left, bar->Button(4)->bounds.right + 1);
}

}  // namespace
